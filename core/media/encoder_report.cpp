#include "core/media/encoder_report.h"

#include <algorithm>
#include <charconv>

#include "core/media/stream_line.h"

namespace vantreo {
namespace {

constexpr std::string_view kTagHeader = "Metadata:";
constexpr std::string_view kDescriptionHeaders[] = {"Input #", "Output #"};
// The encoder's log prints this, indented, under a line it did not repeat.
constexpr std::string_view kRepeatNote = "Last message repeated";

// Calls take(line, withEnd) for every line of text, without and with its
// line end. A CR LF end leaves a blank line between the two, which belongs
// to no block and ends none.
template <typename Take>
void ForEachLine(std::string_view text, Take take) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    take(text.substr(at, end - at), text.substr(at, end - at + (end < text.size() ? 1 : 0)));
    at = end + 1;
  }
}

bool IsBlankCharacter(char c) { return c == ' ' || c == '\t'; }

std::size_t Indent(std::string_view line) {
  std::size_t indent = 0;
  while (indent < line.size() && IsBlankCharacter(line[indent])) ++indent;
  return indent;
}

bool IsBlank(std::string_view line) { return Indent(line) == line.size(); }

bool IsDescriptionHeader(std::string_view line) {
  return std::any_of(std::begin(kDescriptionHeaders), std::end(kDescriptionHeaders),
                     [line](std::string_view header) { return line.starts_with(header); });
}

// An indented line of a description: what shows that the description goes on.
bool IsDescriptionLine(std::string_view line) {
  const std::size_t indent = Indent(line);
  return indent > 0 && indent < line.size() && !line.substr(indent).starts_with(kRepeatNote);
}

// "[name @ 0x55d0c0ffee00] ...": a line the encoder's log prints for one of
// its parts, at the line's beginning.
bool IsLogLine(std::string_view line) {
  if (!line.starts_with("[")) return false;
  const std::size_t close = line.find("] ");
  const std::size_t at = line.find(" @ 0x");
  return close != std::string_view::npos && at != std::string_view::npos && at < close;
}

// The number behind "Input #"; nothing when there is none.
std::optional<int> InputNumber(std::string_view line) {
  constexpr std::string_view kInput = "Input #";
  if (!line.starts_with(kInput)) return std::nullopt;
  int number = 0;
  const char* first = line.data() + kInput.size();
  const auto [end, error] = std::from_chars(first, line.data() + line.size(), number);
  if (error != std::errc() || end == first) return std::nullopt;
  return number;
}

// The encoder's log replaces the control characters other than backspace,
// tab and the line ends by "?".
std::string AsPrinted(std::string_view path) {
  std::string printed(path);
  for (char& c : printed) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x08 || (byte > 0x0D && byte < 0x20)) c = '?';
  }
  return printed;
}

}  // namespace

bool EndsInputs(std::string_view line) { return line.starts_with("Output #") || line.starts_with("Stream mapping:"); }

bool TagBlocks::Holds(std::string_view line) {
  if (IsBlank(line)) return false;
  if (Open() && !Ends(line)) return true;
  headerIndent_.reset();
  if (IsHeader(line)) headerIndent_ = Indent(line);
  return false;
}

bool TagBlocks::Ends(std::string_view line) const {
  return Open() && !IsBlank(line) && Indent(line) <= *headerIndent_;
}

bool TagBlocks::IsHeader(std::string_view line) { return line.substr(Indent(line)) == kTagHeader; }

std::string WithoutTags(std::string_view report) {
  std::string kept;
  kept.reserve(report.size());
  TagBlocks blocks;
  ForEachLine(report, [&](std::string_view line, std::string_view withEnd) {
    if (!blocks.Holds(line)) kept += withEnd;
  });
  return kept;
}

std::string WithoutEchoedPaths(std::string_view report, const std::vector<std::string>& paths) {
  std::vector<std::string> forms;
  for (const std::string& path : paths) {
    if (path.empty()) continue;
    forms.push_back(path);
    if (std::string printed = AsPrinted(path); printed != path) forms.push_back(std::move(printed));
  }
  // A path that holds another goes first, whole.
  std::sort(forms.begin(), forms.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  std::string text(report);
  for (const std::string& form : forms)
    for (std::size_t at = text.find(form); at != std::string::npos; at = text.find(form, at)) text.erase(at, form.size());
  return text;
}

std::string EncoderSaid(std::string_view report, const std::vector<std::string>& echoedPaths) {
  const std::string text = WithoutEchoedPaths(report, echoedPaths);
  struct Line {
    std::string_view text;
    bool described = false;
  };
  std::vector<Line> lines;
  ForEachLine(text, [&lines](std::string_view line, std::string_view) { lines.push_back({line}); });
  // The first line of the open description that is not yet known to belong to it.
  std::optional<std::size_t> open;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (IsDescriptionHeader(lines[i].text)) {
      lines[i].described = true;
      open = i + 1;
    } else if (open && IsDescriptionLine(lines[i].text)) {
      for (std::size_t j = *open; j <= i; ++j) lines[j].described = true;
      open = i + 1;
    }
  }
  std::string said;
  for (const Line& line : lines)
    if (!line.described && !IsBlank(line.text) && !IsBlankCharacter(line.text.front()))
      said.append(line.text).append("\n");
  return said;
}

bool HoldsTogether(std::string_view report) {
  struct Input {
    int number = 0;
    int durations = 0;
    std::optional<int> lastStream;
  };
  std::optional<Input> input;
  int inputs = 0;
  bool whole = true;
  bool over = false;  // the encoding's part of the report has begun
  const auto closeInput = [&] {
    if (input && input->durations != 1) whole = false;
    input.reset();
  };
  TagBlocks blocks;
  ForEachLine(report, [&](std::string_view line, std::string_view) {
    if (over || !whole || blocks.Holds(line) || IsLogLine(line)) return;
    if (const std::optional<int> number = InputNumber(line)) {
      closeInput();
      if (*number != inputs++) whole = false;
      input = Input{*number, 0, std::nullopt};
      return;
    }
    if (EndsInputs(line)) {
      closeInput();
      over = true;
      return;
    }
    if (line.find("Duration: ") != std::string_view::npos) {
      if (!input || input->lastStream) whole = false;
      else ++input->durations;
    }
    if (line.find("Stream #") == std::string_view::npos) return;
    const std::optional<StreamLineHead> head = ReadStreamLine(line);
    if (!head || !input || head->input != input->number || input->durations == 0 ||
        (input->lastStream && head->number <= *input->lastStream)) {
      whole = false;
      return;
    }
    input->lastStream = head->number;
  });
  closeInput();
  return whole;
}

}  // namespace vantreo
