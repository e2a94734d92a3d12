#pragma once
// The encoder's report read by its layout. Under a header at the line's
// beginning ("Input #0, ...", "Output #0, ...") the encoder describes a file
// in indented lines, and there it repeats the file's metadata tags in
// "Metadata:" blocks: every line of a block, the continuation lines of a
// value that holds line feeds included, is indented deeper than the block's
// "Metadata:" line. What the encoder says itself (its warnings and errors,
// its progress) starts at the line's beginning. A tag is the file's text, not
// the encoder's: it gives no fact, and a marker in it is no word of the
// encoder.
//
// Lines end at CR, LF or CR LF, as the encoder's progress lines end at CR.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantreo {

// Follows the lines of a report in their order and tells which of them
// belong to a "Metadata:" block.
class TagBlocks {
 public:
  // True when line (without its line end) belongs to the block opened
  // before it. A blank line neither belongs to a block nor ends one.
  bool Holds(std::string_view line);

  // True while a block is open: the next line that is no deeper than its
  // "Metadata:" line ends it.
  bool Open() const { return headerIndent_.has_value(); }

  // True when line would end the open block.
  bool Ends(std::string_view line) const;

  // True for the "Metadata:" line that opens a block.
  static bool IsHeader(std::string_view line);

 private:
  std::optional<std::size_t> headerIndent_;
};

// The report without the lines of its "Metadata:" blocks; every other line
// stays as it was, with its line end.
std::string WithoutTags(std::string_view report);

// The report without the given paths wherever the encoder echoes them, as
// they were given or as the encoder prints them (the control characters it
// replaces by "?" so replaced): a path may hold any text, a marker or a
// whole line of the report included.
std::string WithoutEchoedPaths(std::string_view report, const std::vector<std::string>& paths);

// What the encoder itself said in a report that echoes the given paths (the
// input, the output, a subtitle file): the lines that start at the line's
// beginning outside the descriptions of files, joined by LF. A description
// is its header and every line after it up to its last indented line before
// the next header: the encoder prints a tag's key, a stream's language and a
// program's name as they are, so a line feed in one of them puts the rest of
// it at the line's beginning, inside the description.
std::string EncoderSaid(std::string_view report, const std::vector<std::string>& echoedPaths);

// True for the line that ends the descriptions of the inputs: the header of
// an output's, or the streams' mapping of an encoding run.
bool EndsInputs(std::string_view line);

// True when the descriptions of the report's inputs (up to EndsInputs) hold together as the
// encoder prints them. Outside the "Metadata:" blocks and the encoder's own
// log lines ("[demuxer @ 0x...] ..."), every line that holds "Stream #" is a
// stream line by its grammar (see stream_line.h) of the input described
// above it, the stream numbers of an input are unique and rising, and every
// input ("Input #N, ...", numbered from 0) has exactly one line holding
// "Duration: ", before its first stream line; no such line stands outside an
// input. A line feed in one of the texts the encoder prints as they are (a
// stream's language, a tag's key, a program's name) makes lines that look
// like the encoder's and breaks this: such a report describes nothing that
// can be believed.
bool HoldsTogether(std::string_view report);

}  // namespace vantreo
