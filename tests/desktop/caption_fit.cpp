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
// The queue's table has three more names, each with the box of a section or
// a cell as shown: "lstSource.header" for a column's header,
// "lstSource.cell" for a cell that must show its text whole (a file's name)
// and "lstSource.folder" for a folder, which the table elides in its middle:
// it is readable when what it shows keeps the folder's own name whole.
// Writes one line a request: "fits" or "clipped", the room the text has and
// the room it needs ("room 120x17 needs 131x15").

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyleOption>
#include <QTabBar>
#include <climits>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include "platform/widgets/cancel_dialog.h"
#include "platform/widgets/geometry.h"
#include "platform/widgets/main_window_widgets.h"
#include "platform/qt_program.h"
#include "platform/widgets/queue_table_model.h"
#include "ui/cancel_question/cancel_question_state.h"
#include "ui/main_window/main_window_layout.h"
#include "ui/options/option_table.h"

namespace vantreo {
namespace {

struct Room {
  Room(QSize roomGiven, QSize needed, std::optional<bool> showsAsItMust = std::nullopt)
      : room(roomGiven), needs(needed), shows(showsAsItMust) {}
  QSize room;   // where the style lets the text go
  QSize needs;  // what the text takes
  // Whether the text shows as it must; unset, when it has the room it needs.
  std::optional<bool> shows;
  bool Fits() const {
    return shows.value_or(needs.width() <= room.width() && needs.height() <= room.height());
  }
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
    {"cmdSourceFolder", &MainWindowLayout::cmdSourceFolder},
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

// What a request measures in the queue's table.
enum class TablePart { None, Header, Cell, Folder };

constexpr std::pair<const char*, TablePart> kTableParts[] = {
    {"lstSource.header", TablePart::Header},
    {"lstSource.cell", TablePart::Cell},
    {"lstSource.folder", TablePart::Folder},
};

// A control of either window with its box in twips.
struct Control {
  QWidget* widget = nullptr;
  TwipBox box;
  TablePart part = TablePart::None;
};

// The real widgets of both windows, never shown: the main window's built on
// a window of their own, and the cancel question itself.
class Windows {
 public:
  Windows() : dialog_(program_.controller(), program_.window()), queue_(program_.controller(), &mainWindow_) {
    BuildMainWindowWidgets(&mainWindow_, FileHandlers{SourceList::Handlers{
                                                          [](const std::vector<std::string>&) {},
                                                          [](int, int) {},
                                                          [](double) {},
                                                          [](int, double) {},
                                                      },
                                                      [](const std::vector<std::string>&) {}},
                           &queue_);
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
    for (const auto& [partName, part] : kTableParts)
      if (name == partName)
        if (auto* table = mainWindow_.findChild<SourceList*>(QStringLiteral("lstSource")))
          return Control{table, layout.lstSource, part};
    return std::nullopt;
  }

 private:
  QtProgram program_;
  QWidget mainWindow_;
  CancelDialog dialog_;
  QueueTableModel queue_;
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

// A header section, or a cell of the table, as the table's style draws it.
Room MeasureTable(SourceList* table, TablePart part, const QString& text, const QRect& box) {
  const QRect rect(QPoint(0, 0), box.size());
  if (part == TablePart::Header) {
    QHeaderView* header = table->horizontalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.text = text;
    option.rect = rect;
    option.textAlignment = header->defaultAlignment();
    const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
    return {label.size(), TextSize(header->fontMetrics(), text)};
  }
  // A cell's text has the cell's width less the margin the style leaves on
  // either side of it, and is elided beyond that.
  QStyle* style = table->style();
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
  const QRect textBox = rect.adjusted(margin, 0, -margin, 0);
  const QFontMetrics metrics = table->fontMetrics();
  if (part == TablePart::Cell) return {textBox.size(), TextSize(metrics, text)};
  // A folder fits when what the elided text shows ends in the folder's own
  // name; it needs at least that name after the ellipsis.
  const QString shown = metrics.elidedText(text, table->textElideMode(), textBox.width());
  const QString own = text.section(u'/', -1);
  if (shown == text) return {textBox.size(), TextSize(metrics, text)};
  return {textBox.size(), TextSize(metrics, QChar(0x2026) + own), shown.endsWith(own)};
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
    const Room room = control->part == TablePart::None
                          ? Measure(control->widget, text, box)
                          : MeasureTable(static_cast<SourceList*>(control->widget), control->part, text, box);
    std::cout << (room.Fits() ? "fits" : "clipped") << " room " << Size(room.room).toStdString() << " needs "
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
