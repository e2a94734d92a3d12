// The two encoder commands as argument vectors, and the one line of text they
// are shown as.

#include "core/media/encoder_command.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/files/paths.h"

namespace vantreo {

// Pins down how encoder commands are built as argument vectors and how CommandText turns such a
// vector into one line. Expected vectors come from EncodeArguments, which joins the fixed option
// lists around the parts that vary. SplitLine reads a displayed line back into words, so the
// round-trip tests can compare it with Words of the same command. The fixed display strings check
// the exact quoting, which a round trip alone would not. PrintTo shows a CommandLine as text in
// failure messages; it stays outside the unnamed namespace because argument-dependent lookup would
// not find it there.
void PrintTo(const CommandLine& command, std::ostream* out) { *out << CommandText(command); }

namespace {

using Arguments = std::vector<std::string>;

// The first real video stream and the first audio stream, if any; 8-bit
// 4:2:0 whatever the source, in Baseline: the H.264 every iPhone plays.
const Arguments kVideoOptions = {"-map", "0:V:0", "-map", "0:a:0?", "-f", "mp4", "-vcodec", "libx264", "-pix_fmt", "yuv420p", "-profile:v", "baseline",
                                 "-crf", "21", "-subq", "4", "-level", "30", "-refs", "2", "-motion-est", "hex",
                                 "-partitions", "+parti4x4+partp4x4+partp8x8"};
// Kept apart from kVideoOptions because "-s" and the size go between the two. Despite the name,
// "-bufsize", "-maxrate", "-g" and "-coder" act on the video stream.
const Arguments kAudioOptions = {"-bufsize", "4M",  "-maxrate", "1.5M", "-g",   "250", "-coder", "0",
                                 "-threads", "auto", "-acodec", "aac",  "-ac",  "2",   "-ab",    "128k"};

// The display form of kVideoOptions, to be changed together with it. Only "0:a:0?" is quoted,
// because of its question mark. The string ends in "-s " so that a test can append the size
// directly.
const std::string kVideoOptionsText =
    " -map 0:V:0 -map \"0:a:0?\" -f mp4 -vcodec libx264 -pix_fmt yuv420p -profile:v baseline -crf 21 -subq 4 -level 30 -refs 2"
    " -motion-est hex -partitions +parti4x4+partp4x4+partp8x8 -s ";
const std::string kAudioOptionsText =
    " -bufsize 4M -maxrate 1.5M -g 250 -coder 0 -threads auto -acodec aac -ac 2 -ab 128k ";

// Splits a line the way CommandText promises it splits back: blanks and tabs
// separate, double quotes group, and backslashes escape only in front of a
// quote (2n of them give n and a grouping quote, 2n + 1 give n and a quote).
Arguments SplitLine(const std::string& line) {
  Arguments words;
  std::string word;
  // inWord is tracked apart from the word's text, so that "" counts as a word although it adds no
  // characters.
  bool inWord = false, inQuotes = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\\') {
      // Counts the whole run first, since what the backslashes mean depends on the character after
      // them. The loop leaves i on that character, or at the end of the line.
      std::size_t count = 0;
      while (i < line.size() && line[i] == '\\') ++count, ++i;
      inWord = true;
      if (i < line.size() && line[i] == '"') {
        word.append(count / 2, '\\');
        // Three backslashes and a quote give 3 / 2 = 1 backslash and, the count being odd, a
        // literal quote. With two, the result is one backslash and the quote opens or closes a
        // group. Either way the quote is used up here, and the outer ++i moves past it.
        if (count % 2 == 1) word += '"';
        else inQuotes = !inQuotes;
      } else {
        word.append(count, '\\');
        // The character after the run is not handled yet; without this step back the outer ++i
        // would skip it.
        --i;
      }
    } else if (c == '"') {
      inWord = true;
      inQuotes = !inQuotes;
    } else if ((c == ' ' || c == '\t') && !inQuotes) {
      // A run of blanks ends a word only once, so neither doubled nor leading blanks produce empty
      // words.
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      inWord = true;
      word += c;
    }
  }
  // The last word has no separator behind it. This also keeps the word of a quote that is never
  // closed.
  if (inWord) words.push_back(word);
  return words;
}

// The program comes first because CommandText shows it as the first word, under the same quoting
// as the arguments.
Arguments Words(const CommandLine& command) {
  Arguments words{command.program};
  words.insert(words.end(), command.arguments.begin(), command.arguments.end());
  return words;
}

// `before` holds the optional "-r" and "-vf" pairs. They go after the input because ffmpeg applies
// options to the next file named, here the output.
Arguments EncodeArguments(const std::string& input, const Arguments& before, const std::string& size,
                          const std::string& output) {
  Arguments a = {"-y", "-i", input};
  a.insert(a.end(), before.begin(), before.end());
  a.insert(a.end(), kVideoOptions.begin(), kVideoOptions.end());
  a.insert(a.end(), {"-s", size});
  a.insert(a.end(), kAudioOptions.begin(), kAudioOptions.end());
  a.push_back(output);
  return a;
}

// The splitter is checked against hand-written words first, as the round-trip tests below are only
// worth as much as it is.
TEST(SplitLine, FollowsTheQuotingRules) {
  const struct {
    const char* name;
    std::string line;
    Arguments words;
  } cases[] = {
      {"blanks and tabs separate", "a  b\tc", {"a", "b", "c"}},
      {"leading and trailing blanks", "  a b  ", {"a", "b"}},
      {"empty line", "", {}},
      {"quotes group", "\"a b\" c", {"a b", "c"}},
      {"quotes inside a word", "a\"b c\"d", {"ab cd"}},
      {"empty quoted word", "a \"\" b", {"a", "", "b"}},
      {"unclosed quote runs to the end", "\"a b", {"a b"}},
      {"escaped quote", "a\\\"b", {"a\"b"}},
      {"two backslashes before a quote", "\"a\\\\\" b", {"a\\", "b"}},
      {"three backslashes before a quote", "\"a\\\\\\\" b\"", {"a\\\" b"}},
      {"backslashes elsewhere are literal", "a\\\\b\\c", {"a\\\\b\\c"}},
      {"trailing backslashes", "a\\\\", {"a\\\\"}},
      {"newline is no separator", "a\nb c", {"a\nb", "c"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitLine(c.line), c.words) << c.name;
  }
}

TEST(BuildInfoCommand, GivesTheSourceAsOneArgument) {
  EXPECT_EQ(BuildInfoCommand("/home/user/Clips/a.avi"), (CommandLine{"ffmpeg", {"-i", "/home/user/Clips/a.avi"}}));
  EXPECT_EQ(BuildInfoCommand("/tmp/say \"hi\"\\"), (CommandLine{"ffmpeg", {"-i", "/tmp/say \"hi\"\\"}}));
  EXPECT_EQ(std::string(kEncoderProgram), "ffmpeg");
}

// One options object is changed step by step, so each expectation builds on the settings before
// it. The first spells out the output path and thereby checks OutputPathFor too.
TEST(BuildEncodeCommand, JoinsThePiecesInOrder) {
  const std::string output = OutputPathFor("/home/user/Out/", "/home/user/Clips/a.avi");
  EncodeOptions options;
  options.input = "/home/user/Clips/a.avi";
  options.size = {480, 360};
  options.output = output;
  EXPECT_EQ(BuildEncodeCommand(options),
            (CommandLine{"ffmpeg", EncodeArguments("/home/user/Clips/a.avi", {}, "480x360", "/home/user/Out/a.mp4")}));

  options.capFrameRate = true;
  options.size = {480, 270};
  EXPECT_EQ(BuildEncodeCommand(options),
            (CommandLine{"ffmpeg", EncodeArguments("/home/user/Clips/a.avi", {"-r", "30"}, "480x270", output)}));

  options.videoFilter = "subtitles=filename=/home/user/Clips/a.srt";
  EXPECT_EQ(BuildEncodeCommand(options).arguments,
            EncodeArguments("/home/user/Clips/a.avi", {"-r", "30", "-vf", options.videoFilter}, "480x270", output));

  // With the cap off again the filter stays, which shows that the two options do not depend on
  // each other.
  options.capFrameRate = false;
  EXPECT_EQ(BuildEncodeCommand(options).arguments,
            EncodeArguments("/home/user/Clips/a.avi", {"-vf", options.videoFilter}, "480x270", output));

  // A thread count comes last before the output, so that it overrides the
  // profile's own "-threads auto".
  options.threads = 3;
  std::vector<std::string> threaded =
      EncodeArguments("/home/user/Clips/a.avi", {"-vf", options.videoFilter}, "480x270", output);
  // end() - 1 is the output path, so the pair lands directly in front of it.
  threaded.insert(threaded.end() - 1, {"-threads", "3"});
  EXPECT_EQ(BuildEncodeCommand(options).arguments, threaded);
}

TEST(BuildEncodeCommand, EveryPathReachesTheEncoderAsOneArgument) {
  const std::string paths[] = {
      "/tmp/My Videos/a b.avi", "/tmp/say \"hi\".avi", "/tmp/trailing\\",
      "/tmp/$(id) `id`; rm x.avi", "/tmp/line\nbreak.avi", "/tmp/vidéo 日本.mp4",
  };
  for (const auto& path : paths) {
    EncodeOptions options;
    options.input = path;
    options.capFrameRate = true;
    options.size = {480, 270};
    options.output = path;
    const CommandLine command = BuildEncodeCommand(options);
    EXPECT_EQ(command.arguments, EncodeArguments(path, {"-r", "30"}, "480x270", path)) << path;
    EXPECT_EQ(SplitLine(CommandText(command)), Words(command)) << path;
  }
}

// "./-clip.avi" names the same file but no longer starts with a dash. A lone "-" would otherwise
// mean standard input to ffmpeg. Dashes further inside a name change nothing.
TEST(BuildCommands, ARelativePathWithALeadingDashIsNoOption) {
  EXPECT_EQ(BuildInfoCommand("-clip.avi").arguments, (Arguments{"-i", "./-clip.avi"}));
  EXPECT_EQ(BuildInfoCommand("-").arguments, (Arguments{"-i", "./-"}));
  EXPECT_EQ(BuildInfoCommand("clip-1.avi").arguments, (Arguments{"-i", "clip-1.avi"}));
  EncodeOptions options;
  options.input = "-in.avi";
  options.size = {2, 2};
  options.output = "-out/x.mp4";
  const Arguments arguments = BuildEncodeCommand(options).arguments;
  EXPECT_EQ(arguments[2], "./-in.avi");
  EXPECT_EQ(arguments.back(), "./-out/x.mp4");
}

// The display form of the commands reads like the line a user would type.
TEST(CommandText, QuotesOnlyWhatNeedsIt) {
  // A slash is enough to get an argument quoted, even without blanks; "clip_1.avi" has only
  // characters that stay bare.
  EXPECT_EQ(CommandText(BuildInfoCommand("/home/user/Clips/a.avi")), "ffmpeg -i \"/home/user/Clips/a.avi\"");
  EXPECT_EQ(CommandText(BuildInfoCommand("clip_1.avi")), "ffmpeg -i clip_1.avi");
  EncodeOptions options;
  options.input = "/home/user/Clips/a.avi";
  options.capFrameRate = true;
  options.size = {480, 270};
  options.output = OutputPathFor("/home/user/Out/", options.input);
  EXPECT_EQ(CommandText(BuildEncodeCommand(options)),
            "ffmpeg -y -i \"/home/user/Clips/a.avi\" -r 30" + kVideoOptionsText + "480x270" + kAudioOptionsText +
                "\"/home/user/Out/a.mp4\"");

  const struct {
    std::string argument;
    std::string text;
  } cases[] = {
      {"-opt=a,b:c+d_e.f", "-opt=a,b:c+d_e.f"},
      {"", "\"\""},
      {"a b", "\"a b\""},
      {"a\tb", "\"a\tb\""},
      {"a\"b", "\"a\\\"b\""},
      {"a\\b", "\"a\\b\""},
      {"a\\", "\"a\\\\\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},
      {"é", "\"é\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CommandText(CommandLine{"ffmpeg", {c.argument}}), "ffmpeg " + c.text) << c.argument;
  }
  EXPECT_EQ(CommandText(CommandLine{"/opt/my tools/ffmpeg", {}}), "\"/opt/my tools/ffmpeg\"");
}

TEST(CommandText, EveryArgumentSplitsBackUnchanged) {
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
      "\\\\\"\"",
      "   ",
      "subtitles=filename=/home/user/Videos/subs/Bob\\\\\\'s movie\\\\: part 1\\, final.srt",
  };
  for (const auto& text : cases) {
    const CommandLine one{"ffmpeg", {text}};
    EXPECT_EQ(SplitLine(CommandText(one)), Words(one)) << text;
    // The text also serves as the program, except when empty, and stands twice in a row, so a
    // badly closed quote would spill into the next word.
    const CommandLine several{text.empty() ? "ffmpeg" : text, {"-i", text, text}};
    EXPECT_EQ(SplitLine(CommandText(several)), Words(several)) << text;
  }
}

TEST(CommandText, RandomArgumentsSplitBackUnchanged) {
  const std::string alphabet[] = {"a", "-", " ", "\t", "\"", "\\", "\n", "é", "'", "/"};
  // The fixed seed gives the same arguments in each run, so a failure can be repeated.
  std::mt19937 random(20240601);
  for (int round = 0; round < 20000; ++round) {
    CommandLine command{"ffmpeg", {}};
    const int count = 1 + int(random() % 4);
    for (int i = 0; i < count; ++i) {
      std::string argument;
      // Zero to seven pieces, so empty arguments occur as well. The pieces are strings rather than
      // chars because "é" takes more than one byte in UTF-8.
      for (int length = int(random() % 8); length > 0; --length) argument += alphabet[random() % std::size(alphabet)];
      command.arguments.push_back(argument);
    }
    // ASSERT ends the test at the first mismatch instead of reporting up to 20000 of them.
    ASSERT_EQ(SplitLine(CommandText(command)), Words(command)) << ::testing::PrintToString(command.arguments);
  }
}

}  // namespace
}  // namespace vantreo
