#pragma once
// The main window as a controller: typed operations that the widgets call
// directly, over state the controller owns (the queue, the run, the options,
// the language). The window's typed state it derives from them is what the Qt
// layer renders, part by part as the controller reports them changed; nothing
// is read back from the widgets to decide what happens.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/batch/alarm.h"
#include "core/batch/batch.h"
#include "core/batch/runner.h"
#include "core/files/file_identity.h"
#include "core/i18n/text_lookup.h"
#include "core/progress/run_time.h"
#include "core/queue/source_queue.h"
#include "core/settings/settings_store.h"
#include "core/version_check/version_check.h"
#include "ui/cancel_question/cancel_question_state.h"
#include "ui/main_window/batch_view.h"
#include "ui/main_window/main_window_state.h"
#include "ui/main_window/run_state.h"
#include "ui/main_window/window_parts.h"
#include "ui/ports.h"
#include "ui/queue/source_dialog.h"
#include "ui/version_check/version_panel.h"

namespace vantreo {

struct MainWindowPorts {
  Desktop& desktop;
  System& system;
  SettingsStore& settings;
  RunnerFactory& runners;
  AlarmFactory& alarms;
  FileIdentities& identities;
  VersionSocket& socket;
  RunClock& clock;
};

// The check boxes of the Options page.
enum class WindowOption { Overwrite, ShowHowTo, Parallel };

// The site pages the window links to.
enum class SiteLink { SubtitlesHelp, Contact, Donate, Download };

// A top-level window's outer frame as the window system reports it, in twips.
struct FrameGeometry {
  double left = 0, top = 0, width = 0, height = 0;
};

// The entries of the profile selector: the output profiles by name, in the
// core's order.
std::vector<std::string> ProfileNames();

class MainWindowController {
 public:
  explicit MainWindowController(const MainWindowPorts& ports);
  MainWindowController(const MainWindowController&) = delete;
  MainWindowController& operator=(const MainWindowController&) = delete;

  // Called whenever parts of the windows changed, from an operation or from
  // a runner's, an alarm's or the version check's event, for the Qt layer to
  // render what TakeChanges gives.
  void OnChanged(std::function<void()> changed) { changed_ = std::move(changed); }
  // The parts changed since the last call.
  WindowParts TakeChanges() { return std::exchange(pending_, WindowParts()); }
  // The queue rows whose status alone changed since the last call (the part
  // QueueRows), in the order they changed.
  std::vector<std::size_t> TakeChangedRows() { return std::exchange(changedRows_, {}); }

  // Start-up: restores the stored state, loads the texts, registers the timer
  // library, writes every caption and starts the version check.
  void Load();
  // The user (or the program) closes the main window: true when it may close
  // now; during a batch the cancel question comes instead.
  bool RequestClose();
  // The main window has closed: its position and the destination are saved.
  void Unload();
  // The system asks the program to end: a batch ends as after a confirmed
  // cancel, without the question.
  void EndForTermination();

  // The queue. A folder among the paths stands for the video files under it
  // (FindSources); their outputs keep its tree under the destination.
  void AddSources(const std::vector<std::string>& paths);
  void AddSourcesByDialog();
  void SelectSources(const std::vector<bool>& selected);
  void SetCurrentSource(int index);
  void RemoveSelected();
  // The list's row height and first row in sight, for placing drags.
  void SetListGeometry(int rowHeightPx, int topRow);
  // An entry dragged inside the list hovers yPixels below its top edge, or is
  // dropped there.
  void HoverSource(double yPixels);
  void MoveSource(int draggedIndex, double yPixels);

  // The destination.
  void ChooseDestination();
  void DropDestination(const std::vector<std::string>& paths);
  void EditDestination(const std::string& text);

  // The batch.
  void SetSubtitles(bool on);
  void Convert();
  void RequestCancel();
  void ConfirmCancel();
  void DeclineCancel();
  // The one-second ticker: the elapsed time, read from the clock.
  void ElapsedTick();
  // The finished batch's destination folder, opened in the file manager.
  void OpenDestinationFolder();

  // Options and pages.
  void SetOption(WindowOption option, bool on);
  void PickLanguage(int index);
  // The output profile of the selector's entry at index, for the next batches.
  void PickProfile(int index);
  void OpenPage(SiteLink link);
  // The download button of the version panel: the page, then the window closes.
  void GetNewVersion();
  void ShowPage(int tab);

  // Where the window system put the windows' frames.
  void MainWindowFramed(const FrameGeometry& frame);
  void CancelQuestionFramed(const FrameGeometry& frame);

  // The socket's events and the time-out reach the version check directly.
  VersionCheck& versionCheck() { return versionCheck_; }

  const MainWindowState& state() const { return state_; }
  const CancelQuestionState& cancelQuestion() const { return cancel_; }
  const RunState& run() const { return run_; }
  const TextLookup& texts() const { return texts_; }
  const SourceQueue& queue() const { return queue_; }
  const Batch& batch() const { return batch_; }
  Batch& batch() { return batch_; }
  const std::string& siteBaseUrl() const { return siteBaseUrl_; }

 private:
  void Changed(WindowParts parts);
  // The queue was edited: its rows follow it, and once it is no longer the
  // batch's queue, the batch's statuses and link go.
  void QueueChanged();
  // Shows the question the batch asked and passes the answer on; nothing
  // when the batch no longer waits for one (it was cancelled since).
  void AnswerBatchQuestion();
  void AskCancel();
  void ShowCancelledRun();
  // Writes every option, the language and the profile once the start-up has
  // finished.
  void SaveOptions();
  void RestoreStored();
  void LoadTexts(const std::string& programFolder);

  // The queued paths as the batch's sources, each with its folder under the
  // destination.
  std::vector<BatchSource> BatchSourcesOf(const std::vector<std::string>& paths) const;

  // The language selector's entry, the empty name for none.
  std::string SelectedLanguage() const;

  MainWindowPorts ports_;
  std::function<void()> changed_ = [] {};
  WindowParts pending_;
  std::vector<std::size_t> changedRows_;
  MainWindowState state_;
  CancelQuestionState cancel_;
  TextLookup texts_;
  SourceQueue queue_;
  // The folder under the destination of each file that came with a folder,
  // as it was queued.
  std::map<std::string, std::string> subfolders_;
  RunState run_;
  // The project site's base address. Empty until the start-up has finished,
  // which the option operations take as the sign that it has.
  std::string siteBaseUrl_;
  // The user tried to close the main window during a batch.
  bool closeRequested_ = false;

  BatchView batchView_;
  Batch batch_;
  // Rings on the event loop's next turn after the batch asked a question.
  std::unique_ptr<Alarm> questionAlarm_;
  SourceDialog sourceDialog_;
  VersionPanel versionPanel_;
  VersionCheck versionCheck_;
};

}  // namespace vantreo
