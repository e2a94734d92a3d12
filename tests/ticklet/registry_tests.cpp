// Registration into the per-user component registry and creation from it.
// Every test points XDG_DATA_HOME at a folder of its own.

#include <gtest/gtest.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/lock_holder.h"
#include "test_support.h"

namespace ticklet_test {
namespace {

namespace fs = std::filesystem;
using vantreo::test::LockHolder;
using vantreo::test::ProcessHasOpen;

// A file that cannot be opened yields an empty string, so comparing with "" does not tell a
// missing file from an empty one. Binary mode and a std::string result keep carriage returns and
// NUL bytes, which some cases below depend on.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes the parent folders first, so a test can plant a registry file before any registration has
// run. The stream is a temporary and closes at the end of its statement, so the text is complete
// on disk when the function returns. An existing file is replaced, not appended to.
void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// With a null second argument realpath allocates the result, which must be freed here; free
// accepts the null pointer of a failed call. A path that does not resolve gives an empty string.
std::string RealPath(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  std::string result = resolved ? resolved : "";
  free(resolved);
  return result;
}

constexpr const char* kClassSection = "[Class {818A1752-319D-4C5C-B6E5-D6AE7B387C67}]\n";
// Another component's entries. Its library must exist, or registration takes
// the entries out; any file that is there will do.
constexpr const char* kForeignEntries =
    "[Class {11111111-2222-3333-4444-555555555555}]\n"
    "Name=clsOther\n"
    "ProgID=Other.clsOther\n"
    "Library=" TICKLET_RUNTIME_PATH "\n"
    "\n"
    "[ProgID Other.clsOther]\n"
    "Class={11111111-2222-3333-4444-555555555555}\n";

// Fixture that redirects the registry into a folder of the test's own. The library is registered
// and unregistered through Library(), while the tests look at the resulting file directly and
// through the runtime's lookup and creation calls.
class ComponentRegistry : public testing::Test {
 protected:
  fs::path RegistryFile() const { return fs::path(home_.path()) / "ticklet" / "registry.ini"; }

  // The names of the files set aside beside the registry, sorted; each must
  // carry its time stamp.
  std::vector<std::string> SetAsideFiles() const {
    // Eight digits, six digits and an optional number behind another dash, which tells apart files
    // whose stamps are equal. It is static so that the expression is compiled once rather than at
    // every call.
    static const std::regex kName(R"(registry\.broken-\d{8}-\d{6}(-\d+)?\.ini)");
    std::vector<std::string> names;
    // This iterator throws if the registry folder does not exist, so call the method only after a
    // registration or WriteFile has made it.
    for (const auto& entry : fs::directory_iterator(RegistryFile().parent_path())) {
      const std::string name = entry.path().filename().string();
      // The prefix is looser than the pattern on purpose of the check: a file with a malformed
      // stamp is still counted and fails the match, instead of being passed over.
      if (name.starts_with("registry.broken")) {
        EXPECT_TRUE(std::regex_match(name, kName)) << name;
        names.push_back(name);
      }
    }
    // Directory order is unspecified; sorting makes results comparable between runs.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Goes the way a client does: ProgID to class id, then class id to object. If the lookup fails,
  // its result is returned and *timer is left untouched, so callers start with a null pointer. On
  // success the caller holds a reference and has to release it.
  TickletResult CreateByProgId(TickletTimer** timer) {
    TickletGuid classId{};
    const TickletResult found = TickletClassIdFromProgId(TICKLET_PROGID, &classId);
    if (found != TICKLET_S_OK) return found;
    return TickletCreateInstance(&classId, &IID_TickletTimer, reinterpret_cast<void**>(timer));
  }

  TempDir home_;
  // Must stay declared after home_: members are initialised in order of declaration, and this one
  // reads home_.path(). Destruction runs the other way round, so the variable's guard goes before
  // the folder does.
  ScopedEnv xdg_{"XDG_DATA_HOME", home_.path()};
};

TEST_F(ComponentRegistry, RegistrationRecordsTheClassAndItCanBeCreatedByProgId) {
  ASSERT_EQ(Library().registerServer(), TICKLET_S_OK);
  // The registry records the resolved path of the library, so the expected text has to be built
  // from the resolved path too.
  const std::string library = RealPath(LibraryPath());
  // The comparison is on the whole file, so it also fixes the order of sections and keys, the
  // single blank line between sections and the absence of one at the end. A change to the written
  // format has to be made here as well.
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
  // The lock file stays behind after registration; only a leftover temporary file would make this
  // set differ.
  EXPECT_EQ(files, (std::set<std::string>{"registry.ini", "registry.lock"}));

  TickletTimer* created = nullptr;
  ASSERT_EQ(CreateByProgId(&created), TICKLET_S_OK);
  TestTimer timer(created);
  EXPECT_EQ(timer.Interval(), 1000);
  timer.SetInterval(20);
  timer.SetEnabled(true);
  // Creation alone could succeed with a dead object; an event that arrives while this thread pumps
  // shows that the timer from the registry really runs.
  EXPECT_TRUE(PumpUntil([&timer] { return timer.EventCount() >= 1; }));
}

TEST_F(ComponentRegistry, UnregistrationRemovesExactlyItsOwnEntries) {
  WriteFile(RegistryFile(), kForeignEntries);
  ASSERT_EQ(Library().registerServer(), TICKLET_S_OK);
  // Searching for the entire block, not for single lines, shows that the foreign entries were kept
  // together and in order.
  EXPECT_NE(ReadFile(RegistryFile()).find(kForeignEntries), std::string::npos);
  ASSERT_EQ(Library().unregisterServer(), TICKLET_S_OK);
  // Equality to the byte means that the blank line which separated the two components' entries has
  // to go as well.
  EXPECT_EQ(ReadFile(RegistryFile()), kForeignEntries);

  TickletTimer* created = nullptr;
  EXPECT_EQ(CreateByProgId(&created), TICKLET_E_CLASSNOTREG);
  // Asks by class id too, since the ProgID lookup above fails before it ever reaches the Class
  // section.
  EXPECT_EQ(TickletCreateInstance(&CLSID_clsTicklet, &IID_TickletTimer, reinterpret_cast<void**>(&created)),
            TICKLET_E_CLASSNOTREG);
  EXPECT_EQ(created, nullptr);
}

// Ownership of a ProgID is decided by its Class value, not by its name. After the edit the section
// still bears this library's ProgID but points to another class, so unregistration must leave it.
TEST_F(ComponentRegistry, UnregistrationKeepsAProgIdThatAnotherClassHasTakenOver) {
  ASSERT_EQ(Library().registerServer(), TICKLET_S_OK);
  std::string text = ReadFile(RegistryFile());
  const std::string ours = "[ProgID Ticklet.clsTicklet]\nClass={818A1752-319D-4C5C-B6E5-D6AE7B387C67}\n";
  const std::string theirs = "[ProgID Ticklet.clsTicklet]\nClass={11111111-2222-3333-4444-555555555555}\n";
  // Relies on the ProgID section having the Class line directly under its header. If that text
  // were not found, replace would get npos and throw, ending the test rather than letting it pass
  // unedited.
  text.replace(text.find(ours), ours.size(), theirs);
  WriteFile(RegistryFile(), text);
  ASSERT_EQ(Library().unregisterServer(), TICKLET_S_OK);
  // The sections for the class, the type library and both interfaces are gone, and no blank line
  // remains in front of the surviving one.
  EXPECT_EQ(ReadFile(RegistryFile()), theirs);
}

// No registry file exists at this point. That counts as an empty registry and not as a read error,
// and unregistering from it succeeds.
TEST_F(ComponentRegistry, NothingRegisteredMeansClassNotRegistered) {
  TickletTimer* created = nullptr;
  EXPECT_EQ(CreateByProgId(&created), TICKLET_E_CLASSNOTREG);
  ASSERT_EQ(Library().unregisterServer(), TICKLET_S_OK);
  EXPECT_EQ(ReadFile(RegistryFile()), "");
}

TEST_F(ComponentRegistry, AMissingLibraryIsReportedAtCreation) {
  // A Class section with nothing but a Library key is enough for creation to get as far as loading
  // the file, which is where this test wants it to fail.
  WriteFile(RegistryFile(),
            "[Class {818A1752-319D-4C5C-B6E5-D6AE7B387C67}]\nLibrary=" + home_.path() + "/gone/libTicklet.so\n");
  // Starts out non-null, so the check below proves that a failed creation clears the caller's
  // pointer; a null start would prove nothing.
  void* created = reinterpret_cast<void*>(1);
  EXPECT_EQ(TickletCreateInstance(&CLSID_clsTicklet, &IID_TickletTimer, &created), TICKLET_E_DLLNOTFOUND);
  EXPECT_EQ(created, nullptr);
}

// Hand-edited registry files: what the parser reads past. Each text holds the
// foreign entries with one such feature; `kept` must still be in the file
// after registration rewrote it.
struct ReadPastCase {
  const char* name;
  std::string text;
  std::vector<std::string> kept;
};

const std::string kOtherClassId = "{11111111-2222-3333-4444-555555555555}";

// The parameter interface is mixed into the ordinary fixture, so these cases get the same private
// folder and helpers as the plain tests.
class HandEditedRegistry : public ComponentRegistry, public testing::WithParamInterface<ReadPastCase> {
 protected:
  // The class id registered for the foreign ProgID, as text; empty on failure.
  static std::string OtherClassId() {
    TickletGuid classId{};
    if (TickletClassIdFromProgId("Other.clsOther", &classId) != TICKLET_S_OK) return {};
    // The text takes 38 characters and a NUL: 32 hex digits, four dashes and two braces.
    char text[64];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", classId.data1, classId.data2,
                  classId.data3, classId.data4[0], classId.data4[1], classId.data4[2], classId.data4[3],
                  classId.data4[4], classId.data4[5], classId.data4[6], classId.data4[7]);
    return text;
  }
};

// Takes one hand-edited text through its whole life: lookup as it stands, registration that
// rewrites the file, then unregistration. The foreign ProgID must resolve at every stage, and the
// kept text must survive both rewrites.
TEST_P(HandEditedRegistry, IsReadAndKeptThroughRegistration) {
  const ReadPastCase& c = GetParam();
  WriteFile(RegistryFile(), c.text);
  EXPECT_EQ(OtherClassId(), kOtherClassId) << "read before registration";

  ASSERT_EQ(Library().registerServer(), TICKLET_S_OK);
  EXPECT_EQ(OtherClassId(), kOtherClassId) << "read after registration";
  const std::string rewritten = ReadFile(RegistryFile());
  for (const std::string& line : c.kept) EXPECT_NE(rewritten.find(line), std::string::npos) << line;
  // Without this, a parser that gave up on the file could go unnoticed as far as the file names
  // are concerned; an empty list shows that the text was accepted and not set aside.
  EXPECT_EQ(SetAsideFiles(), std::vector<std::string>{});

  TickletTimer* created = nullptr;
  ASSERT_EQ(CreateByProgId(&created), TICKLET_S_OK);
  created->vtbl->Release(created);

  // Unregistration takes only its own entries out.
  ASSERT_EQ(Library().unregisterServer(), TICKLET_S_OK);
  EXPECT_EQ(OtherClassId(), kOtherClassId) << "read after unregistration";
  for (const std::string& line : c.kept) EXPECT_NE(ReadFile(RegistryFile()).find(line), std::string::npos) << line;
}

const std::string kOtherProgId = "[ProgID Other.clsOther]\nClass=" + kOtherClassId + "\n";

// The kept text is in the form the rewrite produces, which may differ from the input. Line ends
// become a bare line feed, and blanks around a section header are dropped, so both of those cases
// look for plain kOtherProgId. Blanks before a comment stay, as in "  # a note", and a byte order
// mark stays directly in front of what followed it.
INSTANTIATE_TEST_SUITE_P(
    Files, HandEditedRegistry,
    testing::Values(
        ReadPastCase{"SemicolonCommentFirst", "; written by hand\n" + kOtherProgId, {"; written by hand\n"}},
        ReadPastCase{"HashCommentWithBlanks", "  # a note\n" + kOtherProgId, {"  # a note\n"}},
        ReadPastCase{"CommentInsideASection",
                     "[ProgID Other.clsOther]\n; the other library\nClass=" + kOtherClassId + "\n",
                     {"[ProgID Other.clsOther]\n; the other library\nClass="}},
        ReadPastCase{"CommentAtTheEnd", kOtherProgId + ";; the end\n", {";; the end\n"}},
        ReadPastCase{"BlankLinesWithBlanks", "\n \t\n" + kOtherProgId + "\n\n\n", {kOtherProgId}},
        ReadPastCase{"ByteOrderMark", "\xEF\xBB\xBF" + kOtherProgId, {"\xEF\xBB\xBF" + kOtherProgId}},
        ReadPastCase{"ByteOrderMarkBeforeAComment", "\xEF\xBB\xBF; by hand\r\n" + kOtherProgId,
                     {"\xEF\xBB\xBF; by hand\n"}},
        ReadPastCase{"CrLfLineEnds", "[ProgID Other.clsOther]\r\nClass=" + kOtherClassId + "\r\n", {kOtherProgId}},
        ReadPastCase{"UnknownKeys", "[ProgID Other.clsOther]\nVendor=Someone\nClass=" + kOtherClassId + "\n",
                     {"Vendor=Someone\n"}},
        ReadPastCase{"UnknownSection", "[Settings of another tool]\nColour=blue\n\n" + kOtherProgId,
                     {"[Settings of another tool]\nColour=blue\n"}},
        ReadPastCase{"SectionHeaderWithBlanks", "  [ProgID Other.clsOther] \t\nClass=" + kOtherClassId + "\n",
                     {kOtherProgId}}),
    [](const testing::TestParamInfo<ReadPastCase>& info) { return std::string(info.param.name); });

TEST_F(ComponentRegistry, RegistrationKeepsCommentsInItsOwnSections) {
  ASSERT_EQ(Library().registerServer(), TICKLET_S_OK);
  std::string text = ReadFile(RegistryFile());
  // The first match lies in the Class section, so the comment lands between its header and its
  // first key. The "_clsTicklet" names of the interfaces do not match this search.
  text.insert(text.find("Name=clsTicklet"), "; the timer class\n");
  WriteFile(RegistryFile(), text);
  ASSERT_EQ(Library().registerServer(), TICKLET_S_OK);
  EXPECT_NE(ReadFile(RegistryFile()).find(std::string(kClassSection) + "; the timer class\nName=clsTicklet\n"),
            std::string::npos);
}

TEST_F(ComponentRegistry, RegistrationKeepsUnknownKeysInItsOwnSectionsAndUpdatesItsKeysInPlace) {
  ASSERT_EQ(Library().registerServer(), TICKLET_S_OK);
  const std::string registered = ReadFile(RegistryFile());
  const std::string library = RealPath(LibraryPath());
  std::string text = registered;
  // Another tool's key, and a library path from an earlier installation.
  text.insert(text.find("Name=clsTicklet"), "ThreadingModel=Both\n");
  // The 8 is the length of "Library=", so key and value are replaced together. Only the first
  // match changes, the one in the Class section; the type library's path stays current.
  text.replace(text.find("Library=" + library), library.size() + 8, "Library=/opt/old/libTicklet.so");
  WriteFile(RegistryFile(), text);
  ASSERT_EQ(Library().registerServer(), TICKLET_S_OK);
  // Expected is the original registration plus the foreign key in its place. The outdated path
  // must therefore be corrected on its own line, neither moved nor added a second time.
  std::string expected = registered;
  expected.insert(expected.find("Name=clsTicklet"), "ThreadingModel=Both\n");
  EXPECT_EQ(ReadFile(RegistryFile()), expected);
}

// Entries of other components whose library file is gone or still there.
// In each text, GONE stands for a library path that no longer exists and
// THERE for one that does; registration takes out exactly the sections named
// in `removed` and keeps those in `kept`.
struct GoneLibraryCase {
  const char* name;
  std::string text;
  std::vector<std::string> removed;
  std::vector<std::string> kept;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, so it
// must stay in the namespace of the struct. Failure output then shows the short name instead of
// the whole structure.
void PrintTo(const GoneLibraryCase& c, std::ostream* out) { *out << c.name; }

const std::string kOldClass = "[Class {22222222-2222-3333-4444-555555555555}]";
const std::string kOldProgId = "[ProgID Old.clsOld]";
const std::string kOldTypeLib = "[TypeLib {33333333-2222-3333-4444-555555555555} 1.0]";
const std::string kOldInterface = "[Interface {44444444-2222-3333-4444-555555555555}]";

// A component's four kinds of sections, its class and type library in LIBRARY.
std::string OldComponent(const std::string& library) {
  // Only the class and the type library name a file. The ProgID section is tied to it through its
  // Class value and the interface through TypeLib and Version, so taking out the component means
  // following those links.
  return kOldClass + "\nName=clsOld\nProgID=Old.clsOld\nLibrary=" + library +
         "\nTypeLib={33333333-2222-3333-4444-555555555555}\nVersion=1.0\n\n" + kOldProgId +
         "\nClass={22222222-2222-3333-4444-555555555555}\n\n" + kOldTypeLib + "\nName=Old\nLocale=409\nLibrary=" +
         library + "\n\n" + kOldInterface +
         "\nName=_clsOld\nTypeLib={33333333-2222-3333-4444-555555555555}\nVersion=1.0\n";
}

const std::vector<std::string> kOldSections = {kOldClass, kOldProgId, kOldTypeLib, kOldInterface};

class GoneLibraries : public ComponentRegistry, public testing::WithParamInterface<GoneLibraryCase> {
 protected:
  // The case's text with GONE and THERE replaced by real paths.
  std::string Text() const {
    const fs::path there = fs::path(home_.path()) / "there" / "libOld.so";
    // An empty file will do, because registration asks whether the library is there, not whether
    // it can be loaded.
    WriteFile(there, "");
    std::string text = GetParam().text;
    for (const auto& [word, path] : {std::pair<std::string, std::string>{"GONE", home_.path() + "/gone/libOld.so"},
                                     {"THERE", there.string()}}) {
      // The search resumes behind the inserted path, so a path that happened to contain the word
      // itself could not make the loop run for ever. A text may hold a word more than once:
      // OldComponent names its library twice.
      for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + path.size()))
        text.replace(at, word.size(), path);
    }
    return text;
  }
};

// Registration is what cleans up here; no separate call is made. Removal is checked by section
// header, so a removed section may not leave even an empty header behind.
TEST_P(GoneLibraries, RegistrationTakesOutTheEntriesOfGoneLibrariesAndKeepsTheOthers) {
  const GoneLibraryCase& c = GetParam();
  WriteFile(RegistryFile(), Text());
  ASSERT_EQ(Library().registerServer(), TICKLET_S_OK);
  const std::string rewritten = ReadFile(RegistryFile());
  for (const std::string& section : c.removed) EXPECT_EQ(rewritten.find(section), std::string::npos) << section;
  for (const std::string& kept : c.kept) EXPECT_NE(rewritten.find(kept), std::string::npos) << kept;
  // The library's own entries are there whatever was taken out.
  EXPECT_NE(rewritten.find(kClassSection), std::string::npos);
  TickletTimer* created = nullptr;
  ASSERT_EQ(CreateByProgId(&created), TICKLET_S_OK);
  created->vtbl->Release(created);
}

// Only the text of a case goes through the replacement of GONE and THERE, not its removed and kept
// lists. That is why the kept entry for the other tool's section stops at "Library=". In
// PathThroughAFileIsGone the path ends in "libOld.so/libOld.so", where the first of the two is a
// regular file.
INSTANTIATE_TEST_SUITE_P(
    Files, GoneLibraries,
    testing::Values(
        GoneLibraryCase{"GoneLibraryTakesAllItsSections", OldComponent("GONE"), kOldSections, {}},
        GoneLibraryCase{"LibraryThatIsThereKeepsAllItsSections", OldComponent("THERE"), {}, kOldSections},
        // A path that runs through a file is as gone as a missing folder.
        GoneLibraryCase{"PathThroughAFileIsGone", OldComponent("THERE/libOld.so"), kOldSections, {}},
        GoneLibraryCase{"CommentsInAGoneSectionGoWithIt",
                        "; kept before the first section\n" + kOldClass + "\n; about clsOld\nLibrary=GONE\n",
                        {kOldClass, "; about clsOld"},
                        {"; kept before the first section\n"}},
        // Another class has taken the ProgID over since: that one stays.
        GoneLibraryCase{"ProgIdOfAnotherClassStays",
                        kOldClass + "\nLibrary=GONE\n\n" + kOldProgId + "\nClass=" + kOtherClassId + "\n",
                        {kOldClass},
                        {kOldProgId + "\nClass=" + kOtherClassId}},
        // Only the type library's version whose file is gone goes, with its interfaces.
        GoneLibraryCase{"OtherVersionOfATypeLibStays",
                        kOldTypeLib + "\nLibrary=GONE\n\n[TypeLib {33333333-2222-3333-4444-555555555555} 2.0]\n"
                                      "Library=THERE\n\n" +
                            kOldInterface +
                            "\nTypeLib={33333333-2222-3333-4444-555555555555}\nVersion=1.0\n\n"
                            "[Interface {55555555-2222-3333-4444-555555555555}]\n"
                            "TypeLib={33333333-2222-3333-4444-555555555555}\nVersion=2.0\n",
                        {kOldTypeLib, kOldInterface},
                        {"[TypeLib {33333333-2222-3333-4444-555555555555} 2.0]",
                         "[Interface {55555555-2222-3333-4444-555555555555}]"}},
        // Sections of other kinds, and paths that are not absolute, are not judged.
        GoneLibraryCase{"OtherSectionsAndRelativePathsStay",
                        "[Settings of another tool]\nLibrary=GONE\n\n" + kOldClass + "\nLibrary=gone/libOld.so\n",
                        {},
                        {"[Settings of another tool]\nLibrary=", kOldClass + "\nLibrary=gone/libOld.so\n"}}),
    [](const testing::TestParamInfo<GoneLibraryCase>& info) { return std::string(info.param.name); });

TEST_F(ComponentRegistry, ALockHeldTooLongIsBusyAndChangesNothing) {
  // Gives the refused calls something to damage: the file must read exactly the same after the
  // first of them.
  WriteFile(RegistryFile(), kForeignEntries);
  LockHolder holder(RegistryFile().parent_path() / "registry.lock");
  ASSERT_TRUE(holder.held());
  const auto started = Clock::now();
  EXPECT_EQ(Library().registerServer(), TICKLET_E_REGISTRY_BUSY);
  // It waited before giving up; an upper bound would only measure the machine.
  EXPECT_GE(Clock::now() - started, Milliseconds(3000));
  EXPECT_EQ(ReadFile(RegistryFile()), kForeignEntries);
  // Unregistration takes the same lock, so it has to report busy as well.
  EXPECT_EQ(Library().unregisterServer(), TICKLET_E_REGISTRY_BUSY);

  holder.Release();
  // A refusal leaves nothing behind that would hinder a later call: once the lock is free, the
  // same registration goes through.
  ASSERT_EQ(Library().registerServer(), TICKLET_S_OK);
  TickletTimer* created = nullptr;
  ASSERT_EQ(CreateByProgId(&created), TICKLET_S_OK);
  created->vtbl->Release(created);
}

// The counterpart of the test above: a lock that is given up during the wait must lead to success,
// not to a busy result.
TEST_F(ComponentRegistry, ALockReleasedWhileWaitingLetsRegistrationThrough) {
  LockHolder holder(RegistryFile().parent_path() / "registry.lock");
  ASSERT_TRUE(holder.held());
  // Released once the registration waits: it has the lock file open.
  std::thread releaser([this, &holder] {
    // The ceiling keeps this thread from polling for ever if the registration never opens the lock
    // file. The lock is released in either case, so the join below returns.
    const auto ceiling = Clock::now() + kCeiling;
    while (!ProcessHasOpen(getpid(), RegistryFile().parent_path() / "registry.lock") && Clock::now() < ceiling)
      std::this_thread::sleep_for(Milliseconds(1));
    holder.Release();
  });
  // EXPECT and not ASSERT, because an ASSERT would return from the test before the join, and
  // destroying a thread that is still joinable ends the process. The thread also refers to the
  // holder on this stack.
  EXPECT_EQ(Library().registerServer(), TICKLET_S_OK);
  releaser.join();
  TickletTimer* created = nullptr;
  ASSERT_EQ(CreateByProgId(&created), TICKLET_S_OK);
  created->vtbl->Release(created);
}

// Files that stay unreadable even so.
struct BrokenCase {
  const char* name;
  std::string text;
};

class BrokenRegistry : public ComponentRegistry, public testing::WithParamInterface<BrokenCase> {};

// Splits the duties: lookup and creation report a read error and change nothing, while
// registration moves the file away and starts afresh. The old content must be found unchanged in
// exactly one file set aside, so that no hand-made entry is lost.
TEST_P(BrokenRegistry, IsAReadErrorUntilRegistrationSetsItAsideAndWritesAFreshOne) {
  const std::string text = GetParam().text;
  WriteFile(RegistryFile(), text);
  // Looking up only reports the error and leaves the file as it is.
  TickletGuid classId{};
  EXPECT_EQ(TickletClassIdFromProgId(TICKLET_PROGID, &classId), TICKLET_E_REGISTRY_READ);
  void* created = nullptr;
  EXPECT_EQ(TickletCreateInstance(&CLSID_clsTicklet, &IID_TickletTimer, &created), TICKLET_E_REGISTRY_READ);
  EXPECT_EQ(ReadFile(RegistryFile()), text);

  ASSERT_EQ(Library().registerServer(), TICKLET_S_OK);
  const std::vector<std::string> setAside = SetAsideFiles();
  ASSERT_EQ(setAside.size(), 1u);
  EXPECT_EQ(ReadFile(RegistryFile().parent_path() / setAside[0]), text);
  TickletTimer* timer = nullptr;
  ASSERT_EQ(CreateByProgId(&timer), TICKLET_S_OK);
  timer->vtbl->Release(timer);
}

TEST_P(BrokenRegistry, IsSetAsideByUnregistrationToo) {
  WriteFile(RegistryFile(), GetParam().text);
  ASSERT_EQ(Library().unregisterServer(), TICKLET_S_OK);
  EXPECT_EQ(SetAsideFiles().size(), 1u);
  // Nothing is carried over from the unreadable file; the check holds whether an empty registry or
  // none at all is left.
  EXPECT_EQ(ReadFile(RegistryFile()), "");
}

// The NUL case passes its length, 19, because a string built from the bare literal would end at
// the NUL: 10 characters for the header line, 6 for "Name=a", the NUL, "b" and the line feed.
// BadEscape holds a real backslash followed by "t", not a tab.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenRegistry,
    testing::Values(BrokenCase{"LineWithoutEquals", "[Class x]\nName\n"},
                    BrokenCase{"ValueBeforeAnySection", "Name=x\n[Class x]\n"},
                    BrokenCase{"ValueAfterOnlyComments", "; a comment\nName=x\n"},
                    BrokenCase{"UnclosedSection", "[Class x\nName=x\n"},
                    BrokenCase{"EmptySectionName", "[]\n"},
                    BrokenCase{"EmptyKey", "[Class x]\n=x\n"},
                    BrokenCase{"RepeatedSection", "[Class x]\nName=a\n[Class x]\nName=b\n"},
                    BrokenCase{"RepeatedKey", "[Class x]\nName=a\nName=b\n"},
                    BrokenCase{"BadEscape", "[Class x]\nName=a\\tb\n"},
                    BrokenCase{"TrailingBackslash", "[Class x]\nName=a\\\n"},
                    BrokenCase{"NulByte", std::string("[Class x]\nName=a\0b\n", 19)}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

TEST_F(ComponentRegistry, FilesSetAsideInTheSameSecondKeepDistinctNames) {
  // Three rounds will usually share a second, which forces the added number into use. If the clock
  // does move on between them, the stamps differ and the checks hold just the same.
  for (int round = 0; round < 3; ++round) {
    // A line without "=" makes the file unreadable, and the round number in it makes each file
    // recognisable. From the second round on, this overwrites the fresh registry of the round
    // before.
    WriteFile(RegistryFile(), "broken " + std::to_string(round) + "\n");
    ASSERT_EQ(Library().registerServer(), TICKLET_S_OK);
  }
  const std::vector<std::string> setAside = SetAsideFiles();
  ASSERT_EQ(setAside.size(), 3u);
  // Comparing contents and not just the number of files shows that no earlier file was overwritten
  // by a later one.
  std::set<std::string> contents;
  for (const std::string& name : setAside) contents.insert(ReadFile(RegistryFile().parent_path() / name));
  EXPECT_EQ(contents, (std::set<std::string>{"broken 0\n", "broken 1\n", "broken 2\n"}));
}

TEST_F(ComponentRegistry, ARegistryThatIsNoFileIsSetAsideAsWell) {
  // A folder takes the registry's name, and it is not empty, so it could not simply be removed as
  // an empty one or replaced by a file.
  fs::create_directories(RegistryFile() / "inside");
  ASSERT_EQ(Library().registerServer(), TICKLET_S_OK);
  const std::vector<std::string> setAside = SetAsideFiles();
  ASSERT_EQ(setAside.size(), 1u);
  // The inner folder must have come along, which shows that the obstacle was moved as a whole.
  EXPECT_TRUE(fs::is_directory(RegistryFile().parent_path() / setAside[0] / "inside"));
  EXPECT_TRUE(fs::is_regular_file(RegistryFile()));
}

// The file is well formed as far as sections and keys go; the fault shows only when the value is
// turned into a class id. It counts as damage to the registry and not as an unregistered class.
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
  // A file of its own at another path is loaded as a separate library, so its registration records
  // the copy's path and its count of live objects is apart from that of Library().
  fs::copy_file(LibraryPath(), copy);
  void* handle = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  auto registerServer = reinterpret_cast<TickletDllRegisterServer>(dlsym(handle, "DllRegisterServer"));
  ASSERT_NE(registerServer, nullptr);
  ASSERT_EQ(registerServer(), TICKLET_S_OK);
  // On disk the line break becomes a backslash and "n", and the backslash is doubled, while "="
  // and the brackets stand as they are. The folder's name is thus stored on one line as
  // odd\nname\\x=[y].
  EXPECT_NE(ReadFile(RegistryFile()).find("Library=" + home_.path() + "/odd\\nname\\\\x=[y]/libTicklet.so\n"),
            std::string::npos);

  TickletTimer* created = nullptr;
  // Creation has to undo the escapes to find the file, so success here proves the way back as well
  // as the way in.
  ASSERT_EQ(CreateByProgId(&created), TICKLET_S_OK);
  TestTimer timer(created);
  EXPECT_EQ(timer.Interval(), 1000);
  // The object comes from the copy, which therefore stays in use.
  auto canUnloadCopy = reinterpret_cast<TickletDllCanUnloadNow>(dlsym(handle, "DllCanUnloadNow"));
  EXPECT_EQ(canUnloadCopy(), TICKLET_S_FALSE);
  timer.Release();
  EXPECT_EQ(canUnloadCopy(), TICKLET_S_OK);
}

// Runs through the variable being unset, empty and relative. None of these is an absolute path, so
// each must lead to .local/share under HOME.
TEST(ComponentRegistryLocation, FallsBackToTheHomeFolderWithoutAnAbsoluteXdgDataHome) {
  for (const std::optional<std::string>& xdg : {std::optional<std::string>(), std::optional<std::string>(""),
                                                std::optional<std::string>("relative/data")}) {
    // A new home in every round, so that a registry written in an earlier one cannot satisfy the
    // check.
    TempDir home;
    ScopedEnv homeVariable("HOME", home.path());
    ScopedEnv xdgVariable("XDG_DATA_HOME", xdg);
    ASSERT_EQ(Library().registerServer(), TICKLET_S_OK);
    EXPECT_TRUE(fs::exists(fs::path(home.path()) / ".local/share/ticklet/registry.ini")) << xdg.value_or("(unset)");
  }
}

TEST(ComponentRegistryLocation, RegistryPathNamesTheFileThatRegistrationWrites) {
  TempDir home;
  struct Case {
    const char* name;
    std::optional<std::string> xdg;
    std::string expected;
  };
  const Case cases[] = {
      {"XdgDataHome", home.path() + "/data", home.path() + "/data/ticklet/registry.ini"},
      {"HomeFolder", std::nullopt, home.path() + "/.local/share/ticklet/registry.ini"},
      {"RelativeXdgDataHome", "data", home.path() + "/.local/share/ticklet/registry.ini"},
  };
  ScopedEnv homeVariable("HOME", home.path());
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    char buffer[4096];
    // The path is asked for before registration has made the file or its folder, so the call must
    // work for a location that does not exist yet. The returned length leaves out the terminating
    // NUL.
    ASSERT_EQ(TickletRegistryPath(buffer, sizeof buffer), c.expected.size()) << c.name;
    EXPECT_EQ(std::string(buffer), c.expected) << c.name;
    ASSERT_EQ(Library().registerServer(), TICKLET_S_OK) << c.name;
    EXPECT_TRUE(fs::is_regular_file(c.expected)) << c.name;
  }
}

// The result is the full length whatever fits, and a buffer of at least one byte is terminated.
// For example, a buffer one byte short gets the path ending in "registry.in", because the last
// byte goes to the NUL, yet the call still returns the length of the full path.
TEST(ComponentRegistryLocation, RegistryPathFitsItsBufferAsSnprintfDoes) {
  TempDir home;
  ScopedEnv xdg("XDG_DATA_HOME", home.path());
  const std::string path = home.path() + "/ticklet/registry.ini";
  struct Case {
    const char* name;
    std::size_t size;
    std::string expected;  // what the buffer holds afterwards
  };
  const Case cases[] = {
      {"Roomy", path.size() + 10, path},
      {"Exact", path.size() + 1, path},
      {"OneShort", path.size(), path.substr(0, path.size() - 1)},
      {"OneByte", 1, ""},
  };
  for (const Case& c : cases) {
    // Holds one byte more than the call is told about. That last "x" has to survive, which reveals
    // a NUL written just behind the stated size.
    std::vector<char> buffer(c.size + 1, 'x');
    EXPECT_EQ(TickletRegistryPath(buffer.data(), c.size), path.size()) << c.name;
    EXPECT_EQ(std::string(buffer.data()), c.expected) << c.name;
    EXPECT_EQ(buffer[c.size], 'x') << c.name << ": wrote past the buffer";
  }
  // A null buffer of size zero only asks for the length, which lets a caller allocate length plus
  // one before the real call.
  EXPECT_EQ(TickletRegistryPath(nullptr, 0), path.size());
}

TEST(ComponentRegistryLocation, AnUnwritableLocationIsAWriteError) {
  TempDir home;
  // XDG_DATA_HOME names a file, so the registry folder cannot be made (even by root).
  const std::string file = home.path() + "/plain-file";
  WriteFile(file, "x");
  ScopedEnv xdg("XDG_DATA_HOME", file);
  // The failure has to come back as a result code for writing, distinct from the busy and read
  // errors checked above.
  EXPECT_EQ(Library().registerServer(), TICKLET_E_REGISTRY_WRITE);
}

}  // namespace
}  // namespace ticklet_test
