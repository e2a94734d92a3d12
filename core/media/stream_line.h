#pragma once
// The head of a stream line of the encoder's report, read by its grammar:
//
//   <blanks>Stream #I:N[0xID](lang): Kind: ...
//
// the input's number I and the stream's number N (very old encoders write
// "I.N"), an optional "[0x..]" identifier, an optional language closed on the
// same line, then ": " and the kind of stream ("Video", "Audio", "Subtitle",
// "Data", "Attachment", "Unknown") and ": ". The encoder prints the language
// as the file gives it: one that holds a line feed leaves a line that opens
// "(" and never closes it, which is no stream line.

#include <optional>
#include <string>
#include <string_view>

namespace vantreo {

enum class StreamKind { Video, Audio, Subtitle, Data, Attachment, Unknown };

struct StreamLineHead {
  int input = 0;
  int number = 0;
  std::string language;   // as written between the parentheses; empty when none
  StreamKind kind = StreamKind::Unknown;
  std::string_view rest;  // the line behind "Kind: ": codec and formats
};

// Nothing when line (without its line end) is no stream line.
std::optional<StreamLineHead> ReadStreamLine(std::string_view line);

}  // namespace vantreo
