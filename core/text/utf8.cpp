/*
 * Counts, cuts, decodes, encodes and checks UTF-8 byte strings, and escapes text for display.
 * LengthByLead gives the length a lead byte announces, and IsUtf8 adds the strict rules on top;
 * DecodeFirst relies on both, and VisibleText peels its input one DecodeFirst at a time.
 * CodePointCount and LastCodePoints look at continuation bytes alone and do not check that the
 * text is well formed.
 */
#include "core/text/utf8.h"

namespace vantreo {
namespace {

// The length of the sequence that lead starts, by its high bits alone; 0 for
// a byte that cannot start one.
std::size_t LengthByLead(unsigned char lead) {
  // C0, C1 and F5..F7 pass here by their bits; IsUtf8 turns them away.
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// The characters that change the direction text is shown in: embeddings,
// overrides and isolates, and the implicit marks. A name holding one can be
// shown on a terminal as another: "clip\u202e4pm.exe" as "clipexe.mp4".
bool IsDirectionControl(char32_t value) {
  return (value >= 0x202A && value <= 0x202E) || (value >= 0x2066 && value <= 0x2069) || value == 0x200E ||
         value == 0x200F || value == 0x061C;
}

}  // namespace

std::size_t CodePointCount(std::string_view text) {
  std::size_t count = 0;
  for (char c : text)
    if (!IsContinuationByte(c)) ++count;
  return count;
}

std::string LastCodePoints(std::string_view text, std::size_t n) {
  std::size_t start = text.size();
  for (std::size_t taken = 0; taken < n && start > 0; ++taken) {
    do --start;
    while (start > 0 && IsContinuationByte(text[start]));
  }
  return std::string(text.substr(start));
}

CodePoint DecodeFirst(std::string_view text) {
  if (text.empty()) return {};
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = LengthByLead(lead);
  // Length 0, not value 0, marks a failure: a NUL byte decodes to value 0 with length 1.
  if (length == 0 || text.size() < length || !IsUtf8(text.substr(0, length))) return {};
  if (length == 1) return {lead, 1};
  // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E2 82 AC
  // starts with 2, becomes 0x82 and ends as 0x20AC.
  char32_t value = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) value = (value << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  return {value, length};
}

std::string EncodeUtf8(char32_t value) {
  std::string bytes;
  if (value < 0x80) {
    bytes += static_cast<char>(value);
  } else if (value < 0x800) {
    bytes += static_cast<char>(0xC0 | (value >> 6));
    bytes += static_cast<char>(0x80 | (value & 0x3F));
  } else if (value < 0x10000) {
    // U+20AC gives E2 82 AC: 4, 6 and 6 bits from the top down.
    bytes += static_cast<char>(0xE0 | (value >> 12));
    bytes += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (value & 0x3F));
  } else {
    bytes += static_cast<char>(0xF0 | (value >> 18));
    bytes += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
    bytes += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (value & 0x3F));
  }
  return bytes;
}

bool IsUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    // C0, C1 and F5..FF start no well-formed sequence.
    const std::size_t length = (lead >= 0xC0 && lead < 0xC2) || lead > 0xF4 ? 0 : LengthByLead(lead);
    if (length == 0 || i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      unsigned char low = 0x80, high = 0xBF;
      // The second byte rules out overlong forms, surrogates and values
      // above U+10FFFF.
      if (k == 1 && lead == 0xE0) low = 0xA0;
      // ED A0 80 would be U+D800, the first surrogate.
      if (k == 1 && lead == 0xED) high = 0x9F;
      if (k == 1 && lead == 0xF0) low = 0x90;
      if (k == 1 && lead == 0xF4) high = 0x8F;
      if (next < low || next > high) return false;
    }
    i += length;
  }
  return true;
}

std::size_t CompleteUtf8Length(std::string_view bytes) {
  const std::size_t size = bytes.size();
  for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
    const auto byte = static_cast<unsigned char>(bytes[size - back]);
    if (IsContinuationByte(static_cast<char>(byte))) continue;
    const std::size_t length = LengthByLead(byte);
    // With E2 82 at the end, 82 is skipped and E2 stands 2 back but needs 3, so both bytes are
    // held back. A finished sequence, or a byte that can start none, leaves the size whole.
    return length != 0 && back < length ? size - back : size;
  }
  // No lead byte in reach: more bytes could not complete anything, so nothing is held back.
  return size;
}

std::string VisibleText(std::string_view text, std::string_view backslashed) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string shown;
  while (!text.empty()) {
    const CodePoint point = DecodeFirst(text);
    const bool control = point.value < 0x20 || (point.value >= 0x7F && point.value < 0xA0);
    if (point.length == 0 || control) {
      // A malformed byte is escaped alone and decoding resumes at the next one; U+0085 is a
      // control of two bytes, shown as \xc2\x85.
      const std::size_t length = point.length == 0 ? 1 : point.length;
      for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        shown += std::string("\\x") + kDigits[byte >> 4] + kDigits[byte & 0xF];
      }
      text.remove_prefix(length);
      continue;
    }
    if (IsDirectionControl(point.value)) {
      shown += "\\u";
      // Four digits are enough, as the direction controls all lie below U+10000.
      for (int shift = 12; shift >= 0; shift -= 4) shown += kDigits[(point.value >> shift) & 0xF];
    } else {
      // backslashed is searched by byte, so multi-byte characters are kept out: a lead byte alone
      // could match.
      if (point.length == 1 && backslashed.find(text.front()) != std::string_view::npos) shown += '\\';
      shown.append(text.substr(0, point.length));
    }
    text.remove_prefix(point.length);
  }
  return shown;
}

}  // namespace vantreo
