// Measures captions against their boxes as the program draws them: the
// program's own widgets, built as the windows build them, each measured as
// the kind of widget it is, in its own font and the same style, at the font
// DPI of the desktop it runs on (the test runs it beside the program, with the
// same environment).
//
// Reads lines "NAME<TAB>TEXT<TAB>BOX" on standard input, where NAME is a
// control's object name, TEXT a caption it shows (a tab's or an item's for
// tabMain and comboLanguage) with "\n" for a line break, and BOX either
// "X Y WIDTH HEIGHT" in pixels as the control lies on the screen or "-" for
// the control's box in the layout at this DPI (for controls out of sight).
// Writes one line a request: "fits" or "clipped", the room the text has and
// the room it needs ("room 120x17 needs 131x15").

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyleOption>
#include <QTabBar>
#include <climits>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include "platform/cancel_dialog.h"
#include "platform/geometry.h"
#include "platform/main_window_widgets.h"
#include "platform/qt_program.h"
#include "ui/cancel_question/cancel_question_state.h"
#include "ui/main_window/main_window_layout.h"
#include "ui/options/option_table.h"

namespace vantreo {
namespace {

struct Room {
  QSize room;   // where the style lets the text go
  QSize needs;  // what the text takes
};

// The main window's controls by name, with their boxes in the layout of an
// empty queue. cmdCancel lies in cmdConvert's box; the Options page's check
// boxes are found by their table.
constexpr std::pair<const char*, TwipBox MainWindowLayout::*> kMainWindowBoxes[] = {
    {"tabMain", &MainWindowLayout::tabMain},
    {"frameCheckVersion", &MainWindowLayout::frameCheckVersion},
    {"lblCheckVersion", &MainWindowLayout::lblCheckVersion},
    {"cmdGetNewVersion", &MainWindowLayout::cmdGetNewVersion},
    {"cmdPutAwayVersion", &MainWindowLayout::cmdPutAwayVersion},
    {"lstSource", &MainWindowLayout::lstSource},
    {"cmdSourceFile", &MainWindowLayout::cmdSourceFile},
    {"txtDestination", &MainWindowLayout::txtDestination},
    {"cmdDestination", &MainWindowLayout::cmdDestination},
    {"lblSubtitlesTip", &MainWindowLayout::lblSubtitlesTip},
    {"chkSubtitles", &MainWindowLayout::chkSubtitles},
    {"cmdCancel", &MainWindowLayout::cmdConvert},
    {"cmdConvert", &MainWindowLayout::cmdConvert},
    {"lblStatus", &MainWindowLayout::lblStatus},
    {"pBar", &MainWindowLayout::pBar},
    {"lblPercent", &MainWindowLayout::lblPercent},
    {"lblTimeElapsed", &MainWindowLayout::lblTimeElapsed},
    {"lblTimeE", &MainWindowLayout::lblTimeE},
    {"lblTimeRemaining", &MainWindowLayout::lblTimeRemaining},
    {"lblTimeR", &MainWindowLayout::lblTimeR},
    {"lnkOpenDestination", &MainWindowLayout::lnkOpenDestination},
    {"lblLanguage", &MainWindowLayout::lblLanguage},
    {"comboLanguage", &MainWindowLayout::comboLanguage},
    {"lblProfile", &MainWindowLayout::lblProfile},
    {"comboProfile", &MainWindowLayout::comboProfile},
    {"lblProfileDescription", &MainWindowLayout::lblProfileDescription},
    {"txtAbout", &MainWindowLayout::txtAbout},
    {"lblContact", &MainWindowLayout::lblContact},
    {"cmdDonate", &MainWindowLayout::cmdDonate},
};

constexpr std::pair<const char*, TwipBox> kCancelQuestionBoxes[] = {
    {"lblMsg", CancelQuestionLayout::kMessage},
    {"cmdYes", CancelQuestionLayout::kYes},
    {"cmdNo", CancelQuestionLayout::kNo},
};

// A control of either window with its box in twips.
struct Control {
  QWidget* widget = nullptr;
  TwipBox box;
};

// The real widgets of both windows, never shown: the main window's built on
// a window of their own, and the cancel question itself.
class Windows {
 public:
  Windows() : dialog_(program_.controller(), program_.window()) {
    BuildMainWindowWidgets(&mainWindow_, FileHandlers{SourceList::Handlers{
                                                          [](const std::vector<std::string>&) {},
                                                          [](int, int) {},
                                                          [](double) {},
                                                          [](int, double) {},
                                                      },
                                                      [](const std::vector<std::string>&) {}},
                           nullptr);
  }

  std::optional<Control> Find(const std::string& name) const {
    const QString objectName = QString::fromStdString(name);
    const MainWindowLayout layout = FitWindowToQueue(0);
    for (const auto& [boxName, box] : kMainWindowBoxes)
      if (name == boxName)
        if (auto* widget = mainWindow_.findChild<QWidget*>(objectName)) return Control{widget, layout.*box};
    for (const OptionRow& row : kOptionRows)
      if (name == row.captionKey)
        if (auto* widget = mainWindow_.findChild<QWidget*>(objectName))
          return Control{widget, layout.options[OptionIndex(row.option)]};
    for (const auto& [boxName, box] : kCancelQuestionBoxes)
      if (name == boxName)
        if (auto* widget = dialog_.findChild<QWidget*>(objectName)) return Control{widget, box};
    return std::nullopt;
  }

 private:
  QWidget mainWindow_;
  QtProgram program_;
  CancelDialog dialog_;
};

QSize TextSize(const QFontMetrics& metrics, const QString& text) { return metrics.size(Qt::TextShowMnemonic, text); }

Room Measure(QWidget* widget, const QString& text, const QRect& box) {
  const QRect rect(QPoint(0, 0), box.size());
  if (auto* button = qobject_cast<QPushButton*>(widget)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    option.rect = rect;
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return {contents.size(), TextSize(button->fontMetrics(), text)};
  }
  if (auto* check = qobject_cast<QCheckBox*>(widget)) {
    QStyleOptionButton option;
    option.initFrom(check);
    option.text = text;
    option.rect = rect;
    const QRect contents = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
    return {contents.size(), TextSize(check->fontMetrics(), text)};
  }
  if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    // A group box's title runs from its left margin; it must end as far
    // from the right edge.
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = text;
    option.rect = rect;
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    const QSize needs = TextSize(group->fontMetrics(), text);
    return {QSize(rect.width() - 2 * label.left(), std::max(label.height(), needs.height())), needs};
  }
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.currentText = text;
    option.rect = rect;
    option.subControls = QStyle::SC_All;
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    return {field.size(), TextSize(combo->fontMetrics(), text)};
  }
  if (auto* tabs = qobject_cast<TabHost*>(widget)) {
    QTabBar* bar = tabs->Bar();
    QStyleOptionTab option;
    option.initFrom(bar);
    option.text = text;
    option.rect = rect;
    option.shape = QTabBar::RoundedNorth;
    const QRect label = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
    return {label.size(), TextSize(bar->fontMetrics(), text)};
  }
  // Labels, and whatever else shows a line of text in its own font.
  const QFontMetrics metrics = widget->fontMetrics();
  if (auto* label = qobject_cast<QLabel*>(widget); label && label->wordWrap()) {
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, rect.width(), INT_MAX), Qt::TextWordWrap, text);
    return {rect.size(), wrapped.size()};
  }
  return {rect.size(), TextSize(metrics, text)};
}

QString Size(const QSize& size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

int Run() {
  const TwipScale scale(FontDpi());
  const Windows windows;
  std::string line;
  while (std::getline(std::cin, line)) {
    const QStringList fields = QString::fromStdString(line).split(u'\t');
    const std::optional<Control> control =
        fields.size() == 3 ? windows.Find(fields[0].toStdString()) : std::nullopt;
    if (!control) {
      std::cout << "error: cannot read " << line << std::endl;
      continue;
    }
    const TwipBox& twips = control->box;
    QRect box = ToQRect(scale.Rect(twips.left, twips.top, twips.width, twips.height));
    const QStringList numbers = fields[2].split(u' ');
    if (numbers.size() == 4) box = QRect(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt());
    QString text = fields[1];
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    const Room room = Measure(control->widget, text, box);
    const bool fits = room.needs.width() <= room.room.width() && room.needs.height() <= room.room.height();
    std::cout << (fits ? "fits" : "clipped") << " room " << Size(room.room).toStdString() << " needs "
              << Size(room.needs).toStdString() << std::endl;
  }
  return 0;
}

}  // namespace
}  // namespace vantreo

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return vantreo::Run();
}
