#pragma once
// The main window as typed state: what each of its parts shows. The
// controller writes it from its own state and the core's events; the Qt layer
// renders a part when the controller says that part changed. Nothing here is
// read back from the widgets to decide what happens.

#include <array>
#include <string>
#include <vector>

namespace vantreo {

// The main window's pages, in the order of their tabs.
inline constexpr int kConvertPage = 0;
inline constexpr int kOptionsPage = 1;
inline constexpr int kAboutPage = 2;
inline constexpr int kPageCount = 3;

// The colour a status text is shown in: the desktop's text colour, or blue
// while a batch runs, green for success, red for a failure.
enum class Tone { Normal, Busy, Success, Failure };

// The captions that follow the language alone.
struct MainWindowTexts {
  std::string title;  // the window's title before any percentage
  std::array<std::string, kPageCount> pages;
  std::string addSources, chooseDestination, subtitles, convert, cancel;
  std::string timeElapsed, timeRemaining, openDestination;
  std::string language, overwrite, showHowTo, parallel, profile;
  std::string getNewVersion, donate;
  // The About text without its last line, and that line, which is the link
  // to the contact page.
  std::string about, contact;
};

// The status of the run and what it locks.
struct RunLooks {
  // A batch runs: the inputs are locked, Cancel takes Convert's place and
  // the elapsed time ticks.
  bool converting = false;
  std::string status;
  Tone statusTone = Tone::Normal;
  // The link that opens a finished batch's destination folder.
  bool destinationLink = false;
};

// The progress display of the file followed, or of the whole batch.
struct ProgressLooks {
  double barMax = 100, barValue = 0;
  std::string percent = "0%";
  std::string elapsed = "00:00:00";
  std::string remaining = "00:00:00";
  // The window's title ends with " - " and the percentage.
  bool percentInTitle = false;
  // The latest progress time the encoder printed, in seconds; kept, not shown.
  std::string lastTime;
};

struct QueueRow {
  std::string path;
  // Where the file stands in the batch; empty when no batch speaks of it.
  std::string status;
  bool selected = false;
  bool operator==(const QueueRow&) const = default;
};

struct QueueLooks {
  std::vector<QueueRow> rows;
  int current = -1;  // the current row; -1 for none
  // The height of one row and the first row in sight, kept by the Qt layer
  // for placing what is dragged over the list.
  int rowHeightPx = 16;
  int topRow = 0;
};

// The Options page.
struct OptionsLooks {
  bool overwrite = false;  // ask before replacing an output
  bool showHowTo = false;  // open the how-to page after a batch
  bool parallel = false;   // several files at once
  int language = -1;       // entry of the language selector; -1 for none
  int profile = 0;         // entry of the profile selector
};

// The panel that covers the pages while the version check runs.
struct VersionPanelLooks {
  bool shown = false;
  std::string message;
  Tone tone = Tone::Normal;
  bool offerDownload = false;  // the button that gets the newer version
  bool waiting = false;        // the check's time-out runs
};

// A top-level window's place and its outer frame as the window system
// reports it, in twips.
struct WindowPlace {
  double left = 0, top = 0;
  double frameWidth = 0, frameHeight = 0;
};

struct MainWindowState {
  MainWindowTexts texts;
  RunLooks run;
  ProgressLooks progress;
  QueueLooks queue;
  std::string destination;
  bool subtitles = false;
  OptionsLooks options;
  int page = kConvertPage;
  VersionPanelLooks versionPanel;
  WindowPlace place;
  // False while the cancel question holds the window.
  bool enabled = true;
};

// The window's title: its caption, then the percentage once progress shows one.
inline std::string WindowTitle(const MainWindowState& state) {
  return state.progress.percentInTitle ? state.texts.title + " - " + state.progress.percent : state.texts.title;
}

}  // namespace vantreo
