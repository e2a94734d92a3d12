/*
 * Splits, trims and compares text byte by byte without the locale, so the bytes of non-ASCII UTF-8
 * characters pass through unchanged.
 */
#include "core/text/fields.h"

#include <algorithm>

namespace vantreo {
namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::vector<std::string> SplitFields(std::string_view text, char separator) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  // Empty pieces are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty field.
  for (std::size_t end; (end = text.find(separator, start)) != std::string_view::npos; start = end + 1)
    fields.emplace_back(text.substr(start, end - start));
  fields.emplace_back(text.substr(start));
  return fields;
}

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  // Past this check a last non-blank character must exist, so the length below cannot wrap.
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

}  // namespace vantreo
