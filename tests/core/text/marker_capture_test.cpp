// The text between two markers, the way the parsers of the encoder's console
// text pick their fields.

#include "core/text/marker_capture.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>

namespace vantreo {
namespace {

// Checks the capture twice: against hand-written cases and against a regular expression on random
// text. A "." in a marker stands for any one character except a line break. In the duration row
// the two dots of ".., start:" take "45", which leaves "00:01:23.". The capture runs to the last
// end marker on the line. A failed search gives "0", while markers that touch give an empty text.
TEST(RegexCapture, TakesTheTextBetweenTheMarkers) {
  const struct {
    const char* name;
    std::string text;
    std::string start;
    std::string end;
    std::string capture;
  } cases[] = {
      {"duration", "  Duration: 00:01:23.45, start: 0.000000", "Duration: ", ".., start:", "00:01:23."},
      {"no match gives 0", "nothing here", "Duration: ", ".., start:", "0"},
      {"empty text", "", "a", "b", "0"},
      {"start only on an earlier line", "a: x\nb\na: y; z;\n", "a: ", ";", "y; z"},
      {"greedy to the last end on the line", "<a> <b> <c>\n<d>", "<", ">", "a> <b> <c"},
      {"leftmost start", "xx ab ab cd cd", "ab", "cd", " ab cd "},
      {"end must follow the start", "cd ab\nab cd", "ab", "cd", " "},
      {"end overlapping the start", "aba\nabba", "ab", "ba", ""},
      {"dot matches one character", "S1xE", "S.", "E", "x"},
      {"dot never matches a line break", "S\nxE", "S.", "E", "0"},
      {"CR ends a line", "ab\rcd", "a", "d", "0"},
      {"CR LF ends a line", "ab\r\ncd", "b", "c", "0"},
      {"capture never spans lines", "a1\n2b", "a", "b", "0"},
      {"empty end marker reaches the line end", "x, 25.00 tb\r\nrest", ", ", "", "25.00 tb"},
      {"empty start marker starts at a line start", "abc\ndef", "", "e", "d"},
      {"dot takes a whole UTF-8 letter", "[é]", "[.", "]", ""},
      {"dot takes a whole four-byte letter", "S😀xE", "S.", "E", "x"},
      {"case-sensitive", "video: x, Video: y,", "Video: ", ",", "y"},
      {"PAR end marker", "Video: mpeg4, yuv420p, 640x480 [PAR 1:1 DAR 4:3], 25.00 tb(r)", "Video: ",
       " .PAR", "mpeg4, yuv420p, 640x480"},
      {"PAR end marker with another character", "Video: a, b, 1x2 (PAR 1:1)", "Video: ", " .PAR",
       "a, b, 1x2"},
      {"marker with a line break never matches", "a\nb", "a\n", "b", "0"},
      {"end marker with a line break never matches", "a\nb", "a", "\nb", "0"},
      {"whole text captured when the markers are empty", "abc", "", "", "abc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RegexCapture(c.text, c.start, c.end), c.capture) << c.name;
  }
}

// The same search done by a regular-expression engine: "." and the capture
// match anything but a line break.
std::string ReferenceCapture(const std::string& text, const std::string& start,
                             const std::string& end) {
  // Everything but the dot goes into the pattern unchanged, so a marker with another special
  // character, such as "[", would change its meaning. std::regex over char also works by byte, so
  // this reference only suits ASCII text.
  const auto fragment = [](const std::string& marker) {
    std::string pattern;
    for (char c : marker) {
      pattern += c == '.' ? std::string("[^\\r\\n]") : std::string(1, c);
    }
    return pattern;
  };
  // The greedy group first takes the rest of the line, then backs up until the end marker fits,
  // which gives the last end marker.
  const std::regex pattern(fragment(start) + "([^\\r\\n]*)" + fragment(end));
  std::smatch match;
  // Group 1 is the text between the markers; the whole match would include them.
  return std::regex_search(text, match, pattern) ? match[1].str() : "0";
}

TEST(RegexCapture, AgreesWithARegularExpressionEngine) {
  // The standard fixes this generator's sequence for a given seed, so each run tests the same
  // texts.
  std::mt19937 random(20240601);
  // The doubled a is drawn twice as often as any other character, which makes marker matches more
  // frequent.
  const std::string alphabet = "aab.\n\r ";
  const auto make = [&](size_t maxLength) {
    std::string text;
    // The length runs from 0 to maxLength inclusive, so empty texts and empty markers occur too.
    const size_t length = random() % (maxLength + 1);
    for (size_t i = 0; i < length; ++i) {
      text += alphabet[random() % alphabet.size()];
    }
    return text;
  };
  const auto makeMarker = [&] {
    std::string marker = make(3);
    // Line breaks must not stay in a marker: the regular expression would match one literally,
    // while RegexCapture never does, so the two would disagree by design.
    for (char& c : marker) {
      if (c == '\n' || c == '\r' || c == ' ') {
        c = 'b';
      }
    }
    return marker;
  };
  for (int i = 0; i < 5000; ++i) {
    const std::string text = make(30);
    const std::string start = makeMarker();
    const std::string end = makeMarker();
    // Stops at the first difference and prints all three inputs.
    ASSERT_EQ(RegexCapture(text, start, end), ReferenceCapture(text, start, end))
        << "text \"" << text << "\" start \"" << start << "\" end \"" << end << '"';
  }
}

}  // namespace
}  // namespace vantreo
