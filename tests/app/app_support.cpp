/*
 * Drives ffmpeg and ffprobe through RunTool to make clips and read back what the program wrote,
 * and searches folders and child processes for what a batch left behind. A missing folder or a
 * failed mount is reported through a plain return value or error(), so the calling test decides
 * what it means. The message box answerer works from a timer on the test's own thread: a modal box
 * runs a nested event loop, and the timer keeps firing inside it while the code that opened the
 * box waits.
 */
#include "app_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "core/files/paths.h"
#include "support/run_tool.h"

namespace vantreo::test {
namespace {

constexpr int kPollMs = 20;

}  // namespace

bool MakeClip(const std::string& path, double seconds, const char* size, bool black) {
  const QString duration = QString::number(seconds);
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
  if (result.exitCode != 0) return lines;
  std::istringstream text(result.output);
  // A line such as "aac," becomes "aac", so a stream without a picture size compares equal to its
  // bare codec name.
  for (std::string line; std::getline(text, line);) {
    while (!line.empty() && (line.back() == ',' || line.back() == '\r')) line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// Putting -ss before -i seeks in the input. The raw frame comes back on standard output without a
// header, so a 320x240 picture is exactly 76800 bytes.
std::string GreyFrame(const std::string& path, double second) {
  return RunTool("ffmpeg", {"-v", "error", "-ss", QString::number(second), "-i", QString::fromStdString(path),
                            "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "gray", "-"})
      .output;
}

std::vector<int> EncoderChildPids() {
  std::vector<int> pids;
  for (const ProcessState& process : ChildrenNamed(getpid(), "ffmpeg")) pids.push_back(process.pid);
  return pids;
}

std::vector<std::string> FileNamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception. Directory order is unspecified, hence the sort.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> TemporaryOutputsBelow(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  std::error_code error;
  // An error ends the walk, and what was found until then is returned.
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->path().extension() == ".part") found.push_back(it->path().string());
  }
  return found;
}

bool TemporaryOutputExists(const std::string& output) {
  // For "a.mp4" the prefix is ".a.mp4."; its closing dot keeps out names such as ".a.mp4x.1.part".
  const std::string prefix = "." + PathFileName(output) + ".";
  for (const std::string& name : FileNamesIn(PathFolder(output)))
    if (name.starts_with(prefix) && name.ends_with(".part")) return true;
  return false;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  // The unnamed stream is closed at the end of the statement, so the bytes are written out before
  // the function returns.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  // The standard fixes the output sequence of mt19937, and each number's low eight bits make one
  // byte.
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

SmallFilesystem::SmallFilesystem(const std::filesystem::path& mountPoint, const std::string& size, Access access,
                                 std::size_t inodes)
    : mountPoint_(mountPoint) {
  std::filesystem::create_directories(mountPoint_);
  // For example "size=1m,mode=0755,nr_inodes=8"; without an inode count the last option is left
  // out.
  const std::string options =
      "size=" + size + ",mode=0755" + (inodes > 0 ? ",nr_inodes=" + std::to_string(inodes) : std::string());
  const unsigned long flags = MS_NOSUID | MS_NODEV | (access == Access::ReadOnly ? MS_RDONLY : 0);
  if (mount("vantreo-test", mountPoint_.c_str(), "tmpfs", flags, options.c_str()) == 0) {
    mounted_ = true;
  } else {
    error_ = std::strerror(errno);
  }
}

SmallFilesystem::~SmallFilesystem() {
  // MNT_DETACH takes the mount out of the tree even while a file on it is still open, where a
  // plain unmount would fail as busy.
  if (mounted_) umount2(mountPoint_.c_str(), MNT_DETACH);
}

MessageBoxAnswerer::MessageBoxAnswerer() {
  connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
  timer_.start(kPollMs);
}

// Handles at most one box per tick, and ignores modal windows that are not a QMessageBox.
void MessageBoxAnswerer::Poll() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (box == nullptr || !box->isVisible()) return;
  texts.push_back(box->text().toStdString());
  // The default depends on the buttons present: OK first, then cmdKeep, then No. A scripted answer
  // replaces it and is used up.
  BoxAnswer answer = box->button(QMessageBox::Ok) ? BoxAnswer(QMessageBox::Ok)
                     : box->findChild<QAbstractButton*>(QStringLiteral("cmdKeep")) ? BoxAnswer("cmdKeep")
                                                                                     : BoxAnswer(QMessageBox::No);
  if (!answers.empty()) {
    answer = answers.front();
    answers.pop_front();
  }
  if (answer.tickCheckBox) {
    EXPECT_NE(box->checkBox(), nullptr) << "the box has no check box to tick";
    if (box->checkBox()) box->checkBox()->setChecked(true);
  }
  QAbstractButton* button = answer.buttonName
                                ? box->findChild<QAbstractButton*>(QString::fromLatin1(answer.buttonName))
                                : box->button(answer.standard);
  EXPECT_NE(button, nullptr) << "the box has no such button: " << texts.back();
  // After the failed expectation some button is still pressed, because an open box would keep its
  // modal loop, and with it the test, waiting.
  if (button == nullptr) button = box->buttons().front();
  QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace vantreo::test
