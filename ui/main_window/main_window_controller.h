#pragma once
// The main window as a controller: typed operations that the widgets call
// directly, over state it owns or hands to one writer each: the queue's rows
// and the Options page are its own, the run and the progress display the
// batch's view's, the version panel the version check's view's. The Qt layer
// renders the parts reported changed; nothing is read back from the widgets
// to decide what happens.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/batch/alarm.h"
#include "core/batch/batch.h"
#include "core/batch/runner.h"
#include "core/files/file_identity.h"
#include "core/files/video_folders.h"
#include "core/i18n/text_lookup.h"
#include "core/progress/run_time.h"
#include "core/queue/source_queue.h"
#include "core/settings/settings_store.h"
#include "core/version_check/version_check.h"
#include "ui/cancel_question/cancel_question_state.h"
#include "ui/main_window/main_window_state.h"
#include "ui/options/option_table.h"
#include "ui/ports.h"
#include "ui/queue/queue_columns.h"
#include "ui/queue/source_dialog.h"
#include "ui/run/batch_view.h"
#include "ui/version_check/version_panel.h"
#include "ui/window/window_parts.h"
#include "ui/window/window_place.h"

namespace vantreo {

struct MainWindowPorts {
  Desktop& desktop;
  System& system;
  SettingsStore& settings;
  RunnerFactory& runners;
  AlarmFactory& alarms;
  FileIdentities& identities;
  TemporaryOutputs& outputs;
  VersionSocket& socket;
  RunClock& clock;
};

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
  // library, writes every caption and, when the option says so, starts the
  // version check behind the window.
  void StartUp();
  // The user (or the program) closes the main window: true when it may close
  // now; during a batch the cancel question comes instead.
  bool RequestClose();
  // The main window has closed: its position and the destination are saved.
  void Unload();
  // The system asks the program to end: a batch ends as after a confirmed
  // cancel, without the question.
  void EndForTermination();

  // The queue. Files added while a batch runs join it; a folder gives the
  // video files under it (FindSources), their outputs keeping its tree under
  // the destination.
  void AddDroppedSources(const std::vector<std::string>& paths);
  void AddSourcesByDialog();
  // The video files under a folder picked in the folder chooser.
  void AddSourceFolderByDialog();
  // The rows as the user selected them in the list.
  void SelectSources(const std::vector<bool>& selected);
  // The selected rows (Delete): waiting files leave a running batch; files
  // being encoded or done stay.
  void RemoveSelectedSources();
  // Every file that may go (Ctrl+Delete, or "Clear the queue").
  void ClearQueue();
  // The folder of the file of a row, opened in the file manager.
  void OpenContainingFolder(std::size_t row);
  void SetCurrentSource(int index);
  // The list's row height and first row in sight, for placing drags.
  void SetListGeometry(int rowHeightPx, int topRow);
  // An entry dragged inside the list hovers yPixels below its top edge, or is
  // dropped there.
  void HoverSource(double yPixels);
  void MoveSource(int draggedIndex, double yPixels);
  // A cell of the queue's table, as the list shows it.
  std::string QueueCell(std::size_t row, QueueColumn column) const;

  // The destination.
  void ChooseDestination();
  void TakeDroppedDestination(const std::vector<std::string>& paths);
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
  void OpenSubtitlesHelpPage();
  void OpenContactPage();
  void OpenDonatePage();
  void OpenDownloadPage();
  // The download button of the version panel: the page, then the window closes.
  void GetNewVersion();
  // The Later button of the version panel: the panel goes.
  void PutVersionPanelAway();
  void ShowPage(int tab);

  // Where the window system put the windows' frames.
  void MainWindowFramed(const FrameGeometry& frame);
  void CancelQuestionFramed(const FrameGeometry& frame);

  // The socket's events and the time-out reach the version check directly.
  VersionCheck& versionCheck() { return versionCheck_; }

  const MainWindowState& state() const { return state_; }
  const CancelQuestionState& cancelQuestion() const { return cancel_; }
  const RunState& run() const { return batchView_.State(); }
  const TextLookup& texts() const { return texts_; }
  const SourceQueue& queue() const { return queue_; }
  const Batch& batch() const { return batch_; }
  Batch& batch() { return batch_; }
  const std::string& siteBaseUrl() const { return siteBaseUrl_; }

 private:
  void Changed(WindowParts parts);
  void QueueChanged();
  // Adds the queue's new entries, from a drop or the dialog.
  void AddSources(const std::vector<std::string>& paths);
  void RemoveSources(const std::vector<std::size_t>& rows);
  // Shows the question the batch asked and passes the answer on; nothing
  // when the batch no longer waits for one (it was cancelled since).
  void AnswerBatchQuestion();
  void AskCancel();
  void CloseCancelQuestion();
  // The batch has ended: the cancel question, if open, has nothing left to
  // ask; the how-to page follows a batch that converted something.
  void BatchEnded(std::size_t converted);
  // Writes every option, the language and the profile once the start-up has
  // finished.
  void SaveOptions();
  // The captions and every text that follows the language.
  void ShowLanguage();
  void LoadTexts(const std::string& programFolder);

  // Which folders added hold no video, and how many of their files were
  // left out as no videos, a paragraph each; empty when none.
  std::string FoldersLeftOutText(const FoundSources& found) const;
  // The queued paths as the batch's sources, each with its folder under the
  // destination.
  std::vector<BatchSource> BatchSourcesOf(const std::vector<std::string>& paths) const;

  // The language selector's entry, the empty name for none.
  std::string SelectedLanguage() const;
  // The destination as the batch takes it: trimmed, "~" for the home folder;
  // nothing, with the user told why, for a path that is not absolute.
  std::optional<std::string> DestinationForBatch();
  void OpenSite(const struct SitePage& page);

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
