#include "platform/qt_system.h"

#include <QCoreApplication>
#include <QLocale>

#include "lang/language_detection.h"
#include "platform/library_call.h"

namespace vantreo {

std::string QtSystem::ProgramFolder() { return QCoreApplication::applicationDirPath().toStdString(); }

std::string QtSystem::SystemLanguageDisplayName() {
  const QLocale locale = QLocale::system();
  return vantreo::SystemLanguageDisplayName(locale.nativeLanguageName().toStdString(),
                                            locale.nativeTerritoryName().toStdString());
}

std::string QtSystem::LocaleNumberText(double value) {
  return QLocale::system().toString(value, 'g', 15).toStdString();
}

std::optional<int32_t> QtSystem::CallRegisterServer(const std::string& libraryPath) {
  return vantreo::CallRegisterServer(libraryPath);
}

}  // namespace vantreo
