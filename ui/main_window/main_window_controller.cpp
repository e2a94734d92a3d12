#include "ui/main_window/main_window_controller.h"

#include <chrono>
#include <map>

#include "core/batch/batch_messages.h"
#include "core/batch/machine.h"
#include "core/files/default_destination.h"
#include "core/files/file_url.h"
#include "core/files/paths.h"
#include "core/i18n/language_detection.h"
#include "core/i18n/language_file.h"
#include "core/i18n/languages.h"
#include "core/media/output_profile.h"
#include "core/queue/destination.h"
#include "core/queue/given_files.h"
#include "core/settings/settings.h"
#include "ui/main_window/captions.h"
#include "ui/main_window/component_registration.h"
#include "ui/main_window/destination_question.h"
#include "ui/main_window/main_window_layout.h"
#include "ui/main_window/startup.h"
#include "ui/main_window/web_links.h"
#include "ui/queue/destination_view.h"
#include "ui/queue/queue_view.h"

#ifndef VANTREO_SITE_BASE_URL
#error "VANTREO_SITE_BASE_URL must name the project site's base address"
#endif

namespace vantreo {
namespace {

constexpr const char* kKeyRelativeDestination = "error_destinationRelative";

}  // namespace

MainWindowController::MainWindowController(const MainWindowPorts& ports)
    : ports_(ports),
      batchView_(state_.run, state_.progress, texts_, ports_.desktop, ports_.clock, batch_,
                 BatchViewCallbacks{[this](WindowParts parts) { Changed(parts); },
                                    [this](std::size_t row) { changedRows_.push_back(row); },
                                    [this] { questionAlarm_->Set(std::chrono::milliseconds(0)); },
                                    [this](std::size_t converted) { BatchEnded(converted); }}),
      batch_(BatchPorts{ports_.runners, ports_.alarms, ports_.identities, ports_.outputs}, batchView_),
      questionAlarm_(ports_.alarms.CreateAlarm([this] { AnswerBatchQuestion(); })),
      sourceDialog_(ports_.desktop, ports_.settings),
      versionPanel_(state_.versionPanel, texts_, ports_.system, [this](WindowParts parts) { Changed(parts); }),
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

// --- Start and end ------------------------------------------------------------

void MainWindowController::LoadTexts(const std::string& programFolder) {
  const std::string path = programFolder + "/" + kLanguageFileName;
  if (std::optional<TextTable> table = LoadLanguageFile(path)) {
    texts_.SetTable(std::move(*table));
    return;
  }
  // Without the file there are no texts to say this in, so it is said in
  // English; the window shows each text's key where its text would be.
  texts_.ShowKeys();
  ports_.desktop.MessageBox("The language file " + path + " could not be read. Vantreo shows its window with the "
                            "names of its texts.",
                            MessageButtons::Ok);
}

void MainWindowController::StartUp() {
  const std::string programFolder = ports_.system.ProgramFolder();
  const StoredSettings stored = ReadStoredSettings(ports_.settings);
  ReadOptions(ports_.settings, state_.options, ports_.system.UsableCores());
  state_.options.profile = ProfileEntry(stored.profile);
  // A stored destination is used only with the state an earlier run saved,
  // and only as the full path it always is; none names the default one.
  const std::optional<std::string> destination = DestinationAsTyped(stored.destination, HomeFolder());
  state_.destination =
      stored.HasWindowState() && destination && !destination->empty() ? *destination : DefaultDestination();
  state_.queue.rows.clear();
  const MainWindowLayout layout = FitWindowToQueue(0);
  state_.place = RestoredPlace(stored, ports_.system, state_.place, layout.width, layout.outerHeight);

  texts_.SetLanguage(stored.language.empty() ? DetectSystemLanguage(ports_.system.SystemLanguageDisplayName())
                                             : stored.language);
  state_.options.language = LanguageEntry(texts_.Language());
  LoadTexts(programFolder);
  RegisterTimerLibrary(ports_.system, ports_.desktop, texts_);
  state_.texts = WindowTexts(texts_);
  Changed(WindowParts::All());

  // From here on the option operations save: the start-up has finished.
  siteBaseUrl_ = SiteBaseAddress(stored.siteBaseUrl, VANTREO_SITE_BASE_URL);
  if (!Checked(state_.options, WindowOption::CheckVersion)) return;
  const std::string versionText = VersionText(kProgramVersion, ports_.system.LocaleDecimalPoint());
  versionCheck_.StartVersionCheck(VersionCheckUrl(siteBaseUrl_, versionText), versionText);
}

bool MainWindowController::RequestClose() {
  // The question must be answered first: closing now would leave it behind
  // for a window that is gone.
  if (cancel_.shown) return false;
  // Without the converting text (a damaged language file) the window cannot
  // show that a batch runs, nor ask about it: the batch ends with the window,
  // leaving no unfinished output.
  if (batch_.Phase() == BatchPhase::Idle || texts_.GetText(kKeyConverting).empty()) {
    batch_.Cancel();
    return true;
  }
  closeRequested_ = true;
  AskCancel();
  return false;
}

void MainWindowController::Unload() {
  // Only a full path is stored: a typed text that names none leaves the
  // destination the batch would not take either.
  const std::optional<std::string> destination = DestinationAsTyped(state_.destination, HomeFolder());
  SaveWindowState(ports_.settings, state_.place.top, state_.place.left,
                  destination && !destination->empty() ? *destination : DefaultDestination());
}

void MainWindowController::EndForTermination() {
  closeRequested_ = false;
  if (batch_.Phase() != BatchPhase::Idle) {
    batch_.Cancel();
    batchView_.ShowCancelledRun();
  }
  CloseCancelQuestion();
}

// --- The queue -------------------------------------------------------------------

void MainWindowController::QueueChanged() {
  if (ShowsQueue(state_.queue, queue_)) return;
  const bool wasTall = TallLayout(state_.queue.rows.size());
  ShowQueue(state_.queue, queue_);
  // The statuses and the link belong to the batch that converted the queue
  // as it was; a running batch keeps its rows' statuses itself.
  batchView_.QueueEdited(state_.queue.rows.size());
  WindowParts changed = WindowPart::Queue | WindowPart::Run;
  if (TallLayout(state_.queue.rows.size()) != wasTall) changed |= WindowPart::Layout;
  Changed(changed);
}

void MainWindowController::AddSources(const std::vector<std::string>& paths) {
  const std::size_t before = queue_.Count();
  // A folder stands for the videos under it, each output in the same folder
  // under the destination; its other files are left out. A subtitle file
  // goes with its video rather than into the queue.
  std::vector<std::string> found;
  std::map<std::string, std::string> subfolders;  // the first one found of each file
  const FoundSources folders = FindSources(paths);
  for (const FoundSource& source : folders.sources) {
    subfolders.try_emplace(source.path, source.subfolder);
    found.push_back(source.path);
  }
  const GivenFiles given = SortGivenFiles(found, false);
  const std::vector<std::string>& files = given.sources;
  for (const auto& [path, subfolder] : subfolders)
    if (!queue_.IsQueued(path)) subfolders_[path] = subfolder;
  queue_.Add(files);
  const std::vector<std::string> added(queue_.Entries().begin() + static_cast<std::ptrdiff_t>(before),
                                       queue_.Entries().end());
  QueueChanged();
  // Files added while a batch runs are converted in it.
  if (batch_.Phase() != BatchPhase::Idle && !added.empty()) batch_.Add(BatchSourcesOf(added));
  // Told once the queue shows what was taken: in one message, what the
  // folders left out and what became of the subtitle files given.
  std::string subtitles;
  for (const std::string& line :
       GivenFilesLines(texts_, {}, MatchSubtitles(given.subtitles, queue_.Entries()), state_.subtitles))
    subtitles += (subtitles.empty() ? "" : "\n") + line;
  std::string told = FoldersLeftOutText(folders);
  if (!subtitles.empty()) told += (told.empty() ? "" : "\n\n") + subtitles;
  if (!told.empty()) ports_.desktop.MessageBox(told, MessageButtons::Ok);
}

std::string MainWindowController::FoldersLeftOutText(const FoundSources& found) const {
  std::string text;
  for (const std::string& folder : found.emptyFolders)
    text += (text.empty() ? "" : "\n\n") + FileMessage(folder, texts_.GetText(kKeyFolderWithoutVideo));
  if (found.leftOut > 0) text += (text.empty() ? "" : "\n\n") + CountText(texts_, kKeyFolderFilesLeftOut, found.leftOut);
  return text;
}

std::vector<BatchSource> MainWindowController::BatchSourcesOf(const std::vector<std::string>& paths) const {
  std::vector<BatchSource> sources;
  for (const std::string& path : paths) {
    const auto subfolder = subfolders_.find(path);
    sources.emplace_back(path, subfolder == subfolders_.end() ? std::string() : subfolder->second);
  }
  return sources;
}

void MainWindowController::AddDroppedSources(const std::vector<std::string>& paths) { AddSources(paths); }

void MainWindowController::AddSourcesByDialog() { AddSources(sourceDialog_.Ask(texts_)); }

void MainWindowController::AddSourceFolderByDialog() { AddSources(sourceDialog_.AskFolder()); }

void MainWindowController::SelectSources(const std::vector<bool>& selected) {
  std::vector<QueueRow>& rows = state_.queue.rows;
  for (std::size_t i = 0; i < rows.size() && i < selected.size(); ++i) rows[i].selected = selected[i];
}

void MainWindowController::RemoveSelectedSources() { RemoveSources(SelectedEntries(state_.queue)); }

void MainWindowController::RemoveSources(const std::vector<std::size_t>& rows) {
  if (state_.queue.rows.empty() || rows.empty()) return;
  std::vector<std::size_t> removable = rows;
  if (batch_.Phase() != BatchPhase::Idle) {
    // A file that waits leaves the batch; one being encoded or done stays.
    removable.clear();
    std::vector<std::size_t> jobs;
    for (const std::size_t row : rows)
      if (const std::optional<std::size_t> job = batchView_.JobOfRow(row); job && batch_.CanRemove(*job)) {
        removable.push_back(row);
        jobs.push_back(*job);
      }
    for (const std::size_t job : jobs) batch_.Remove(job);
  }
  queue_.Remove(removable);
  QueueChanged();
}

void MainWindowController::ClearQueue() {
  std::vector<std::size_t> all(state_.queue.rows.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  RemoveSources(all);
}

void MainWindowController::OpenContainingFolder(std::size_t row) {
  if (row >= state_.queue.rows.size()) return;
  ports_.desktop.OpenUrl(FileUrl(PathFolder(state_.queue.rows[row].path)));
}

void MainWindowController::SetCurrentSource(int index) { state_.queue.current = index; }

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

std::string MainWindowController::QueueCell(std::size_t row, QueueColumn column) const {
  if (row >= state_.queue.rows.size()) return {};
  QueueRowFacts facts;
  facts.path = state_.queue.rows[row].path;
  if (row < state_.run.fileStatuses.size()) facts.status = state_.run.fileStatuses[row];
  // Once a batch has read the file, its length; once converted, its output's size.
  const std::vector<Job>& jobs = batch_.Jobs();
  if (const std::optional<std::size_t> job = batchView_.ShownJob(row); job && *job < jobs.size()) {
    if (jobs[*job].media) facts.durationSeconds = jobs[*job].media->durationSeconds;
    facts.outputBytes = jobs[*job].outputBytes;
  }
  return QueueCellText(column, facts);
}

// --- The destination -------------------------------------------------------------

void MainWindowController::ChooseDestination() {
  // The chooser's answer stands for the next batch, not for one that runs.
  if (batch_.Phase() != BatchPhase::Idle) return;
  if (std::optional<std::string> destination = vantreo::ChooseDestination(ports_.desktop, state_.destination)) {
    state_.destination = *destination;
    Changed(WindowPart::Destination);
  }
}

void MainWindowController::TakeDroppedDestination(const std::vector<std::string>& paths) {
  if (batch_.Phase() != BatchPhase::Idle) return;
  if (std::optional<std::string> destination = DestinationFromDrop(paths)) {
    state_.destination = *destination;
    Changed(WindowPart::Destination);
  }
}

void MainWindowController::EditDestination(const std::string& text) { state_.destination = text; }

std::optional<std::string> MainWindowController::DestinationForBatch() {
  std::optional<std::string> destination = DestinationAsTyped(state_.destination, HomeFolder());
  if (!destination)
    ports_.desktop.MessageBox(FileMessage(state_.destination, texts_.GetText(kKeyRelativeDestination)),
                              MessageButtons::Ok);
  return destination;
}

// --- The batch -------------------------------------------------------------------

void MainWindowController::SetSubtitles(bool on) { state_.subtitles = on; }

void MainWindowController::Convert() {
  // A press that arrives while a batch runs (its button has gone) starts nothing.
  if (batch_.Phase() != BatchPhase::Idle) return;
  const std::optional<std::string> destination = DestinationForBatch();
  if (!destination) return;
  BatchRequest request;
  request.sources = BatchSourcesOf(queue_.Entries());
  request.destination = *destination;
  // The files show no status until the batch starts: a refused request
  // leaves none of an earlier batch's beside its fresh job table.
  batchView_.ClearStatuses();
  // An empty queue is refused by the batch before anything is asked about
  // the destination.
  if (!request.sources.empty() && !ReadyDestination(ports_.desktop, texts_, request.destination)) return;
  const OptionsLooks& options = state_.options;
  request.existingOutputs = Checked(options, WindowOption::Overwrite) ? ExistingOutputs::Ask : ExistingOutputs::Replace;
  request.sourceProblems = SourceProblems::AskAboutUnreadable;
  request.subtitles = state_.subtitles;
  request.language = texts_.Language();
  request.profile = OutputProfiles()[static_cast<std::size_t>(options.profile)];
  request.cores = ports_.system.UsableCores();
  request.encodersAtOnce = Checked(options, WindowOption::Parallel)
                               ? EncodersForMachine(request.cores, ports_.system.AvailableMemory(),
                                                    request.profile.encoderMemory)
                               : 1;
  request.logFolder = BatchLogFolder();
  batch_.StartBatch(std::move(request));
}

void MainWindowController::AnswerBatchQuestion() {
  if (batch_.Phase() != BatchPhase::AwaitingAnswer) return;
  batchView_.AnswerQuestion(batch_);
}

void MainWindowController::BatchEnded(std::size_t converted) {
  state_.page = kConvertPage;
  Changed(WindowPart::Page);
  // The question about a batch that has ended asks nothing any more.
  CloseCancelQuestion();
  if (closeRequested_) {
    closeRequested_ = false;
    ports_.desktop.CloseMainWindow();
  }
  if (converted > 0 && Checked(state_.options, WindowOption::ShowHowTo)) OpenSite(kHowToPage);
}

void MainWindowController::RequestCancel() {
  // The Cancel button is only on screen while a batch runs; a press that
  // arrives after the batch ended asks nothing.
  if (batch_.Phase() == BatchPhase::Idle) return;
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

void MainWindowController::CloseCancelQuestion() {
  state_.enabled = true;
  Changed(WindowPart::Enabled);
  if (!cancel_.shown) return;
  // The question is answered: it goes before the window it belongs to.
  cancel_.shown = false;
  ports_.desktop.CloseCancelDialog();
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

void MainWindowController::ConfirmCancel() {
  const bool close = std::exchange(closeRequested_, false);
  // A batch that ended while the question was open stays as it ended.
  if (batch_.Phase() != BatchPhase::Idle) {
    batch_.Cancel();
    batchView_.ShowCancelledRun();
  }
  CloseCancelQuestion();
  if (close) ports_.desktop.CloseMainWindow();
}

void MainWindowController::DeclineCancel() {
  closeRequested_ = false;
  CloseCancelQuestion();
}

void MainWindowController::ElapsedTick() { batchView_.Tick(); }

void MainWindowController::OpenDestinationFolder() {
  if (!state_.run.destinationLink) return;
  ports_.desktop.OpenUrl(FileUrl(batch_.Request().destination));
}

// --- Options and pages ---------------------------------------------------------

void MainWindowController::SetOption(WindowOption option, bool on) {
  state_.options.checked[OptionIndex(option)] = on;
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
  const std::string selected = SelectedLanguage();
  vantreo::SaveOptions(ports_.settings, state_.options);
  SaveChoices(ports_.settings, selected, OutputProfiles()[static_cast<std::size_t>(state_.options.profile)].id);
  const std::string previous = texts_.Language();
  texts_.SetLanguage(selected);
  if (selected != previous) ShowLanguage();
  state_.page = kOptionsPage;
  Changed(WindowPart::Options | WindowPart::Page);
}

void MainWindowController::ShowLanguage() {
  state_.texts = WindowTexts(texts_);
  batchView_.Relabel();
  versionPanel_.Relabel();
  Changed(WindowPart::Texts);
}

void MainWindowController::OpenSite(const SitePage& page) {
  OpenSitePage(ports_.desktop, siteBaseUrl_, texts_.Language(), page);
}

void MainWindowController::OpenSubtitlesHelpPage() { OpenSite(kSubtitlesHelpPage); }

void MainWindowController::OpenContactPage() { OpenSite(kContactPage); }

void MainWindowController::OpenDonatePage() { OpenSite(kDonatePage); }

void MainWindowController::OpenDownloadPage() { OpenSite(kDownloadPage); }

void MainWindowController::GetNewVersion() {
  // The download page, then the main window closes through its normal
  // closing path, whether or not the page opened.
  OpenDownloadPage();
  ports_.desktop.CloseMainWindow();
}

void MainWindowController::PutVersionPanelAway() { versionPanel_.PutAway(); }

void MainWindowController::ShowPage(int page) {
  state_.page = page;
  Changed(WindowPart::Page);
}

}  // namespace vantreo
