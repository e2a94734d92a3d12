// Registration into the per-user component registry and creation from it.
// Every test points XDG_DATA_HOME at a folder of its own.

#include <gtest/gtest.h>
#include <dlfcn.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "test_support.h"

namespace ticklet_test {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string RealPath(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  std::string result = resolved ? resolved : "";
  free(resolved);
  return result;
}

constexpr const char* kClassSection = "[Class {818A1752-319D-4C5C-B6E5-D6AE7B387C67}]\n";
constexpr const char* kForeignEntries =
    "[Class {11111111-2222-3333-4444-555555555555}]\n"
    "Name=clsOther\n"
    "ProgID=Other.clsOther\n"
    "Library=/opt/other/libOther.so\n"
    "\n"
    "[ProgID Other.clsOther]\n"
    "Class={11111111-2222-3333-4444-555555555555}\n";

class ComponentRegistry : public testing::Test {
 protected:
  fs::path RegistryFile() const { return fs::path(home_.path()) / "ticklet" / "registry.ini"; }

  TickletResult CreateByProgId(TickletTimer** timer) {
    TickletGuid classId{};
    const TickletResult found = TickletClassIdFromProgId(TICKLET_PROGID, &classId);
    if (found != TICKLET_S_OK) return found;
    return TickletCreateInstance(&classId, &IID_TickletTimer, reinterpret_cast<void**>(timer));
  }

  TempDir home_;
  ScopedEnv xdg_{"XDG_DATA_HOME", home_.path()};
};

TEST_F(ComponentRegistry, RegistrationRecordsTheClassAndItCanBeCreatedByProgId) {
  ASSERT_EQ(Library().registerServer(), TICKLET_S_OK);
  const std::string library = RealPath(LibraryPath());
  const std::string expected = std::string(kClassSection) +
                               "Name=clsTicklet\n"
                               "ProgID=Ticklet.clsTicklet\n"
                               "Library=" + library + "\n"
                               "TypeLib={89C61B72-3F29-4849-A6C7-F5B017584AED}\n"
                               "Version=2.0\n"
                               "\n"
                               "[ProgID Ticklet.clsTicklet]\n"
                               "Class={818A1752-319D-4C5C-B6E5-D6AE7B387C67}\n"
                               "\n"
                               "[TypeLib {89C61B72-3F29-4849-A6C7-F5B017584AED} 2.0]\n"
                               "Name=Ticklet\n"
                               "Locale=409\n"
                               "Library=" + library + "\n"
                               "\n"
                               "[Interface {3B1569CA-8F17-4694-B309-66C3A2A00736}]\n"
                               "Name=_clsTicklet\n"
                               "TypeLib={89C61B72-3F29-4849-A6C7-F5B017584AED}\n"
                               "Version=2.0\n"
                               "\n"
                               "[Interface {BBCC0C2C-4E39-456F-9785-534D481F9620}]\n"
                               "Name=__clsTicklet\n"
                               "TypeLib={89C61B72-3F29-4849-A6C7-F5B017584AED}\n"
                               "Version=2.0\n";
  EXPECT_EQ(ReadFile(RegistryFile()), expected);
  // Registering again changes nothing.
  ASSERT_EQ(Library().registerServer(), TICKLET_S_OK);
  EXPECT_EQ(ReadFile(RegistryFile()), expected);
  // Written through a temporary file: nothing else is left in the folder.
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(RegistryFile().parent_path())) {
    files.insert(entry.path().filename().string());
  }
  EXPECT_EQ(files, (std::set<std::string>{"registry.ini", "registry.lock"}));

  TickletTimer* created = nullptr;
  ASSERT_EQ(CreateByProgId(&created), TICKLET_S_OK);
  TestTimer timer(created);
  EXPECT_EQ(timer.Interval(), 1000);
  timer.SetInterval(20);
  timer.SetEnabled(true);
  PumpFor(Milliseconds(100));
  EXPECT_GE(timer.EventCount(), 1u);
}

TEST_F(ComponentRegistry, UnregistrationRemovesExactlyItsOwnEntries) {
  WriteFile(RegistryFile(), kForeignEntries);
  ASSERT_EQ(Library().registerServer(), TICKLET_S_OK);
  EXPECT_NE(ReadFile(RegistryFile()).find(kForeignEntries), std::string::npos);
  ASSERT_EQ(Library().unregisterServer(), TICKLET_S_OK);
  EXPECT_EQ(ReadFile(RegistryFile()), kForeignEntries);

  TickletTimer* created = nullptr;
  EXPECT_EQ(CreateByProgId(&created), TICKLET_E_CLASSNOTREG);
  EXPECT_EQ(TickletCreateInstance(&CLSID_clsTicklet, &IID_TickletTimer, reinterpret_cast<void**>(&created)),
            TICKLET_E_CLASSNOTREG);
  EXPECT_EQ(created, nullptr);
}

TEST_F(ComponentRegistry, UnregistrationKeepsAProgIdThatAnotherClassHasTakenOver) {
  ASSERT_EQ(Library().registerServer(), TICKLET_S_OK);
  std::string text = ReadFile(RegistryFile());
  const std::string ours = "[ProgID Ticklet.clsTicklet]\nClass={818A1752-319D-4C5C-B6E5-D6AE7B387C67}\n";
  const std::string theirs = "[ProgID Ticklet.clsTicklet]\nClass={11111111-2222-3333-4444-555555555555}\n";
  text.replace(text.find(ours), ours.size(), theirs);
  WriteFile(RegistryFile(), text);
  ASSERT_EQ(Library().unregisterServer(), TICKLET_S_OK);
  EXPECT_EQ(ReadFile(RegistryFile()), theirs);
}

TEST_F(ComponentRegistry, NothingRegisteredMeansClassNotRegistered) {
  TickletTimer* created = nullptr;
  EXPECT_EQ(CreateByProgId(&created), TICKLET_E_CLASSNOTREG);
  ASSERT_EQ(Library().unregisterServer(), TICKLET_S_OK);
  EXPECT_EQ(ReadFile(RegistryFile()), "");
}

TEST_F(ComponentRegistry, AMissingLibraryIsReportedAtCreation) {
  WriteFile(RegistryFile(),
            "[Class {818A1752-319D-4C5C-B6E5-D6AE7B387C67}]\nLibrary=" + home_.path() + "/gone/libTicklet.so\n");
  void* created = reinterpret_cast<void*>(1);
  EXPECT_EQ(TickletCreateInstance(&CLSID_clsTicklet, &IID_TickletTimer, &created), TICKLET_E_DLLNOTFOUND);
  EXPECT_EQ(created, nullptr);
}

struct CorruptCase {
  const char* name;
  std::string text;
};

class CorruptRegistry : public ComponentRegistry, public testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptRegistry, IsAnErrorAndIsLeftAsItIs) {
  const std::string text = GetParam().text;
  WriteFile(RegistryFile(), text);
  EXPECT_EQ(Library().registerServer(), TICKLET_E_REGISTRY_READ);
  EXPECT_EQ(Library().unregisterServer(), TICKLET_E_REGISTRY_READ);
  EXPECT_EQ(ReadFile(RegistryFile()), text);
  TickletGuid classId{};
  EXPECT_EQ(TickletClassIdFromProgId(TICKLET_PROGID, &classId), TICKLET_E_REGISTRY_READ);
  void* created = nullptr;
  EXPECT_EQ(TickletCreateInstance(&CLSID_clsTicklet, &IID_TickletTimer, &created), TICKLET_E_REGISTRY_READ);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CorruptRegistry,
    testing::Values(CorruptCase{"LineWithoutEquals", "[Class x]\nName\n"},
                    CorruptCase{"ValueBeforeAnySection", "Name=x\n[Class x]\n"},
                    CorruptCase{"UnclosedSection", "[Class x\nName=x\n"},
                    CorruptCase{"EmptySectionName", "[]\n"},
                    CorruptCase{"EmptyKey", "[Class x]\n=x\n"},
                    CorruptCase{"RepeatedSection", "[Class x]\nName=a\n[Class x]\nName=b\n"},
                    CorruptCase{"RepeatedKey", "[Class x]\nName=a\nName=b\n"},
                    CorruptCase{"BadEscape", "[Class x]\nName=a\\tb\n"},
                    CorruptCase{"TrailingBackslash", "[Class x]\nName=a\\\n"},
                    CorruptCase{"NulByte", std::string("[Class x]\nName=a\0b\n", 19)}),
    [](const testing::TestParamInfo<CorruptCase>& info) { return std::string(info.param.name); });

TEST_F(ComponentRegistry, AProgIdNamingAMalformedClassIdIsAReadError) {
  WriteFile(RegistryFile(), "[ProgID Ticklet.clsTicklet]\nClass={not-a-guid}\n");
  TickletGuid classId{};
  EXPECT_EQ(TickletClassIdFromProgId(TICKLET_PROGID, &classId), TICKLET_E_REGISTRY_READ);
}

TEST_F(ComponentRegistry, ALibraryPathWithAnyCharacterSurvivesTheRegistry) {
  // A copy of the library in a folder whose name holds a line break, a
  // backslash, "=" and brackets.
  const fs::path folder = fs::path(home_.path()) / "odd\nname\\x=[y]";
  fs::create_directories(folder);
  const fs::path copy = folder / "libTicklet.so";
  fs::copy_file(LibraryPath(), copy);
  void* handle = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  auto registerServer = reinterpret_cast<TickletDllRegisterServer>(dlsym(handle, "DllRegisterServer"));
  ASSERT_NE(registerServer, nullptr);
  ASSERT_EQ(registerServer(), TICKLET_S_OK);
  EXPECT_NE(ReadFile(RegistryFile()).find("Library=" + home_.path() + "/odd\\nname\\\\x=[y]/libTicklet.so\n"),
            std::string::npos);

  TickletTimer* created = nullptr;
  ASSERT_EQ(CreateByProgId(&created), TICKLET_S_OK);
  TestTimer timer(created);
  EXPECT_EQ(timer.Interval(), 1000);
  // The object comes from the copy, which therefore stays in use.
  auto canUnloadCopy = reinterpret_cast<TickletDllCanUnloadNow>(dlsym(handle, "DllCanUnloadNow"));
  EXPECT_EQ(canUnloadCopy(), TICKLET_S_FALSE);
  timer.Release();
  EXPECT_EQ(canUnloadCopy(), TICKLET_S_OK);
}

TEST(ComponentRegistryLocation, FallsBackToTheHomeFolderWithoutAnAbsoluteXdgDataHome) {
  for (const std::optional<std::string>& xdg : {std::optional<std::string>(), std::optional<std::string>(""),
                                                std::optional<std::string>("relative/data")}) {
    TempDir home;
    ScopedEnv homeVariable("HOME", home.path());
    ScopedEnv xdgVariable("XDG_DATA_HOME", xdg);
    ASSERT_EQ(Library().registerServer(), TICKLET_S_OK);
    EXPECT_TRUE(fs::exists(fs::path(home.path()) / ".local/share/ticklet/registry.ini")) << xdg.value_or("(unset)");
  }
}

TEST(ComponentRegistryLocation, AnUnwritableLocationIsAWriteError) {
  TempDir home;
  // XDG_DATA_HOME names a file, so the registry folder cannot be made (even by root).
  const std::string file = home.path() + "/plain-file";
  WriteFile(file, "x");
  ScopedEnv xdg("XDG_DATA_HOME", file);
  EXPECT_EQ(Library().registerServer(), TICKLET_E_REGISTRY_WRITE);
}

}  // namespace
}  // namespace ticklet_test
