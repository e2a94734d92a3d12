#pragma once
// The per-user folders of these tests: a fresh temporary home for the settings
// file, the component registry and the runtime folder, set up before anything
// in the process can look at the environment, and removed at exit.

#include <QByteArray>
#include <QString>

namespace vantreo::test {

// The path of the program's settings file in the test home.
QString SettingsFilePath();

// Replaces the settings file with these bytes; an empty array removes it.
void WriteSettingsFile(const QByteArray& bytes);
QByteArray ReadSettingsFile();

}  // namespace vantreo::test
