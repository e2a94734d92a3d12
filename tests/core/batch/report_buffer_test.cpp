// The console text a run keeps: all of it while it is short, its start and
// its end once it is long, never more.

#include "core/batch/report_buffer.h"

#include <gtest/gtest.h>

#include <string>

#include "core/media/media_info.h"

namespace vantreo {
namespace {

constexpr std::size_t kHead = ReportBuffer::kHeadBytes;
constexpr std::size_t kTail = ReportBuffer::kTailBytes;

std::string Numbered(std::size_t bytes) {
  std::string text;
  for (std::size_t i = 0; text.size() < bytes; ++i) text += std::to_string(i) + "\n";
  text.resize(bytes);
  return text;
}

TEST(ReportBuffer, KeepsATextThatFitsWholeHoweverItArrives) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, kHead, kHead + kTail}) {
    SCOPED_TRACE(size);
    const std::string text = Numbered(size);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{4096}, size + 1}) {
      ReportBuffer buffer;
      for (std::size_t at = 0; at < text.size(); at += piece) buffer.Append(std::string_view(text).substr(at, piece));
      EXPECT_EQ(buffer.Text(), text);
    }
  }
}

TEST(ReportBuffer, KeepsTheStartAndTheEndOfALongText) {
  const std::string text = Numbered(kHead + 5 * kTail + 123);
  for (const std::size_t piece : {std::size_t{7}, std::size_t{65536}, text.size()}) {
    SCOPED_TRACE(piece);
    ReportBuffer buffer;
    for (std::size_t at = 0; at < text.size(); at += piece) buffer.Append(std::string_view(text).substr(at, piece));
    EXPECT_EQ(buffer.Text(), text.substr(0, kHead) + "\n" + text.substr(text.size() - kTail));
  }
}

// An information report behind a flood of warnings still gives its media
// information: the stream lines come last.
TEST(ReportBuffer, AReportBehindAFloodOfWarningsStaysReadable) {
  const std::string banner = "ffmpeg version 5.1 Copyright (c) 2000-2022 the FFmpeg developers\n";
  const std::string input =
      "Input #0, avi, from 'a.avi':\n"
      "  Duration: 00:01:23.45, start: 0.000000, bitrate: 800 kb/s\n"
      "  Stream #0:0: Video: mpeg4 (Simple Profile), yuv420p, 640x480 [SAR 1:1 DAR 4:3], 25 fps, 25 tbr, 25 tbn\n"
      "At least one output file must be specified\n";
  ReportBuffer buffer;
  buffer.Append(banner);
  for (int i = 0; i < 200000; ++i) buffer.Append("[mpeg4 @ 0x55d] ac-tex damaged at 12 7\n");
  buffer.Append(input);
  const std::optional<MediaInfo> info = ParseMediaInfo(buffer.Text());
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(*info, (MediaInfo{83, 640, 480, 25}));
  EXPECT_LE(buffer.Text().size(), kHead + kTail + 1);
}

}  // namespace
}  // namespace vantreo
