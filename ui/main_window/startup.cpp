#include "ui/main_window/startup.h"

#include <algorithm>
#include <filesystem>

#include "core/files/default_destination.h"
#include "core/i18n/language_detection.h"
#include "core/i18n/language_file.h"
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
void RestorePosition(System& system, WindowControl& window, const StoredSettings& stored) {
  const double top = LeadingNumber(stored.top);
  const double left = LeadingNumber(stored.left);
  const TwipScale scale(system.FontDpi());
  const bool onScreen = scale.Twips(system.ScreenHeightPixels()) - top > kRestoreMargin &&
                        scale.Twips(system.ScreenWidthPixels()) - left > kRestoreMargin;
  if (!onScreen || top < 0 || left < 0) return;
  window.top = top;
  window.left = left;
}

// The first item equal to the language, or the last item when none before it is.
void SelectLanguage(ComboBox& combo, const std::string& language) {
  const int last = static_cast<int>(combo.items.size()) - 1;
  int index = -1;  // no selection, which never matches
  while (index < last) {
    if (index >= 0 && combo.items[index] == language) break;
    ++index;
  }
  combo.listIndex = index;
}

// The entry of the stored profile; of the default profile when the stored
// name is missing or names no profile.
void SelectProfile(ComboBox& combo, const std::string& stored) {
  const std::string& name = OutputProfileOrDefault(stored).name;
  const auto entry = std::find(combo.items.begin(), combo.items.end(), name);
  combo.listIndex = static_cast<int>(entry - combo.items.begin());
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
  form_.chkOverwrite.value = stored.overwrite;
  form_.chkShowVuzuDevod.value = stored.showHowTo;
  form_.chkParallel.value = stored.parallel;
  SelectProfile(form_.comboProfile, stored.profile);
  if (stored.HasWindowState()) {
    form_.txtDestination.caption = stored.destination;
    RestorePosition(ports_.system, form_.window, stored);
  } else {
    form_.txtDestination.caption = DefaultDestination();
  }

  texts_.SetLanguage(stored.language.empty() ? DetectSystemLanguage(ports_.system.SystemLanguageDisplayName())
                                             : stored.language);
  SelectLanguage(form_.comboLanguage, texts_.Language());

  // Relative paths of the program (the encoder beside it) start from its folder.
  std::error_code ignored;
  std::filesystem::current_path(programFolder, ignored);
  LoadTexts(programFolder);
  RegisterTimerLibrary(ports_.system, ports_.desktop, texts_);

  form_.window.height = MainWindowModel::kSmallOuterHeight;
  ApplyCaptions(form_, texts_);
  versionPanel_.ShowChecking();

  // From here on the option operations save: the start-up has finished.
  siteBaseUrl_ = SiteBaseAddress(stored.siteBaseUrl, VANTREO_SITE_BASE_URL);
  const std::string versionText = ports_.system.LocaleNumberText(kProgramVersion);
  versionCheck_.Start(VersionCheckUrl(siteBaseUrl_, versionText), versionText);
}

}  // namespace vantreo
