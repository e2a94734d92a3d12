// RegisterTimerLibrary with the real library call, the built libTicklet.so and
// two stand-ins; the desktop and the rest of the system are small fakes.

#include "ui/main_window/component_registration.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/processes/library_call.h"
#include "support/lock_holder.h"
#include "support/temp_folder.h"
#include "support/ui_fakes.h"

namespace vantreo {
namespace {

// The fake system with the real call into a library of its program folder.
class FolderSystem : public test::FakeSystem {
 public:
  explicit FolderSystem(std::string folder) { programFolder = std::move(folder); }
  std::optional<Registration> CallRegisterServer(const std::string& libraryPath) override {
    return vantreo::CallRegisterServer(libraryPath);
  }
};

// Sets an environment variable for the scope.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    setenv(name_.c_str(), value.c_str(), 1);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    if (old_)
      setenv(name_.c_str(), old_->c_str(), 1);
    else
      unsetenv(name_.c_str());
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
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

class RegisterTimerLibraryTest : public testing::TestWithParam<RegistrationCase> {};

TEST_P(RegisterTimerLibraryTest, ReportsAMissingOrRefusingLibraryInTheCurrentLanguage) {
  const RegistrationCase& c = GetParam();
  test::TempFolder dataHome;
  ScopedEnv xdg("XDG_DATA_HOME", dataHome.path().string());
  test::TempFolder emptyFolder;
  test::FakeDesktop desktop;
  FolderSystem system(c.folder.empty() ? emptyFolder.path().string() : c.folder);
  TextLookup texts;
  texts.SetTable({Record("error_TLdll_find", kFindEnglish, kFindFrench),
                  Record("error_TLdll_register", "The timer library refuses to register.", kRegisterFrench)});
  texts.SetLanguage("Français");

  EXPECT_EQ(RegisterTimerLibrary(system, desktop, texts), c.expected);
  std::vector<std::string> shown;
  for (const auto& message : desktop.messages) {
    shown.push_back(message.text);
    EXPECT_EQ(message.buttons, MessageButtons::Ok);
  }
  EXPECT_EQ(shown, c.messages);
  EXPECT_EQ(std::filesystem::exists(dataHome.path() / "ticklet" / "registry.ini"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, RegisterTimerLibraryTest,
    testing::Values(RegistrationCase{"Present", VANTREO_BIN_DIR, true, {}},
                    RegistrationCase{"Missing", "", false, {kFindFrench}},
                    RegistrationCase{"WithoutEntryPoint", TICKLET_ENTRYLESS_STANDIN_DIR, false, {kFindFrench}},
                    RegistrationCase{"Refusing", TICKLET_REFUSING_STANDIN_DIR, false, {kRegisterFrench}}),
    [](const testing::TestParamInfo<RegistrationCase>& info) { return std::string(info.param.name); });

// The real library that cannot write its registry (its folder cannot be
// made: a file stands where it would be) refuses to register, and the message
// names the registry file, so that the user can look at it.
TEST(RegisterTimerLibraryText, ARefusalNamesTheRegistryFile) {
  test::TempFolder dataHome;
  const std::string blocked = dataHome.Write("not-a-folder", "a file where the registry's folder would be");
  ScopedEnv xdg("XDG_DATA_HOME", blocked);
  test::FakeDesktop desktop;
  FolderSystem system(VANTREO_BIN_DIR);
  TextLookup texts;
  texts.SetTable({Record("error_TLdll_register", "The timer library refuses to register.", kRegisterFrench)});
  texts.SetLanguage("Français");
  EXPECT_FALSE(RegisterTimerLibrary(system, desktop, texts));
  ASSERT_EQ(desktop.messages.size(), 1u);
  EXPECT_EQ(desktop.messages[0].text, blocked + "/ticklet/registry.ini:\n" + kRegisterFrench);
}

// The real library while another process holds the registry's lock: the
// message says that the registry is in use by another program, not only that
// the library was refused, and names the registry file.
TEST(RegisterTimerLibraryText, ARegistryHeldByAnotherProgramIsSaidToBeInUse) {
  test::TempFolder dataHome;
  ScopedEnv xdg("XDG_DATA_HOME", dataHome.path().string());
  test::LockHolder holder(dataHome.path() / "ticklet" / "registry.lock");
  ASSERT_TRUE(holder.held());
  test::FakeDesktop desktop;
  FolderSystem system(VANTREO_BIN_DIR);
  const std::string busyFrench = "Le registre est utilisé par un autre programme.";
  TextLookup texts;
  texts.SetTable({Record("error_TLdll_register", "The timer library refuses to register.", kRegisterFrench),
                  Record("error_TLdll_registryBusy", "The registry is in use by another program.", busyFrench)});
  texts.SetLanguage("Français");
  EXPECT_FALSE(RegisterTimerLibrary(system, desktop, texts));
  ASSERT_EQ(desktop.messages.size(), 1u);
  EXPECT_EQ(desktop.messages[0].text, (dataHome.path() / "ticklet/registry.ini").string() + ":\n" + busyFrench);

  // Once the other program lets go, the registration goes through.
  holder.Release();
  EXPECT_TRUE(RegisterTimerLibrary(system, desktop, texts));
  EXPECT_EQ(desktop.messages.size(), 1u);
}

TEST(RegisterTimerLibraryText, FallsBackToEnglishWhenTheTranslationIsMissing) {
  test::TempFolder emptyFolder;
  test::FakeDesktop desktop;
  FolderSystem system(emptyFolder.path().string());
  TextLookup texts;
  texts.SetTable({Record("error_TLdll_find", kFindEnglish, "")});
  texts.SetLanguage("Français");
  EXPECT_FALSE(RegisterTimerLibrary(system, desktop, texts));
  ASSERT_EQ(desktop.messages.size(), 1u);
  EXPECT_EQ(desktop.messages[0].text, kFindEnglish);
}

}  // namespace
}  // namespace vantreo
