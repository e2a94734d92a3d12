// The five looks of the run: idle, converting, finished, cancelled and
// stopped, on the run's part of the window and its progress display.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/run/run_looks.h"
#include "ui_harness.h"

namespace vantreo::test {
namespace {

enum Look { kIdle, kConverting, kFinished, kCancelled, kStopped };
constexpr Look kLooks[] = {kIdle, kConverting, kFinished, kCancelled, kStopped};
constexpr const char* kLookNames[] = {"idle", "converting", "finished", "cancelled", "stopped"};
// Differs from the zero time, so the finished look can't pass by resetting the clock like the idle
// one.
const std::string kElapsedPassed = "00:04:07";

struct RunParts {
  RunLooks looks;
  ProgressLooks progress;
};

void Show(Look look, RunParts& run, const TextLookup& texts) {
  switch (look) {
    case kIdle: return ShowIdle(run.looks, run.progress);
    case kConverting: return ShowConverting(run.looks, texts);
    case kFinished: return ShowFinished(run.looks, run.progress, texts, kElapsedPassed);
    case kCancelled: return ShowCancelled(run.looks, run.progress, texts);
    case kStopped: return ShowStopped(run.looks, run.progress, texts);
  }
}

std::string YesNo(bool value) { return value ? "yes" : "no"; }

// One row of the looks table: how to read the part, and its value in each
// look; nothing means the look leaves it as it was.
struct LookRow {
  std::string name;
  std::function<std::string(const RunParts&)> read;
  std::array<std::optional<std::string>, 5> values;
};

std::vector<LookRow> LooksTable(const TextLookup& texts) {
  const std::optional<std::string> same;
  const std::string zero = "00:00:00";
  using R = const RunParts&;
  return {
      // Converting runs the elapsed time, puts Cancel in Convert's place and
      // locks the destination, Convert and the options.
      {"converting", [](R r) { return YesNo(r.looks.converting); }, {"no", "yes", "no", "no", "no"}},
      {"bar value", [](R r) { return std::to_string(r.progress.barValue); },
       {std::to_string(0.0), same, std::to_string(90.0), std::to_string(0.0), std::to_string(0.0)}},
      {"bar scale", [](R r) { return std::to_string(r.progress.barMax); }, {same, same, same, same, same}},
      {"percent", [](R r) { return r.progress.percent; }, {"0%", same, "100%", "0%", "0%"}},
      {"percent in the title", [](R r) { return YesNo(r.progress.percentInTitle); }, {"no", same, "yes", "no", "no"}},
      {"elapsed", [](R r) { return r.progress.elapsed; }, {zero, same, kElapsedPassed, zero, zero}},
      {"remaining", [](R r) { return r.progress.remaining; }, {zero, same, zero, zero, zero}},
      {"status", [](R r) { return r.looks.status; },
       {"", texts.GetText("cmdConvert_ing"), texts.GetText("cmdConvert_ed"), texts.GetText("cmdCancel_ed"),
        texts.GetText("status_stoppedByFile")}},
      {"status tone", [](R r) { return ToneText(r.looks.statusTone); },
       {same, ToneText(Tone::Busy), ToneText(Tone::Success), ToneText(Tone::Failure), ToneText(Tone::Failure)}},
      {"destination link", [](R r) { return YesNo(r.looks.destinationLink); }, {"no", "no", "yes", "no", "no"}},
  };
}

// A run in a state that no look produces, with every flag set to `flags`.
RunParts Scrambled(bool flags) {
  RunParts run;
  // Neither tone is the one a look sets, and each is not the tone of some
  // look that must set its own.
  run.looks = {flags, "stale", flags ? Tone::Success : Tone::Busy, flags, {"stale"}};
  run.progress = {90, 42, "stale", "stale", "stale", flags, "stale"};
  return run;
}

TEST(RunLooks, EveryLookSetsEveryPartOfTheLooksTable) {
  TextLookup texts;
  LoadDeliveredTexts(texts);
  const std::vector<LookRow> rows = LooksTable(texts);
  for (Look look : kLooks) {
    for (bool flags : {false, true}) {
      RunParts run = Scrambled(flags);
      std::vector<std::string> before;
      for (const LookRow& row : rows) before.push_back(row.read(run));
      Show(look, run, texts);
      for (size_t i = 0; i < rows.size(); ++i) {
        const std::string expected = rows[i].values[look].value_or(before[i]);
        EXPECT_EQ(rows[i].read(run), expected)
            << kLookNames[look] << ", starting with flags " << flags << ": " << rows[i].name;
      }
      EXPECT_EQ(run.looks.fileStatuses, std::vector<std::string>{"stale"}) << "the files' statuses are the batch's";
    }
  }
}

TEST(RunLooks, ConvertingLeavesTheProgressDisplay) {
  TextLookup texts;
  LoadDeliveredTexts(texts);
  RunParts run = Scrambled(false);
  const ProgressLooks before = run.progress;
  ShowConverting(run.looks, texts);
  EXPECT_TRUE(run.looks.converting);
  EXPECT_EQ(run.progress.barValue, before.barValue);
  EXPECT_EQ(run.progress.percent, before.percent);
  EXPECT_EQ(run.progress.elapsed, before.elapsed);
}

TEST(RunLooks, TheFileCounterShowsOnlyForSeveralFiles) {
  TextLookup texts;
  LoadDeliveredTexts(texts);
  const std::string converting = texts.GetText("cmdConvert_ing");
  const struct {
    const char* name;
    std::size_t finished, count;
    std::string status;
    bool changed;
  } cases[] = {
      {"a batch of one", 0, 1, converting, false},
      {"none of two done", 0, 2, converting + "(0/2)", true},
      {"eleven of twelve done", 11, 12, converting + "(11/12)", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunLooks run;
    ShowConverting(run, texts);
    EXPECT_EQ(ShowFileCounter(run, texts, c.finished, c.count), c.changed);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.statusTone, Tone::Busy);
    EXPECT_FALSE(ShowFileCounter(run, texts, c.finished, c.count)) << "the same counter again changes nothing";
  }
}

TEST(RunLooks, TheIdleLookEmptiesTheStatusButKeepsItsColour) {
  TextLookup texts;
  LoadDeliveredTexts(texts);
  RunParts run;
  ShowCancelled(run.looks, run.progress, texts);
  ShowIdle(run.looks, run.progress);
  EXPECT_EQ(run.looks.status, "");
  EXPECT_EQ(run.looks.statusTone, Tone::Failure);
  ShowConverting(run.looks, texts);
  EXPECT_EQ(run.looks.statusTone, Tone::Busy);
}

}  // namespace
}  // namespace vantreo::test
