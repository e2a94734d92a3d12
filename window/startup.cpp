#include "window/startup.h"

#include <charconv>
#include <filesystem>

#include "lang/captions.h"
#include "lang/language_detection.h"
#include "lang/text_lookup.h"
#include "progress/time_text.h"
#include "web/version_check.h"
#include "window/component_registration.h"
#include "window/settings_store.h"

#ifndef VANTREO_SITE_BASE_URL
#error "VANTREO_SITE_BASE_URL must name the project site's base address"
#endif

namespace vantreo {
namespace {

constexpr const char* kCheckingKey = "cmdCheckVersion_ing";

// What the startup reads from the store, in the order it reads it.
struct StoredState {
  std::string top;
  std::string left;
  std::string destination;
};

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The stored position is used only when the window would keep more than a
// margin of itself on the screen; a position above or left of the screen
// would hide the title bar and is not restored either.
void RestorePosition(Program& p, const StoredState& stored) {
  const double top = LeadingNumber(stored.top);
  const double left = LeadingNumber(stored.left);
  const bool onScreen = p.ports.system->ScreenHeightTwips() - top > kRestoreMargin &&
                        p.ports.system->ScreenWidthTwips() - left > kRestoreMargin;
  if (!onScreen || top < 0 || left < 0) return;
  p.form.window.top = top;
  p.form.window.left = left;
}

void RestoreDestination(Program& p, const StoredState& stored, const std::string& programFolder) {
  // A stored position is the sign that an earlier run saved its state.
  if (!stored.top.empty() && !stored.left.empty()) {
    p.form.txtDestination.caption = stored.destination;
    RestorePosition(p, stored);
  } else {
    p.form.txtDestination.caption = programFolder + "/" + kDefaultDestinationFolder;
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

void LoadTexts(Program& p, const std::string& programFolder) {
  const std::string path = programFolder + "/" + kLanguageFileName;
  if (LoadLanguageFile(p.shared, path)) return;
  // Without the file there are no texts to say this in, so it is said in English.
  p.ports.desktop->MessageBox("The language file " + path +
                                  " could not be read. Vantreo will show its window without texts.",
                              MessageButtons::Ok);
}

}  // namespace

int OptionValue(const std::string& stored) {
  std::string text = Trimmed(stored);
  if (!text.empty() && text.front() == '+') text.erase(0, 1);
  double number = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
  const bool wholeNumber = !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
  if (wholeNumber && number == 0) return 0;
  return 1;
}

std::string SiteBaseAddress(const std::string& stored, const std::string& builtIn) {
  std::string base = stored.empty() ? builtIn : stored;
  if (base.empty() || base.back() != '/') base += '/';
  return base;
}

void StartUp(Program& p) {
  p.shared.ProgramVersion = kProgramVersion;
  const std::string programFolder = p.ports.system->ProgramFolder();

  StoredState stored;
  stored.top = ReadSetting(p, kKeyTop);
  stored.left = ReadSetting(p, kKeyLeftRead);
  stored.destination = ReadSetting(p, kKeyDestination);
  p.form.chkOverwrite.value = OptionValue(ReadSetting(p, kKeyOverwrite));
  p.form.chkShowVuzuDevod.value = OptionValue(ReadSetting(p, kKeyShowHowTo));
  RestoreDestination(p, stored, programFolder);

  p.shared.CurrentLanguage = ReadSetting(p, kKeyLanguage);
  if (p.shared.CurrentLanguage.empty())
    p.shared.CurrentLanguage = DetectSystemLanguage(p.ports.system->SystemLanguageDisplayName());
  SelectLanguage(p.form.comboLanguage, p.shared.CurrentLanguage);

  // Relative paths of the program (the encoder beside it) start from its folder.
  std::error_code ignored;
  std::filesystem::current_path(programFolder, ignored);
  LoadTexts(p, programFolder);
  RegisterTimerLibrary(p);
  // The runner is part of the program and the controls come with the toolkit:
  // there is nothing else to register.

  p.form.window.height = kStartOuterHeight;
  p.shared.LayoutStep = kLayoutStep;
  ApplyCaptions(p);
  p.form.frameCheckVersion.visible = true;
  p.form.lblCheckVersion.caption = GetText(p.shared, kCheckingKey);

  // From here on the option handlers save: the startup has finished.
  p.shared.SiteBaseUrl = SiteBaseAddress(ReadSetting(p, kKeySiteBaseUrl), VANTREO_SITE_BASE_URL);
  StartVersionCheck(p, VersionCheckUrl(p));
}

}  // namespace vantreo
