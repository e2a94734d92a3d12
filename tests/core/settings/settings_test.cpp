// Reading and writing the settings store: key names without regard to letter
// case, what a start reads, the window state and the options that are saved,
// and the site address.

#include "core/settings/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/core_fakes.h"

namespace vantreo {
namespace {

using Values = std::map<std::string, std::string>;
using Writes = std::vector<std::pair<std::string, std::string>>;

// The name asked for and the name stored may differ in case on either side: "Left" finds "left",
// and "Destination" finds "DESTINATION".
TEST(SettingsKeys, ReadFindsAKeyWhateverItsLetterCase) {
  test::FakeSettings store;
  store.values = {{"left", "30"}, {"DESTINATION", "/videos/"}};
  EXPECT_EQ(ReadSetting(store, "Left"), "30");
  EXPECT_EQ(ReadSetting(store, "left"), "30");
  EXPECT_EQ(ReadSetting(store, "Destination"), "/videos/");
  // A missing key reads as an empty text, the same result as a key stored with an empty value.
  EXPECT_EQ(ReadSetting(store, "Top"), "");
  EXPECT_EQ(ReadSetting(store, "Lef"), "");     // a prefix is another key
  EXPECT_EQ(ReadSetting(store, "Lefts"), "");   // and so is a longer name
  EXPECT_TRUE(store.writes.empty());
}

// "[" and "{" differ only in the bit that separates "K" from "k", and so do the last bytes of "É"
// and "é". A comparison that simply ignored that bit would mix up these keys, so "{key}" must find
// nothing while "[KEY]" still finds "[key]".
TEST(SettingsKeys, OnlyAsciiLettersIgnoreTheirCase) {
  test::FakeSettings store;
  store.values = {{"[key]", "brackets"}, {"Clé", "accent"}};
  EXPECT_EQ(ReadSetting(store, "{key}"), "");
  EXPECT_EQ(ReadSetting(store, "[KEY]"), "brackets");
  EXPECT_EQ(ReadSetting(store, "CLÉ"), "");
  EXPECT_EQ(ReadSetting(store, "cLé"), "accent");
}

// Lookup ignores case, so two spellings left side by side would make the value read ambiguous.
// Writing "left" therefore removes both "Left" and "LEFT" and leaves one entry, in the spelling
// just written; "Top" is untouched.
TEST(SettingsKeys, WriteReplacesEveryOtherCaseVariant) {
  test::FakeSettings store;
  store.values = {{"Left", "1"}, {"LEFT", "2"}, {"Top", "3"}};
  WriteSetting(store, "left", "45");
  EXPECT_EQ(store.values, (Values{{"left", "45"}, {"Top", "3"}}));
  EXPECT_EQ(ReadSetting(store, "Left"), "45");
  WriteSetting(store, "left", "60");  // the same name is simply rewritten
  EXPECT_EQ(store.values, (Values{{"left", "60"}, {"Top", "3"}}));
  // One entry for each write: removing the other spellings does not show up here.
  EXPECT_EQ(store.writes, (Writes{{"left", "45"}, {"left", "60"}}));
}

TEST(ReadStoredSettings, ReadsEveryValueAndWritesNothing) {
  test::FakeSettings store;
  store.values = {{"Top", "1500"},         {"left", "3000"},           {"Destination", "/srv/films/"},
                  {"optOverwrite", "0"},   {"optShowVuzuDevod", "0"},  {"Language", "Italiano"},
                  {"profile", "iPhone HEVC 4K"}, {"SiteBaseUrl", "http://127.0.0.1:8123"}};
  // Copied before the read, so that a key renamed or added by reading would show in the comparison
  // at the end.
  const Values before = store.values;
  const StoredSettings settings = ReadStoredSettings(store);
  EXPECT_EQ(settings.top, "1500");
  EXPECT_EQ(settings.left, "3000");
  EXPECT_EQ(settings.destination, "/srv/films/");
  EXPECT_EQ(settings.language, "Italiano");
  EXPECT_EQ(settings.profile, "iPhone HEVC 4K");
  EXPECT_EQ(settings.siteBaseUrl, "http://127.0.0.1:8123");
  EXPECT_TRUE(settings.HasWindowState());
  EXPECT_TRUE(store.writes.empty());
  EXPECT_EQ(store.values, before);
}

// Nothing stored reads as empty texts, and the defaults are not written back: a start that only
// reads leaves an empty store empty.
TEST(ReadStoredSettings, EmptyStoreGivesTheDefaults) {
  test::FakeSettings store;
  const StoredSettings settings = ReadStoredSettings(store);
  EXPECT_EQ(settings.top, "");
  EXPECT_EQ(settings.left, "");
  EXPECT_EQ(settings.destination, "");
  EXPECT_EQ(settings.language, "");
  EXPECT_EQ(settings.profile, "");
  EXPECT_EQ(settings.siteBaseUrl, "");
  EXPECT_FALSE(settings.HasWindowState());
  EXPECT_TRUE(store.writes.empty());
  EXPECT_TRUE(store.values.empty());
}

// The stored destination is only used when an earlier run saved its position.
TEST(ReadStoredSettings, WindowStateNeedsBothTopAndLeft) {
  const struct {
    const char* name;
    Values values;
    // True only when Top and Left both hold some text. A Left that is present but empty counts as
    // missing, and a stored destination makes no difference.
    bool hasState;
  } cases[] = {
      {"both", {{"Top", "1500"}, {"Left", "3000"}}, true},
      {"left as written", {{"TOP", "1500"}, {"left", "3000"}}, true},
      {"top only", {{"Top", "1500"}, {"Destination", "/srv/films/"}}, false},
      {"left only", {{"Left", "1500"}, {"Destination", "/srv/films/"}}, false},
      {"empty left", {{"Top", "1500"}, {"Left", ""}, {"Destination", "/srv/films/"}}, false},
  };
  for (const auto& c : cases) {
    test::FakeSettings store;
    store.values = c.values;
    EXPECT_EQ(ReadStoredSettings(store).HasWindowState(), c.hasState) << c.name;
  }
}

// The text is read as one whole number with blanks or tabs around it. A value of 0 gives 0, so
// "0.0", "+0" and "0e5" do too; a value of 1 gives 1. Everything else gives the fallback, which is
// 1 unless passed: other numbers such as "2" or "0.5", and texts that are no single number, such
// as "0abc", "0 0" or "\n0".
TEST(OptionValue, OnlyZeroAndOneAreTakenAsTheyStand) {
  const std::pair<const char*, int> cases[] = {
      {"", 1},     {"0", 0},     {"1", 1},    {"2", 1},    {"-1", 1},    {"yes", 1},  {"no", 1},
      {" 0 ", 0},  {"0.0", 0},   {"1.0", 1},  {"0abc", 1}, {"0.5", 1},   {"+0", 0},   {"nan", 1},
      {"\t0\t", 0}, {"0e5", 0},  {"00", 0},   {"0x0", 1},  {"++0", 1},   {"0 0", 1},  {"\n0", 1}};
  for (const auto& [stored, expected] : cases) {
    EXPECT_EQ(OptionValue(stored), expected) << '"' << stored << '"';
    // Another fallback changes only what is neither 0 nor 1.
    const bool zeroOrOne = expected == 0 || OptionValue(stored, 0) == 1;
    // With 0 as the fallback, "2" turns from 1 into 0, while "1.0" stays 1 because its value was
    // really read.
    EXPECT_EQ(OptionValue(stored, 0), zeroOrOne ? expected : 0) << '"' << stored << '"';
  }
}

TEST(SaveWindowState, WritesPositionAndDestinationOnly) {
  test::FakeSettings store;
  store.values["Left"] = "0";  // from an earlier version that wrote "Left"
  SaveWindowState(store, 1234.5, -15, "/home/ann/Vidéos/");
  // The list is compared in order, so the sequence Top, left, Destination is fixed here too, as is
  // the lower-case spelling of "left".
  EXPECT_EQ(store.writes, (Writes{{"Top", "1234.5"}, {"left", "-15"}, {"Destination", "/home/ann/Vidéos/"}}));
  EXPECT_EQ(store.values.count("Left"), 0u);
  // A later start must see the new -15 and not the 0 that stood under "Left".
  EXPECT_EQ(ReadStoredSettings(store).left, "-15");
}

// Positions pass through a float and are written with just enough digits to identify it, without
// an exponent. 16777217 is 2^24 + 1, which a float cannot hold, so it becomes 16777216; a third
// becomes "0.33333334", while 0.1 stays "0.1" and 1e7 is written out in full.
TEST(SaveWindowState, PositionsAreWrittenAsSinglePrecisionText) {
  const std::pair<double, std::string> cases[] = {
      {1500, "1500"}, {0, "0"}, {7200.25, "7200.25"}, {1e7, "10000000"}, {0.1, "0.1"},
      {-15, "-15"},   {1234.5, "1234.5"}, {16777217, "16777216"}, {1.0 / 3, "0.33333334"}};
  for (const auto& [value, text] : cases) {
    test::FakeSettings store;
    SaveWindowState(store, value, value, "/d/");
    // Must hold before the entries are indexed below; ASSERT leaves the test at once, where EXPECT
    // would go on and read past the end.
    ASSERT_EQ(store.writes.size(), 3u);
    EXPECT_EQ(store.writes[0].second, text) << value;
    EXPECT_EQ(store.writes[1].second, text) << value;
  }
}

// The new entries take the place of "language" and "PROFILE" despite the different case, and Top
// keeps its value. The profile is stored as the id passed in, here "iphone-hd".
TEST(SaveChoices, WritesTheLanguageAndTheProfilesIdUnderTheirKeys) {
  test::FakeSettings store;
  store.values = {{"language", "Dutch"}, {"PROFILE", "iPhone and iPad HD"}, {"Top", "1500"}};
  SaveChoices(store, "Français", "iphone-hd");
  EXPECT_EQ(store.writes, (Writes{{"Language", "Français"}, {"Profile", "iphone-hd"}}));
  EXPECT_EQ(store.values, (Values{{"Language", "Français"}, {"Profile", "iphone-hd"}, {"Top", "1500"}}));
}

// The first argument is the stored address and wins when it is not empty; otherwise the second,
// the default, is used. Either one gets a slash only when it lacks it, so a path such as "/x"
// becomes "/x/" and no slash is doubled.
TEST(SiteBaseAddress, AlwaysEndsWithASlash) {
  EXPECT_EQ(SiteBaseAddress("", "http://a.example/"), "http://a.example/");
  EXPECT_EQ(SiteBaseAddress("", "http://a.example"), "http://a.example/");
  EXPECT_EQ(SiteBaseAddress("http://b.example/x/", "http://a.example/"), "http://b.example/x/");
  EXPECT_EQ(SiteBaseAddress("http://b.example/x", "http://a.example/"), "http://b.example/x/");
  EXPECT_EQ(SiteBaseAddress("http://127.0.0.1:8123", "http://a.example/"), "http://127.0.0.1:8123/");
}

}  // namespace
}  // namespace vantreo
