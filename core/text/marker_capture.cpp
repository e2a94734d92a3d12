#include "core/text/marker_capture.h"

#include <string>
#include <string_view>

#include "core/text/utf8.h"

namespace vantreo {

namespace {

constexpr size_t kNone = std::string_view::npos;

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

// Byte length of the match of marker at pos, or kNone. "." takes one whole
// UTF-8 character, never a line break.
size_t MatchLength(std::string_view text, size_t pos, std::string_view marker) {
  size_t p = pos;
  for (char m : marker) {
    if (p >= text.size()) {
      return kNone;
    }
    if (m == '.') {
      if (IsLineBreak(text[p])) {
        return kNone;
      }
      ++p;
      while (p < text.size() && IsContinuationByte(text[p])) {
        ++p;
      }
    } else if (text[p] != m) {
      return kNone;
    } else {
      ++p;
    }
  }
  return p - pos;
}

// First match of marker at or after from; sets length to its byte length.
size_t FindFirst(std::string_view text, size_t from, std::string_view marker, size_t& length) {
  if (marker.find('.') == kNone) {
    length = marker.size();
    return text.find(marker, from);
  }
  for (size_t pos = from; pos < text.size(); ++pos) {
    if (IsContinuationByte(text[pos])) {
      continue;
    }
    length = MatchLength(text, pos, marker);
    if (length != kNone) {
      return pos;
    }
  }
  return kNone;
}

// Start of the last match of marker lying wholly inside [from, to).
size_t FindLast(std::string_view text, size_t from, size_t to, std::string_view marker) {
  if (marker.find('.') == kNone) {
    const size_t pos = text.substr(from, to - from).rfind(marker);
    return pos != kNone ? from + pos : kNone;
  }
  const std::string_view range = text.substr(0, to);
  size_t last = kNone;
  for (size_t pos = from; pos < to; ++pos) {
    if (!IsContinuationByte(text[pos]) && MatchLength(range, pos, marker) != kNone) {
      last = pos;
    }
  }
  return last;
}

size_t LineEnd(std::string_view text, size_t from) {
  while (from < text.size() && !IsLineBreak(text[from])) {
    ++from;
  }
  return from;
}

size_t NextLineStart(std::string_view text, size_t lineEnd) {
  if (lineEnd + 1 < text.size() && text[lineEnd] == '\r' && text[lineEnd + 1] == '\n') {
    return lineEnd + 2;
  }
  return lineEnd + 1;
}

}  // namespace

std::string RegexCapture(std::string_view text, std::string_view startMarker,
                         std::string_view endMarker) {
  const auto hasLineBreak = [](std::string_view marker) {
    return marker.find_first_of("\r\n") != kNone;
  };
  if (hasLineBreak(startMarker) || hasLineBreak(endMarker)) {
    return "0";
  }
  // Lines are visited at most once each: the search for the start marker
  // jumps over lines without it, and a line whose end marker is missing is
  // left behind for good, which keeps the cost linear in the text size.
  size_t from = 0;
  while (from <= text.size()) {
    size_t startLength = 0;
    const size_t start = FindFirst(text, from, startMarker, startLength);
    if (start == kNone) {
      break;
    }
    const size_t captureStart = start + startLength;
    const size_t lineEnd = LineEnd(text, captureStart);
    const size_t end = FindLast(text, captureStart, lineEnd, endMarker);
    if (end != kNone) {
      return std::string(text.substr(captureStart, end - captureStart));
    }
    from = NextLineStart(text, lineEnd);
  }
  return "0";
}

}  // namespace vantreo
