// The console text a run keeps: all of it while it is short, its start, its
// end and the media lines between them once it is long, never more.

#include "core/batch/report_buffer.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/media/media_info.h"
#include "core/media/source_format.h"
#include "support/printed_tags.h"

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
    // Whole lines of both ends: nothing in between is wanted.
    const std::size_t headEnd = text.rfind('\n', kHead - 1) + 1;
    const std::size_t tailStart = text.find('\n', text.size() - kTail) + 1;
    EXPECT_EQ(buffer.Text(), text.substr(0, headEnd) + text.substr(tailStart));
  }
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// Appends the text in pieces of each size and checks that every way gives
// the same kept text.
std::string Kept(const std::string& text) {
  std::optional<std::string> kept;
  for (const std::size_t piece : {std::size_t{1}, std::size_t{4093}, std::size_t{65536}, text.size()}) {
    ReportBuffer buffer;
    for (std::size_t at = 0; at < text.size(); at += piece) buffer.Append(std::string_view(text).substr(at, piece));
    if (!kept) {
      kept = buffer.Text();
    } else {
      EXPECT_EQ(buffer.Text(), *kept) << "in pieces of " << piece;
    }
  }
  return *kept;
}

std::string Tags(const std::string& indent, std::size_t count) {
  std::string tags = indent + "Metadata:\n";
  for (std::size_t i = 0; i < count; ++i)
    tags += indent + "  tag" + std::to_string(i) + std::string(12, ' ') + ": " + std::string(500, 'a' + i % 26) + "\n";
  return tags;
}

// A source with half a megabyte of tags on the file and as much on its video
// stream: the duration and stream lines lie in the middle, far from both
// ends, and are kept with the rotation of the picture.
TEST(ReportBuffer, KeepsTheMediaLinesBetweenMegabytesOfMetadata) {
  const std::string report =
      "ffmpeg version 5.1.6-0+deb12u1 Copyright (c) 2000-2024 the FFmpeg developers\n"
      "Input #0, matroska,webm, from 'tagged.mkv':\n" +
      Tags("  ", 1000) +
      "  Duration: 00:00:02.04, start: 0.000000, bitrate: 4131 kb/s\n"
      "  Stream #0:0: Video: h264 (High), yuv420p(progressive), 160x120 [SAR 1:1 DAR 4:3], 25 fps, 25 tbr, 1k tbn\n" +
      Tags("    ", 1000) +
      "    Side data:\n"
      "      displaymatrix: rotation of -90.00 degrees\n"
      "  Stream #0:1: Audio: aac (LC), 44100 Hz, mono, fltp\n" +
      Tags("    ", 600) + "At least one output file must be specified\n";
  ASSERT_GT(report.size(), 2 * (kHead + kTail));
  const std::string kept = Kept(report);
  EXPECT_LE(kept.size(), kHead + kTail + ReportBuffer::kKeptLineBytes);
  const std::optional<MediaInfo> info = ParseMediaInfo(kept);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(*info, (MediaInfo{2, 120, 160, 25, 2.04}));
  // Every kept line is a whole line of the report.
  const std::vector<std::string> reportLines = Lines(report);
  const std::set<std::string> whole(reportLines.begin(), reportLines.end());
  for (const std::string& line : Lines(kept)) EXPECT_EQ(whole.count(line), 1u) << line.substr(0, 80);
  EXPECT_NE(kept.find("At least one output file must be specified\n"), std::string::npos);
}

// Tags hold lines shaped like stream lines anywhere in the text, before and
// after its cuts; read after the kept text, each still belongs to its tag
// block: a block that the head leaves open ends where it ended, one that the
// tail goes on with starts again. The facts are those of the whole report.
TEST(ReportBuffer, KeepsTheLayoutThatTellsTagsFromTheReportsOwnLines) {
  const std::string fake = test::PrintedTag("    ", "comment", test::kFakeReportLines);
  const std::string input = "ffmpeg version 5.1.6-0+deb12u1 Copyright (c) 2000-2024 the FFmpeg developers\n"
                            "Input #0, matroska,webm, from 'tagged.mkv':\n";
  const std::string duration = "  Duration: 00:00:02.04, start: 0.000000, bitrate: 4131 kb/s\n";
  const std::string video =
      "  Stream #0:0: Video: h264 (High), yuv420p(progressive), 160x120 [SAR 1:1 DAR 4:3], 25 fps, 25 tbr, 1k tbn\n";
  const std::string turned = "    Side data:\n      displaymatrix: rotation of -90.00 degrees\n";
  const std::string audio = "  Stream #0:1: Audio: aac (LC), 44100 Hz, mono, fltp\n";
  const std::string end = "At least one output file must be specified\n";
  const struct {
    const char* name;
    std::string report;
  } cases[] = {
      {"fakes amid the file's tags and in a chapter's that the tail goes on with",
       input + Tags("  ", 1000) + test::PrintedTag("  ", "comment", test::kFakeReportLines) + Tags("  ", 10) +
           duration + "  Chapters:\n    Chapter #0:0: start 0.000000, end 2.040000\n" + Tags("      ", 600) +
           test::PrintedTag("      ", "title", test::kFakeReportLines) + video + turned + audio + Tags("    ", 3) + end},
      {"the head ends in the video's tags, its side data ends them",
       input + duration + video + Tags("    ", 400) + fake + Tags("    ", 400) + turned + audio + Tags("    ", 700) +
           end},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.report.size(), 2 * (kHead + kTail));
    const std::string kept = Kept(c.report);
    EXPECT_LE(kept.size(), kHead + kTail + ReportBuffer::kKeptLineBytes);
    ASSERT_EQ(ParseMediaInfo(c.report), (MediaInfo{2, 120, 160, 25, 2.04}));
    EXPECT_EQ(ParseMediaInfo(kept), ParseMediaInfo(c.report));
    EXPECT_EQ(ParseSourceFormat(kept), ParseSourceFormat(c.report));
    const std::vector<std::string> reportLines = Lines(c.report);
    const std::set<std::string> whole(reportLines.begin(), reportLines.end());
    for (const std::string& line : Lines(kept)) EXPECT_EQ(whole.count(line), 1u) << line.substr(0, 80);
  }
}

// Kept lines have a ceiling too, and a line of megabytes is kept nowhere in
// the middle.
TEST(ReportBuffer, KeepsNoMoreThanItsCeilingOfMediaLines) {
  std::string report = "banner\n";
  for (int i = 0; i < 100000; ++i) report += "  Stream #0:" + std::to_string(i) + ": Data: none\n";
  report += "  Duration: " + std::string(3 * kTail, '9') + "\n";
  report += std::string(kTail, 'x') + "\nlast line\n";
  const std::string kept = Kept(report);
  EXPECT_LE(kept.size(), kHead + kTail + ReportBuffer::kKeptLineBytes);
  EXPECT_EQ(kept.find("Duration: 999"), std::string::npos);
  EXPECT_NE(kept.find("last line\n"), std::string::npos);
}

// An end without any line break is one long line: its last part stays.
TEST(ReportBuffer, KeepsTheEndOfOneLongLine) {
  const std::string report = "banner\n" + std::string(kHead + 3 * kTail, 'w') + "the end";
  const std::string kept = Kept(report);
  EXPECT_EQ(kept.substr(kept.size() - 7), "the end");
  EXPECT_LE(kept.size(), kHead + kTail + 1);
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
  EXPECT_EQ(*info, (MediaInfo{83, 640, 480, 25, 83.45}));
  EXPECT_LE(buffer.Text().size(), kHead + kTail);
}

}  // namespace
}  // namespace vantreo
