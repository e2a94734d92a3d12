/*
 * Builds one temporary directory for the process, points the XDG variables at its subfolders, and
 * reads, replaces or removes the settings file inside it. Each path is taken from the same
 * function-local static, so a static initialiser elsewhere that asks first still gets a finished
 * home.
 */
#include "test_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace vantreo::test {
namespace {

// Qt keeps the settings folder it found first for the rest of the process, so
// the environment is set during static initialisation, before main.
struct TestHome {
  TestHome() {
    dir.setAutoRemove(true);
    for (const char* name : {"config", "data", "runtime"}) QDir(dir.path()).mkpath(QString::fromLatin1(name));
    QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", dir.filePath(QStringLiteral("runtime")).toLocal8Bit());
  }
  QTemporaryDir dir;
};

TestHome& Home() {
  static TestHome home;
  return home;
}

// Forces the home into being during static initialisation; without it, Home() would first run at
// the first path request, possibly after Qt had fixed its folders.
[[maybe_unused]] const TestHome& kHomeBeforeMain = Home();

}  // namespace

QString SettingsFilePath() { return Home().dir.filePath(QStringLiteral("config/Vantreo/Vantreo.ini")); }

QString DataHomePath() { return Home().dir.filePath(QStringLiteral("data")); }

void WriteSettingsFile(const QByteArray& bytes) {
  QFile::remove(SettingsFilePath());
  if (bytes.isEmpty()) return;
  // The constructor makes only "config", and opening a file for writing creates no missing parent
  // folder.
  QDir().mkpath(QFileInfo(SettingsFilePath()).path());
  QFile file(SettingsFilePath());
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

QByteArray ReadSettingsFile() {
  QFile file(SettingsFilePath());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace vantreo::test
