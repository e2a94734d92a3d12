/*
 * Answers the logic's questions about the system from Qt's application, locale and screen objects,
 * with texts returned as UTF-8. No state is kept here: each call asks again.
 */
#include "platform/qt_system.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

#include "lang/language_detection.h"
#include "platform/geometry.h"
#include "platform/library_call.h"

namespace vantreo {
namespace {

// The session's locale: the program never changes Qt's default locale, so the
// default one is the system's.
QLocale SessionLocale() { return QLocale(); }

}  // namespace

std::string QtSystem::ProgramFolder() { return QCoreApplication::applicationDirPath().toStdString(); }

std::string QtSystem::SystemLanguageDisplayName() {
  const QLocale locale = SessionLocale();
  // The vantreo:: prefix picks the free function; the bare name would find this method itself.
  return vantreo::SystemLanguageDisplayName(locale.nativeLanguageName().toStdString(),
                                            locale.nativeTerritoryName().toStdString());
}

std::string QtSystem::LocaleNumberText(double value) {
  // Fifteen significant digits hide binary rounding: 0.1 + 0.2 reads as 0.3, with the locale's
  // decimal sign.
  return SessionLocale().toString(value, 'g', 15).toStdString();
}

std::optional<int32_t> QtSystem::CallRegisterServer(const std::string& libraryPath) {
  return vantreo::CallRegisterServer(libraryPath);
}

double QtSystem::ScreenWidthTwips() {
  // Null when there is no screen, which gives a width of 0.
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? Twips(screen->availableGeometry().width()) : 0;
}

double QtSystem::ScreenHeightTwips() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? Twips(screen->availableGeometry().height()) : 0;
}

}  // namespace vantreo
