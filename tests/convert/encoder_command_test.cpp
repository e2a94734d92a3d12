/*
 * Checks the text of the encoder commands and the values that go into them. FrameRateOption and
 * OutputFrameSize turn the text of a source's properties into an option and a size, and
 * BuildEncodeCommand joins these with the paths into one line. Some tests compare that line
 * literally, others split it again with SplitCommandLine to see the arguments the encoder would
 * get.
 */
#include "convert/encoder_command.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "convert/command_split.h"
#include "convert/paths.h"

namespace vantreo {
namespace {

// Both option texts carry their own blanks at the ends, since the pieces are joined without
// separators. This one ends with -s, so the frame size has to follow it directly.
const std::string kVideoOptions =
    " -f mp4 -vcodec libx264 -crf 21 -subq 4 -level 30 -refs 2 -motion-est hex"
    " -partitions +parti4x4+partp4x4+partp8x8+partb8x8 -s ";
const std::string kAudioOptions =
    " -bufsize 4M -maxrate 1.5M -g 250 -coder 0 -threads auto -acodec aac -ac 2 -ab 128k ";

TEST(BuildInfoCommand, QuotesTheSource) {
  EXPECT_EQ(BuildInfoCommand("/home/user/Clips/a.avi"), "ffmpeg -i \"/home/user/Clips/a.avi\"");
  EXPECT_EQ(SplitCommandLine(BuildInfoCommand("/tmp/say \"hi\"\\")),
            (std::vector<std::string>{"ffmpeg", "-i", "/tmp/say \"hi\"\\"}));
}

// The limit itself needs no option, so 30 gives nothing and 30.01 is capped. Text without a number
// gives no option either, while a blank before the number is skipped.
TEST(FrameRateOption, LimitsTheRateTo30) {
  const struct {
    const char* rate;
    const char* option;
  } cases[] = {
      {"30", ""}, {"30.01", " -r 30"}, {"59.94", " -r 30"}, {"25", ""},
      {"29.97", ""}, {"0", ""}, {"", ""}, {"abc", ""}, {" 60", " -r 30"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FrameRateOption(c.rate), c.option) << c.rate;
  }
}

// The ratio is kept and both sides come out even. 720x640 scales to 480x426.67 and has to give
// 428, so rounding straight to the nearest even number, 426, fails that row.
TEST(OutputFrameSize, BringsTheLongerSideDownTo480) {
  const struct {
    const char* width;
    const char* height;
    std::optional<FrameSize> size;
  } cases[] = {
      {"640", "360", FrameSize{480, 270}},
      {"1920", "1080", FrameSize{480, 270}},
      {"720", "576", FrameSize{480, 384}},
      {"640", "480", FrameSize{480, 360}},
      {"720", "480", FrameSize{480, 320}},
      {"720", "640", FrameSize{480, 428}},
      {"480", "640", FrameSize{360, 480}},
      {"500", "500", FrameSize{480, 480}},
      {"480", "360", FrameSize{480, 360}},
      {"352", "288", FrameSize{352, 288}},
      {"481", "271", FrameSize{480, 270}},
      {" 640", "480", FrameSize{480, 360}},
      // A phone video shown upright: its information is already turned.
      {"1080", "1920", FrameSize{270, 480}},
      // Odd sides within the limit are made even; the encoder refuses them.
      {"351", "287", FrameSize{350, 286}},
      {"287", "351", FrameSize{286, 350}},
      {"1", "1", FrameSize{2, 2}},
      // A side of 0 leaves no picture to scale and no ratio to keep.
      {"1920", "0", std::nullopt},
      {"0", "1920", std::nullopt},
      {"0", "0", std::nullopt},
      {"abc", "xyz", std::nullopt},
      {"320", "0", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OutputFrameSize(c.width, c.height), c.size) << c.width << "x" << c.height;
  }
}

TEST(OutputFrameSize, ASideTooLongToReadIsNoSize) {
  // A report can hold any digits; 400 of them read as infinity.
  const std::string huge(400, '9');
  EXPECT_EQ(OutputFrameSize(huge, huge), std::nullopt);
  EXPECT_EQ(OutputFrameSize(huge, "240"), std::nullopt);
  EXPECT_EQ(OutputFrameSize("320", huge), std::nullopt);
  // An exponent is read as part of the number, and 1e300 is still finite, so the square is scaled
  // like 500x500.
  EXPECT_EQ(OutputFrameSize("1e300", "1e300"), (FrameSize{480, 480}));
}

TEST(BuildEncodeCommand, JoinsThePiecesInOrder) {
  const std::string output = OutputPathFor("/home/user/Out/", "/home/user/Clips/a.avi");
  EXPECT_EQ(BuildEncodeCommand("/home/user/Clips/a.avi", "", 480, 360, output),
            "ffmpeg -y -i \"/home/user/Clips/a.avi\"" + kVideoOptions + "480x360" + kAudioOptions +
                "\"/home/user/Out/a.mp4\"");
  // The rate option brings its own leading blank, which is why an empty one leaves no gap in the
  // command above.
  EXPECT_EQ(BuildEncodeCommand("/home/user/Clips/a.avi", FrameRateOption("59.94"), 480, 270, output),
            "ffmpeg -y -i \"/home/user/Clips/a.avi\" -r 30" + kVideoOptions + "480x270" +
                kAudioOptions + "\"/home/user/Out/a.mp4\"");
}

TEST(BuildEncodeCommand, EveryPathReachesTheEncoderAsOneArgument) {
  const std::string paths[] = {
      "/tmp/My Videos/a b.avi", "/tmp/say \"hi\".avi", "/tmp/trailing\\",
      "/tmp/$(id) `id`; rm x.avi", "/tmp/line\nbreak.avi", "/tmp/vidéo 日本.mp4",
  };
  for (const auto& path : paths) {
    const auto arguments = SplitCommandLine(BuildEncodeCommand(path, " -r 30", 480, 270, path));
    // Four arguments up to the source, two for the rate, eighteen for the video options with the
    // size, sixteen for the audio options and the output make 41. A path that broke apart would
    // change the count, and the assertion stops the test before the fixed indexes are used.
    ASSERT_EQ(arguments.size(), 41u) << path;
    EXPECT_EQ(arguments[3], path);
    EXPECT_EQ(arguments.back(), path);
    EXPECT_EQ(arguments[4], "-r");
  }
}

// Quotes do not help here, because the encoder sees the argument after they are gone. The added ./
// names the same file but no longer starts with a dash; a bare - would mean standard input.
TEST(BuildCommands, ARelativePathWithALeadingDashIsNoOption) {
  EXPECT_EQ(BuildInfoCommand("-clip.avi"), "ffmpeg -i \"./-clip.avi\"");
  EXPECT_EQ(BuildInfoCommand("-"), "ffmpeg -i \"./-\"");
  const auto arguments = SplitCommandLine(BuildEncodeCommand("-in.avi", "", 2, 2, "-out/x.mp4"));
  EXPECT_EQ(arguments[3], "./-in.avi");
  EXPECT_EQ(arguments.back(), "./-out/x.mp4");
}

}  // namespace
}  // namespace vantreo
