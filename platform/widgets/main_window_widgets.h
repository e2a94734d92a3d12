#pragma once
// The main window's widgets, each named as its control (the object names that
// assistive tools, tests and the caption checks find them by), built once in
// the order that gives their stacking and the Tab order.

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <array>
#include <vector>

#include "platform/widgets/destination_edit.h"
#include "platform/widgets/link_label.h"
#include "platform/widgets/source_list.h"
#include "platform/widgets/tab_host.h"
#include "ui/options/option_table.h"

namespace vantreo {

struct MainWindowWidgets {
  TabHost* tabMain = nullptr;
  // The version panel over the tab control.
  QFrame* frameCheckVersion = nullptr;
  QLabel* lblCheckVersion = nullptr;
  QPushButton* cmdGetNewVersion = nullptr;
  QPushButton* cmdPutAwayVersion = nullptr;
  QTimer* timerCheckVersion = nullptr;

  // The Convert page.
  SourceList* lstSource = nullptr;
  QPushButton* cmdSourceFile = nullptr;
  QPushButton* cmdSourceFolder = nullptr;
  DestinationEdit* txtDestination = nullptr;
  QPushButton* cmdDestination = nullptr;
  LinkLabel* lblSubtitlesTip = nullptr;
  QCheckBox* chkSubtitles = nullptr;
  QPushButton* cmdCancel = nullptr;  // under cmdConvert, in sight only while a batch runs
  QPushButton* cmdConvert = nullptr;
  QGroupBox* lblStatus = nullptr;
  QProgressBar* pBar = nullptr;
  QLabel* lblPercent = nullptr;
  QLabel* lblTimeElapsed = nullptr;
  QLabel* lblTimeE = nullptr;
  QLabel* lblTimeRemaining = nullptr;
  QLabel* lblTimeR = nullptr;
  QTimer* Timer = nullptr;           // the elapsed time's one-second ticker
  LinkLabel* lnkOpenDestination = nullptr;

  // The Options page.
  QLabel* lblLanguage = nullptr;
  QComboBox* comboLanguage = nullptr;
  // The check boxes, by WindowOption, each named by its caption's key.
  std::array<QCheckBox*, kOptionCount> options{};
  QLabel* lblProfile = nullptr;
  QComboBox* comboProfile = nullptr;
  QLabel* lblProfileDescription = nullptr;

  // The About page.
  QTextEdit* txtAbout = nullptr;
  LinkLabel* lblContact = nullptr;
  QPushButton* cmdDonate = nullptr;

  QCheckBox* Option(WindowOption option) const { return options[OptionIndex(option)]; }

  // What a running batch locks: the destination, Convert and the options.
  std::vector<QWidget*> LockedWhileConverting() const;
};

// What the widgets that take files hand on.
struct FileHandlers {
  SourceList::Handlers sources;
  FilesDropped destinationDropped;
};

// Builds the widgets on the window, with their fixed looks: fonts, links,
// the language selector's entries, the queue's table over its model. Their
// places, texts and values come from the window's state when it is rendered.
MainWindowWidgets BuildMainWindowWidgets(QWidget* window, FileHandlers handlers, QAbstractItemModel* queue);

}  // namespace vantreo
