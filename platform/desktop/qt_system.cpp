/*
 * Answers the logic's questions about machine and session by asking Qt or the platform's free
 * functions and converting the results to standard types. It keeps no state, so each call asks
 * afresh. ProgramFolder needs an existing application object; the command line relies on it while
 * still building its ports.
 */
#include "platform/desktop/qt_system.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <cstdio>

#include "core/i18n/language_detection.h"
#include "platform/widgets/geometry.h"
#include "platform/processes/library_call.h"
#include "platform/processes/machine_probe.h"

namespace vantreo {
namespace {

// The session's locale: the program never changes Qt's default locale, so the
// default one is the system's.
QLocale SessionLocale() { return QLocale(); }

}  // namespace

std::string QtSystem::ProgramFolder() { return QCoreApplication::applicationDirPath().toStdString(); }

std::string QtSystem::SystemLanguageDisplayName() {
  const QLocale locale = SessionLocale();
  LanguageNames names;
  names.code = QLocale::languageToCode(locale.language()).toStdString();
  names.nativeLanguage = locale.nativeLanguageName().toStdString();
  names.nativeCountry = locale.nativeTerritoryName().toStdString();
  names.englishLanguage = QLocale::languageToString(locale.language()).toStdString();
  names.englishCountry = QLocale::territoryToString(locale.territory()).toStdString();
  // The qualified name reaches the free function; the bare one would find this method, which takes
  // no arguments.
  return vantreo::SystemLanguageDisplayName(names);
}

std::string QtSystem::LocaleDecimalPoint() { return SessionLocale().decimalPoint().toStdString(); }

// Without the qualification this would call itself without end.
unsigned QtSystem::UsableCores() { return vantreo::UsableCores(); }

std::uint64_t QtSystem::AvailableMemory() { return vantreo::AvailableMemory(); }

// The line is an argument, not the format, so a percent sign in it prints unchanged.
void QtSystem::Log(const std::string& line) { std::fprintf(stderr, "vantreo: %s\n", line.c_str()); }

std::optional<Registration> QtSystem::CallRegisterServer(const std::string& libraryPath) {
  return vantreo::CallRegisterServer(libraryPath);
}

int QtSystem::ScreenWidthPixels() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // The available area leaves out panels and docks; 0 means there is no screen to measure.
  return screen ? screen->availableGeometry().width() : 0;
}

int QtSystem::ScreenHeightPixels() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry().height() : 0;
}

double QtSystem::FontDpi() { return vantreo::FontDpi(); }

}  // namespace vantreo
