#include "ui/main_window/main_window_controller.h"

#include <chrono>

#include "core/batch/batch_messages.h"
#include "core/batch/machine.h"
#include "core/files/default_destination.h"
#include "core/files/file_url.h"
#include "core/media/output_profile.h"
#include "core/queue/destination.h"
#include "core/settings/settings.h"
#include "ui/main_window/captions.h"
#include "ui/main_window/destination_question.h"
#include "ui/main_window/progress_display.h"
#include "ui/main_window/run_looks.h"
#include "ui/main_window/web_links.h"
#include "ui/main_window/window_layout.h"
#include "ui/queue/destination_view.h"
#include "ui/queue/queue_view.h"

namespace vantreo {
namespace {

// Each file's status beside its entry, from the batch's jobs and the run
// state; none when the run is idle (no batch, or the queue changed since).
void ShowFileStatuses(ListBox& list, const std::vector<Job>& jobs, const RunState& run, const TextLookup& texts) {
  list.statuses.clear();
  if (run.phase == RunPhase::Idle || static_cast<int>(jobs.size()) != list.Count()) return;
  for (const FileStatus& status : FileStatuses(jobs, run.encoding, run.phase != RunPhase::Converting))
    list.statuses.push_back(FileStatusText(texts, status));
}

// A queue edited after a batch is no longer that batch's: its files' statuses
// go, and the run counts as idle again.
void ForgetBatchOnEdit(ListBox& list, const SourceQueue& queue, RunState& run) {
  if (run.phase == RunPhase::Converting || list.entries == queue.Entries()) return;
  run.phase = RunPhase::Idle;
  list.statuses.clear();
}

}  // namespace

MainWindowController::MainWindowController(const MainWindowPorts& ports)
    : ports_(ports),
      batchView_(
          form_, run_, texts_, ports_.desktop, ports_.clock, siteBaseUrl_,
          [this] {
            ShowFileStatuses(form_.lstSource, batch_.Jobs(), run_, texts_);
            Changed();
          },
          [this] { questionAlarm_->Set(std::chrono::milliseconds(0)); }, [this] { return batch_.LogPath(); }),
      batch_(ports_.runners, ports_.alarms, batchView_),
      questionAlarm_(ports_.alarms.CreateAlarm([this] {
        AnswerBatchQuestion();
        Changed();
      })),
      sourceDialog_(ports_.desktop, ports_.settings),
      versionPanel_(form_, texts_, ports_.desktop, [this] { Changed(); }),
      versionCheck_(ports_.socket, versionPanel_) {}

void MainWindowController::QueueChanged() {
  // The link belongs to the batch that converted the queue as it was.
  form_.lnkOpenDestination.visible = false;
  ForgetBatchOnEdit(form_.lstSource, queue_, run_);
  ShowQueue(form_.lstSource, queue_);
  FitWindowToQueue(form_);
}

void MainWindowController::AddSources(const std::vector<std::string>& paths) {
  queue_.Add(paths);
  QueueChanged();
}

void MainWindowController::AddSourcesByDialog() { AddSources(sourceDialog_.Ask(texts_)); }

void MainWindowController::SelectSources(const std::vector<bool>& selected) {
  ListBox& list = form_.lstSource;
  for (int i = 0; i < list.Count() && i < static_cast<int>(selected.size()); ++i) list.selected[i] = selected[i];
}

void MainWindowController::SetCurrentSource(int index) { form_.lstSource.listIndex = index; }

void MainWindowController::RemoveSelected() {
  if (form_.lstSource.Count() == 0) return;
  queue_.Remove(SelectedEntries(form_.lstSource));
  QueueChanged();
}

void MainWindowController::SetListGeometry(int itemHeightPx, int topIndex) {
  form_.lstSource.itemHeightPx = itemHeightPx;
  form_.lstSource.topIndex = topIndex;
}

void MainWindowController::HoverSource(double yPixels) {
  const int index = IndexUnderPointer(form_.lstSource, yPixels);
  if (index >= 0) form_.lstSource.listIndex = index;
}

void MainWindowController::MoveSource(int draggedIndex, double yPixels) {
  ListBox& list = form_.lstSource;
  if (draggedIndex < 0 || draggedIndex >= list.Count()) return;
  const int target = IndexUnderPointer(list, yPixels);
  queue_.Move(static_cast<std::size_t>(draggedIndex), static_cast<std::size_t>(target));
  form_.lnkOpenDestination.visible = false;
  ForgetBatchOnEdit(list, queue_, run_);
  ShowQueue(list, queue_);
  list.listIndex = target;
}

void MainWindowController::ChooseDestination() {
  if (std::optional<std::string> destination = vantreo::ChooseDestination(ports_.desktop, form_.txtDestination.caption))
    form_.txtDestination.caption = *destination;
}

void MainWindowController::DropDestination(const std::vector<std::string>& paths) {
  if (std::optional<std::string> destination = DestinationFromDrop(paths)) form_.txtDestination.caption = *destination;
}

void MainWindowController::EditDestination(const std::string& text) { form_.txtDestination.caption = text; }

void MainWindowController::SetSubtitles(bool on) { form_.chkSubtitles.value = on ? 1 : 0; }

void MainWindowController::Convert() {
  BatchRequest request;
  request.sources = queue_.Entries();
  request.destination = form_.txtDestination.caption;
  // The files show no status until the batch starts: a refused request
  // leaves none of an earlier batch's beside its fresh job table.
  run_.phase = RunPhase::Idle;
  form_.lstSource.statuses.clear();
  // An empty queue is refused by the batch before anything is asked about
  // the destination.
  if (!request.sources.empty() && !ReadyDestination(ports_.desktop, texts_, request.destination)) return;
  request.existingOutputs = form_.chkOverwrite.value == 1 ? ExistingOutputs::Ask : ExistingOutputs::Replace;
  request.sourceProblems = SourceProblems::AskAboutUnreadable;
  request.subtitles = form_.chkSubtitles.value == 1;
  request.language = texts_.Language();
  request.profile = OutputProfileOrDefault(form_.comboProfile.Text());
  request.encodersAtOnce = form_.chkParallel.value == 1 ? EncodersForThisMachine(request.profile) : 1;
  request.cores = UsableCores();
  request.logFolder = BatchLogFolder();
  batch_.Start(std::move(request));
}

void MainWindowController::AnswerBatchQuestion() {
  if (batch_.Phase() != BatchPhase::AwaitingAnswer) return;
  batchView_.AnswerQuestion(batch_);
}

void MainWindowController::RequestCancel() {
  // The Cancel button is only on screen while a batch runs; a press that
  // arrives after the batch ended asks nothing.
  if (run_.phase != RunPhase::Converting) return;
  AskCancel();
}

// Disables the main window and shows the question centred on its frame.
void MainWindowController::AskCancel() {
  form_.window.enabled = false;
  cancelForm_.cmdYes.caption = texts_.GetText("cmdYes");
  cancelForm_.cmdNo.caption = texts_.GetText("cmdNo");
  cancelForm_.lblMsg.caption = texts_.GetText("cmdCancel_confirm");
  cancelForm_.shown = true;
  ports_.desktop.ShowCancelDialog();
}

// The question's frame is known only once the window manager has framed it,
// which may be after it was shown: each new frame size centres it again on the
// main window's frame; a move of the same frame is the user's, and stays.
void MainWindowController::CancelQuestionFramed(const FrameGeometry& frame) {
  const WindowControl& main = form_.window;
  WindowControl& dialog = cancelForm_.window;
  const bool resized = frame.width != dialog.frameWidth || frame.height != dialog.frameHeight;
  dialog.frameWidth = frame.width;
  dialog.frameHeight = frame.height;
  dialog.left = frame.left;
  dialog.top = frame.top;
  if (!resized) return;
  dialog.top = main.top + main.frameHeight / 2 - frame.height / 2;
  dialog.left = main.left + main.frameWidth / 2 - frame.width / 2;
}

void MainWindowController::MainWindowFramed(const FrameGeometry& frame) {
  form_.window.left = frame.left;
  form_.window.top = frame.top;
  form_.window.frameWidth = frame.width;
  form_.window.frameHeight = frame.height;
}

void MainWindowController::ShowCancelledRun() {
  run_.phase = RunPhase::Cancelled;
  run_.currentJob.reset();
  ShowCancelled(form_, texts_);
  ShowFileStatuses(form_.lstSource, batch_.Jobs(), run_, texts_);
}

void MainWindowController::ConfirmCancel() {
  batch_.Cancel();
  ShowCancelledRun();
  form_.window.enabled = true;
  // The question is answered: it goes before the window it belongs to.
  cancelForm_.shown = false;
  ports_.desktop.CloseCancelDialog();
  if (closeRequested_) {
    closeRequested_ = false;
    ports_.desktop.CloseMainWindow();
  }
}

void MainWindowController::DeclineCancel() {
  closeRequested_ = false;
  form_.window.enabled = true;
  cancelForm_.shown = false;
  ports_.desktop.CloseCancelDialog();
}

bool MainWindowController::RequestClose() {
  // The question must be answered first: closing now would leave it behind
  // for a window that is gone.
  if (cancelForm_.shown) return false;
  // Without the converting text (a damaged language file) the window cannot
  // show that a batch runs, nor ask about it: the batch ends with the window,
  // leaving no unfinished output.
  if (run_.phase != RunPhase::Converting || texts_.GetText(kKeyConverting).empty()) {
    batch_.Cancel();
    return true;
  }
  closeRequested_ = true;
  AskCancel();
  return false;
}

void MainWindowController::Unload() {
  vantreo::SaveWindowState(ports_.settings, form_.window.top, form_.window.left, form_.txtDestination.caption);
}

void MainWindowController::EndForTermination() {
  closeRequested_ = false;
  if (batch_.Phase() != BatchPhase::Idle || run_.phase == RunPhase::Converting) {
    batch_.Cancel();
    ShowCancelledRun();
  }
  form_.window.enabled = true;
  if (cancelForm_.shown) {
    cancelForm_.shown = false;
    ports_.desktop.CloseCancelDialog();
  }
}

void MainWindowController::ElapsedTick() {
  if (run_.phase == RunPhase::Converting) ShowElapsed(form_, batchView_.Elapsed());
}

void MainWindowController::OpenDestinationFolder() {
  if (!form_.lnkOpenDestination.visible) return;
  ports_.desktop.OpenUrl(FileUrl(batch_.Request().destination));
}

void MainWindowController::SetOption(WindowOption option, bool on) {
  CheckBox& box = option == WindowOption::Overwrite   ? form_.chkOverwrite
                  : option == WindowOption::ShowHowTo ? form_.chkShowVuzuDevod
                                                      : form_.chkParallel;
  box.value = on ? 1 : 0;
  SaveOptions();
}

void MainWindowController::PickLanguage(int index) {
  form_.comboLanguage.listIndex = index;
  SaveOptions();
}

void MainWindowController::PickProfile(int index) {
  form_.comboProfile.listIndex = index;
  SaveOptions();
}

void MainWindowController::SaveOptions() {
  // The start-up sets the options itself; only the user's changes, made once
  // the site address has been set at its end, are saved.
  if (siteBaseUrl_.empty()) return;
  const std::string selected = form_.comboLanguage.Text();
  vantreo::SaveOptions(ports_.settings, Options{form_.chkOverwrite.value, form_.chkShowVuzuDevod.value,
                                                form_.chkParallel.value, selected,
                                                OutputProfileOrDefault(form_.comboProfile.Text()).name});
  const std::string previous = texts_.Language();
  texts_.SetLanguage(selected);
  if (selected != previous) {
    ApplyCaptions(form_, texts_);
    ShowFileStatuses(form_.lstSource, batch_.Jobs(), run_, texts_);
  }
  form_.tabMain.tab = MainWindowModel::kOptionsTab;
}

void MainWindowController::OpenPage(SiteLink link) {
  const SitePage& page = link == SiteLink::SubtitlesHelp ? kSubtitlesHelpPage
                         : link == SiteLink::Contact     ? kContactPage
                         : link == SiteLink::Donate      ? kDonatePage
                                                         : kDownloadPage;
  OpenSitePage(ports_.desktop, siteBaseUrl_, texts_.Language(), page);
}

void MainWindowController::GetNewVersion() {
  // The download page, then the main window closes through its normal
  // closing path, whether or not the page opened.
  OpenPage(SiteLink::Download);
  ports_.desktop.CloseMainWindow();
}

void MainWindowController::ShowPage(int tab) { form_.tabMain.tab = tab; }

}  // namespace vantreo
