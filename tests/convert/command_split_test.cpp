/*
 * Checks the splitting and quoting of command lines, first against tables of literal results and
 * then against each other: whatever QuoteArgument makes of a text, SplitCommandLine must give back
 * as one unchanged argument. Both work on plain strings, so no process is started and no shell
 * takes part.
 */
#include "convert/command_split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantreo {
namespace {

using Arguments = std::vector<std::string>;

// Backslashes count only in front of a quote. Two of them give one backslash and leave the quote
// its grouping role, so the b after it is a second argument; three give one backslash and a
// literal quote, so the group stays open across the blank.
TEST(SplitCommandLine, FollowsTheCRuntimeRules) {
  const struct {
    const char* name;
    std::string line;
    Arguments arguments;
  } cases[] = {
      {"blanks and tabs separate", "a  b\tc", {"a", "b", "c"}},
      {"leading and trailing blanks", "  a b  ", {"a", "b"}},
      {"empty line", "", {}},
      {"quotes group", "\"a b\" c", {"a b", "c"}},
      {"quotes inside an argument", "a\"b c\"d", {"ab cd"}},
      {"empty quoted argument", "a \"\" b", {"a", "", "b"}},
      {"unclosed quote runs to the end", "\"a b", {"a b"}},
      {"escaped quote", "a\\\"b", {"a\"b"}},
      {"two backslashes before a quote", "\"a\\\\\" b", {"a\\", "b"}},
      {"three backslashes before a quote", "\"a\\\\\\\" b\"", {"a\\\" b"}},
      {"backslashes elsewhere are literal", "a\\\\b\\c", {"a\\\\b\\c"}},
      {"trailing backslashes", "a\\\\", {"a\\\\"}},
      {"newline is no separator", "a\nb c", {"a\nb", "c"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitCommandLine(c.line), c.arguments) << c.name;
  }
}

TEST(QuoteArgument, PlainPathsAreOnlyPutBetweenQuotes) {
  EXPECT_EQ(QuoteArgument("/home/user/My Videos/a.avi"), "\"/home/user/My Videos/a.avi\"");
  EXPECT_EQ(QuoteArgument(""), "\"\"");
  EXPECT_EQ(QuoteArgument("a\"b"), "\"a\\\"b\"");
  // The backslash is doubled because the closing quote follows it; a single one would escape that
  // quote and leave the argument open.
  EXPECT_EQ(QuoteArgument("a\\"), "\"a\\\\\"");
}

TEST(QuoteArgument, EveryTextComesBackAsOneArgument) {
  const std::string cases[] = {
      "",
      "plain",
      "/home/user/My Videos/holiday.part1.avi",
      "/tmp/say \"hi\".avi",
      "/tmp/ends with backslash\\",
      "/tmp/ends with two\\\\",
      "/tmp/backslash\\\" before quote",
      "/tmp/$(rm -rf ~).avi",
      "/tmp/`id`.avi",
      "/tmp/a; rm b.avi",
      "-leading-dash.avi",
      "/tmp/line\nbreak.avi",
      "/tmp/tab\there.avi",
      "/tmp/my vidéo – Ünïcødé 日本 (1).mp4",
      "/tmp/'single' & | > < * ? ~ #.avi",
      "\"",
      "\\",
      "\\\"\\",
      "   ",
  };
  for (const auto& text : cases) {
    EXPECT_EQ(SplitCommandLine(QuoteArgument(text)), Arguments{text}) << text;
    // With the text twice in one line, a quote left open by the first copy would swallow the
    // second.
    EXPECT_EQ(SplitCommandLine("ffmpeg -i " + QuoteArgument(text) + " " + QuoteArgument(text)),
              (Arguments{"ffmpeg", "-i", text, text}))
        << text;
  }
}

}  // namespace
}  // namespace vantreo
