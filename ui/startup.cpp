#include "ui/startup.h"

#include <filesystem>

#include "core/files/default_destination.h"
#include "core/i18n/language_detection.h"
#include "core/i18n/language_file.h"
#include "core/settings/settings.h"
#include "core/text/numbers.h"
#include "ui/component_registration.h"
#include "ui/presenter/captions.h"
#include "ui/twips.h"

#ifndef VANTREO_SITE_BASE_URL
#error "VANTREO_SITE_BASE_URL must name the project site's base address"
#endif

namespace vantreo {
namespace {

// The stored position is used only when the window would keep more than a
// margin of itself on the screen; a position above or left of the screen
// would hide the title bar and is not restored either.
void RestorePosition(Session& s, const StoredSettings& stored) {
  const double top = LeadingNumber(stored.top);
  const double left = LeadingNumber(stored.left);
  const bool onScreen = TwipsFromPixels(s.ports.system.ScreenHeightPixels()) - top > kRestoreMargin &&
                        TwipsFromPixels(s.ports.system.ScreenWidthPixels()) - left > kRestoreMargin;
  if (!onScreen || top < 0 || left < 0) return;
  s.form.window.top = top;
  s.form.window.left = left;
}

void RestoreDestination(Session& s, const StoredSettings& stored) {
  if (stored.HasWindowState()) {
    s.form.txtDestination.caption = stored.destination;
    RestorePosition(s, stored);
  } else {
    s.form.txtDestination.caption = DefaultDestination();
  }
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

void LoadTexts(Session& s, const std::string& programFolder) {
  const std::string path = programFolder + "/" + kLanguageFileName;
  if (std::optional<TextTable> table = LoadLanguageFile(path)) {
    s.texts.SetTable(std::move(*table));
    return;
  }
  // Without the file there are no texts to say this in, so it is said in English.
  s.ports.desktop.MessageBox("The language file " + path + " could not be read. Vantreo will show its window without texts.",
                             MessageButtons::Ok);
}

}  // namespace

void StartUp(Session& s) {
  const std::string programFolder = s.ports.system.ProgramFolder();
  const StoredSettings stored = ReadStoredSettings(s.ports.settings);
  s.form.chkOverwrite.value = stored.overwrite;
  s.form.chkShowVuzuDevod.value = stored.showHowTo;
  s.form.chkParallel.value = stored.parallel;
  RestoreDestination(s, stored);

  s.texts.SetLanguage(stored.language.empty() ? DetectSystemLanguage(s.ports.system.SystemLanguageDisplayName())
                                              : stored.language);
  SelectLanguage(s.form.comboLanguage, s.texts.Language());

  // Relative paths of the program (the encoder beside it) start from its folder.
  std::error_code ignored;
  std::filesystem::current_path(programFolder, ignored);
  LoadTexts(s, programFolder);
  RegisterTimerLibrary(s.ports.system, s.ports.desktop, s.texts);

  s.form.window.height = Form1Model::kSmallOuterHeight;
  ApplyCaptions(s.form, s.texts);
  s.versionPanel.ShowChecking();

  // From here on the option handlers save: the start-up has finished.
  s.siteBaseUrl = SiteBaseAddress(stored.siteBaseUrl, VANTREO_SITE_BASE_URL);
  const std::string versionText = s.ports.system.LocaleNumberText(kProgramVersion);
  s.versionCheck.Start(VersionCheckUrl(s.siteBaseUrl, versionText), versionText);
}

}  // namespace vantreo
