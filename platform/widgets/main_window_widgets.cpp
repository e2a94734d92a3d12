#include "platform/widgets/main_window_widgets.h"

#include "core/i18n/languages.h"
#include "platform/widgets/widget_looks.h"
#include "core/media/output_profile.h"
#include "ui/main_window/main_window_state.h"
#include "ui/run/progress_display.h"
#include "ui/version_check/version_panel.h"

namespace vantreo {
namespace {

template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setFont(ControlFont(widget->font()));
  return widget;
}

// A label's text keeps the desktop's colour of its own, not that of the frame
// it lies on: the status frame's title changes colour with the run.
QLabel* NewLabel(QWidget* parent, const char* name) {
  auto* label = Named(new QLabel(parent), name);
  label->setWordWrap(false);
  SetTextColour(label, ToneColour(Tone::Normal, label));
  return label;
}

// Enter presses the button that has the focus, as Space does.
QPushButton* NewButton(QWidget* parent, const char* name) {
  auto* button = Named(new QPushButton(parent), name);
  button->setAutoDefault(true);
  return button;
}

LinkLabel* NewLink(QWidget* parent, const char* name) {
  auto* link = Named(new LinkLabel(parent), name);
  LookLikeALink(link);
  return link;
}

QTimer* NewTimer(QObject* parent, const char* name, int milliseconds) {
  auto* timer = new QTimer(parent);
  timer->setObjectName(QString::fromLatin1(name));
  timer->setInterval(milliseconds);
  return timer;
}

}  // namespace

std::vector<QWidget*> MainWindowWidgets::LockedWhileConverting() const {
  // The queue and the Add button stay open: files added while a batch runs
  // join it.
  std::vector<QWidget*> locked = {txtDestination, cmdDestination, chkSubtitles, cmdConvert, comboLanguage, comboProfile};
  locked.insert(locked.end(), options.begin(), options.end());
  return locked;
}

MainWindowWidgets BuildMainWindowWidgets(QWidget* window, FileHandlers handlers, QAbstractItemModel* queue) {
  MainWindowWidgets w;
  w.tabMain = Named(new TabHost(window), "tabMain");
  w.frameCheckVersion = Named(new QFrame(window), "frameCheckVersion");
  w.frameCheckVersion->setAutoFillBackground(true);
  w.lblCheckVersion = NewLabel(w.frameCheckVersion, "lblCheckVersion");
  w.lblCheckVersion->setAlignment(Qt::AlignCenter);
  w.cmdGetNewVersion = NewButton(w.frameCheckVersion, "cmdGetNewVersion");
  w.cmdPutAwayVersion = NewButton(w.frameCheckVersion, "cmdPutAwayVersion");
  // Out of sight, and of the Tab order, until a newer version is found.
  w.frameCheckVersion->setVisible(false);
  w.timerCheckVersion = NewTimer(window, "timerCheckVersion", kVersionCheckTimeoutMilliseconds);

  QWidget* convert = w.tabMain->Page(kConvertPage);
  w.lstSource = Named(new SourceList(convert, std::move(handlers.sources)), "lstSource");
  w.lstSource->setModel(queue);
  w.lstSource->FitColumns();
  w.cmdSourceFile = NewButton(convert, "cmdSourceFile");
  w.cmdSourceFolder = NewButton(convert, "cmdSourceFolder");
  w.txtDestination = Named(new DestinationEdit(convert, std::move(handlers.destinationDropped)), "txtDestination");
  w.cmdDestination = NewButton(convert, "cmdDestination");
  w.lblSubtitlesTip = NewLink(convert, "lblSubtitlesTip");
  w.lblSubtitlesTip->setFont([&] {
    QFont font = w.lblSubtitlesTip->font();
    font.setBold(true);
    return font;
  }());
  w.lblSubtitlesTip->setText(QStringLiteral(" ?"));
  w.chkSubtitles = Named(new QCheckBox(convert), "chkSubtitles");
  // cmdCancel is created before cmdConvert so that cmdConvert lies on top of it.
  w.cmdCancel = NewButton(convert, "cmdCancel");
  w.cmdConvert = NewButton(convert, "cmdConvert");
  w.lblStatus = Named(new QGroupBox(convert), "lblStatus");
  w.lblStatus->setFont(ControlFont(w.lblStatus->font(), true, QStringLiteral("MS Sans Serif")));
  w.pBar = Named(new QProgressBar(convert), "pBar");
  w.pBar->setTextVisible(false);
  w.lblPercent = NewLabel(w.lblStatus, "lblPercent");
  w.lblTimeElapsed = NewLabel(w.lblStatus, "lblTimeElapsed");
  w.lblTimeE = NewLabel(w.lblStatus, "lblTimeE");
  w.lblTimeRemaining = NewLabel(w.lblStatus, "lblTimeRemaining");
  w.lblTimeR = NewLabel(w.lblStatus, "lblTimeR");
  w.Timer = NewTimer(window, "Timer", kElapsedTickMilliseconds);

  QWidget* options = w.tabMain->Page(kOptionsPage);
  w.lblLanguage = NewLabel(options, "lblLanguage");
  w.comboLanguage = Named(new QComboBox(options), "comboLanguage");
  // Each language by its own name, where whoever looks for it looks.
  for (std::string_view language : kSelectorLanguages) {
    const std::string_view shown = FindLanguage(language)->ownName;
    w.comboLanguage->addItem(QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size())));
  }
  for (const OptionRow& row : kOptionRows) w.options[OptionIndex(row.option)] = Named(new QCheckBox(options), row.captionKey);
  w.lblProfile = NewLabel(options, "lblProfile");
  // The profiles' names come with the texts, in the interface language.
  w.comboProfile = Named(new QComboBox(options), "comboProfile");
  for (std::size_t i = 0; i < OutputProfiles().size(); ++i) w.comboProfile->addItem(QString());
  w.lblProfileDescription = NewLabel(options, "lblProfileDescription");
  // A selector's name on the desktop is its value; its label names it.
  w.lblLanguage->setBuddy(w.comboLanguage);
  w.lblProfile->setBuddy(w.comboProfile);

  QWidget* about = w.tabMain->Page(kAboutPage);
  w.txtAbout = Named(new QTextEdit(about), "txtAbout");
  w.txtAbout->setReadOnly(true);
  w.lblContact = NewLink(about, "lblContact");
  w.cmdDonate = NewButton(about, "cmdDonate");

  // Last, so that it lies over the status frame's edge, where it sits.
  w.lnkOpenDestination = NewLink(w.lblStatus, "lnkOpenDestination");
  w.lnkOpenDestination->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  w.lnkOpenDestination->FillBehindText();
  w.lnkOpenDestination->setVisible(false);
  // Controls made on a window already on screen stay hidden until shown; the
  // tab control is shown once its pages hold theirs, which then show with it.
  w.tabMain->show();
  return w;
}

}  // namespace vantreo
