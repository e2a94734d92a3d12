#pragma once
// The main window as typed state: what each of its parts shows. Each part
// has one writer: the queue's rows the queue operations, the run and the
// progress display the batch's view, the Options page its operations, the
// version panel the version check's view, and the window's own parts (its
// texts, destination, page, place) the controller. The Qt layer renders a
// part when the controller says that part changed. Nothing here is read back
// from the widgets to decide what happens.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "ui/options/options_state.h"
#include "ui/queue/queue_columns.h"
#include "ui/queue/queue_state.h"
#include "ui/run/run_display.h"
#include "ui/version_check/version_panel_state.h"
#include "ui/window/tone.h"
#include "ui/window/window_place.h"

namespace vantreo {

// The main window's pages, in the order of their tabs.
inline constexpr int kConvertPage = 0;
inline constexpr int kOptionsPage = 1;
inline constexpr int kAboutPage = 2;
inline constexpr int kPageCount = 3;

// The captions that follow the language alone.
struct MainWindowTexts {
  std::string title;  // the window's title before any percentage
  std::array<std::string, kPageCount> pages;
  std::string addSources, addFolder, chooseDestination, subtitles, convert, cancel;
  std::string timeElapsed, timeRemaining, openDestination;
  std::string language, profile;
  std::array<std::string, kOptionCount> options;  // the check boxes, by WindowOption
  // The output profiles, in the core's order: their names and what each makes.
  std::vector<std::string> profileNames, profileDescriptions;
  std::string getNewVersion, putAwayVersion, donate;
  // The About text without its last line, with the version and the
  // profile's description in it, by profile; and that line, which is the
  // link to the contact page.
  std::vector<std::string> about;
  std::string contact;
  // The queue's column headers, by QueueColumn, and its context menu.
  std::array<std::string, kQueueColumnCount> columns;
  std::string removeSources, clearQueue, openFolder;
  // What each control does, by its object name.
  std::vector<std::pair<std::string, std::string>> tooltips;
  // The names assistive tools read for the queue and the progress bar.
  std::string queueName, progressName;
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
