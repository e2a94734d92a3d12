#include "platform/desktop/qt_settings.h"

namespace vantreo {
namespace {

const QString kGroup = QStringLiteral("Config");

}  // namespace

QtSettings::QtSettings()
    : settings_(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vantreo"), QStringLiteral("Vantreo")) {}

std::vector<std::string> QtSettings::Keys() {
  settings_.beginGroup(kGroup);
  std::vector<std::string> keys;
  for (const QString& key : settings_.childKeys()) keys.push_back(key.toStdString());
  settings_.endGroup();
  return keys;
}

std::string QtSettings::Value(const std::string& key) {
  settings_.beginGroup(kGroup);
  const QVariant value = settings_.value(QString::fromStdString(key));
  settings_.endGroup();
  // A value that is not text (a list, say, from a hand-edited file) reads as text
  // where it can and as empty otherwise.
  return value.canConvert<QString>() ? value.toString().toStdString() : std::string();
}

void QtSettings::SetValue(const std::string& key, const std::string& value) {
  settings_.beginGroup(kGroup);
  settings_.setValue(QString::fromStdString(key), QString::fromStdString(value));
  settings_.endGroup();
  settings_.sync();
}

void QtSettings::Remove(const std::string& key) {
  settings_.beginGroup(kGroup);
  settings_.remove(QString::fromStdString(key));
  settings_.endGroup();
  settings_.sync();
}

}  // namespace vantreo
