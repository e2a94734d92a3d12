#pragma once
// UTF-8 text: counting by characters (Unicode code points) rather than bytes,
// wherever a rule counts characters, and the few decoding and checking steps
// the program needs. Every UTF-8 rule of the program lives here.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vantreo {

// A byte that continues a multi-byte UTF-8 sequence.
inline bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The number of code points in text; every byte that does not continue a
// multi-byte sequence starts a new one.
std::size_t CodePointCount(std::string_view text);

// The last n code points of text; the whole text when it holds fewer.
std::string LastCodePoints(std::string_view text, std::size_t n);

// The first code point of text and the bytes it takes; length 0 when text is
// empty or does not start with a well-formed sequence.
struct CodePoint {
  char32_t value = 0;
  std::size_t length = 0;
};
CodePoint DecodeFirst(std::string_view text);

// The UTF-8 bytes of one code point.
std::string EncodeUtf8(char32_t value);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view bytes);

// Length of the longest front part of bytes that does not end inside a UTF-8
// sequence: a lead byte near the end whose continuation bytes have not all
// arrived yet is left out, so text read in chunks is never cut in a character.
std::size_t CompleteUtf8Length(std::string_view bytes);

// text with nothing that could move a terminal's cursor, hide bytes or turn
// text around: control characters, and bytes that are no UTF-8, become
// "\xHH" (two lower-case hex digits), the characters that set the direction
// of text (U+202A..U+202E, U+2066..U+2069, U+200E, U+200F, U+061C) "\uHHHH";
// a backslash in front of each character of backslashed (which should hold
// the backslash itself when the escapes must read back unambiguously).
std::string VisibleText(std::string_view text, std::string_view backslashed = {});

}  // namespace vantreo
