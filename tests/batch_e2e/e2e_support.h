#pragma once
// Helpers of the end-to-end batch tests: the one QApplication, clips made by
// the encoder itself, ffprobe's view of an output, frames as raw bytes, the
// encoder processes this test program has started, and an answerer for the
// program's message boxes.

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <string>
#include <vector>

#include "tests/support/run_tool.h"

namespace vantreo::test {

// Gives the test program a settings folder of its own, once, before any
// settings are read, so that no test touches the user's settings.
void UseTemporarySettings();

// Makes a clip with a test picture (or black when black is true) and a tone.
bool MakeClip(const std::string& path, double seconds, const char* size, bool black = false);

// "codec,width,height" of every stream of a file as ffprobe sees it; empty
// when ffprobe cannot read it.
std::vector<std::string> StreamSummary(const std::string& path);

// The grey picture of the frame at the given second, one byte per pixel.
std::string GreyFrame(const std::string& path, double second);

// Encoder processes that are children of this test program.
int EncoderChildren();

// Answers every message box the program opens, from inside its modal loop:
// with the next scripted answer, else with OK or No.
class MessageBoxAnswerer : public QObject {
 public:
  MessageBoxAnswerer();
  std::deque<QMessageBox::StandardButton> answers;
  std::vector<std::string> texts;  // every message seen, in order

 private:
  void Poll();
  QTimer timer_;
};

}  // namespace vantreo::test
