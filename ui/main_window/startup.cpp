#include "ui/main_window/startup.h"

#include <algorithm>
#include <filesystem>

#include "core/files/default_destination.h"
#include "core/i18n/language_detection.h"
#include "core/i18n/language_file.h"
#include "core/i18n/languages.h"
#include "core/media/output_profile.h"
#include "core/settings/settings.h"
#include "core/text/numbers.h"
#include "ui/main_window/component_registration.h"
#include "ui/main_window/captions.h"
#include "ui/main_window/main_window_controller.h"
#include "ui/twips.h"

#ifndef VANTREO_SITE_BASE_URL
#error "VANTREO_SITE_BASE_URL must name the project site's base address"
#endif

namespace vantreo {
namespace {

// The stored position is used only when the window would keep more than a
// margin of itself on the screen; a position above or left of the screen
// would hide the title bar and is not restored either.
void RestorePosition(System& system, WindowPlace& place, const StoredSettings& stored) {
  const double top = LeadingNumber(stored.top);
  const double left = LeadingNumber(stored.left);
  const TwipScale scale(system.FontDpi());
  const bool onScreen = scale.Twips(system.ScreenHeightPixels()) - top > kRestoreMargin &&
                        scale.Twips(system.ScreenWidthPixels()) - left > kRestoreMargin;
  if (!onScreen || top < 0 || left < 0) return;
  place.top = top;
  place.left = left;
}

// The first selector entry equal to the language, or the last entry when
// none before it is.
int LanguageEntry(const std::string& language) {
  const int last = static_cast<int>(kSelectorLanguages.size()) - 1;
  int index = -1;  // no selection, which never matches
  while (index < last) {
    if (index >= 0 && kSelectorLanguages[index] == language) break;
    ++index;
  }
  return index;
}

// The entry of the stored profile; of the default profile when the stored
// name is missing or names no profile.
int ProfileEntry(const std::string& stored) {
  const OutputProfile& profile = OutputProfileOrDefault(stored);
  return static_cast<int>(&profile - OutputProfiles().data());
}

}  // namespace

void MainWindowController::LoadTexts(const std::string& programFolder) {
  const std::string path = programFolder + "/" + kLanguageFileName;
  if (std::optional<TextTable> table = LoadLanguageFile(path)) {
    texts_.SetTable(std::move(*table));
    return;
  }
  // Without the file there are no texts to say this in, so it is said in English.
  ports_.desktop.MessageBox("The language file " + path + " could not be read. Vantreo will show its window without texts.",
                            MessageButtons::Ok);
}

void MainWindowController::Load() {
  const std::string programFolder = ports_.system.ProgramFolder();
  const StoredSettings stored = ReadStoredSettings(ports_.settings);
  OptionsLooks& options = state_.options;
  options.overwrite = stored.overwrite == 1;
  options.showHowTo = stored.showHowTo == 1;
  options.parallel = stored.parallel == 1;
  options.profile = ProfileEntry(stored.profile);
  if (stored.HasWindowState()) {
    state_.destination = stored.destination;
    RestorePosition(ports_.system, state_.place, stored);
  } else {
    state_.destination = DefaultDestination();
  }

  texts_.SetLanguage(stored.language.empty() ? DetectSystemLanguage(ports_.system.SystemLanguageDisplayName())
                                             : stored.language);
  options.language = LanguageEntry(texts_.Language());

  // Relative paths of the program (the encoder beside it) start from its folder.
  std::error_code ignored;
  std::filesystem::current_path(programFolder, ignored);
  LoadTexts(programFolder);
  RegisterTimerLibrary(ports_.system, ports_.desktop, texts_);

  ApplyCaptions(state_, texts_);
  versionPanel_.ShowChecking();
  Changed(WindowParts::All());

  // From here on the option operations save: the start-up has finished.
  siteBaseUrl_ = SiteBaseAddress(stored.siteBaseUrl, VANTREO_SITE_BASE_URL);
  const std::string versionText = ports_.system.LocaleNumberText(kProgramVersion);
  versionCheck_.Start(VersionCheckUrl(siteBaseUrl_, versionText), versionText);
}

}  // namespace vantreo
