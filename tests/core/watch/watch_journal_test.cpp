// The journal that watches of one folder share: which file a watch may take,
// claims that keep a second watch off, claims of ended watches that count no
// more, outcomes that keep a file from being converted again until it
// changes, a torn record left by a killed watch, and the rewriting of a
// journal that has grown.

#include "core/watch/watch_journal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "support/watch_fakes.h"

namespace vantreo::test {
namespace {

const JournalPaths kPaths = WatchJournalPaths("/state/vantreo/watch/", "watch-0123456789abcdef");

FileVersion File(const std::string& source, std::uint64_t size = 100, std::int64_t modified = 5) {
  return FileVersion{source, FileStamp{size, modified}};
}

struct TakeCase {
  const char* name;
  std::optional<JournalEntry> entry;
  FileStamp now;
  bool taken;
};

JournalEntry Claimed(const std::string& owner, std::optional<JobOutcome> outcome = std::nullopt,
                     FileStamp outcomeStamp = {100, 5}) {
  JournalEntry entry;
  entry.claimedBy = owner;
  entry.claimStamp = {100, 5};
  entry.outcome = outcome;
  entry.outcomeStamp = outcomeStamp;
  return entry;
}

JournalEntry Done(JobOutcome outcome, FileStamp stamp = {100, 5}) { return Claimed("", outcome, stamp); }

TEST(MayTake, AFileNoRunningWatchTookAndWithoutAnOutcomeOfThisVersion) {
  const FileStamp same{100, 5};
  const TakeCase cases[] = {
      {"never taken", std::nullopt, same, true},
      {"claimed by a watch that runs", Claimed("running"), same, false},
      {"claimed by a watch that runs, changed since", Claimed("running"), {200, 9}, false},
      {"claimed by a watch that ended", Claimed("ended"), same, true},
      {"converted", Done(JobOutcome::Converted), same, false},
      {"converted, then changed", Done(JobOutcome::Converted), {200, 5}, true},
      {"skipped", Done(JobOutcome::Skipped), same, false},
      {"failed", Done(JobOutcome::Failed), same, false},
      {"failed, then grown", Done(JobOutcome::Failed), {101, 5}, true},
      {"failed, then touched", Done(JobOutcome::Failed), {100, 6}, true},
      {"failed, changed, claimed by a watch that ended", Claimed("ended", JobOutcome::Failed), {200, 9}, true},
      {"converted, claimed again by a watch that ended", Claimed("ended", JobOutcome::Converted), same, false},
  };
  const auto runs = [](const std::string& owner) { return owner == "running"; };
  for (const TakeCase& c : cases)
    EXPECT_EQ(MayTake(c.entry ? &*c.entry : nullptr, c.now, runs), c.taken) << c.name;
}

TEST(WatchName, IsAnotherForAnotherFolderDestinationOrProfile) {
  const std::string name = WatchName("/in/", "/out/", "iphone");
  EXPECT_EQ(name.size(), 6u + 16u);
  EXPECT_TRUE(name.starts_with("watch-"));
  EXPECT_TRUE(std::all_of(name.begin() + 6, name.end(), [](char c) { return std::isxdigit(c) && !std::isupper(c); }));
  EXPECT_EQ(WatchName("/in/", "/out/", "iphone"), name);
  const std::set<std::string> others = {name, WatchName("/in2/", "/out/", "iphone"),
                                        WatchName("/in/", "/out2/", "iphone"), WatchName("/in/", "/out/", "iphone-hd"),
                                        WatchName("/in/out/", "", "iphone")};
  EXPECT_EQ(others.size(), 5u);
  EXPECT_EQ(kPaths.journal, "/state/vantreo/watch/watch-0123456789abcdef.journal");
  EXPECT_EQ(kPaths.lock, "/state/vantreo/watch/watch-0123456789abcdef.lock");
  EXPECT_EQ(kPaths.ownerPrefix, "/state/vantreo/watch/watch-0123456789abcdef.owner-");
}

TEST(NewOwnerName, IsTwelveHexDigitsAndNewEachTime) {
  std::set<std::string> names;
  for (int i = 0; i < 50; ++i) {
    const std::string name = NewOwnerName();
    EXPECT_EQ(name.size(), 12u);
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos) << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 50u);
}

// A watch over the shared disk.
struct Watch {
  Watch(FakeJournalDisk& disk, const std::string& owner) : files(disk), journal(files, kPaths, owner) {}
  std::vector<std::string> Claim(const std::vector<FileVersion>& candidates) {
    std::vector<std::string> taken;
    for (const std::size_t index : journal.Claim(candidates)) taken.push_back(candidates[index].source);
    return taken;
  }
  FakeJournalFiles files;
  WatchJournal journal;
};

using Names = std::vector<std::string>;

TEST(WatchJournal, ASecondWatchTakesNothingTheFirstClaimed) {
  FakeJournalDisk disk;
  Watch first(disk, "aaaaaaaaaaaa"), second(disk, "bbbbbbbbbbbb");
  ASSERT_TRUE(first.journal.Open());
  ASSERT_TRUE(second.journal.Open());
  EXPECT_EQ(disk.files,
            (std::set<std::string>{kPaths.ownerPrefix + "aaaaaaaaaaaa", kPaths.ownerPrefix + "bbbbbbbbbbbb"}));
  EXPECT_FALSE(disk.locked);

  EXPECT_EQ(first.Claim({File("a.mkv"), File("trip/b.mkv")}), (Names{"a.mkv", "trip/b.mkv"}));
  // The claims went out in one write, each record whole.
  ASSERT_EQ(first.files.appends.size(), 1u);
  EXPECT_EQ(ReadJournalText(first.files.appends[0]).records.size(), 2u);
  EXPECT_EQ(second.Claim({File("a.mkv"), File("c.mkv")}), Names{"c.mkv"});
  EXPECT_TRUE(second.journal.Settles(File("a.mkv")));
  // Nor does the first take a file twice.
  EXPECT_EQ(first.Claim({File("a.mkv"), File("c.mkv")}), Names{});
  EXPECT_FALSE(disk.locked);
}

TEST(WatchJournal, AClaimOfAWatchThatEndedCountsNoMoreButItsOutcomesDo) {
  FakeJournalDisk disk;
  Watch second(disk, "bbbbbbbbbbbb");
  {
    Watch first(disk, "aaaaaaaaaaaa");
    ASSERT_TRUE(first.journal.Open());
    EXPECT_EQ(first.Claim({File("a.mkv"), File("b.mkv"), File("c.mkv")}), (Names{"a.mkv", "b.mkv", "c.mkv"}));
    first.journal.Record(File("a.mkv"), JobOutcome::Converted);
    first.journal.Record(File("c.mkv"), JobOutcome::Failed);
    // Killed while b was encoded: its lock goes with it.
  }
  ASSERT_TRUE(second.journal.Open());
  EXPECT_EQ(second.Claim({File("a.mkv"), File("b.mkv"), File("c.mkv")}), Names{"b.mkv"});
  // A failed file is taken again once it has changed.
  EXPECT_EQ(second.Claim({File("c.mkv", 100, 6)}), Names{"c.mkv"});
  second.journal.Record(File("c.mkv", 100, 6), JobOutcome::Converted);
  // And a converted one that changed, whose existing output the batch keeps.
  EXPECT_EQ(second.Claim({File("a.mkv", 300, 5), File("c.mkv", 100, 6)}), Names{"a.mkv"});
}

TEST(WatchJournal, AWatchThatStartsAgainReadsWhatItsEarlierRunsWrote) {
  FakeJournalDisk disk;
  {
    Watch before(disk, "aaaaaaaaaaaa");
    ASSERT_TRUE(before.journal.Open());
    before.Claim({File("a.mkv"), File("b.mkv")});
    before.journal.Record(File("a.mkv"), JobOutcome::Skipped);
  }
  Watch again(disk, "cccccccccccc");
  ASSERT_TRUE(again.journal.Open());
  // What the journal says is known before a claim: no wait for a file it settles.
  EXPECT_TRUE(again.journal.Settles(File("a.mkv")));
  EXPECT_FALSE(again.journal.Settles(File("b.mkv")));
  EXPECT_FALSE(again.journal.Settles(File("a.mkv", 1, 1)));
  EXPECT_EQ(again.Claim({File("a.mkv"), File("b.mkv")}), Names{"b.mkv"});
}

TEST(WatchJournal, ATornLastRecordIsIgnoredAndTheNextBeginsOnALineOfItsOwn) {
  FakeJournalDisk disk;
  {
    Watch killed(disk, "aaaaaaaaaaaa");
    ASSERT_TRUE(killed.journal.Open());
    killed.Claim({File("a.mkv"), File("b.mkv")});
    killed.journal.Record(File("a.mkv"), JobOutcome::Converted);
  }
  // Its last write reached the disk only in part.
  const std::string whole = RecordLine(JournalRecord{JournalRecord::Kind::Outcome, "", JobOutcome::Converted,
                                                     "b.mkv", 100, 5});
  disk.bytes += whole.substr(0, whole.size() / 2);

  Watch next(disk, "bbbbbbbbbbbb");
  ASSERT_TRUE(next.journal.Open());
  // b's outcome never was whole: b is taken again, and a is not.
  EXPECT_EQ(next.Claim({File("a.mkv"), File("b.mkv")}), Names{"b.mkv"});
  ASSERT_EQ(next.files.appends.size(), 1u);
  EXPECT_TRUE(next.files.appends[0].starts_with(" torn\nclaim bbbbbbbbbbbb ")) << next.files.appends[0];

  // A third watch reads every whole record, the torn one aside.
  Watch third(disk, "cccccccccccc");
  ASSERT_TRUE(third.journal.Open());
  const JournalText text = ReadJournalText(disk.bytes);
  EXPECT_EQ(text.damaged, 1u);
  EXPECT_FALSE(text.endsWithinLine);
  EXPECT_EQ(third.Claim({File("a.mkv"), File("b.mkv")}), Names{});
}

TEST(WatchJournal, ARecordTornJustBeforeItsLineFeedStaysNoRecord) {
  FakeJournalDisk disk;
  const std::string whole = RecordLine(JournalRecord{JournalRecord::Kind::Outcome, "", JobOutcome::Converted,
                                                     "b.mkv", 100, 5});
  disk.bytes = whole.substr(0, whole.size() - 1);
  Watch next(disk, "bbbbbbbbbbbb");
  ASSERT_TRUE(next.journal.Open());
  EXPECT_EQ(next.Claim({File("b.mkv")}), Names{"b.mkv"});
  next.journal.Record(File("b.mkv"), JobOutcome::Failed);
  // Read again from the start, the torn outcome does not come back.
  Watch later(disk, "cccccccccccc");
  ASSERT_TRUE(later.journal.Open());
  EXPECT_EQ(later.Claim({File("b.mkv")}), Names{}) << "b failed in this very version";
  std::size_t outcomes = 0;
  for (const JournalRecord& record : ReadJournalText(disk.bytes).records)
    outcomes += record.kind == JournalRecord::Kind::Outcome ? 1 : 0;
  EXPECT_EQ(outcomes, 1u) << disk.bytes;
}

TEST(WatchJournal, AJournalThatGrewIsRewrittenWithOneRecordForEachFile) {
  FakeJournalDisk disk;
  Watch first(disk, "aaaaaaaaaaaa"), second(disk, "bbbbbbbbbbbb");
  ASSERT_TRUE(first.journal.Open());
  ASSERT_TRUE(second.journal.Open());
  // The same files failed again and again as they changed, until the journal is large.
  const int files = 100;
  int round = 0;
  while (disk.replaced == 0 && round < 1000) {
    ++round;
    for (int i = 0; i < files; ++i) {
      const FileVersion file = File("trip/clip " + std::to_string(i) + ".mkv", 100, round);
      ASSERT_EQ(first.journal.Claim({file}).size(), 1u) << round << " " << i;
      first.journal.Record(file, JobOutcome::Failed);
    }
  }
  ASSERT_EQ(disk.replaced, 1u) << "the journal was never rewritten";
  // One claim still counts: the second watch's, which runs; not that of a watch that ended.
  second.Claim({File("held.mkv")});
  {
    Watch ended(disk, "dddddddddddd");
    ASSERT_TRUE(ended.journal.Open());
    ended.Claim({File("dropped.mkv")});
  }
  const std::size_t before = disk.replaced;
  // Rewritten once more, once it has doubled.
  int more = 0;
  while (disk.replaced == before && more < 100000) {
    ++more;
    const FileVersion file = File("new " + std::to_string(more) + ".mkv");
    first.journal.Claim({file});
    first.journal.Record(file, JobOutcome::Converted);
  }
  const JournalText text = ReadJournalText(disk.bytes);
  EXPECT_EQ(text.damaged, 0u);
  std::set<std::string> sources;
  for (const JournalRecord& record : text.records)
    sources.insert(record.source + (record.kind == JournalRecord::Kind::Claim ? " claim" : ""));
  EXPECT_EQ(sources.size(), text.records.size()) << "a file with two records of a kind";
  EXPECT_TRUE(sources.count("held.mkv claim"));
  EXPECT_FALSE(sources.count("dropped.mkv claim"));
  EXPECT_LT(disk.bytes.size(), 2 * (static_cast<std::size_t>(files) + more + 1) * 80);

  // The other watch reads the new journal from its start and knows all of it.
  EXPECT_EQ(second.Claim({File("trip/clip 7.mkv", 100, round), File("new 1.mkv"), File("held.mkv")}), Names{});
  EXPECT_EQ(second.Claim({File("trip/clip 7.mkv", 100, round + 1)}), Names{"trip/clip 7.mkv"});
}

TEST(WatchJournal, AJournalThatCannotBeOpenedIsSaidSo) {
  FakeJournalDisk disk;
  disk.openable = false;
  Watch watch(disk, "aaaaaaaaaaaa");
  EXPECT_FALSE(watch.journal.Open());
}

}  // namespace
}  // namespace vantreo::test
