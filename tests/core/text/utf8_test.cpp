// UTF-8 text: counting by characters, decoding and encoding one character,
// the strict check, and where text read in chunks may be cut.

#include "core/text/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace vantreo {
namespace {

using namespace std::string_literals;

// Decodes every sequence the way the Unicode standard defines a well-formed
// one: the shortest form of a value up to U+10FFFF that is not a surrogate.
// Returns the length of the first sequence of text, 0 when it is not one.
std::size_t ReferenceSequenceLength(const std::string& text) {
  // There is no lead byte to look at, so an empty text counts as no sequence.
  if (text.empty()) return 0;
  // Plain char may be signed; without the cast a byte such as 0xC3 could turn negative and become
  // a huge value when widened.
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 1;
  char32_t value = lead;
  // The smallest value that needs this many bytes. It stays 0 for a single byte, which cannot be
  // too long.
  char32_t minimum = 0;
  // The high bits of the lead give the length and its low bits the top of the value. For 0xE2,
  // 0xE2 & 0xF0 is 0xE0, so three bytes are expected and the value starts as 0x2.
  if (lead >= 0x80) {
    if ((lead & 0xE0) == 0xC0) {
      length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
      // Reached by continuation bytes, 0x80 to 0xBF, and by 0xF8 and above; neither can begin a
      // sequence.
      return 0;
    }
  }
  // A cut sequence has to leave here, because the loop below reads length bytes without looking at
  // the size again.
  if (text.size() < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto byte = static_cast<unsigned char>(text[k]);
    if ((byte & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits. For E2 82 AC the value goes 0x2, 0x82, 0x20AC, the
    // euro sign.
    value = (value << 6) | (byte & 0x3F);
  }
  // The shape alone lets three kinds of wrong value through: C0 80 gives 0, below the minimum
  // 0x80; F4 90 80 80 gives 0x110000, above the limit; ED A0 80 gives 0xD800, a surrogate.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  return length;
}

// Steps from sequence to sequence; four bytes are enough for the longest one. A length of 0 leaves
// the loop at once, so i moves forward on every further round. An empty text is valid.
bool ReferenceIsUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = ReferenceSequenceLength(text.substr(i, 4));
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// Takes values from 0 to 255. Appending one char at a time keeps zero bytes, which a text built
// from a C string would lose from the first one on.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string text;
  for (int b : bytes) text += static_cast<char>(b);
  return text;
}

TEST(CodePoints, CountAndTakeWholeCharacters) {
  EXPECT_EQ(CodePointCount(""), 0u);
  EXPECT_EQ(CodePointCount("abc"), 3u);
  EXPECT_EQ(CodePointCount("é"), 1u);
  EXPECT_EQ(CodePointCount("aé€😀"), 4u);
  EXPECT_EQ(CodePointCount("\xE9t\xE9"), 3u) << "Latin-1 bytes each start a character";

  const struct {
    const char* name;
    std::string text;
    std::size_t n;
    std::string last;
  } cases[] = {
      {"ASCII", "abcdef", 3, "def"},
      {"two-byte letters", "aéé", 1, "é"},
      {"three and four bytes", "x€😀", 2, "€😀"},
      {"all of it", "é€", 2, "é€"},
      {"none", "é€", 0, ""},
      {"more than there are", "ab", 3, "ab"},
      {"empty text", "", 1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LastCodePoints(c.text, c.n), c.last) << c.name;
}

TEST(DecodeFirst, ReadsTheFirstCharacterAndItsLength) {
  const struct {
    const char* name;
    // The s suffix on the NUL row keeps the zero byte and the x after it; a plain literal would
    // arrive here as an empty text.
    std::string text;
    char32_t value;
    std::size_t length;
  } cases[] = {
      {"ASCII", "ab", U'a', 1},
      {"NUL", "\0x"s, 0, 1},
      {"two bytes", "été", 0xE9, 2},
      {"three bytes", "€1", 0x20AC, 3},
      {"four bytes", "😀!", 0x1F600, 4},
      {"last value", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
      {"empty", "", 0, 0},
      {"continuation byte first", "\x80" "a", 0, 0},
      {"cut two-byte sequence", "\xC3", 0, 0},
      {"cut three-byte sequence", "\xE2\x82", 0, 0},
      {"cut four-byte sequence", "\xF0\x9F\x98", 0, 0},
      {"ASCII where a continuation belongs", "\xC3" "A", 0, 0},
      {"lead where a continuation belongs", "\xE2\xC3\xA9", 0, 0},
      {"Latin-1", "\xE9t\xE9", 0, 0},
      {"five-byte lead", "\xF8\x88\x80\x80\x80", 0, 0},
      {"byte FF", "\xFF", 0, 0},
  };
  for (const auto& c : cases) {
    const CodePoint decoded = DecodeFirst(c.text);
    EXPECT_EQ(decoded.length, c.length) << c.name;
    // Length 0 is what marks a refusal, since a value of 0 also belongs to a real NUL. The value
    // that comes with a refusal is left open.
    if (c.length != 0) {
      EXPECT_EQ(decoded.value, c.value) << c.name;
    }
  }
}

// Sequences that have the right shape but are no UTF-8: a value written longer
// than it needs, a surrogate, or a value beyond U+10FFFF.
TEST(DecodeFirst, TakesOnlyWellFormedSequences) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"NUL in two bytes", "\xC0\x80"},
      {"'a' in two bytes", "\xC1\xA1"},
      {"U+07FF in three bytes", "\xE0\x9F\xBF"},
      {"U+FFFF in four bytes", "\xF0\x8F\xBF\xBF"},
      {"first surrogate", "\xED\xA0\x80"},
      {"last surrogate", "\xED\xBF\xBF"},
      {"U+110000", "\xF4\x90\x80\x80"},
      {"lead F5", "\xF5\x80\x80\x80"},
      {"lead F7", "\xF7\xBF\xBF\xBF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeFirst(c.text).length, 0u) << c.name;
  }
}

// Every Unicode scalar value goes to bytes and back, and the bytes are the
// shortest form.
TEST(EncodeUtf8, RoundTripsEveryScalarValue) {
  for (char32_t value = 0; value <= 0x10FFFF; ++value) {
    // Jumps over the surrogates 0xD800 to 0xDFFF, which have no UTF-8 form; 0xE000 itself is still
    // tested in this round.
    if (value == 0xD800) value = 0xE000;
    const std::string bytes = EncodeUtf8(value);
    // Worked out from the value alone, so an encoder and a decoder that share a mistake cannot
    // agree their way past it.
    const std::size_t length = value < 0x80 ? 1 : value < 0x800 ? 2 : value < 0x10000 ? 3 : 4;
    // ASSERT stops at the first bad value instead of reporting up to a million. The cast is there
    // because C++20 streams do not print char32_t.
    ASSERT_EQ(bytes.size(), length) << std::hex << static_cast<unsigned>(value);
    ASSERT_TRUE(IsUtf8(bytes)) << std::hex << static_cast<unsigned>(value);
    const CodePoint decoded = DecodeFirst(bytes);
    ASSERT_EQ(decoded.value, value) << std::hex << static_cast<unsigned>(value);
    ASSERT_EQ(decoded.length, length) << std::hex << static_cast<unsigned>(value);
    ASSERT_EQ(CodePointCount(bytes), 1u) << std::hex << static_cast<unsigned>(value);
  }
}

TEST(IsUtf8, RefusesEverythingButStrictUtf8) {
  const struct {
    const char* name;
    std::string bytes;
    bool valid;
  } cases[] = {
      {"empty", "", true},
      {"ASCII with controls", "a\r\n\t\0z"s, true},
      {"letters of many scripts", "Été – Ünïcødé 日本 Русский 😀", true},
      {"byte order mark", "\xEF\xBB\xBF" "abc", true},
      {"first values of each length", Bytes({0x00, 0xC2, 0x80, 0xE0, 0xA0, 0x80, 0xF0, 0x90, 0x80, 0x80}), true},
      {"last values of each length", Bytes({0x7F, 0xDF, 0xBF, 0xEF, 0xBF, 0xBF, 0xF4, 0x8F, 0xBF, 0xBF}), true},
      {"around the surrogates", "\xED\x9F\xBF\xEE\x80\x80", true},
      {"Latin-1", "\xE9t\xE9", false},
      {"Windows-1251", "\xcf\xf0\xe8\xe2\xe5\xf2", false},
      {"stray continuation byte", "a\x80", false},
      {"cut at the end", "abc\xE2\x82", false},
      {"ASCII inside a sequence", "\xE2" "a\xAC", false},
      {"overlong NUL", "\xC0\x80", false},
      {"overlong slash", "\xC0\xAF", false},
      {"overlong in three bytes", "\xE0\x9F\xBF", false},
      {"overlong in four bytes", "\xF0\x8F\xBF\xBF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"surrogate pair", "\xED\xA0\xBD\xED\xB8\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"lead F5", "\xF5\x80\x80\x80", false},
      {"lead FE", "\xFE", false},
      {"five-byte form", "\xF8\x88\x80\x80\x80", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsUtf8(c.bytes), c.valid) << c.name;
  }
}

// Every text of one or two bytes, every three-byte text with a telling last
// byte, and many random four-byte texts.
TEST(IsUtf8, AgreesWithADecodingReference) {
  // An ASSERT returns only from the function it stands in, here the lambda, so the loops below
  // carry on after a disagreement.
  const auto check = [](const std::string& bytes) {
    ASSERT_EQ(IsUtf8(bytes), ReferenceIsUtf8(bytes)) << ::testing::PrintToString(bytes);
  };
  for (int a = 0; a < 256; ++a) {
    check(Bytes({a}));
    for (int b = 0; b < 256; ++b) {
      check(Bytes({a, b}));
      // The third bytes include both sides of the continuation range: 7F and 80 at its start, BF
      // and C0 at its end. With all pairs before them that makes 65536 * 11 = 720896 texts.
      for (int c : {0x00, 0x41, 0x7F, 0x80, 0x9F, 0xA0, 0xBF, 0xC0, 0xE0, 0xF0, 0xFF}) check(Bytes({a, b, c}));
    }
  }
  // The fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937 random(20240601);
  for (int i = 0; i < 300000; ++i) {
    // Mostly bytes from F0 to F4 and continuation bytes, where the limits lie.
    const auto pick = [&](int low, int high) { return random() % 4 == 0 ? int(random() % 256) : low + int(random() % (high - low + 1)); };
    // Leads from F5 to F7 come up as well, with the right shape but too high a value. About a
    // third of the texts, 0.75 to the fourth power, have every byte drawn from its narrow range;
    // the others mix in arbitrary bytes.
    check(Bytes({pick(0xF0, 0xF7), pick(0x80, 0xBF), pick(0x80, 0xBF), pick(0x80, 0xBF)}));
  }
}

// Only an end that more bytes could still complete is left out. Bytes that can never become a
// character are counted, as in "a\xFF" with length 2; a reader that held them back would wait for
// good.
TEST(CompleteUtf8Length, LeavesOutOnlyACharacterStillArriving) {
  const struct {
    const char* name;
    std::string bytes;
    std::size_t length;
  } cases[] = {
      {"empty", "", 0},
      {"ASCII", "abc", 3},
      {"complete letters", "aé€😀", 10},
      {"two-byte lead at the end", "a\xC3", 1},
      {"three-byte sequence missing one", "a\xE2\x82", 1},
      {"three-byte sequence missing two", "a\xE2", 1},
      {"four-byte sequence missing one", "a\xF0\x9F\x98", 1},
      {"only a cut sequence", "\xF0\x9F", 0},
      {"a byte that starts nothing", "a\xFF", 2},
      {"stray continuation bytes", "a\x80\x80", 3},
      {"more continuation bytes than fit", "\x80\x80\x80\x80", 4},
      {"complete sequence after stray bytes", "\x80\xC3\xA9", 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompleteUtf8Length(c.bytes), c.length) << c.name;
  }
}

// Text read in chunks of any size, each time handing on the complete front
// part and keeping the rest for the next chunk, comes out whole and never cut
// inside a character.
TEST(CompleteUtf8Length, ChunkedReadingNeverCutsACharacter) {
  const std::string text = "Été – Ünïcødé 日本 (1) 😀😀 Русский ok\r\n€";
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    std::string held, delivered;
    for (std::size_t at = 0; at < text.size();) {
      // Chunks of 1 to 6 bytes fall both inside and across characters. The last one may reach past
      // the end; substr then gives what is left and the loop ends.
      const std::size_t size = 1 + random() % 6;
      held += text.substr(at, size);
      at += size;
      const std::size_t complete = CompleteUtf8Length(held);
      const std::string part = held.substr(0, complete);
      ASSERT_TRUE(IsUtf8(part)) << ::testing::PrintToString(part);
      // A sequence has at most four bytes, so an unfinished one holds back three at most.
      ASSERT_LT(held.size() - complete, 4u);
      delivered += part;
      // Only the unfinished end stays, to be joined with the next chunk. Erasing more would lose
      // bytes, erasing less would deliver some twice.
      held.erase(0, complete);
    }
    // The text ends with a complete character, so nothing may still be waiting after the last
    // chunk.
    ASSERT_EQ(held, "");
    ASSERT_EQ(delivered, text);
  }
}

}  // namespace
}  // namespace vantreo
