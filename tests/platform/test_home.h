#pragma once
// The per-user folders of a test program: a fresh temporary home for the
// settings file, the component registry and the runtime folder, set up before
// anything in the process can look at the environment, and removed at exit.
// Linking test_home.cpp into a test program is enough to get it.

#include <QByteArray>
#include <QString>

namespace vantreo::test {

// The path of the program's settings file in the test home.
QString SettingsFilePath();

// The folder XDG_DATA_HOME names in the test home.
QString DataHomePath();

// Replaces the settings file with these bytes; an empty array removes it.
void WriteSettingsFile(const QByteArray& bytes);
QByteArray ReadSettingsFile();

}  // namespace vantreo::test
