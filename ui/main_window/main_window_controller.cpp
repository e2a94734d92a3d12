#include "ui/main_window/main_window_controller.h"

#include <chrono>
#include <map>

#include "core/batch/batch_messages.h"
#include "core/batch/machine.h"
#include "core/files/default_destination.h"
#include "core/files/file_url.h"
#include "core/files/video_folders.h"
#include "core/i18n/languages.h"
#include "core/media/output_profile.h"
#include "core/queue/destination.h"
#include "core/settings/settings.h"
#include "ui/main_window/captions.h"
#include "ui/main_window/destination_question.h"
#include "ui/main_window/main_window_layout.h"
#include "ui/main_window/progress_display.h"
#include "ui/main_window/run_looks.h"
#include "ui/main_window/web_links.h"
#include "ui/queue/destination_view.h"
#include "ui/queue/queue_view.h"

namespace vantreo {

std::vector<std::string> ProfileNames() {
  std::vector<std::string> names;
  for (const OutputProfile& profile : OutputProfiles()) names.push_back(profile.name);
  return names;
}

MainWindowController::MainWindowController(const MainWindowPorts& ports)
    : ports_(ports),
      batchView_(
          state_, run_, texts_, ports_.desktop, ports_.clock, siteBaseUrl_, batch_,
          [this](WindowParts parts) { Changed(parts); }, [this](std::size_t row) { changedRows_.push_back(row); },
          [this] { questionAlarm_->Set(std::chrono::milliseconds(0)); }),
      batch_(BatchPorts{ports_.runners, ports_.alarms, ports_.identities}, batchView_),
      questionAlarm_(ports_.alarms.CreateAlarm([this] { AnswerBatchQuestion(); })),
      sourceDialog_(ports_.desktop, ports_.settings),
      versionPanel_(state_, texts_, ports_.desktop, [this](WindowParts parts) { Changed(parts); }),
      versionCheck_(ports_.socket, versionPanel_) {}

void MainWindowController::Changed(WindowParts parts) {
  pending_ |= parts;
  changed_();
}

std::string MainWindowController::SelectedLanguage() const {
  const int index = state_.options.language;
  return index >= 0 && index < static_cast<int>(kSelectorLanguages.size()) ? std::string(kSelectorLanguages[index])
                                                                           : std::string();
}

void MainWindowController::QueueChanged() {
  if (ShowsQueue(state_.queue, queue_)) return;
  const bool wasTall = TallLayout(state_.queue.rows.size());
  // The statuses and the link belong to the batch that converted the queue
  // as it was: the run counts as idle again. A running batch takes what
  // the queue gains and loses, and its rows keep their statuses.
  if (run_.phase != RunPhase::Converting) run_.phase = RunPhase::Idle;
  state_.run.destinationLink = false;
  ShowQueue(state_.queue, queue_);
  batchView_.ShowFileStatuses(batch_.Jobs());
  WindowParts changed = WindowPart::Queue | WindowPart::Run;
  if (TallLayout(state_.queue.rows.size()) != wasTall) changed |= WindowPart::Layout;
  Changed(changed);
}

void MainWindowController::AddSources(const std::vector<std::string>& paths) {
  const std::size_t before = queue_.Count();
  // A folder stands for the videos under it, each output in the same folder
  // under the destination; its other files are left out.
  std::vector<std::string> files;
  std::map<std::string, std::string> subfolders;  // the first one found of each file
  for (const FoundSource& found : FindSources(paths).sources) {
    subfolders.try_emplace(found.path, found.subfolder);
    files.push_back(found.path);
  }
  for (const auto& [path, subfolder] : subfolders)
    if (!queue_.IsQueued(path)) subfolders_[path] = subfolder;
  queue_.Add(files);
  const std::vector<std::string> added(queue_.Entries().begin() + static_cast<std::ptrdiff_t>(before),
                                       queue_.Entries().end());
  QueueChanged();
  // Files added while a batch runs are converted in it.
  if (batch_.Phase() != BatchPhase::Idle && !added.empty()) batch_.Add(BatchSourcesOf(added));
}

std::vector<BatchSource> MainWindowController::BatchSourcesOf(const std::vector<std::string>& paths) const {
  std::vector<BatchSource> sources;
  for (const std::string& path : paths) {
    const auto subfolder = subfolders_.find(path);
    sources.emplace_back(path, subfolder == subfolders_.end() ? std::string() : subfolder->second);
  }
  return sources;
}

void MainWindowController::AddSourcesByDialog() { AddSources(sourceDialog_.Ask(texts_)); }

void MainWindowController::SelectSources(const std::vector<bool>& selected) {
  std::vector<QueueRow>& rows = state_.queue.rows;
  for (std::size_t i = 0; i < rows.size() && i < selected.size(); ++i) rows[i].selected = selected[i];
}

void MainWindowController::SetCurrentSource(int index) { state_.queue.current = index; }

void MainWindowController::RemoveSelected() {
  if (state_.queue.rows.empty()) return;
  std::vector<std::size_t> rows = SelectedEntries(state_.queue);
  if (batch_.Phase() != BatchPhase::Idle) {
    // A file that waits leaves the batch; one being encoded or done stays.
    std::vector<std::size_t> removable, jobs;
    for (const std::size_t row : rows)
      if (const std::optional<std::size_t> job = batchView_.JobOfRow(row); job && batch_.CanRemove(*job)) {
        removable.push_back(row);
        jobs.push_back(*job);
      }
    queue_.Remove(removable);
    for (const std::size_t job : jobs) batch_.Remove(job);
  } else {
    queue_.Remove(rows);
  }
  QueueChanged();
}

void MainWindowController::SetListGeometry(int rowHeightPx, int topRow) {
  state_.queue.rowHeightPx = rowHeightPx;
  state_.queue.topRow = topRow;
}

void MainWindowController::HoverSource(double yPixels) {
  const int index = IndexUnderPointer(state_.queue, yPixels);
  if (index < 0) return;
  state_.queue.current = index;
  Changed(WindowPart::Queue);
}

void MainWindowController::MoveSource(int draggedIndex, double yPixels) {
  if (draggedIndex < 0 || draggedIndex >= static_cast<int>(state_.queue.rows.size())) return;
  // A running batch's rows are its files in its order.
  if (batch_.Phase() != BatchPhase::Idle) return;
  const int target = IndexUnderPointer(state_.queue, yPixels);
  queue_.Move(static_cast<std::size_t>(draggedIndex), static_cast<std::size_t>(target));
  QueueChanged();
  state_.queue.current = target;
  Changed(WindowPart::Queue);
}

void MainWindowController::ChooseDestination() {
  if (std::optional<std::string> destination = vantreo::ChooseDestination(ports_.desktop, state_.destination)) {
    state_.destination = *destination;
    Changed(WindowPart::Destination);
  }
}

void MainWindowController::DropDestination(const std::vector<std::string>& paths) {
  if (std::optional<std::string> destination = DestinationFromDrop(paths)) {
    state_.destination = *destination;
    Changed(WindowPart::Destination);
  }
}

void MainWindowController::EditDestination(const std::string& text) { state_.destination = text; }

void MainWindowController::SetSubtitles(bool on) { state_.subtitles = on; }

void MainWindowController::Convert() {
  BatchRequest request;
  request.sources = BatchSourcesOf(queue_.Entries());
  request.destination = TypedDestination(state_.destination);
  // The files show no status until the batch starts: a refused request
  // leaves none of an earlier batch's beside its fresh job table.
  run_.phase = RunPhase::Idle;
  batchView_.ShowFileStatuses({});
  Changed(WindowPart::Queue);
  // An empty queue is refused by the batch before anything is asked about
  // the destination.
  if (!request.sources.empty() && !ReadyDestination(ports_.desktop, texts_, request.destination)) return;
  const OptionsLooks& options = state_.options;
  request.existingOutputs = options.overwrite ? ExistingOutputs::Ask : ExistingOutputs::Replace;
  request.sourceProblems = SourceProblems::AskAboutUnreadable;
  request.subtitles = state_.subtitles;
  request.language = texts_.Language();
  request.profile = OutputProfiles()[static_cast<std::size_t>(options.profile)];
  request.encodersAtOnce = options.parallel ? EncodersForThisMachine(request.profile) : 1;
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
  state_.enabled = false;
  cancel_.yes = texts_.GetText("cmdYes");
  cancel_.no = texts_.GetText("cmdNo");
  cancel_.message = texts_.GetText("cmdCancel_confirm");
  cancel_.shown = true;
  Changed(WindowPart::Enabled | WindowPart::CancelQuestion);
  ports_.desktop.ShowCancelDialog();
}

// The question's frame is known only once the window manager has framed it,
// which may be after it was shown: each new frame size centres it again on the
// main window's frame; a move of the same frame is the user's, and stays.
void MainWindowController::CancelQuestionFramed(const FrameGeometry& frame) {
  const WindowPlace& main = state_.place;
  WindowPlace& dialog = cancel_.place;
  const bool resized = frame.width != dialog.frameWidth || frame.height != dialog.frameHeight;
  dialog = {frame.left, frame.top, frame.width, frame.height};
  if (!resized) return;
  dialog.top = main.top + main.frameHeight / 2 - frame.height / 2;
  dialog.left = main.left + main.frameWidth / 2 - frame.width / 2;
  Changed(WindowPart::CancelQuestion);
}

void MainWindowController::MainWindowFramed(const FrameGeometry& frame) {
  state_.place = {frame.left, frame.top, frame.width, frame.height};
}

void MainWindowController::ShowCancelledRun() {
  run_.phase = RunPhase::Cancelled;
  run_.currentJob.reset();
  WindowParts changed = ShowCancelled(state_, texts_);
  batchView_.ShowFileStatuses(batch_.Jobs());
  Changed(changed | WindowPart::Queue);
}

void MainWindowController::ConfirmCancel() {
  batch_.Cancel();
  ShowCancelledRun();
  state_.enabled = true;
  // The question is answered: it goes before the window it belongs to.
  cancel_.shown = false;
  Changed(WindowPart::Enabled);
  ports_.desktop.CloseCancelDialog();
  if (closeRequested_) {
    closeRequested_ = false;
    ports_.desktop.CloseMainWindow();
  }
}

void MainWindowController::DeclineCancel() {
  closeRequested_ = false;
  state_.enabled = true;
  cancel_.shown = false;
  Changed(WindowPart::Enabled);
  ports_.desktop.CloseCancelDialog();
}

bool MainWindowController::RequestClose() {
  // The question must be answered first: closing now would leave it behind
  // for a window that is gone.
  if (cancel_.shown) return false;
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
  vantreo::SaveWindowState(ports_.settings, state_.place.top, state_.place.left, state_.destination);
}

void MainWindowController::EndForTermination() {
  closeRequested_ = false;
  if (batch_.Phase() != BatchPhase::Idle || run_.phase == RunPhase::Converting) {
    batch_.Cancel();
    ShowCancelledRun();
  }
  state_.enabled = true;
  Changed(WindowPart::Enabled);
  if (cancel_.shown) {
    cancel_.shown = false;
    ports_.desktop.CloseCancelDialog();
  }
}

void MainWindowController::ElapsedTick() {
  if (run_.phase != RunPhase::Converting) return;
  ShowElapsed(state_.progress, batchView_.Elapsed());
  Changed(WindowPart::Progress);
}

void MainWindowController::OpenDestinationFolder() {
  if (!state_.run.destinationLink) return;
  ports_.desktop.OpenUrl(FileUrl(batch_.Request().destination));
}

void MainWindowController::SetOption(WindowOption option, bool on) {
  OptionsLooks& options = state_.options;
  bool& value = option == WindowOption::Overwrite   ? options.overwrite
                : option == WindowOption::ShowHowTo ? options.showHowTo
                                                    : options.parallel;
  value = on;
  SaveOptions();
}

void MainWindowController::PickLanguage(int index) {
  state_.options.language = index;
  SaveOptions();
}

void MainWindowController::PickProfile(int index) {
  if (index < 0 || index >= static_cast<int>(OutputProfiles().size())) return;
  state_.options.profile = index;
  SaveOptions();
}

void MainWindowController::SaveOptions() {
  // The start-up sets the options itself; only the user's changes, made once
  // the site address has been set at its end, are saved.
  if (siteBaseUrl_.empty()) return Changed(WindowPart::Options);
  const OptionsLooks& options = state_.options;
  const std::string selected = SelectedLanguage();
  vantreo::SaveOptions(ports_.settings,
                       Options{options.overwrite ? 1 : 0, options.showHowTo ? 1 : 0, options.parallel ? 1 : 0,
                               selected, OutputProfiles()[static_cast<std::size_t>(options.profile)].name});
  const std::string previous = texts_.Language();
  texts_.SetLanguage(selected);
  WindowParts changed = WindowPart::Options | WindowPart::Page;
  if (selected != previous) {
    changed |= ApplyCaptions(state_, texts_);
    batchView_.ShowFileStatuses(batch_.Jobs());
    changed |= WindowPart::Queue;
  }
  state_.page = kOptionsPage;
  Changed(changed);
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

void MainWindowController::ShowPage(int page) {
  state_.page = page;
  Changed(WindowPart::Page);
}

}  // namespace vantreo
