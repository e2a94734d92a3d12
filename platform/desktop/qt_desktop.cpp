/*
 * Carries out the window logic's requests with Qt's dialogs and turns their results into plain
 * types. Each question first has the main window render its changes, then blocks in a modal dialog
 * until the user answers. All but OpenUrl and Notify go through window_, so Attach must have been
 * called before them.
 */
#include "platform/desktop/qt_desktop.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include "platform/desktop/desktop_notification.h"
#include "platform/widgets/main_window.h"

namespace vantreo {

namespace {

// The application's message box: no icon, titled "Vantreo".
int ShowMessageBox(QWidget* parent, const std::string& text, QMessageBox::StandardButtons buttons,
                   const std::string& details = {}) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Vantreo"), QString::fromStdString(text), buttons, parent);
  box.setObjectName(QStringLiteral("vantreoMessageBox"));
  // Detailed text brings a button that unfolds it, so the box gets none when there is nothing to
  // show.
  if (!details.empty()) box.setDetailedText(QString::fromStdString(details));
  return box.exec();
}

}  // namespace

MessageAnswer QtDesktop::MessageBox(const std::string& text, MessageButtons buttons) {
  return MessageBoxWithDetails(text, {}, buttons);
}

MessageAnswer QtDesktop::MessageBoxWithDetails(const std::string& text, const std::string& details,
                                               MessageButtons buttons) {
  window_->RenderChanges();
  // A hidden window is no use as a parent; the box then stands as a window of its own.
  QWidget* parent = window_->isVisible() ? window_ : nullptr;
  const bool yesNo = buttons == MessageButtons::YesNo;
  const int answer =
      ShowMessageBox(parent, text, yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, details);
  if (!yesNo) return MessageAnswer::Ok;
  // Whatever is not Yes counts as No, so dismissing the box never confirms.
  return answer == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

bool QtDesktop::OpenUrl(const std::string& url) { return QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); }

// close() sends the window a close event first, so its handler can still refuse.
void QtDesktop::CloseMainWindow() { window_->close(); }

void QtDesktop::ShowCancelDialog() { window_->ShowCancelDialog(); }

void QtDesktop::CloseCancelDialog() { window_->CloseCancelDialog(); }

ReplaceAnswer QtDesktop::AskReplace(const std::string& text, bool offerForAll) {
  window_->RenderChanges();
  // These button labels come from the program's own texts, so they do not depend on Qt's
  // translation being installed.
  const TextLookup& texts = window_->controller().texts();
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Vantreo"), QString::fromStdString(text), QMessageBox::NoButton,
                  window_->isVisible() ? window_ : nullptr);
  box.setObjectName(QStringLiteral("vantreoReplaceQuestion"));
  QPushButton* replace = box.addButton(QString::fromStdString(texts.GetText("cmdReplace")), QMessageBox::AcceptRole);
  QPushButton* keep = box.addButton(QString::fromStdString(texts.GetText("cmdKeep")), QMessageBox::RejectRole);
  replace->setObjectName(QStringLiteral("cmdReplace"));
  keep->setObjectName(QStringLiteral("cmdKeep"));
  // Escape, or closing the box, keeps the file: nothing is lost by it.
  box.setEscapeButton(keep);
  // Enter pressed out of habit keeps the file as well.
  box.setDefaultButton(keep);
  if (offerForAll) {
    auto* forAll = new QCheckBox(QString::fromStdString(texts.GetText("chkForAll")));
    forAll->setObjectName(QStringLiteral("chkForAll"));
    // The box takes ownership of the check box, so nothing here deletes it.
    box.setCheckBox(forAll);
  }
  box.exec();
  ReplaceAnswer answer;
  // For buttons added by hand, exec's result does not name the button, so the clicked pointer
  // decides.
  answer.replace = box.clickedButton() == replace;
  // Without the offer there is no check box and forAll stays false; with it, a tick counts for
  // keeping as much as for replacing.
  answer.forAll = box.checkBox() && box.checkBox()->isChecked();
  return answer;
}

std::vector<std::string> QtDesktop::AskSourceFiles(const std::string& initialFolder,
                                                   const std::vector<FileFilter>& filters) {
  window_->RenderChanges();
  QStringList nameFilters;
  for (const FileFilter& filter : filters) {
    QStringList patterns;
    for (const std::string& pattern : filter.patterns) patterns << QString::fromStdString(pattern);
    // Qt's filter syntax: the name "Video" with the patterns *.avi and *.mkv becomes "Video (*.avi
    // *.mkv)", and double semicolons separate the filters.
    nameFilters << QString::fromStdString(filter.name) + QStringLiteral(" (") + patterns.join(u' ') + u')';
  }
  std::vector<std::string> paths;
  // A cancelled dialog gives an empty list, so the caller gets an empty vector.
  for (const QString& file : QFileDialog::getOpenFileNames(window_, QString(), QString::fromStdString(initialFolder),
                                                           nameFilters.join(QStringLiteral(";;"))))
    paths.push_back(file.toStdString());
  return paths;
}

std::optional<std::string> QtDesktop::AskFolder(const std::string& initialFolder) {
  window_->RenderChanges();
  const QString folder = QFileDialog::getExistingDirectory(window_, QString(), QString::fromStdString(initialFolder));
  // Qt reports a cancelled dialog as an empty string; nullopt keeps that apart from a chosen
  // folder.
  if (folder.isEmpty()) return std::nullopt;
  return folder.toStdString();
}

bool QtDesktop::WindowActive() { return window_->isActiveWindow(); }

void QtDesktop::Notify(const std::string& summary, const std::string& body) {
  SendDesktopNotification(QString::fromStdString(summary), QString::fromStdString(body));
}

}  // namespace vantreo
