/*
 * Brings the controls into line with the state, comparing before writing. Render is the one entry:
 * it runs the writers for the parts named, in an order that matters. Texts come first, because the
 * tab strip's height and the version message's width depend on them; accessible names come last,
 * because one is read back from a label. The controls are reached through a reference to the
 * window's own set, so they must exist before the first Render. Between calls the renderer itself
 * remembers only the queued paths, to tell a changed queue from changed rows.
 */
#include "platform/widgets/main_window_render.h"

#include <QApplication>
#include <QSignalBlocker>
#include <cmath>

#include "platform/widgets/geometry.h"
#include "platform/widgets/widget_looks.h"

namespace vantreo {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Blocks no signals, so it serves labels, buttons and check boxes, whose text nobody here listens
// to. The destination box, whose textChanged is connected, is written in Destination.
template <typename W>
void SetText(W* widget, const std::string& text) {
  if (const QString q = Q(text); widget->text() != q) widget->setText(q);
}

void SetChecked(QCheckBox* box, bool checked) {
  if (box->isChecked() == checked) return;
  QSignalBlocker block(box);
  box->setChecked(checked);
}

void SetIndex(QComboBox* combo, int index) {
  if (combo->currentIndex() == index) return;
  QSignalBlocker block(combo);
  combo->setCurrentIndex(index);
}

void SetShown(QWidget* widget, bool shown) {
  // isHidden is the widget's own flag, whereas isVisible is also false when only a parent is
  // hidden. Equal values mean a difference: hidden but wanted shown, or the reverse.
  if (widget->isHidden() == shown) widget->setVisible(shown);
}

void SetEnabled(QWidget* widget, bool enabled) {
  if (widget->isEnabled() != enabled) widget->setEnabled(enabled);
}

void SetRunning(QTimer* timer, bool running) {
  // start() on a running timer begins its interval again, so repeated renders would keep putting
  // the tick off.
  if (running && !timer->isActive()) timer->start();
  if (!running && timer->isActive()) timer->stop();
}

// The progress bar holds reals; QProgressBar holds integers, so values are
// kept in hundredths.
int BarUnits(double value) { return static_cast<int>(std::lround(value * 100.0)); }

// A caption as the name of the control it leads to, without the dots or the
// colon that lead on ("Destination folder...", "Langue :").
QString LabelText(const std::string& caption) {
  QString text = Q(caption).trimmed();
  while (text.endsWith(u'.') || text.endsWith(u':') || text.endsWith(QChar(0x2026))) text.chop(1);
  // Removes the space the loop uncovers: "Langue :" loses its colon first, then the blank before
  // it.
  return text.trimmed();
}

// A label that shows a value, named by the label before it: "Time elapsed: 00:01:05".
QString ValueName(const QString& label, const std::string& value) { return label + u' ' + Q(value).trimmed(); }

}  // namespace

void MainWindowRenderer::Render(const MainWindowState& state, WindowParts parts, const std::vector<std::size_t>& rows) {
  if (parts.Has(WindowPart::Texts)) Texts(state);
  const MainWindowLayout layout = FitWindowToQueue(state.queue.rows.size());
  // The tab strip's height, which the pages lie below, follows its texts.
  if (parts.Has(WindowPart::Layout) || parts.Has(WindowPart::Texts)) Layout(layout);
  if (parts.Has(WindowPart::Run)) Run(state.run);
  if (parts.Has(WindowPart::Progress)) Progress(state.progress);
  // The full pass reads each row again, so the separate row numbers count only when Queue itself
  // is not among the parts.
  if (parts.Has(WindowPart::Queue))
    Queue(state.queue);
  else if (parts.Has(WindowPart::QueueRows))
    for (const std::size_t row : rows) queue_->RowChanged(row);
  if (parts.Has(WindowPart::Destination)) Destination(state);
  // The profile descriptions and the About text come from the texts, so new texts need this pass
  // too.
  if (parts.Has(WindowPart::Options) || parts.Has(WindowPart::Texts)) Options(state);
  if (parts.Has(WindowPart::Page)) Page(state.page);
  if (parts.Has(WindowPart::VersionPanel)) VersionPanel(state.versionPanel);
  if (parts.Has(WindowPart::Texts) || parts.Has(WindowPart::Layout) || parts.Has(WindowPart::VersionPanel))
    CentreVersionMessage(layout);
  Names(state, parts);
}

void MainWindowRenderer::Texts(const MainWindowState& state) {
  const MainWindowTexts& t = state.texts;
  for (int page = 0; page < kPageCount; ++page)
    if (w_.tabMain->Bar()->tabText(page) != Q(t.pages[page])) w_.tabMain->Bar()->setTabText(page, Q(t.pages[page]));
  w_.tabMain->NameParts();
  SetText(w_.cmdSourceFile, t.addSources);
  SetText(w_.cmdSourceFolder, t.addFolder);
  SetText(w_.cmdDestination, t.chooseDestination);
  SetText(w_.chkSubtitles, t.subtitles);
  SetText(w_.cmdConvert, t.convert);
  SetText(w_.cmdCancel, t.cancel);
  SetText(w_.lblTimeElapsed, t.timeElapsed);
  SetText(w_.lblTimeRemaining, t.timeRemaining);
  SetText(w_.lnkOpenDestination, t.openDestination);
  SetText(w_.lblLanguage, t.language);
  for (const OptionRow& row : kOptionRows) SetText(w_.Option(row.option), t.options[OptionIndex(row.option)]);
  SetText(w_.lblProfile, t.profile);
  // Stops at the shorter of the two lists. Renaming items in place keeps the chosen index, which
  // refilling the box would lose.
  for (std::size_t i = 0; i < t.profileNames.size() && i < static_cast<std::size_t>(w_.comboProfile->count()); ++i)
    if (w_.comboProfile->itemText(static_cast<int>(i)) != Q(t.profileNames[i]))
      w_.comboProfile->setItemText(static_cast<int>(i), Q(t.profileNames[i]));
  SetText(w_.cmdGetNewVersion, t.getNewVersion);
  SetText(w_.cmdPutAwayVersion, t.putAwayVersion);
  SetText(w_.lblContact, t.contact);
  SetText(w_.cmdDonate, t.donate);
  queue_->HeadersChanged();
  // Every control says what it does when the pointer rests on it.
  QWidget* window = w_.tabMain->window();
  for (const auto& [name, tip] : t.tooltips)
    if (QWidget* widget = window->findChild<QWidget*>(QString::fromStdString(name)); widget && widget->toolTip() != Q(tip))
      widget->setToolTip(Q(tip));
}

void MainWindowRenderer::Place(QWidget* widget, const TwipBox& box, int offsetY) {
  // offsetY turns a top counted from the tab control into one counted from the page. At 96 DPI
  // 1500 twips are 100 pixels; with a page offset of 30 the widget lands at y = 70.
  const QRect rect = ToQRect(scale_.Rect(box.left, box.top, box.width, box.height)).translated(0, -offsetY);
  if (widget->geometry() != rect) widget->setGeometry(rect);
}

void MainWindowRenderer::Layout(const MainWindowLayout& l) {
  // The tab control is placed and laid out before PageOffset is read, since the pages' controls
  // depend on that offset.
  Place(w_.tabMain, l.tabMain);
  w_.tabMain->Layout();
  Place(w_.frameCheckVersion, l.frameCheckVersion);
  Place(w_.cmdGetNewVersion, l.cmdGetNewVersion);
  Place(w_.cmdPutAwayVersion, l.cmdPutAwayVersion);
  // The pages lie below the tab strip; their controls count from the tab control's top.
  const int page = w_.tabMain->PageOffset();
  // cmdCancel takes cmdConvert's box, so the two can change places without anything moving. The
  // pairs refer to boxes inside l and must not outlive this call.
  const std::pair<QWidget*, const TwipBox&> onPages[] = {
      {w_.lstSource, l.lstSource},        {w_.cmdSourceFile, l.cmdSourceFile},
      {w_.cmdSourceFolder, l.cmdSourceFolder},
      {w_.txtDestination, l.txtDestination}, {w_.cmdDestination, l.cmdDestination},
      {w_.lblSubtitlesTip, l.lblSubtitlesTip}, {w_.chkSubtitles, l.chkSubtitles},
      {w_.cmdCancel, l.cmdConvert},       {w_.cmdConvert, l.cmdConvert},
      {w_.lblStatus, l.lblStatus},        {w_.pBar, l.pBar},
      {w_.lblLanguage, l.lblLanguage},    {w_.comboLanguage, l.comboLanguage},
      {w_.lblProfile, l.lblProfile},      {w_.comboProfile, l.comboProfile},
      {w_.lblProfileDescription, l.lblProfileDescription},
      {w_.txtAbout, l.txtAbout},          {w_.lblContact, l.lblContact},
      {w_.cmdDonate, l.cmdDonate},
  };
  for (const auto& [widget, box] : onPages) Place(widget, box, page);
  for (const OptionRow& row : kOptionRows) Place(w_.Option(row.option), l.options[OptionIndex(row.option)], page);
  const std::pair<QWidget*, const TwipBox&> onStatus[] = {
      {w_.lblPercent, l.lblPercent}, {w_.lblTimeElapsed, l.lblTimeElapsed},     {w_.lblTimeE, l.lblTimeE},
      {w_.lblTimeRemaining, l.lblTimeRemaining}, {w_.lblTimeR, l.lblTimeR}, {w_.lnkOpenDestination, l.lnkOpenDestination},
  };
  for (const auto& [widget, box] : onStatus) Place(widget, box);
}

void MainWindowRenderer::Run(const RunLooks& run) {
  // Read before anything is disabled or hidden, since either can take the focus away and the check
  // below would miss it.
  QWidget* focused = QApplication::focusWidget();
  for (QWidget* widget : w_.LockedWhileConverting()) SetEnabled(widget, !run.converting);
  // Hiding cmdConvert uncovers cmdCancel, which lies exactly beneath it; the
  // covered one is out of sight and out of the Tab order.
  SetShown(w_.cmdConvert, !run.converting);
  SetShown(w_.cmdCancel, run.converting);
  // The focus follows from whichever of the two went out of sight to the other.
  if (focused == w_.cmdConvert || focused == w_.cmdCancel) {
    QWidget* shown = run.converting ? static_cast<QWidget*>(w_.cmdCancel) : w_.cmdConvert;
    if (focused != shown && shown->isVisible()) shown->setFocus(Qt::OtherFocusReason);
  }
  if (w_.lblStatus->title() != Q(run.status)) w_.lblStatus->setTitle(Q(run.status));
  SetTextColour(w_.lblStatus, ToneColour(run.statusTone, w_.lblStatus));
  SetShown(w_.lnkOpenDestination, run.destinationLink);
  SetRunning(w_.Timer, run.converting);
}

void MainWindowRenderer::Progress(const ProgressLooks& progress) {
  QProgressBar* bar = w_.pBar;
  // Two decimals survive: 37.256 becomes 3726, against 10000 for a maximum of 100. The range goes
  // first because setValue ignores a value outside the current one. A maximum of 0 or less gives
  // the range 0 to 0, which Qt shows as a busy bar.
  const int max = std::max(0, BarUnits(progress.barMax));
  if (bar->minimum() != 0 || bar->maximum() != max) bar->setRange(0, max);
  if (bar->value() != BarUnits(progress.barValue)) bar->setValue(BarUnits(progress.barValue));
  SetText(w_.lblPercent, progress.percent);
  SetText(w_.lblTimeE, progress.elapsed);
  SetText(w_.lblTimeR, progress.remaining);
}

void MainWindowRenderer::Queue(const QueueLooks& queue) {
  SourceList* list = w_.lstSource;
  // Covers the list's own signals only; its selection model is a separate object, silenced below
  // where the current row is set.
  QSignalBlocker block(list);
  std::vector<std::string> paths;
  for (const QueueRow& row : queue.rows) paths.push_back(row.path);
  // Rows keep their objects (and assistive tools theirs) while the same
  // files are queued; each row is read again as it stands.
  if (paths != shownRows_) {
    queue_->Reset();
    shownRows_ = std::move(paths);
  } else {
    queue_->AllRowsChanged();
  }
  std::vector<bool> selected;
  for (const QueueRow& row : queue.rows) selected.push_back(row.selected);
  list->ShowSelection(selected);
  const QModelIndex current = queue_->index(queue.current, 0);
  // An invalid index has row -1, so a current of -1 matches a list without a current row. NoUpdate
  // leaves the selection just written alone, and the blocker keeps SetCurrentSource from being
  // called back.
  if (list->currentIndex().row() != queue.current) {
    const QSignalBlocker quiet(list->selectionModel());
    list->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
  }
}

void MainWindowRenderer::Destination(const MainWindowState& state) {
  // setText would put the cursor at the end, so text that already matches, such as what the user
  // has just typed, is left alone. The blocker keeps the write from returning through
  // EditDestination.
  if (w_.txtDestination->text() != Q(state.destination)) {
    QSignalBlocker block(w_.txtDestination);
    w_.txtDestination->setText(Q(state.destination));
  }
  SetChecked(w_.chkSubtitles, state.subtitles);
}

void MainWindowRenderer::Options(const MainWindowState& state) {
  const OptionsLooks& options = state.options;
  for (const OptionRow& row : kOptionRows) SetChecked(w_.Option(row.option), Checked(options, row.option));
  SetIndex(w_.comboLanguage, options.language);
  SetIndex(w_.comboProfile, options.profile);
  // The chosen profile is described under the selector and on the About page.
  const MainWindowTexts& t = state.texts;
  // A negative profile becomes a huge unsigned number, so -1 fails the bounds checks and gives
  // empty texts, just as an index past the end does.
  const auto profile = static_cast<std::size_t>(options.profile);
  const std::string description = profile < t.profileDescriptions.size() ? t.profileDescriptions[profile] : "";
  SetText(w_.lblProfileDescription, description);
  const QString about = profile < t.about.size() ? Q(t.about[profile]) : QString();
  if (w_.txtAbout->toPlainText() != about) w_.txtAbout->setPlainText(about);
}

void MainWindowRenderer::Page(int page) {
  if (w_.tabMain->Bar()->currentIndex() == page) return;
  // With the bar silenced ShowPage is not run, but no other listener hears of the change either,
  // so the page is switched through SelectPage.
  QSignalBlocker block(w_.tabMain->Bar());
  w_.tabMain->SelectPage(page);
}

void MainWindowRenderer::VersionPanel(const VersionPanelLooks& panel) {
  SetShown(w_.frameCheckVersion, panel.shown);
  // The pages under the panel are out of sight, out of the Tab order and
  // out of the assistive tools' reach while it covers them.
  SetShown(w_.tabMain, !panel.shown);
  SetText(w_.lblCheckVersion, panel.message);
  SetTextColour(w_.lblCheckVersion, ToneColour(panel.tone, w_.lblCheckVersion));
  SetShown(w_.cmdGetNewVersion, panel.offerDownload);
  SetShown(w_.cmdPutAwayVersion, panel.offerDownload);
  // isVisible also needs the frame and the window to be showing, so this comes after both SetShown
  // calls. A message without a download offer takes no focus.
  if (panel.shown && w_.cmdGetNewVersion->isVisible()) w_.cmdGetNewVersion->setFocus(Qt::OtherFocusReason);
  SetRunning(w_.timerCheckVersion, panel.waiting);
}

void MainWindowRenderer::CentreVersionMessage(const MainWindowLayout& layout) {
  const TwipBox& box = layout.lblCheckVersion;
  QLabel* label = w_.lblCheckVersion;
  const QRect rect = ToQRect(scale_.Rect(box.left, box.top, box.width, box.height));
  // The box gives the centre and the least width; longer text widens the label evenly. With a box
  // 120 pixels wide centred on 200 and a text of 180, the width is 184 and the left edge 200 - 92
  // = 108; a text of 50 keeps 120 and starts at 140. The message must already be set, as it is
  // measured from the label.
  const int centre = scale_.Pixels(box.left + box.width / 2);
  const int width = std::max(rect.width(), label->fontMetrics().horizontalAdvance(label->text()) + 4);
  const QRect centred(centre - width / 2, rect.top(), width, rect.height());
  if (label->geometry() != centred) label->setGeometry(centred);
}

void MainWindowRenderer::Names(const MainWindowState& s, WindowParts parts) {
  const MainWindowTexts& t = s.texts;
  const QString convertPage = Q(t.pages[kConvertPage]);
  const bool texts = parts.Has(WindowPart::Texts);
  if (texts) {
    SetAccessibleName(w_.lstSource, Q(t.queueName));
    SetAccessibleName(w_.txtDestination, LabelText(t.chooseDestination));
    // The tip's text is not written by this renderer, so it is read back from the label.
    SetAccessibleName(w_.lblSubtitlesTip, ValueName(LabelText(t.subtitles), w_.lblSubtitlesTip->text().toStdString()));
    SetAccessibleName(w_.pBar, Q(t.progressName));
    SetAccessibleName(w_.comboLanguage, LabelText(t.language));
    SetAccessibleName(w_.comboProfile, LabelText(t.profile));
    SetAccessibleName(w_.txtAbout, Q(t.pages[kAboutPage]));
    SetAccessibleName(w_.lblContact, Q(t.contact).trimmed());
  }
  // Without a status the group is named by the convert page's title instead of by nothing.
  if (texts || parts.Has(WindowPart::Run))
    SetAccessibleName(w_.lblStatus, s.run.status.empty() ? convertPage : Q(s.run.status).trimmed());
  // These names contain the values, so they are renewed with each progress change and not only
  // with new texts.
  if (texts || parts.Has(WindowPart::Progress)) {
    SetAccessibleName(w_.lblPercent, ValueName(Q(t.progressName), s.progress.percent));
    SetAccessibleName(w_.lblTimeE, ValueName(Q(t.timeElapsed).trimmed(), s.progress.elapsed));
    SetAccessibleName(w_.lblTimeR, ValueName(Q(t.timeRemaining).trimmed(), s.progress.remaining));
  }
  if (texts || parts.Has(WindowPart::VersionPanel))
    SetAccessibleName(w_.frameCheckVersion, Q(s.versionPanel.message).trimmed());
}

}  // namespace vantreo
