#include "platform/qt_desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>
#include <QUrl>

#include "platform/cancel_dialog.h"
#include "platform/main_window.h"

namespace vantreo {
namespace {

// A shell result above 32 means success.
constexpr int kOpenSucceeded = 42;
constexpr int kOpenFailed = 0;

}  // namespace

MessageAnswer QtDesktop::MessageBox(const std::string& text, MessageButtons buttons) {
  window_.Sync();
  QWidget* parent = window_.isVisible() ? &window_ : nullptr;
  const bool yesNo = buttons == MessageButtons::YesNo;
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Vantreo"), QString::fromStdString(text),
                  yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
  box.setObjectName(QStringLiteral("vantreoMessageBox"));
  const int answer = box.exec();
  if (!yesNo) return MessageAnswer::Ok;
  return answer == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

int QtDesktop::OpenUrl(const std::string& url, int /*showMode*/) {
  return QDesktopServices::openUrl(QUrl(QString::fromStdString(url))) ? kOpenSucceeded : kOpenFailed;
}

void QtDesktop::CloseMainWindow() { window_.close(); }

void QtDesktop::ShowCancelDialog() { window_.ShowCancelDialog(); }

void QtDesktop::CloseCancelDialog() { window_.CloseCancelDialog(); }

void QtDesktop::RepaintNow() {
  window_.Sync();
  // A window shown a moment ago may not be on screen yet; let the window system
  // map and expose it (no user input is taken) so the repaint really shows.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  window_.repaint();
  if (window_.cancelDialog()) window_.cancelDialog()->repaint();
}

void QtDesktop::Sleep(int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); }

std::string QtDesktop::AskSourceFiles() {
  window_.Sync();
  const QStringList files = QFileDialog::getOpenFileNames(&window_);
  if (files.isEmpty()) return {};
  if (files.size() == 1) return files.front().toStdString();
  // Several files: the folder, then each name preceded by a NUL character.
  std::string answer = QFileInfo(files.front()).absolutePath().toStdString();
  for (const QString& file : files) {
    answer += '\0';
    answer += QFileInfo(file).fileName().toStdString();
  }
  return answer;
}

std::optional<DestinationAnswer> QtDesktop::AskDestination(const std::string& initialFolder) {
  window_.Sync();
  const QString folder = QFileDialog::getExistingDirectory(&window_, QString(), QString::fromStdString(initialFolder));
  if (folder.isEmpty()) return std::nullopt;
  // Answered like an open dialog pointed at a folder: any name in the folder.
  const QString title = QStringLiteral("*.*");
  QString fileName = folder;
  if (!fileName.endsWith(QLatin1Char('/'))) fileName += QLatin1Char('/');
  return DestinationAnswer{(fileName + title).toStdString(), title.toStdString()};
}

}  // namespace vantreo
