// The Options page's check boxes as one table: each read from its key with
// its default, each saved as "1" or "0".

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/version_check/version_check_default.h"
#include "support/core_fakes.h"
#include "ui/options/options_state.h"

namespace vantreo::test {
namespace {

using Values = std::map<std::string, std::string>;

// Both sets drop duplicates, so they reach kOptionCount only when no two rows share a key or a
// caption. A shared key would make two check boxes overwrite each other's stored value.
TEST(OptionTable, EveryOptionHasItsOwnKeyAndCaption) {
  std::set<std::string> keys, captions;
  for (std::size_t i = 0; i < kOptionRows.size(); ++i) {
    // Code that goes from an option to its row by OptionIndex relies on this order: a row moved in
    // the table without its enumerator would read and save another option's key.
    EXPECT_EQ(OptionIndex(kOptionRows[i].option), i) << "rows in the enum's order";
    keys.insert(kOptionRows[i].settingsKey);
    captions.insert(kOptionRows[i].captionKey);
  }
  EXPECT_EQ(keys.size(), kOptionCount);
  EXPECT_EQ(captions.size(), kOptionCount);
}

// A new account's options; several files at once only where there are more
// than two cores to share.
TEST(OptionTable, DefaultsOfANewAccount) {
  // Two and three cores are the edge for Parallel: 2 leaves it off, 3 turns it on.
  const struct {
    WindowOption option;
    unsigned cores;
    bool checked;
  } cases[] = {
      {WindowOption::Overwrite, 8, true},    {WindowOption::ShowHowTo, 8, true},
      {WindowOption::Parallel, 1, false},    {WindowOption::Parallel, 2, false},
      {WindowOption::Parallel, 3, true},     {WindowOption::Parallel, 16, true},
      {WindowOption::CheckVersion, 8, kVersionCheckAtStartByDefault},
  };
  for (const auto& c : cases) {
    FakeSettings store;
    OptionsLooks options;
    ReadOptions(store, options, c.cores);
    EXPECT_EQ(Checked(options, c.option), c.checked) << OptionIndex(c.option) << " with " << c.cores << " cores";
    // Reading must not store the defaults it falls back on. An option nobody has chosen stays
    // unset, and so can follow the number of cores.
    EXPECT_TRUE(store.writes.empty());
  }
}

// What was stored wins over the default; a value that is neither 0 nor 1 is
// no choice and gives the default.
TEST(OptionTable, StoredValuesWinWhenTheyAreZeroOrOne) {
  const struct {
    const char* stored;
    bool checked;
  } cases[] = {{"0", false}, {" 0 ", false}, {"1", true}, {"2", true}, {"word", true}, {"", true}};
  for (const auto& c : cases) {
    FakeSettings store;
    // The first key is spelled in capitals on purpose: settings keys match in any letter case.
    // With an exact match the "0" rows would find nothing and give the default, true.
    store.values = {{"OPTOVERWRITE", c.stored}, {"optParallel", c.stored}};
    OptionsLooks options;
    ReadOptions(store, options, 8);
    EXPECT_EQ(Checked(options, WindowOption::Overwrite), c.checked) << '"' << c.stored << '"';
    EXPECT_EQ(Checked(options, WindowOption::Parallel), c.checked) << '"' << c.stored << '"';
  }
  // With 8 cores a stored "1" looks the same as the default. On two cores the default is false, so
  // a checked box can only come from the store.
  FakeSettings twoCores;
  twoCores.values = {{"optParallel", "1"}};
  OptionsLooks options;
  ReadOptions(twoCores, options, 2);
  EXPECT_TRUE(Checked(options, WindowOption::Parallel)) << "a stored choice stands on any machine";
}

TEST(OptionTable, SavingWritesEveryOptionInTheTablesOrder) {
  FakeSettings store;
  store.values = {{"OPTOVERWRITE", "1"}, {"Top", "1500"}};
  OptionsLooks options;
  options.checked = {false, true, true, false};
  SaveOptions(store, options);
  // One write for each option, checked or not, under the table's own spelling of the key.
  EXPECT_EQ(store.writes, (std::vector<std::pair<std::string, std::string>>{{"optOverwrite", "0"},
                                                                           {"optShowVuzuDevod", "1"},
                                                                           {"optParallel", "1"},
                                                                           {"optCheckVersion", "0"}}));
  // The value found as OPTOVERWRITE is replaced, not joined by a second entry, and Top, which is
  // no option, keeps its value.
  EXPECT_EQ(store.values, (Values{{"optOverwrite", "0"},
                                  {"optShowVuzuDevod", "1"},
                                  {"optParallel", "1"},
                                  {"optCheckVersion", "0"},
                                  {"Top", "1500"}}));
}

}  // namespace
}  // namespace vantreo::test
