// The journal's records as text: the exact line of a record, every kind of
// record and name read back as written, and every damaged or torn line
// refused, so that a watch killed while writing leaves no false record.

#include "core/watch/journal_record.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/text/checksums.h"

namespace vantreo {
namespace {

// Turns journal records into lines and back, and checks which texts are refused. Claim and Done
// build the two kinds of record, with defaults so that a test names only what it varies.
// RecordLine gives a line with its line feed, ReadRecordLine takes one without it, and
// ReadJournalText splits a whole text into records. Refusals come in two groups: lines whose
// checksum no longer fits, and lines that Sealed gives a right checksum although their form is
// wrong. Claim's defaults also stand in the literal lines below, so changing one changes the
// expected text and checksum.
JournalRecord Claim(std::string source, std::string owner = "0123456789ab", std::uint64_t size = 1048576,
                    std::int64_t modified = 1735948800123456789) {
  JournalRecord record;
  // The outcome stays as constructed, since a claim's line has no field for it.
  record.kind = JournalRecord::Kind::Claim;
  record.owner = std::move(owner);
  record.source = std::move(source);
  record.size = size;
  record.modifiedNanoseconds = modified;
  return record;
}

// The owner stays empty: a "done" line carries the outcome in the place where a claim has its
// owner.
JournalRecord Done(std::string source, JobOutcome outcome, std::uint64_t size = 4, std::int64_t modified = 7) {
  JournalRecord record;
  record.kind = JournalRecord::Kind::Outcome;
  record.outcome = outcome;
  record.source = std::move(source);
  record.size = size;
  record.modifiedNanoseconds = modified;
  return record;
}

TEST(JournalRecord, IsOneLineOfFieldsAndItsChecksum) {
  // Single blanks separate the fields, so a blank in the name is written as %20 and the name stays
  // one field.
  EXPECT_EQ(RecordLine(Claim("trip/clip one.mkv")),
            "claim 0123456789ab 1048576 1735948800123456789 trip/clip%20one.mkv c395c87d\n");
  // A line feed becomes %0a, a percent sign %25 and the byte 0xff %ff, in small hex letters. A
  // size of 0 and a time below zero are valid.
  EXPECT_EQ(RecordLine(Done(std::string("a\nb%c\xff.mkv"), JobOutcome::Failed, 0, -5)),
            "done failed 0 -5 a%0ab%25c%ff.mkv 367380b0\n");
}

struct RoundTrip {
  const char* name;
  JournalRecord record;
};

TEST(JournalRecord, ReadsBackAsWrittenWhateverTheName) {
  // The failed row holds the largest 64-bit size and a time one above the lowest, as the lowest
  // cannot be written as a negated long long literal. In "100% %41 %.mkv" the percent signs must
  // themselves be escaped: %41 goes out as %2541, or it would come back as "A".
  const RoundTrip cases[] = {
      {"a plain claim", Claim("clip.mkv")},
      {"a claim in a subfolder", Claim("2026/trip/clip.MP4", "ffffffffffff", 0, 0)},
      {"converted", Done("a.avi", JobOutcome::Converted)},
      {"failed", Done("a.avi", JobOutcome::Failed, 18446744073709551615ull, -9223372036854775807ll)},
      {"skipped", Done("a.avi", JobOutcome::Skipped)},
      {"spaces and tabs", Claim("my clip\tone .mkv")},
      {"line feeds and carriage returns", Claim("one\ntwo\r\nthree.mkv")},
      {"percent signs", Claim("100% %41 %.mkv")},
      {"UTF-8", Claim("\xc3\xa9t\xc3\xa9/\xd0\xb2\xd0\xb8\xd0\xb4\xd0\xb5\xd0\xbe.mkv")},
      {"bytes that are no UTF-8", Claim("\xff\xfe\x80 \x01.mkv")},
      {"every byte but the zero", [] {
         std::string name;
         // From 128 on the char is negative where char is signed, so the escaping has to treat it
         // as an unsigned byte.
         for (int byte = 1; byte < 256; ++byte) name += static_cast<char>(byte);
         return Claim(name);
       }()},
      {"a leading dash and dots", Claim("-../.hidden.mkv")},
  };
  for (const RoundTrip& c : cases) {
    const std::string line = RecordLine(c.record);
    // An ASSERT, because the lines below cut off the last character as the line feed.
    ASSERT_TRUE(line.ends_with('\n')) << c.name;
    EXPECT_EQ(line.find('\n'), line.size() - 1) << c.name << ": the name must not break the line";
    EXPECT_EQ(ReadRecordLine(line.substr(0, line.size() - 1)), c.record) << c.name << ": " << line;
  }
}

// text with its own right checksum, so that only its form can refuse it.
std::string Sealed(const std::string& text) {
  // Eight hex digits and the closing zero; %08x pads a small checksum with zeros to the full
  // width.
  char checksum[9];
  std::snprintf(checksum, sizeof checksum, "%08x", static_cast<unsigned>(Crc32(text)));
  return text + " " + checksum;
}

struct Damage {
  const char* name;
  std::string line;
};

TEST(JournalRecord, ADamagedOrTornLineIsNoRecord) {
  const std::string good = "claim 0123456789ab 1048576 1735948800123456789 trip/clip%20one.mkv c395c87d";
  // If the undamaged line were refused as well, the refusals below would prove nothing.
  ASSERT_TRUE(ReadRecordLine(good).has_value());
  // The checksum has one valid spelling, so the same value in capitals is refused. Two records run
  // together end in a checksum that is right for the second alone, not for all the text before it.
  const Damage cases[] = {
      {"empty", ""},
      {"cut inside the checksum", good.substr(0, good.size() - 3)},
      {"cut before the checksum", good.substr(0, good.find(" c395"))},
      {"cut inside the name", good.substr(0, 40)},
      {"one letter of the name changed", "claim 0123456789ab 1048576 1735948800123456789 trip/clip%20onE.mkv c395c87d"},
      {"a digit of the size changed", "claim 0123456789ab 1048577 1735948800123456789 trip/clip%20one.mkv c395c87d"},
      {"the checksum changed", "claim 0123456789ab 1048576 1735948800123456789 trip/clip%20one.mkv c395c87e"},
      {"the checksum in capitals", "claim 0123456789ab 1048576 1735948800123456789 trip/clip%20one.mkv C395C87D"},
      {"two records run together", good.substr(0, 30) + good},
      {"a blank after the line", good + " "},
  };
  for (const Damage& c : cases) EXPECT_FALSE(ReadRecordLine(c.line).has_value()) << c.name;
}

TEST(JournalRecord, OnlyKnownKindsOutcomesAndWellFormedFieldsAreRecords) {
  // These two accepted lines are the pattern for the cases below, so a refusal there comes from
  // the altered field and not from the sealing.
  ASSERT_TRUE(ReadRecordLine(Sealed("claim 0123456789ab 1 2 a.mkv")).has_value());
  ASSERT_TRUE(ReadRecordLine(Sealed("done skipped 1 2 a.mkv")).has_value());
  // Sealed puts a blank before the checksum, so "no name" leaves an empty field there, while "a
  // field missing" has one field too few.
  const Damage cases[] = {
      {"an unknown kind", Sealed("skip 0123456789ab 1 2 a.mkv")},
      {"an outcome a watch never records", Sealed("done pending 1 2 a.mkv")},
      {"nor this one", Sealed("done removed 1 2 a.mkv")},
      {"an outcome in capitals", Sealed("done Converted 1 2 a.mkv")},
      {"a size below zero", Sealed("claim 0123456789ab -1 2 a.mkv")},
      {"a size that is no number", Sealed("claim 0123456789ab 1x 2 a.mkv")},
      {"a time that is no whole number", Sealed("claim 0123456789ab 1 2.5 a.mkv")},
      {"an escape cut short", Sealed("claim 0123456789ab 1 2 a%2")},
      {"an escape that is no hex", Sealed("claim 0123456789ab 1 2 a%g0.mkv")},
      {"a lone percent sign at the end", Sealed("claim 0123456789ab 1 2 a.mkv%")},
      {"no name", Sealed("claim 0123456789ab 1 2 ")},
      {"a blank in the name, not escaped", Sealed("claim 0123456789ab 1 2 a b.mkv")},
      {"no owner", Sealed("claim  1 2 a.mkv")},
      {"a field missing", Sealed("claim 0123456789ab 1 2")},
      {"a control byte in the name, not escaped", Sealed("claim 0123456789ab 1 2 a\x01.mkv")},
  };
  for (const Damage& c : cases) EXPECT_FALSE(ReadRecordLine(c.line).has_value()) << c.name << ": " << c.line;
}

TEST(JournalText, KeepsTheWholeRecordsAndSaysWhereTheLastWasTorn) {
  const std::string a = RecordLine(Claim("a.mkv")), b = RecordLine(Done("a.mkv", JobOutcome::Converted));
  // Its first 20 characters, used below as the torn write, are "claim 0123456789ab 1": the cut
  // falls after the first digit of the size.
  const std::string c = RecordLine(Claim("c.mkv"));

  const JournalText whole = ReadJournalText(a + b);
  EXPECT_EQ(whole.records, (std::vector<JournalRecord>{Claim("a.mkv"), Done("a.mkv", JobOutcome::Converted)}));
  EXPECT_EQ(whole.damaged, 0u);
  EXPECT_FALSE(whole.endsWithinLine);

  // Killed in the middle of its write: the record has no line feed.
  const JournalText torn = ReadJournalText(a + c.substr(0, 20));
  EXPECT_EQ(torn.records, std::vector<JournalRecord>{Claim("a.mkv")});
  // An unfinished last line counts as damaged too.
  EXPECT_EQ(torn.damaged, 1u);
  EXPECT_TRUE(torn.endsWithinLine);
  // Even the whole line but its line feed.
  EXPECT_EQ(ReadJournalText(a + c.substr(0, c.size() - 1)).records, std::vector<JournalRecord>{Claim("a.mkv")});

  // The next writer began on a line of its own: only the torn part is lost.
  const JournalText after = ReadJournalText(a + c.substr(0, 20) + "\n" + b);
  // The added line feed closes the torn part as a line of its own, so b is read whole. Without it,
  // b would run on from the torn text and be lost as well.
  EXPECT_EQ(after.records, (std::vector<JournalRecord>{Claim("a.mkv"), Done("a.mkv", JobOutcome::Converted)}));
  EXPECT_EQ(after.damaged, 1u);
  // The flag speaks of the end of the text only, so it is false here although a damaged line
  // stands earlier.
  EXPECT_FALSE(after.endsWithinLine);

  // An empty text has no line feed at its end either, yet it does not count as ending within a
  // line.
  const JournalText none = ReadJournalText("");
  EXPECT_TRUE(none.records.empty());
  EXPECT_FALSE(none.endsWithinLine);
}

}  // namespace
}  // namespace vantreo
