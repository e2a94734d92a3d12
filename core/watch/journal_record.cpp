/*
 * Turns journal records into lines and back. RecordLine joins five fields with single spaces and
 * adds a checksum over them; ReadRecordLine checks that sum first, then splits the line and reads
 * each field. This works only while no field holds a space or line feed, which Escaped sees to for
 * the path, while the owner name is written as it is. ReadJournalText cuts the text at line feeds
 * and counts what cannot be read, so a damaged line costs only itself.
 */
#include "core/watch/journal_record.h"

#include <array>
#include <charconv>

#include "core/batch/outcome_names.h"
#include "core/text/checksums.h"

namespace vantreo {
namespace {

constexpr std::string_view kClaim = "claim";
constexpr std::string_view kDone = "done";
constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr std::size_t kChecksumDigits = 8;
// The outcomes a file of a watch ends with.
constexpr std::array kOutcomes = {JobOutcome::Converted, JobOutcome::Failed, JobOutcome::Skipped};

bool Plain(unsigned char byte) { return byte > ' ' && byte <= '~' && byte != '%'; }

std::string Escaped(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    // A plain char may be negative, which would spoil both the range test and the index into
    // kHexDigits.
    const auto byte = static_cast<unsigned char>(c);
    if (Plain(byte)) {
      text += c;
    } else {
      text += '%';
      // High half first: a space, 0x20, becomes "%20".
      text += kHexDigits[byte >> 4];
      text += kHexDigits[byte & 0x0F];
    }
  }
  return text;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> Unescaped(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      // A byte that Escaped would have written as "%XX" cannot stand bare, so the text is refused.
      if (!Plain(static_cast<unsigned char>(text[i]))) return std::nullopt;
      bytes += text[i];
      continue;
    }
    // Both digits must be there: "%20" alone passes with 2 < 3, "%2" fails with 2 >= 2.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return bytes;
}

std::string Checksum(std::string_view text) {
  const std::uint32_t crc = Crc32(text);
  std::string digits(kChecksumDigits, '0');
  // The shift runs from 28 down to 0, so the highest four bits come first and leading zeros are
  // kept.
  for (std::size_t i = 0; i < kChecksumDigits; ++i) digits[i] = kHexDigits[(crc >> (28 - 4 * i)) & 0x0F];
  return digits;
}

template <typename Number>
std::optional<Number> WholeNumberOf(std::string_view text) {
  Number value{};
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops without an error at the first character that is no digit, so "12x" is caught
  // only by the end pointer; ec catches overflow.
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// The fields of a line, split at single spaces.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  // Two spaces in a row give an empty field, which raises the count and makes the caller refuse
  // the line.
  for (std::size_t space; (space = line.find(' ')) != std::string_view::npos; line.remove_prefix(space + 1))
    fields.push_back(line.substr(0, space));
  fields.push_back(line);
  return fields;
}

}  // namespace

std::string RecordLine(const JournalRecord& record) {
  const bool claim = record.kind == JournalRecord::Kind::Claim;
  const std::string text = std::string(claim ? kClaim : kDone) + " " +
                           (claim ? record.owner : OutcomeName(record.outcome)) + " " +
                           std::to_string(record.size) + " " + std::to_string(record.modifiedNanoseconds) + " " +
                           Escaped(record.source);
  return text + " " + Checksum(text) + "\n";
}

std::optional<JournalRecord> ReadRecordLine(std::string_view line) {
  const std::size_t last = line.rfind(' ');
  // A line ended by kTornLineEnd fails here, as its last field "torn" has four characters instead
  // of eight, even if the record before it is complete.
  if (last == std::string_view::npos || line.size() - last - 1 != kChecksumDigits) return std::nullopt;
  const std::string_view text = line.substr(0, last);
  if (Checksum(text) != line.substr(last + 1)) return std::nullopt;
  const std::vector<std::string_view> fields = Fields(text);
  if (fields.size() != 5 || fields[1].empty()) return std::nullopt;
  JournalRecord record;
  if (fields[0] == kClaim) {
    record.kind = JournalRecord::Kind::Claim;
    record.owner = std::string(fields[1]);
  } else if (fields[0] == kDone) {
    record.kind = JournalRecord::Kind::Outcome;
    bool known = false;
    for (const JobOutcome outcome : kOutcomes)
      if (fields[1] == OutcomeName(outcome)) {
        record.outcome = outcome;
        known = true;
      }
    // A matching checksum is not enough: an outcome outside kOutcomes makes the whole line no
    // record.
    if (!known) return std::nullopt;
  } else {
    return std::nullopt;
  }
  const std::optional<std::uint64_t> size = WholeNumberOf<std::uint64_t>(fields[2]);
  const std::optional<std::int64_t> modified = WholeNumberOf<std::int64_t>(fields[3]);
  std::optional<std::string> source = Unescaped(fields[4]);
  if (!size || !modified || !source || source->empty()) return std::nullopt;
  record.size = *size;
  record.modifiedNanoseconds = *modified;
  record.source = std::move(*source);
  return record;
}

JournalText ReadJournalText(std::string_view text) {
  JournalText journal;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      ++journal.damaged;
      // Tells the caller that a record appended now would run into this unfinished line.
      journal.endsWithinLine = true;
      break;
    }
    if (std::optional<JournalRecord> record = ReadRecordLine(text.substr(0, end)))
      journal.records.push_back(std::move(*record));
    else
      ++journal.damaged;
    // Also drops the line feed; an empty line has already been counted as damaged.
    text.remove_prefix(end + 1);
  }
  return journal;
}

}  // namespace vantreo
