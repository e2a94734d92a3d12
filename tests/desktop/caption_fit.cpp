// Measures captions against their boxes as the program draws them: the same
// kind of widget, the control's own font from the window's looks, the same
// style, at the font DPI of the desktop it runs on (the test runs it beside
// the program, with the same environment).
//
// Reads lines "NAME<TAB>TEXT<TAB>BOX" on standard input, where NAME is a
// control's object name, TEXT a caption it shows (a tab's or an item's for
// tabMain and comboLanguage) with "\n" for a line break, and BOX either
// "X Y WIDTH HEIGHT" in pixels as the control lies on the screen or "-" for
// the control's box in the looks at this DPI (for controls out of sight).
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
#include <string>

#include "platform/geometry.h"
#include "platform/widget_sync.h"
#include "ui/cancel_question/cancel_question_model.h"
#include "ui/main_window/main_window_model.h"

namespace vantreo {
namespace {

// The cancel question's message is the one caption that wraps.
constexpr const char* kWrappingLabel = "lblMsg";

struct Room {
  QSize room;   // where the style lets the text go
  QSize needs;  // what the text takes
};

const Control* FindControl(const MainWindowModel& window, const CancelQuestionModel& question, const std::string& name) {
  if (const Control* control = window.Find(name)) return control;
  for (const Control* control : {&question.lblMsg, &question.cmdYes, &question.cmdNo})
    if (control->name == name) return control;
  return nullptr;
}

QSize TextSize(const QFontMetrics& metrics, const QString& text) { return metrics.size(Qt::TextShowMnemonic, text); }

Room Measure(const Control& control, const QString& text, const QRect& box) {
  const QRect rect(QPoint(0, 0), box.size());
  switch (control.kind) {
    case ControlKind::CommandButton: {
      QPushButton button(text);
      button.setFont(ToQFont(control.font, button.font()));
      button.resize(box.size());
      QStyleOptionButton option;
      option.initFrom(&button);
      option.text = text;
      option.rect = rect;
      const QRect contents = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
      return {contents.size(), TextSize(button.fontMetrics(), text)};
    }
    case ControlKind::CheckBox: {
      QCheckBox box(text);
      box.setFont(ToQFont(control.font, box.font()));
      QStyleOptionButton option;
      option.initFrom(&box);
      option.text = text;
      option.rect = rect;
      const QRect contents = box.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &box);
      return {contents.size(), TextSize(box.fontMetrics(), text)};
    }
    case ControlKind::Frame: {
      // A group box's title runs from its left margin; it must end as far
      // from the right edge.
      QGroupBox group(text);
      group.setFont(ToQFont(control.font, group.font()));
      group.resize(box.size());
      QStyleOptionGroupBox option;
      option.initFrom(&group);
      option.text = text;
      option.rect = rect;
      option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
      const QRect label = group.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &group);
      const QSize needs = TextSize(group.fontMetrics(), text);
      return {QSize(rect.width() - 2 * label.left(), std::max(label.height(), needs.height())), needs};
    }
    case ControlKind::ComboBox: {
      QComboBox combo;
      combo.setFont(ToQFont(control.font, combo.font()));
      combo.addItem(text);
      combo.resize(box.size());
      QStyleOptionComboBox option;
      option.initFrom(&combo);
      option.currentText = text;
      option.rect = rect;
      option.subControls = QStyle::SC_All;
      const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
      return {field.size(), TextSize(combo.fontMetrics(), text)};
    }
    case ControlKind::TabControl: {
      QTabBar bar;
      bar.setFont(ToQFont(control.font, bar.font()));
      bar.addTab(text);
      QStyleOptionTab option;
      option.initFrom(&bar);
      option.text = text;
      option.rect = rect;
      option.shape = QTabBar::RoundedNorth;
      const QRect label = bar.style()->subElementRect(QStyle::SE_TabBarTabText, &option, &bar);
      return {label.size(), TextSize(bar.fontMetrics(), text)};
    }
    default: {
      QLabel label;
      label.setFont(ToQFont(control.font, label.font()));
      const QFontMetrics metrics = label.fontMetrics();
      if (control.name == kWrappingLabel) {
        const QRect wrapped = metrics.boundingRect(QRect(0, 0, rect.width(), INT_MAX), Qt::TextWordWrap, text);
        return {rect.size(), wrapped.size()};
      }
      return {rect.size(), TextSize(metrics, text)};
    }
  }
}

QString Size(const QSize& size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

int Run() {
  const TwipScale scale(FontDpi());
  const MainWindowModel window;
  const CancelQuestionModel question;
  std::string line;
  while (std::getline(std::cin, line)) {
    const QStringList fields = QString::fromStdString(line).split(u'\t');
    const Control* control = fields.size() == 3 ? FindControl(window, question, fields[0].toStdString()) : nullptr;
    if (!control) {
      std::cout << "error: cannot read " << line << std::endl;
      continue;
    }
    QRect box = ToQRect(scale.Rect(control->left, control->top, control->width, control->height));
    const QStringList numbers = fields[2].split(u' ');
    if (numbers.size() == 4) box = QRect(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt());
    QString text = fields[1];
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    const Room room = Measure(*control, text, box);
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
