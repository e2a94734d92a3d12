/*
 * Reads the head of a stream line from left to right: indent, input and stream number, an optional
 * hexadecimal id, an optional language, then the kind. TakeNumber and Take cut what they match off
 * the front of one shared view and leave it untouched on a mismatch, so the order of the calls is
 * the order of the line. A line that breaks the pattern anywhere gives nothing rather than a
 * half-filled head.
 */
#include "core/media/stream_line.h"

#include <array>
#include <charconv>
#include <utility>

namespace vantreo {
namespace {

constexpr std::string_view kStream = "Stream #";

constexpr std::array<std::pair<std::string_view, StreamKind>, 6> kKinds = {{
    {"Video", StreamKind::Video},
    {"Audio", StreamKind::Audio},
    {"Subtitle", StreamKind::Subtitle},
    {"Data", StreamKind::Data},
    {"Attachment", StreamKind::Attachment},
    {"Unknown", StreamKind::Unknown},
}};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The number at the text's start, taken off it; nothing without digits or
// for a number no report holds.
std::optional<int> TakeNumber(std::string_view& text) {
  std::size_t digits = 0;
  while (digits < text.size() && IsDigit(text[digits])) ++digits;
  int value = 0;
  // Six digits at most keep the value within an int, so the conversion below cannot overflow.
  if (digits == 0 || digits > 6) return std::nullopt;
  std::from_chars(text.data(), text.data() + digits, value);
  text.remove_prefix(digits);
  return value;
}

bool Take(std::string_view& text, std::string_view start) {
  if (!text.starts_with(start)) return false;
  text.remove_prefix(start.size());
  return true;
}

}  // namespace

// For "  Stream #0:1[0x1100](eng): Audio: ac3" the input is 0, the number 1, the language "eng",
// the kind Audio and the rest "ac3".
std::optional<StreamLineHead> ReadStreamLine(std::string_view line) {
  std::size_t indent = 0;
  while (indent < line.size() && (line[indent] == ' ' || line[indent] == '\t')) ++indent;
  if (indent == 0) return std::nullopt;
  std::string_view text = line.substr(indent);
  StreamLineHead head;
  if (!Take(text, kStream)) return std::nullopt;
  const std::optional<int> input = TakeNumber(text);
  if (!input || !(Take(text, ":") || Take(text, "."))) return std::nullopt;
  const std::optional<int> number = TakeNumber(text);
  if (!number) return std::nullopt;
  head.input = *input;
  head.number = *number;
  if (Take(text, "[0x")) {
    std::size_t digits = 0;
    while (digits < text.size() && IsHexDigit(text[digits])) ++digits;
    // The length is tested before the character behind the digits is read, as the line may end
    // there.
    if (digits == 0 || digits >= text.size() || text[digits] != ']') return std::nullopt;
    text.remove_prefix(digits + 1);
  }
  if (Take(text, "(")) {
    const std::size_t close = text.find(')');
    if (close == std::string_view::npos) return std::nullopt;
    head.language = std::string(text.substr(0, close));
    text.remove_prefix(close + 1);
  }
  if (!Take(text, ": ")) return std::nullopt;
  for (const auto& [name, kind] : kKinds) {
    // Each kind starts from a fresh copy, since a name may match and be cut off before the ": "
    // behind it fails.
    std::string_view rest = text;
    if (Take(rest, name) && Take(rest, ": ")) {
      head.kind = kind;
      head.rest = rest;
      return head;
    }
  }
  return std::nullopt;
}

}  // namespace vantreo
