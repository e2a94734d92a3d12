// RegisterTimerLibrary with the real library call, the built libTicklet.so and
// two stand-ins; the desktop and the rest of the system are small fakes.

#include "window/component_registration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "platform/library_call.h"
#include "test_support.h"

namespace ticklet_test {
namespace {

using vantreo::MessageAnswer;
using vantreo::MessageButtons;

class RecordingDesktop : public vantreo::Desktop {
 public:
  MessageAnswer MessageBox(const std::string& text, MessageButtons buttons) override {
    messages.emplace_back(text, buttons);
    return MessageAnswer::Ok;
  }
  int OpenUrl(const std::string&, int) override { return 0; }
  void CloseMainWindow() override {}
  void ShowCancelDialog() override {}
  void CloseCancelDialog() override {}
  void RepaintNow() override {}
  void Sleep(int) override {}
  std::string AskSourceFiles() override { return {}; }
  std::optional<vantreo::DestinationAnswer> AskDestination(const std::string&) override { return std::nullopt; }

  std::vector<std::pair<std::string, MessageButtons>> messages;
};

class FolderSystem : public vantreo::System {
 public:
  explicit FolderSystem(std::string folder) : folder_(std::move(folder)) {}
  std::string ProgramFolder() override { return folder_; }
  std::string SystemLanguageDisplayName() override { return {}; }
  std::string LocaleNumberText(double) override { return {}; }
  std::optional<int32_t> CallRegisterServer(const std::string& libraryPath) override {
    return vantreo::CallRegisterServer(libraryPath);
  }
  double ScreenWidthTwips() override { return 0; }
  double ScreenHeightTwips() override { return 0; }

 private:
  std::string folder_;
};

// One language-file record: key, then the nine language columns.
std::string Record(const std::string& key, const std::string& english, const std::string& french) {
  const std::string separator = "|\r\n";
  std::string record = key + separator + english + separator + french;
  for (int column = 3; column <= 9; ++column) record += separator + "-";
  return record;
}

const std::string kFindEnglish = "The timer library cannot be found.";
const std::string kFindFrench = "La bibliothèque de minuterie est introuvable.";
const std::string kRegisterFrench = "La bibliothèque de minuterie refuse de s'enregistrer.";

struct RegistrationCase {
  const char* name;
  std::string folder;  // empty: a new empty folder
  bool expected;
  std::vector<std::string> messages;
};

class RegisterTimerLibrary : public testing::TestWithParam<RegistrationCase> {};

TEST_P(RegisterTimerLibrary, ReportsAMissingOrRefusingLibraryInTheCurrentLanguage) {
  const RegistrationCase& c = GetParam();
  TempDir dataHome;
  ScopedEnv xdg("XDG_DATA_HOME", dataHome.path());
  TempDir emptyFolder;
  RecordingDesktop desktop;
  FolderSystem system(c.folder.empty() ? emptyFolder.path() : c.folder);
  vantreo::Program p;
  p.ports.desktop = &desktop;
  p.ports.system = &system;
  p.shared.TextTable = {Record("error_TLdll_find", kFindEnglish, kFindFrench),
                        Record("error_TLdll_register", "The timer library refuses to register.", kRegisterFrench)};
  p.shared.CurrentLanguage = "Français";

  EXPECT_EQ(vantreo::RegisterTimerLibrary(p), c.expected);
  std::vector<std::string> texts;
  for (const auto& [text, buttons] : desktop.messages) {
    texts.push_back(text);
    EXPECT_EQ(buttons, MessageButtons::Ok);
  }
  EXPECT_EQ(texts, c.messages);
  EXPECT_EQ(std::filesystem::exists(dataHome.path() + "/ticklet/registry.ini"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, RegisterTimerLibrary,
    testing::Values(RegistrationCase{"Present", VANTREO_BIN_DIR, true, {}},
                    RegistrationCase{"Missing", "", false, {kFindFrench}},
                    RegistrationCase{"WithoutEntryPoint", TICKLET_ENTRYLESS_STANDIN_DIR, false, {kFindFrench}},
                    RegistrationCase{"Refusing", TICKLET_REFUSING_STANDIN_DIR, false, {kRegisterFrench}}),
    [](const testing::TestParamInfo<RegistrationCase>& info) { return std::string(info.param.name); });

TEST(RegisterTimerLibraryText, FallsBackToEnglishWhenTheTranslationIsMissing) {
  TempDir emptyFolder;
  RecordingDesktop desktop;
  FolderSystem system(emptyFolder.path());
  vantreo::Program p;
  p.ports.desktop = &desktop;
  p.ports.system = &system;
  p.shared.TextTable = {Record("error_TLdll_find", kFindEnglish, "")};
  p.shared.CurrentLanguage = "Français";
  EXPECT_FALSE(vantreo::RegisterTimerLibrary(p));
  ASSERT_EQ(desktop.messages.size(), 1u);
  EXPECT_EQ(desktop.messages[0].first, kFindEnglish);
}

}  // namespace
}  // namespace ticklet_test
