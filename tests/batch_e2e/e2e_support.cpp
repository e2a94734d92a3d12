/*
 * Gives the whole-batch tests their clips, their view of the results and their hands for message
 * boxes. Clips are made, and outputs examined, by running ffmpeg and ffprobe as separate tools;
 * encoders still alive are counted from /proc, which ties this to Linux. MessageBoxAnswerer works
 * from a timer, so it acts only while an event loop is running, including the nested one of an
 * open message box.
 */
#include "e2e_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vantreo::test {
namespace {

constexpr int kPollMs = 20;

}  // namespace

void UseTemporarySettings() {
  // The static initialiser runs once for the process, so later calls change nothing. The folder
  // object is not deleted, and the path in the environment stays valid to the end.
  static QTemporaryDir* settingsFolder = [] {
    auto* folder = new QTemporaryDir;
    qputenv("XDG_CONFIG_HOME", folder->path().toUtf8());
    return folder;
  }();
  (void)settingsFolder;
}

bool MakeClip(const std::string& path, double seconds, const char* size, bool black) {
  const QString duration = QString::number(seconds);
  // For 1.5 seconds at 320x240 this gives testsrc2=size=320x240:rate=25:duration=1.5.
  const QString picture = black ? QString("color=c=black:size=%1:rate=25:duration=%2").arg(size, duration)
                                : QString("testsrc2=size=%1:rate=25:duration=%2").arg(size, duration);
  const QStringList arguments = {
      "-v", "error", "-y", "-f", "lavfi", "-i", picture, "-f", "lavfi", "-i",
      QString("sine=frequency=440:sample_rate=44100:duration=%1").arg(duration), "-c:v", "libx264", "-preset",
      "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", QString::fromStdString(path)};
  return RunTool("ffmpeg", arguments).exitCode == 0;
}

std::vector<std::string> StreamSummary(const std::string& path) {
  const ToolResult result = RunTool("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name,width,height",
                                                "-of", "csv=p=0", QString::fromStdString(path)});
  std::vector<std::string> lines;
  // A missing or unreadable file gives an empty list, which cannot equal an expected list of
  // streams.
  if (result.exitCode != 0) return lines;
  std::istringstream text(result.output);
  for (std::string line; std::getline(text, line);) {
    while (!line.empty() && (line.back() == ',' || line.back() == '\r')) line.pop_back();
    // ffprobe may end a line with a comma for an absent field; it has been cut off by now, leaving
    // aac for sound.
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

std::string GreyFrame(const std::string& path, double second) {
  // One byte per pixel, row by row, so 320x240 gives 76800 bytes. The exit code is not passed on:
  // callers have to check the size.
  return RunTool("ffmpeg", {"-v", "error", "-ss", QString::number(second), "-i", QString::fromStdString(path),
                            "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "gray", "-"})
      .output;
}

int EncoderChildren() {
  const std::string parent = std::to_string(getpid());
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream file(entry.path() / "stat");
    std::string stat;
    // A process can end between the listing and the read, and some entries are not processes; both
    // are passed over.
    if (!file || !std::getline(file, stat)) continue;
    // "pid (comm) state ppid ...": the name may hold blanks, so cut at the last ')'.
    const auto open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    std::string state, ppid;
    rest >> state >> ppid;
    // In "7 (ffmpeg) S 42" the brackets are at 2 and 9, so 6 characters are compared. The parent
    // check leaves out encoders started by other programs.
    if (stat.substr(open + 1, close - open - 1) == "ffmpeg" && ppid == parent) ++count;
  }
  return count;
}

MessageBoxAnswerer::MessageBoxAnswerer() {
  connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
  timer_.start(kPollMs);
}

void MessageBoxAnswerer::Poll() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  // The cast also gives null for other modal windows, so the cancel dialog is left to the test.
  if (box == nullptr || !box->isVisible()) return;
  // Recorded before the click, which may close and destroy the box.
  texts.push_back(box->text().toStdString());
  // Without a scripted answer a question gets No, the choice that overwrites nothing.
  QMessageBox::StandardButton answer = box->button(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::No;
  if (!answers.empty()) {
    answer = answers.front();
    answers.pop_front();
  }
  QAbstractButton* button = box->button(answer);
  // An answer the box does not offer falls back to its first button, since an unanswered box would
  // hold up the batch.
  if (button == nullptr) button = box->buttons().front();
  QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace vantreo::test
