#include "platform/main_window_render.h"

#include <QApplication>
#include <QSignalBlocker>
#include <cmath>

#include "platform/geometry.h"
#include "platform/widget_looks.h"

namespace vantreo {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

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
  if (widget->isHidden() == shown) widget->setVisible(shown);
}

void SetEnabled(QWidget* widget, bool enabled) {
  if (widget->isEnabled() != enabled) widget->setEnabled(enabled);
}

void SetRunning(QTimer* timer, bool running) {
  if (running && !timer->isActive()) timer->start();
  if (!running && timer->isActive()) timer->stop();
}

// The progress bar holds reals; QProgressBar holds integers, so values are
// kept in hundredths.
int BarUnits(double value) { return static_cast<int>(std::lround(value * 100.0)); }

// A row as the list shows it: its file, led by its status when it has one.
// Long names scroll sideways, so the status goes first, where it stays in
// sight; being part of the row's text, assistive tools read it with the name.
QString RowText(const QueueRow& row) {
  if (row.status.empty()) return Q(row.path);
  return Q(row.status) + QStringLiteral(" \u2014 ") + Q(row.path);
}

// A caption as the name of the control it leads to, without the dots or the
// colon that lead on ("Destination folder...", "Langue :").
QString LabelText(const std::string& caption) {
  QString text = Q(caption).trimmed();
  while (text.endsWith(u'.') || text.endsWith(u':') || text.endsWith(QChar(0x2026))) text.chop(1);
  return text.trimmed();
}

// A label that shows a value, named by the label before it: "Time elapsed: 00:01:05".
QString ValueName(const QString& label, const std::string& value) { return label + u' ' + Q(value).trimmed(); }

}  // namespace

void MainWindowRenderer::Render(const MainWindowState& state, WindowParts parts, const std::vector<std::size_t>& rows) {
  if (parts.Has(WindowPart::Texts)) Texts(state);
  const MainWindowLayout layout = LayoutForQueue(state.queue.rows.size());
  // The tab strip's height, which the pages lie below, follows its texts.
  if (parts.Has(WindowPart::Layout) || parts.Has(WindowPart::Texts)) Layout(layout);
  if (parts.Has(WindowPart::Run)) Run(state.run);
  if (parts.Has(WindowPart::Progress)) Progress(state.progress);
  if (parts.Has(WindowPart::Queue))
    Queue(state.queue);
  else if (parts.Has(WindowPart::QueueRows))
    for (const std::size_t row : rows) Row(state.queue, row);
  if (parts.Has(WindowPart::Destination)) Destination(state);
  if (parts.Has(WindowPart::Options)) Options(state.options);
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
  SetText(w_.cmdDestination, t.chooseDestination);
  SetText(w_.chkSubtitles, t.subtitles);
  SetText(w_.cmdConvert, t.convert);
  SetText(w_.cmdCancel, t.cancel);
  SetText(w_.lblTimeElapsed, t.timeElapsed);
  SetText(w_.lblTimeRemaining, t.timeRemaining);
  SetText(w_.lnkOpenDestination, t.openDestination);
  SetText(w_.lblLanguage, t.language);
  SetText(w_.chkOverwrite, t.overwrite);
  SetText(w_.chkShowVuzuDevod, t.showHowTo);
  SetText(w_.chkParallel, t.parallel);
  SetText(w_.lblProfile, t.profile);
  SetText(w_.cmdGetNewVersion, t.getNewVersion);
  if (w_.txtAbout->toPlainText() != Q(t.about)) w_.txtAbout->setPlainText(Q(t.about));
  SetText(w_.lblContact, t.contact);
  SetText(w_.cmdDonate, t.donate);
}

void MainWindowRenderer::Place(QWidget* widget, const TwipBox& box, int offsetY) {
  const QRect rect = ToQRect(scale_.Rect(box.left, box.top, box.width, box.height)).translated(0, -offsetY);
  if (widget->geometry() != rect) widget->setGeometry(rect);
}

void MainWindowRenderer::Layout(const MainWindowLayout& l) {
  Place(w_.tabMain, l.tabMain);
  w_.tabMain->Layout();
  Place(w_.frameCheckVersion, l.frameCheckVersion);
  Place(w_.cmdGetNewVersion, l.cmdGetNewVersion);
  // The pages lie below the tab strip; their controls count from the tab control's top.
  const int page = w_.tabMain->PageOffset();
  const std::pair<QWidget*, const TwipBox&> onPages[] = {
      {w_.lstSource, l.lstSource},        {w_.cmdSourceFile, l.cmdSourceFile},
      {w_.txtDestination, l.txtDestination}, {w_.cmdDestination, l.cmdDestination},
      {w_.lblSubtitlesTip, l.lblSubtitlesTip}, {w_.chkSubtitles, l.chkSubtitles},
      {w_.cmdCancel, l.cmdConvert},       {w_.cmdConvert, l.cmdConvert},
      {w_.txtTime, l.txtTime},            {w_.lblStatus, l.lblStatus},
      {w_.pBar, l.pBar},                  {w_.lblLanguage, l.lblLanguage},
      {w_.comboLanguage, l.comboLanguage}, {w_.chkOverwrite, l.chkOverwrite},
      {w_.chkShowVuzuDevod, l.chkShowVuzuDevod}, {w_.chkParallel, l.chkParallel},
      {w_.lblProfile, l.lblProfile},      {w_.comboProfile, l.comboProfile},
      {w_.txtAbout, l.txtAbout},          {w_.lblContact, l.lblContact},
      {w_.cmdDonate, l.cmdDonate},
  };
  for (const auto& [widget, box] : onPages) Place(widget, box, page);
  const std::pair<QWidget*, const TwipBox&> onStatus[] = {
      {w_.lblPercent, l.lblPercent}, {w_.lblTimeElapsed, l.lblTimeElapsed},     {w_.lblTimeE, l.lblTimeE},
      {w_.lblTimeRemaining, l.lblTimeRemaining}, {w_.lblTimeR, l.lblTimeR}, {w_.lnkOpenDestination, l.lnkOpenDestination},
  };
  for (const auto& [widget, box] : onStatus) Place(widget, box);
}

void MainWindowRenderer::Run(const RunLooks& run) {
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
  const int max = std::max(0, BarUnits(progress.barMax));
  if (bar->minimum() != 0 || bar->maximum() != max) bar->setRange(0, max);
  if (bar->value() != BarUnits(progress.barValue)) bar->setValue(BarUnits(progress.barValue));
  SetText(w_.lblPercent, progress.percent);
  SetText(w_.lblTimeE, progress.elapsed);
  SetText(w_.lblTimeR, progress.remaining);
  SetText(w_.txtTime, progress.lastTime);
}

void MainWindowRenderer::Queue(const QueueLooks& queue) {
  SourceList* list = w_.lstSource;
  QSignalBlocker block(list);
  const int count = static_cast<int>(queue.rows.size());
  if (list->count() != count) {
    list->clear();
    for (const QueueRow& row : queue.rows) list->addItem(RowText(row));
    shownRows_ = queue.rows;
  }
  // Rows keep their items (and assistive tools their objects) as texts
  // change; only the rows that differ from what the list shows are written.
  for (int i = 0; i < count; ++i) {
    Row(queue, static_cast<std::size_t>(i));
    // The user selects on the list itself: its items are what to compare with.
    QListWidgetItem* item = list->item(i);
    if (item->isSelected() != queue.rows[i].selected) item->setSelected(queue.rows[i].selected);
  }
  if (list->currentRow() != queue.current) list->setCurrentRow(queue.current, QItemSelectionModel::NoUpdate);
}

void MainWindowRenderer::Row(const QueueLooks& queue, std::size_t index) {
  if (index >= queue.rows.size() || index >= shownRows_.size()) return;
  const QueueRow& row = queue.rows[index];
  QueueRow& shown = shownRows_[index];
  if (row.path == shown.path && row.status == shown.status) return;
  QSignalBlocker block(w_.lstSource);
  w_.lstSource->item(static_cast<int>(index))->setText(RowText(row));
  shown.path = row.path;
  shown.status = row.status;
}

void MainWindowRenderer::Destination(const MainWindowState& state) {
  if (w_.txtDestination->text() != Q(state.destination)) {
    QSignalBlocker block(w_.txtDestination);
    w_.txtDestination->setText(Q(state.destination));
  }
  SetChecked(w_.chkSubtitles, state.subtitles);
}

void MainWindowRenderer::Options(const OptionsLooks& options) {
  SetChecked(w_.chkOverwrite, options.overwrite);
  SetChecked(w_.chkShowVuzuDevod, options.showHowTo);
  SetChecked(w_.chkParallel, options.parallel);
  SetIndex(w_.comboLanguage, options.language);
  SetIndex(w_.comboProfile, options.profile);
}

void MainWindowRenderer::Page(int page) {
  if (w_.tabMain->Bar()->currentIndex() == page) return;
  QSignalBlocker block(w_.tabMain->Bar());
  w_.tabMain->SelectPage(page);
}

void MainWindowRenderer::VersionPanel(const VersionPanelLooks& panel) {
  SetShown(w_.frameCheckVersion, panel.shown);
  SetText(w_.lblCheckVersion, panel.message);
  SetTextColour(w_.lblCheckVersion, ToneColour(panel.tone, w_.lblCheckVersion));
  SetShown(w_.cmdGetNewVersion, panel.offerDownload);
  SetRunning(w_.timerCheckVersion, panel.waiting);
}

void MainWindowRenderer::CentreVersionMessage(const MainWindowLayout& layout) {
  const TwipBox& box = layout.lblCheckVersion;
  QLabel* label = w_.lblCheckVersion;
  const QRect rect = ToQRect(scale_.Rect(box.left, box.top, box.width, box.height));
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
    SetAccessibleName(w_.lstSource, LabelText(t.addSources));
    SetAccessibleName(w_.txtDestination, LabelText(t.chooseDestination));
    SetAccessibleName(w_.lblSubtitlesTip, ValueName(LabelText(t.subtitles), w_.lblSubtitlesTip->text().toStdString()));
    SetAccessibleName(w_.txtTime, LabelText(t.timeElapsed));
    SetAccessibleName(w_.pBar, convertPage);
    SetAccessibleName(w_.comboLanguage, LabelText(t.language));
    SetAccessibleName(w_.comboProfile, LabelText(t.profile));
    SetAccessibleName(w_.txtAbout, Q(t.pages[kAboutPage]));
    SetAccessibleName(w_.lblContact, Q(t.contact).trimmed());
  }
  if (texts || parts.Has(WindowPart::Run))
    SetAccessibleName(w_.lblStatus, s.run.status.empty() ? convertPage : Q(s.run.status).trimmed());
  if (texts || parts.Has(WindowPart::Progress)) {
    SetAccessibleName(w_.lblPercent, ValueName(convertPage, s.progress.percent));
    SetAccessibleName(w_.lblTimeE, ValueName(Q(t.timeElapsed).trimmed(), s.progress.elapsed));
    SetAccessibleName(w_.lblTimeR, ValueName(Q(t.timeRemaining).trimmed(), s.progress.remaining));
  }
  if (texts || parts.Has(WindowPart::VersionPanel))
    SetAccessibleName(w_.frameCheckVersion, Q(s.versionPanel.message).trimmed());
}

}  // namespace vantreo
