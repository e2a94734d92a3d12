/*
 * Brings Qt widgets in line with their models by comparing each property and writing only the
 * differences. SyncCommon handles what controls share, while SyncContent picks the kind-specific
 * part and leaves lists, combo boxes and progress bars to helpers of their own. Names for
 * assistive tools take a separate path: AccessibleNames derives them from captions, and
 * SyncAccessibleName puts one on a widget and its parts.
 */
#include "platform/widget_sync.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>

#include "platform/geometry.h"

namespace vantreo {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The progress bar holds reals; QProgressBar holds integers, so values are kept
// in hundredths.
int BarUnits(float value) { return static_cast<int>(std::lround(static_cast<double>(value) * 100.0)); }

// An entry as the list shows it: its name, led by its status when it has
// one. Long names scroll sideways, so the status goes first, where it stays in
// sight; being part of the row's text, assistive tools read it with the name.
QString EntryText(const ListBox& model, int index) {
  const QString name = Q(model.entries[index]);
  if (index >= static_cast<int>(model.statuses.size()) || model.statuses[index].empty()) return name;
  // Status "Done" and name "a.avi" give "Done — a.avi".
  return Q(model.statuses[index]) + QStringLiteral(" \u2014 ") + name;
}

// Works in a fixed order: row count, texts, selection, current row. A changed count rebuilds all
// rows, which loses the selection, so that is written afterwards. The model needs a selected flag
// for each entry.
void SyncListBox(const ListBox& model, QListWidget* list) {
  QSignalBlocker block(list);
  if (list->count() != model.Count()) {
    list->clear();
    for (int i = 0; i < model.Count(); ++i) list->addItem(EntryText(model, i));
  }
  // Rows keep their items (and assistive tools their objects) as texts change.
  for (int i = 0; i < model.Count(); ++i)
    if (const QString text = EntryText(model, i); list->item(i)->text() != text) list->item(i)->setText(text);
  for (int i = 0; i < model.Count(); ++i)
    if (list->item(i)->isSelected() != model.selected[i]) list->item(i)->setSelected(model.selected[i]);
  // NoUpdate moves the current row without touching the selection just written.
  if (list->currentRow() != model.listIndex)
    list->setCurrentRow(model.listIndex, QItemSelectionModel::NoUpdate);
}

// One differing item, or a different count, rebuilds the whole list; otherwise the items stay
// untouched.
void SyncComboBox(const ComboBox& model, QComboBox* combo) {
  QSignalBlocker block(combo);
  bool same = combo->count() == static_cast<int>(model.items.size());
  for (int i = 0; same && i < combo->count(); ++i) same = combo->itemText(i) == Q(model.items[i]);
  if (!same) {
    combo->clear();
    for (const std::string& item : model.items) combo->addItem(Q(item));
  }
  // Comes last because filling an empty combo box can make its first item current. An index of -1
  // leaves nothing chosen.
  if (combo->currentIndex() != model.listIndex) combo->setCurrentIndex(model.listIndex);
}

// The range is set before the value, since QProgressBar ignores a value outside its range. A
// maximum below the minimum is raised to it. With 0 to 12.5 and a value of 3.2, the bar gets 0 to
// 1250 and 320.
void SyncProgressBar(const ProgressBar& model, QProgressBar* bar) {
  QSignalBlocker block(bar);
  if (bar->minimum() != BarUnits(model.min) || bar->maximum() != BarUnits(model.max))
    bar->setRange(BarUnits(model.min), std::max(BarUnits(model.min), BarUnits(model.max)));
  if (bar->value() != BarUnits(model.value)) bar->setValue(BarUnits(model.value));
}

// A caption as the name of the control it leads to, without the dots or the
// colon that lead on ("Destination folder...", "Langue :").
QString LabelText(const std::string& caption) {
  QString text = Q(caption).trimmed();
  while (text.endsWith(u'.') || text.endsWith(u':') || text.endsWith(QChar(0x2026))) text.chop(1);
  // Takes off the space that stood before the mark: "Langue :" becomes "Langue " in the loop and
  // "Langue" here.
  return text.trimmed();
}

// A label that shows a value, named by the label before it: "Time elapsed: 00:01:05".
QString ValueName(const QString& label, const std::string& value) { return label + u' ' + Q(value).trimmed(); }

// Setting a name notifies assistive tools, so an unchanged one is not written again.
void NameWidget(QWidget* widget, const QString& name) {
  if (widget->accessibleName() != name) widget->setAccessibleName(name);
}

}  // namespace

// The pointers lead into f, so the result must not outlive it. The names are copies of the
// captions at the time of the call and have to be built again when captions change, as the elapsed
// and remaining times do.
std::vector<std::pair<const Control*, QString>> AccessibleNames(const MainWindowModel& f) {
  // A page with no caption yet gives an empty name instead of reading past the end.
  const auto tab = [&f](int page) {
    return page < static_cast<int>(f.tabMain.tabCaptions.size()) ? Q(f.tabMain.tabCaptions[page]) : QString();
  };
  const QString convertTab = tab(MainWindowModel::kConvertTab);
  // An empty status line would leave its label nameless, so the tab's caption stands in.
  const QString status = f.lblStatus.caption.empty() ? convertTab : Q(f.lblStatus.caption).trimmed();
  return {
      {&f.lstSource, LabelText(f.cmdSourceFile.caption)},
      {&f.txtDestination, LabelText(f.cmdDestination.caption)},
      {&f.lblSubtitlesTip, ValueName(LabelText(f.chkSubtitles.caption), f.lblSubtitlesTip.caption)},
      {&f.txtTime, LabelText(f.lblTimeElapsed.caption)},
      {&f.lblStatus, status},
      {&f.pBar, convertTab},
      {&f.lblPercent, ValueName(convertTab, f.lblPercent.caption)},
      {&f.lblTimeE, ValueName(Q(f.lblTimeElapsed.caption).trimmed(), f.lblTimeE.caption)},
      {&f.lblTimeR, ValueName(Q(f.lblTimeRemaining.caption).trimmed(), f.lblTimeR.caption)},
      {&f.comboLanguage, LabelText(f.lblLanguage.caption)},
      {&f.comboProfile, LabelText(f.lblProfile.caption)},
      {&f.txtAbout, tab(MainWindowModel::kAboutTab)},
      {&f.lblContact, Q(f.lblContact.caption).trimmed()},
      {&f.frameCheckVersion, Q(f.lblCheckVersion.caption).trimmed()},
  };
}

// findChildren descends through all levels, so a scroll area's viewport, its scroll bars and the
// containers around them get the same name. A combo box is no scroll area, so its list is named
// separately.
void SyncAccessibleName(QWidget* widget, const QString& name) {
  NameWidget(widget, name);
  if (qobject_cast<QAbstractScrollArea*>(widget))
    for (QWidget* part : widget->findChildren<QWidget*>()) NameWidget(part, name);
  if (auto* combo = qobject_cast<QComboBox*>(widget)) NameWidget(combo->view(), name);
}

// Attributes not set here, such as italic, stay as in base. Qt tries the families in order, the
// model's own first.
QFont ToQFont(const Font& font, const QFont& base) {
  QFont f(base);
  f.setFamilies({Q(font.family), QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
  f.setPointSizeF(font.points);
  f.setBold(font.bold);
  f.setUnderline(font.underline);
  return f;
}

// The palette flags win over the red, green and blue values, and buttonText wins over link when
// both are set.
QColor ToQColor(const Colour& colour, const QWidget* widget) {
  if (colour.buttonText) return QApplication::palette(widget).color(QPalette::ButtonText);
  if (colour.link) return QApplication::palette(widget).color(QPalette::Link);
  return QColor(colour.red, colour.green, colour.blue);
}

void SyncCommon(const Control& model, QWidget* widget, const TwipScale& scale, int offsetY) {
  // offsetY is in pixels, as it is subtracted after scaling: a top that scales to 120 with an
  // offset of 30 lands at 90.
  const QRect rect = ToQRect(scale.Rect(model.left, model.top, model.width, model.height)).translated(0, -offsetY);
  // A window's position and size are not written here, only those of controls inside one.
  if (model.kind != ControlKind::Window && widget->geometry() != rect) widget->setGeometry(rect);
  if (widget->isEnabled() != model.enabled) widget->setEnabled(model.enabled);
  // isHidden tells whether the widget itself was hidden. isVisible is also false while a parent is
  // hidden, so a control on a hidden tab page would look different on each pass.
  if (widget->isHidden() == model.visible) widget->setVisible(model.visible);
  // Built on the widget's current font, so once applied the two compare equal and later passes
  // write nothing.
  const QFont font = ToQFont(model.font, widget->font());
  if (widget->font() != font) widget->setFont(font);
  const QColor colour = ToQColor(model.foreColour, widget);
  // Changes one role of a copy, so the widget's other colours stay.
  QPalette palette = widget->palette();
  if (palette.color(QPalette::WindowText) != colour) {
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
  }
  const Qt::CursorShape cursor = model.pointer == MousePointer::PointingHand ? Qt::PointingHandCursor : Qt::ArrowCursor;
  if (widget->cursor().shape() != cursor) widget->setCursor(cursor);
}

// The widget casts are checked, and a widget of another class is left alone. The model casts are
// not: kind must match the model's real type.
void SyncContent(const Control& model, QWidget* widget) {
  const QString caption = Q(model.caption);
  switch (model.kind) {
    case ControlKind::Label:
      if (auto* label = qobject_cast<QLabel*>(widget); label && label->text() != caption)
        label->setText(caption);
      break;
    case ControlKind::CommandButton:
      if (auto* button = qobject_cast<QPushButton*>(widget); button && button->text() != caption) button->setText(caption);
      break;
    case ControlKind::CheckBox:
      if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        QSignalBlocker block(box);
        if (box->text() != caption) box->setText(caption);
        // Only 1 counts as checked; 0, 2 or another value clears the box.
        const bool checked = static_cast<const CheckBox&>(model).value == 1;
        if (box->isChecked() != checked) box->setChecked(checked);
      }
      break;
    case ControlKind::TextBox:
      // The comparison matters while the user types: setText moves the cursor to the end, so equal
      // text must not be written again.
      if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && edit->text() != caption) {
        QSignalBlocker block(edit);
        edit->setText(caption);
        // Paints at once rather than on return to the event loop, so the new text shows even
        // during long work.
        edit->repaint();
      }
      break;
    case ControlKind::RichTextBox:
      // Replacing the text also resets the cursor and the undo history, so it happens only on a
      // real difference.
      if (auto* text = qobject_cast<QTextEdit*>(widget); text && text->toPlainText() != caption) text->setPlainText(caption);
      break;
    case ControlKind::Frame:
      if (auto* group = qobject_cast<QGroupBox*>(widget); group && group->title() != caption) group->setTitle(caption);
      break;
    case ControlKind::ListBox:
      if (auto* list = qobject_cast<QListWidget*>(widget)) SyncListBox(static_cast<const ListBox&>(model), list);
      break;
    case ControlKind::ComboBox:
      if (auto* combo = qobject_cast<QComboBox*>(widget)) SyncComboBox(static_cast<const ComboBox&>(model), combo);
      break;
    case ControlKind::ProgressBar:
      if (auto* bar = qobject_cast<QProgressBar*>(widget)) SyncProgressBar(static_cast<const ProgressBar&>(model), bar);
      break;
    default:
      break;
  }
}

}  // namespace vantreo
