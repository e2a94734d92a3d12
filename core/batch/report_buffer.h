#pragma once
// The console text of a run, kept as far as anything reads it: its start, its
// end, and between them the lines the media information is read from. An
// encoder that prints warnings without end, or a file with megabytes of
// metadata, costs no more memory than that.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/media/encoder_report.h"

namespace vantreo {

class ReportBuffer {
 public:
  // The banner and the start of the input's description lie within the
  // first lines; the stream lines and the error that ends a failed run come
  // last, after any warnings.
  static constexpr std::size_t kHeadBytes = 64 * 1024;
  static constexpr std::size_t kTailBytes = 256 * 1024;
  // Between the two, the duration, stream and rotation lines are kept (up to
  // this much of them): a source's metadata tags come before and after its
  // duration line and can be longer than both ends together. The lines of
  // the tags themselves are not, whatever they hold, and the kept text keeps
  // the layout that tells them from the rest (see encoder_report.h).
  static constexpr std::size_t kKeptLineBytes = 64 * 1024;
  // A longer line is none of them (a metadata value, a flood of progress).
  static constexpr std::size_t kLongestKeptLine = 4096;

  void Append(std::string_view piece);

  // The whole text when it fits in kHeadBytes + kTailBytes; otherwise whole
  // lines: those of its first kHeadBytes, the kept lines after them (and the
  // "Metadata:" line of a tag block that the end goes on with), and those of
  // its last kTailBytes.
  std::string Text() const;

 private:
  // Collects the lines worth keeping out of the text that leaves the tail.
  // The report's layout follows every line; the layout of the kept text only
  // the kept ones, so that a line read after the kept text belongs to a tag
  // block there exactly when it did in the report.
  struct MiddleLines {
    // The head's lines, which come before the kept ones.
    void Follow(std::string_view head);
    void Feed(std::string_view bytes);
    // The kept lines, then the header of the report's open tag block when the
    // kept text left it out.
    std::string Text() const;

    std::string kept;
    std::string line;  // the line under way, up to its first kLongestKeptLine bytes
    bool lineTooLong = false;
    TagBlocks reportBlocks;
    TagBlocks keptBlocks;
    std::string openHeader;  // the line that opened the report's open block

   private:
    // Follows the report's layout over one line; true for a tag's line.
    bool FollowReport(std::string_view text);
    // Ends the line under way, whole or cut at kLongestKeptLine.
    void Take(bool whole);
  };

  std::string head_;
  bool headFull_ = false;
  MiddleLines middle_;
  std::string tail_;  // may hold up to twice kTailBytes between trims
  bool cut_ = false;
};

}  // namespace vantreo
