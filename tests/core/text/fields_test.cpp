// The small text helpers behind the parsers of stored and received text.

#include "core/text/fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantreo {
namespace {

using Fields = std::vector<std::string>;

TEST(SplitFields, GivesOneMorePieceThanSeparators) {
  const struct {
    const char* text;
    Fields fields;
  } cases[] = {
      {"a|b|c", {"a", "b", "c"}},
      {"", {""}},
      {"|", {"", ""}},
      {"a|", {"a", ""}},
      {"|a", {"", "a"}},
      {"a||b", {"a", "", "b"}},
      {"no separator", {"no separator"}},
      {" a | b ", {" a ", " b "}},  // nothing is trimmed
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitFields(c.text, '|'), c.fields) << '"' << c.text << '"';
  }
  EXPECT_EQ(SplitFields("a\tb", '\t'), (Fields{"a", "b"}));
}

TEST(Trimmed, RemovesOnlyBlanksAndTabsAtTheEnds) {
  const struct {
    const char* text;
    const char* trimmed;
  } cases[] = {
      {"  a b  ", "a b"}, {"\t0\t", "0"}, {" \t ", ""},     {"", ""},
      {"a", "a"},         {"\r\n1\r\n", "\r\n1\r\n"},       {" \n ", "\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Trimmed(c.text), c.trimmed) << '"' << c.text << '"';
  }
}

// Only the letters A-Z and a-z pair up; bytes that merely differ by the case
// bit (punctuation, UTF-8 letters) must still match exactly.
TEST(EqualsIgnoringAsciiCase, PairsOnlyAsciiLetters) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"Left", "left", true},
      {"DESTINATION", "Destination", true},
      {"optShowVuzuDevod", "OPTSHOWVUZUDEVOD", true},
      {"", "", true},
      {"Lef", "Left", false},
      {"Left", "Lef", false},
      {"Left ", "Left", false},
      {"[", "{", false},
      {"@", "`", false},
      {"^", "~", false},
      {"Été", "été", false},
      {"\xC3\x89", "\xC3\xA9", false},  // É and é differ by the case bit in their last byte
      {"1", "\x11", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EqualsIgnoringAsciiCase(c.a, c.b), c.equal) << '"' << c.a << "\" \"" << c.b << '"';
  }
}

}  // namespace
}  // namespace vantreo
