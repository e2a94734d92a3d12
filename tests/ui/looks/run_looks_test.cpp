// The five looks of the main window, part by part.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/main_window/captions.h"
#include "ui/main_window/run_looks.h"
#include "ui_harness.h"

namespace vantreo::test {
namespace {

enum Look { kIdle, kConverting, kFinished, kCancelled, kStopped };
constexpr Look kLooks[] = {kIdle, kConverting, kFinished, kCancelled, kStopped};
constexpr const char* kLookNames[] = {"idle", "converting", "finished", "cancelled", "stopped"};
const std::string kElapsedPassed = "00:04:07";

WindowParts Show(Look look, MainWindowState& state, const TextLookup& texts) {
  switch (look) {
    case kIdle: return ApplyCaptions(state, texts);
    case kConverting: return ShowConverting(state, texts);
    case kFinished: return ShowFinished(state, texts, kElapsedPassed);
    case kCancelled: return ShowCancelled(state, texts);
    case kStopped: return ShowStopped(state, texts);
  }
  return {};
}

std::string YesNo(bool value) { return value ? "yes" : "no"; }

// One row of the looks table: how to read the part, and its value in each
// look; nothing means the look leaves it as it was.
struct LookRow {
  std::string name;
  std::function<std::string(const MainWindowState&)> read;
  std::array<std::optional<std::string>, 5> values;
};

std::vector<LookRow> LooksTable(const TextLookup& texts) {
  const std::optional<std::string> same;
  const std::string zero = "00:00:00";
  const std::string title = texts.GetText("frmCaption");
  const std::string normal = ToneText(Tone::Normal);
  const std::string link = texts.GetText("lnkOpenDestination");
  using S = const MainWindowState&;
  return {
      // Converting runs the elapsed time, puts Cancel in Convert's place and
      // locks the queue, the destination, Convert and the options.
      {"converting", [](S s) { return YesNo(s.run.converting); }, {"no", "yes", "no", "no", "no"}},
      {"bar value", [](S s) { return std::to_string(s.progress.barValue); },
       {std::to_string(0.0), same, std::to_string(90.0), std::to_string(0.0), std::to_string(0.0)}},
      {"bar scale", [](S s) { return std::to_string(s.progress.barMax); }, {same, same, same, same, same}},
      {"percent", [](S s) { return s.progress.percent; }, {"0%", same, "100%", "0%", "0%"}},
      {"elapsed", [](S s) { return s.progress.elapsed; }, {zero, same, kElapsedPassed, zero, zero}},
      {"remaining", [](S s) { return s.progress.remaining; }, {zero, same, zero, zero, zero}},
      {"status", [](S s) { return s.run.status; },
       {"", texts.GetText("cmdConvert_ing"), texts.GetText("cmdConvert_ed"), texts.GetText("cmdCancel_ed"),
        texts.GetText("status_stoppedByFile")}},
      {"status tone", [](S s) { return ToneText(s.run.statusTone); },
       {same, ToneText(Tone::Busy), ToneText(Tone::Success), ToneText(Tone::Failure), ToneText(Tone::Failure)}},
      {"title", [](S s) { return WindowTitle(s); }, {title, same, title + " - 100%", title, title}},
      {"page", [](S s) { return std::to_string(s.page); }, {"0", same, "0", "0", "0"}},
      {"destination link", [](S s) { return YesNo(s.run.destinationLink); }, {"no", "no", "yes", "no", "no"}},
      {"destination link caption", [](S s) { return s.texts.openDestination; }, {link, same, link, link, link}},
      {"version panel tone", [](S s) { return ToneText(s.versionPanel.tone); }, {normal, same, normal, normal, normal}},
      {"download offered", [](S s) { return YesNo(s.versionPanel.offerDownload); }, {"no", same, "no", "no", "no"}},
  };
}

// A window in a state that no look produces, with every flag set to `flags`.
void Scramble(MainWindowState& s, bool flags) {
  MainWindowTexts& t = s.texts;
  for (std::string* text : {&t.title, &t.pages[0], &t.pages[1], &t.pages[2], &t.addSources, &t.chooseDestination,
                            &t.subtitles, &t.convert, &t.cancel, &t.timeElapsed, &t.timeRemaining,
                            &t.openDestination, &t.language, &t.overwrite, &t.showHowTo, &t.parallel, &t.profile,
                            &t.getNewVersion, &t.donate, &t.about, &t.contact})
    *text = "stale";
  // Neither tone is the one the idle look would reset it to, and each is not
  // the tone of some look that must set its own.
  s.run = {flags, "stale", flags ? Tone::Success : Tone::Busy, flags};
  s.progress = {90, 42, "stale", "stale", "stale", flags, "stale"};
  s.page = kAboutPage;
  s.versionPanel = {true, "stale", Tone::Failure, flags, flags};
}

TEST(RunStateViews, EveryLookSetsEveryPartOfTheLooksTable) {
  TextLookup texts;
  LoadDeliveredTexts(texts);
  const std::vector<LookRow> rows = LooksTable(texts);
  for (Look look : kLooks) {
    for (bool flags : {false, true}) {
      MainWindowState state;
      Scramble(state, flags);
      std::vector<std::string> before;
      for (const LookRow& row : rows) before.push_back(row.read(state));
      Show(look, state, texts);
      for (size_t i = 0; i < rows.size(); ++i) {
        const std::string expected = rows[i].values[look].value_or(before[i]);
        EXPECT_EQ(rows[i].read(state), expected)
            << kLookNames[look] << ", starting with flags " << flags << ": " << rows[i].name;
      }
    }
  }
}

// The parts of the window each line of WindowLines shows; any of them,
// reported changed, has the line drawn again.
const std::vector<std::pair<std::string, std::vector<WindowPart>>>& PartsOfLines() {
  static const std::vector<std::pair<std::string, std::vector<WindowPart>>> parts = {
      {"texts:", {WindowPart::Texts}},
      {"title:", {WindowPart::Texts, WindowPart::Progress}},
      {"run:", {WindowPart::Run}},
      {"progress:", {WindowPart::Progress}},
      {"queue:", {WindowPart::Queue}},
      {"destination:", {WindowPart::Destination}},
      {"options:", {WindowPart::Options}},
      {"page:", {WindowPart::Page}},
      {"version panel:", {WindowPart::VersionPanel}},
      {"place:", {WindowPart::Place, WindowPart::Enabled}},
  };
  return parts;
}

// The Qt layer draws only the parts a look reports: whatever a look changes
// must be among them, or the window goes on showing the old state.
TEST(RunStateViews, EveryLookReportsThePartsItChanged) {
  TextLookup texts;
  LoadDeliveredTexts(texts);
  for (Look look : kLooks) {
    for (bool flags : {false, true}) {
      SCOPED_TRACE(std::string(kLookNames[look]) + ", starting with flags " + YesNo(flags));
      MainWindowState state;
      Scramble(state, flags);
      const std::vector<std::string> before = WindowLines(state);
      const WindowParts reported = Show(look, state, texts);
      const std::vector<std::string> after = WindowLines(state);
      ASSERT_EQ(after.size(), before.size());
      for (std::size_t i = 0; i < after.size(); ++i) {
        if (after[i] == before[i]) continue;
        bool drawn = false;
        bool known = false;
        for (const auto& [prefix, parts] : PartsOfLines()) {
          if (after[i].rfind(prefix, 0) != 0) continue;
          known = true;
          for (WindowPart part : parts) drawn = drawn || reported.Has(part);
        }
        EXPECT_TRUE(known) << after[i];
        EXPECT_TRUE(drawn) << "changed but not reported: " << after[i];
      }
    }
  }
}

// Cancel takes Convert's place in the same box, and nothing but the run
// changes: the pages, the About page's links and the version panel stay as
// they were.
TEST(RunStateViews, ConvertingChangesOnlyTheRun) {
  TextLookup texts;
  LoadDeliveredTexts(texts);
  MainWindowState state;
  ApplyCaptions(state, texts);
  state.page = kAboutPage;
  std::vector<std::string> before = WindowLines(state);
  EXPECT_EQ(ShowConverting(state, texts), WindowParts(WindowPart::Run));
  std::vector<std::string> after = WindowLines(state);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (before[i].rfind("run:", 0) != 0) {
      EXPECT_EQ(after[i], before[i]);
    }
  }
  EXPECT_TRUE(state.run.converting);
  EXPECT_TRUE(state.enabled);
  EXPECT_EQ(state.texts.cancel, texts.GetText("cmdCancel"));
  EXPECT_FALSE(state.texts.cancel.empty());
}

TEST(RunStateViews, ConvertingAgainDropsTheFileCounterAndLeavesTheBar) {
  TextLookup texts;
  LoadDeliveredTexts(texts);
  MainWindowState state;
  ApplyCaptions(state, texts);
  state.progress.barMax = 60;
  ShowConverting(state, texts);
  // The first file runs: counter in the status, progress, ticks.
  ShowFileCounter(state, texts, 1, 2);
  ASSERT_EQ(state.run.status, texts.GetText("cmdConvert_ing") + "(1/2)");
  state.progress.barValue = 59;
  state.progress.percent = "99.9%";
  state.progress.elapsed = "00:00:12";
  state.progress.percentInTitle = true;
  ShowConverting(state, texts);
  EXPECT_EQ(state.run.status, texts.GetText("cmdConvert_ing"));
  EXPECT_TRUE(state.run.converting);
  EXPECT_EQ(state.progress.barValue, 59) << "the look leaves the bar to the run";
  EXPECT_EQ(state.progress.barMax, 60);
  EXPECT_EQ(state.progress.percent, "99.9%");
  EXPECT_EQ(state.progress.elapsed, "00:00:12");
  EXPECT_EQ(WindowTitle(state), texts.GetText("frmCaption") + " - 99.9%");
}

TEST(RunStateViews, TheFileCounterShowsOnlyForSeveralFiles) {
  TextLookup texts;
  LoadDeliveredTexts(texts);
  const std::string converting = texts.GetText("cmdConvert_ing");
  const struct {
    const char* name;
    std::size_t number, count;
    std::string status;
    bool reported;
  } cases[] = {
      {"a batch of one", 1, 1, converting, false},
      {"the first of two", 1, 2, converting + "(1/2)", true},
      {"the last of twelve", 12, 12, converting + "(12/12)", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MainWindowState state;
    ApplyCaptions(state, texts);
    ShowConverting(state, texts);
    const WindowParts reported = ShowFileCounter(state, texts, c.number, c.count);
    EXPECT_EQ(state.run.status, c.status);
    EXPECT_EQ(state.run.statusTone, Tone::Busy);
    EXPECT_EQ(reported.Has(WindowPart::Run), c.reported);
  }
}

TEST(RunStateViews, TheIdleLookEmptiesTheStatusButKeepsItsColour) {
  TextLookup texts;
  LoadDeliveredTexts(texts);
  MainWindowState state;
  ShowCancelled(state, texts);
  ApplyCaptions(state, texts);
  EXPECT_EQ(state.run.status, "");
  EXPECT_EQ(state.run.statusTone, Tone::Failure);
  ShowConverting(state, texts);
  EXPECT_EQ(state.run.statusTone, Tone::Busy);
}

}  // namespace
}  // namespace vantreo::test
