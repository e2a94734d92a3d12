// The command line as the program reads it: every form that opens the window,
// converts without one, asks for help or the version, and every form that
// makes no sense, with what the usage message then says.

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ui/command_line/arguments.h"

namespace vantreo {
namespace {

using Mode = Arguments::Mode;
using List = std::vector<std::string>;

const char* ModeName(Mode mode) {
  switch (mode) {
    case Mode::Window:
      return "Window";
    case Mode::Convert:
      return "Convert";
    case Mode::Watch:
      return "Watch";
    case Mode::Help:
      return "Help";
    case Mode::Version:
      return "Version";
    case Mode::ListProfiles:
      return "ListProfiles";
    case Mode::BadUsage:
      return "BadUsage";
  }
  return "?";
}

std::string Joined(const List& arguments) {
  std::string text;
  for (const std::string& argument : arguments) text += (text.empty() ? "" : " ") + ("'" + argument + "'");
  return text;
}

// A command line and what the program must read in it.
struct Form {
  const char* name;
  List arguments;
  Mode mode;
  List files = {};                          // the window's files or the files to convert
  std::string destination = {};             // Convert
  bool subtitles = false;                   // Convert
  bool overwrite = false;                   // Convert
  std::optional<int> jobs = std::nullopt;   // Convert
  std::string problemMentions = {};         // BadUsage: a part of the problem text
  std::string profile = {};                 // Convert: the profile's id
};

void PrintTo(const Form& form, std::ostream* out) { *out << form.name << ": " << Joined(form.arguments); }

class ArgumentForms : public ::testing::TestWithParam<Form> {};

TEST_P(ArgumentForms, AreReadAsTheProgramMeansThem) {
  const Form& form = GetParam();
  const Arguments read = ParseArguments(form.arguments);
  ASSERT_EQ(ModeName(read.mode), std::string(ModeName(form.mode))) << read.problem;
  switch (form.mode) {
    case Mode::Window:
      EXPECT_EQ(read.windowFiles, form.files);
      break;
    case Mode::Convert:
      EXPECT_EQ(read.convert.files, form.files);
      EXPECT_EQ(read.convert.destination, form.destination);
      EXPECT_EQ(read.convert.subtitles, form.subtitles);
      EXPECT_EQ(read.convert.overwrite, form.overwrite);
      EXPECT_EQ(read.convert.jobs, form.jobs);
      EXPECT_EQ(read.convert.profile, form.profile);
      EXPECT_TRUE(read.windowFiles.empty());
      break;
    case Mode::BadUsage:
      EXPECT_NE(read.problem.find(form.problemMentions), std::string::npos)
          << "the problem \"" << read.problem << "\" should mention \"" << form.problemMentions << "\"";
      break;
    case Mode::Watch:  // see WatchForms
    case Mode::Help:
    case Mode::Version:
    case Mode::ListProfiles:
      break;
  }
  if (form.mode != Mode::BadUsage) {
    EXPECT_EQ(read.problem, "");
  }
}

const Form kWindowForms[] = {
    {"nothing", {}, Mode::Window},
    {"one file", {"a.avi"}, Mode::Window, {"a.avi"}},
    {"files in their order", {"b.mkv", "/videos/a.avi", "c d.mp4"}, Mode::Window, {"b.mkv", "/videos/a.avi", "c d.mp4"}},
    {"a lone dash is a file", {"-"}, Mode::Window, {"-"}},
    {"after -- a dash starts a file", {"--", "-a.avi", "--help"}, Mode::Window, {"-a.avi", "--help"}},
    {"a second -- is a file", {"a.avi", "--", "--"}, Mode::Window, {"a.avi", "--"}},
};
INSTANTIATE_TEST_SUITE_P(Window, ArgumentForms, ::testing::ValuesIn(kWindowForms));

const Form kConvertForms[] = {
    {"folder as next argument", {"--convert", "--to", "/out", "a.avi"}, Mode::Convert, {"a.avi"}, "/out/"},
    {"folder after =", {"--convert", "--to=/out", "a.avi"}, Mode::Convert, {"a.avi"}, "/out/"},
    {"trailing slash kept single", {"--convert", "--to", "/out/", "a.avi"}, Mode::Convert, {"a.avi"}, "/out/"},
    {"trailing slash kept single after =", {"--convert", "--to=/out/", "a.avi"}, Mode::Convert, {"a.avi"}, "/out/"},
    {"relative folder", {"--convert", "--to", "out", "a.avi"}, Mode::Convert, {"a.avi"}, "out/"},
    {"root folder", {"--convert", "--to", "/", "a.avi"}, Mode::Convert, {"a.avi"}, "/"},
    {"every option",
     {"--convert", "--to", "/out", "--subtitles", "--overwrite", "--jobs", "3", "a.avi", "b.avi"},
     Mode::Convert, {"a.avi", "b.avi"}, "/out/", true, true, 3},
    {"options among the files in any order",
     {"a.avi", "--overwrite", "--to=/out", "b.avi", "--convert", "--jobs=2", "c.avi", "--subtitles"},
     Mode::Convert, {"a.avi", "b.avi", "c.avi"}, "/out/", true, true, 2},
    {"--jobs 1", {"--convert", "--to", "/out", "--jobs", "1", "a.avi"}, Mode::Convert, {"a.avi"}, "/out/", false, false, 1},
    {"--jobs=256", {"--convert", "--to", "/out", "--jobs=256", "a.avi"}, Mode::Convert, {"a.avi"}, "/out/", false, false, 256},
    {"the last --jobs counts", {"--convert", "--to", "/out", "--jobs", "2", "--jobs=5", "a.avi"}, Mode::Convert,
     {"a.avi"}, "/out/", false, false, 5},
    {"-- ends the options",
     {"--convert", "--to", "/out", "--", "-a.avi", "--overwrite", "--jobs"}, Mode::Convert,
     {"-a.avi", "--overwrite", "--jobs"}, "/out/"},
    {"a lone dash is a file", {"--convert", "--to", "/out", "-"}, Mode::Convert, {"-"}, "/out/"},
    {"--to takes the next argument whatever it is", {"--convert", "--to", "-folder", "a.avi"}, Mode::Convert,
     {"a.avi"}, "-folder/"},
    {"without --to: the default destination", {"--convert", "a.avi"}, Mode::Convert, {"a.avi"}, ""},
    {"spaces around the folder", {"--convert", "--to", " out/ ", "a.avi"}, Mode::Convert, {"a.avi"}, "out/"},
    {"spaces around the folder after =", {"--convert", "--to=  /my out  ", "a.avi"}, Mode::Convert, {"a.avi"},
     "/my out/"},
    {"a tab and a line break around the folder", {"--convert", "--to", "\t/out\n", "a.avi"}, Mode::Convert,
     {"a.avi"}, "/out/"},
};
INSTANTIATE_TEST_SUITE_P(Convert, ArgumentForms, ::testing::ValuesIn(kConvertForms));

const Form kHelpAndVersionForms[] = {
    {"--help", {"--help"}, Mode::Help},
    {"--version", {"--version"}, Mode::Version},
    {"help with a conversion", {"--convert", "--to", "/out", "a.avi", "--help"}, Mode::Help},
    {"help with an incomplete conversion", {"--convert", "--help"}, Mode::Help},
    {"help before version", {"--version", "--help"}, Mode::Help},
    {"version with files", {"a.avi", "--version"}, Mode::Version},
    {"-h", {"-h"}, Mode::Help},
    {"-V", {"-V"}, Mode::Version},
    {"-h with a conversion", {"--convert", "a.avi", "-h"}, Mode::Help},
    {"-V with files", {"a.avi", "-V"}, Mode::Version},
};
INSTANTIATE_TEST_SUITE_P(HelpAndVersion, ArgumentForms, ::testing::ValuesIn(kHelpAndVersionForms));

Form WithProfile(const char* name, List profile, std::string id) {
  List arguments = {"--convert", "--to", "/out"};
  arguments.insert(arguments.end(), profile.begin(), profile.end());
  arguments.push_back("a.avi");
  return {name, arguments, Mode::Convert, {"a.avi"}, "/out/", false, false, std::nullopt, {}, std::move(id)};
}

Form BadProfile(const char* name, List arguments, const char* mentions) {
  return {name, std::move(arguments), Mode::BadUsage, {}, {}, false, false, std::nullopt, mentions};
}

const Form kProfileForms[] = {
    WithProfile("no profile: the default", {}, ""),
    WithProfile("by id", {"--profile", "iphone-hd"}, "iphone-hd"),
    WithProfile("by id after =", {"--profile=iphone-hevc-4k"}, "iphone-hevc-4k"),
    WithProfile("by name, any letter case", {"--profile", "iphone and ipad hd"}, "iphone-hd"),
    WithProfile("the default by name", {"--profile", "iPhone (all models)"}, "iphone"),
    WithProfile("the last --profile counts", {"--profile", "iphone-hd", "--profile", "iphone"}, "iphone"),
    {"--list-profiles", {"--list-profiles"}, Mode::ListProfiles},
    {"--list-profiles with a conversion", {"--convert", "--to", "/out", "a.avi", "--list-profiles"},
     Mode::ListProfiles},
    {"help before the list", {"--list-profiles", "--help"}, Mode::Help},
    BadProfile("unknown profile", {"--convert", "--to", "/out", "--profile", "android", "a.avi"}, "--list-profiles"),
    BadProfile("a part of a name", {"--convert", "--to", "/out", "--profile", "iphone-h", "a.avi"}, "--profile"),
    BadProfile("profile without a name", {"--convert", "--to", "/out", "a.avi", "--profile"}, "--profile"),
    BadProfile("profile without --convert", {"--profile", "iphone-hd", "a.avi"}, "--convert"),
};
INSTANTIATE_TEST_SUITE_P(Profiles, ArgumentForms, ::testing::ValuesIn(kProfileForms));

TEST(ProfileListText, NamesEveryProfileOnALineWithItsIdTheDefaultFirst) {
  const std::string list = ProfileListText();
  EXPECT_EQ(list,
            "iphone          iPhone (all models) (default)\n"
            "iphone-hd       iPhone and iPad HD\n"
            "iphone-hevc-4k  iPhone HEVC 4K\n");
}

Form BadJobs(const char* name, List jobs) {
  List arguments = {"--convert", "--to", "/out"};
  arguments.insert(arguments.end(), jobs.begin(), jobs.end());
  arguments.push_back("a.avi");
  return {name, arguments, Mode::BadUsage, {}, {}, false, false, std::nullopt, "--jobs"};
}

const Form kBadForms[] = {
    {"--convert without files", {"--convert", "--to", "/out"}, Mode::BadUsage, {}, {}, false, false, std::nullopt,
     "FILE"},
    {"--to without a folder", {"--convert", "a.avi", "--to"}, Mode::BadUsage, {}, {}, false, false, std::nullopt,
     "--to"},
    {"--to= with an empty folder", {"--convert", "--to=", "a.avi"}, Mode::BadUsage, {}, {}, false, false,
     std::nullopt, "--to"},
    {"--to with an empty folder", {"--convert", "--to", "", "a.avi"}, Mode::BadUsage, {}, {}, false, false,
     std::nullopt, "--to"},
    {"--to with spaces only", {"--convert", "--to", "   ", "a.avi"}, Mode::BadUsage, {}, {}, false, false,
     std::nullopt, "--to"},
    {"--to= with spaces only", {"--convert", "--to= ", "a.avi"}, Mode::BadUsage, {}, {}, false, false,
     std::nullopt, "--to"},
    BadJobs("--jobs 0", {"--jobs", "0"}),
    BadJobs("--jobs=-1", {"--jobs=-1"}),
    BadJobs("--jobs 257", {"--jobs", "257"}),
    BadJobs("--jobs beyond int", {"--jobs", "99999999999"}),
    BadJobs("--jobs text", {"--jobs", "many"}),
    BadJobs("--jobs number and text", {"--jobs", "2x"}),
    BadJobs("--jobs with a sign", {"--jobs=+2"}),
    BadJobs("--jobs with a blank", {"--jobs", " 2"}),
    BadJobs("--jobs with a fraction", {"--jobs", "2.5"}),
    BadJobs("--jobs empty", {"--jobs="}),
    BadJobs("--jobs followed by --", {"--jobs", "--"}),
    {"--jobs as the last argument", {"--convert", "--to", "/out", "a.avi", "--jobs"}, Mode::BadUsage, {}, {}, false,
     false, std::nullopt, "--jobs"},
    {"unknown long option", {"--frobnicate", "a.avi"}, Mode::BadUsage, {}, {}, false, false, std::nullopt,
     "--frobnicate"},
    {"unknown option with a conversion", {"--convert", "--to", "/out", "--fast", "a.avi"}, Mode::BadUsage, {}, {},
     false, false, std::nullopt, "--fast"},
    {"an option's name is exact", {"--convert", "--tofolder", "a.avi"}, Mode::BadUsage, {}, {}, false, false,
     std::nullopt, "--tofolder"},
    {"letter case counts", {"--Convert", "--to", "/out", "a.avi"}, Mode::BadUsage, {}, {}, false, false,
     std::nullopt, "--Convert"},
    {"a value on a switch", {"--convert=yes", "--to", "/out", "a.avi"}, Mode::BadUsage, {}, {}, false, false,
     std::nullopt, "--convert=yes"},
    {"a short option", {"-x", "a.avi"}, Mode::BadUsage, {}, {}, false, false, std::nullopt, "-x"},
    {"a short option of the window system", {"-style", "fusion"}, Mode::BadUsage, {}, {}, false, false,
     std::nullopt, "-style"},
    {"short options are exact", {"-H"}, Mode::BadUsage, {}, {}, false, false, std::nullopt, "-H"},
    {"short options do not combine", {"-hV"}, Mode::BadUsage, {}, {}, false, false, std::nullopt, "-hV"},
    {"a short option among window files", {"a.avi", "-v"}, Mode::BadUsage, {}, {}, false, false, std::nullopt, "-v"},
    {"--to without --convert", {"--to", "/out", "a.avi"}, Mode::BadUsage, {}, {}, false, false, std::nullopt,
     "--convert"},
    {"--subtitles without --convert", {"--subtitles", "a.avi"}, Mode::BadUsage, {}, {}, false, false, std::nullopt,
     "--convert"},
    {"--overwrite without --convert", {"--overwrite", "a.avi"}, Mode::BadUsage, {}, {}, false, false, std::nullopt,
     "--convert"},
    {"--jobs without --convert", {"--jobs", "2", "a.avi"}, Mode::BadUsage, {}, {}, false, false, std::nullopt,
     "--convert"},
};
INSTANTIATE_TEST_SUITE_P(BadUsage, ArgumentForms, ::testing::ValuesIn(kBadForms));

Form BadWatch(const char* name, List arguments, const char* mentions) {
  return {name, std::move(arguments), Mode::BadUsage, {}, {}, false, false, std::nullopt, mentions};
}

const Form kBadWatchForms[] = {
    BadWatch("--watch without a folder", {"--watch"}, "--watch"),
    BadWatch("--watch with an empty folder", {"--watch="}, "--watch"),
    BadWatch("--watch with spaces only", {"--watch", "  "}, "--watch"),
    BadWatch("--watch with files", {"--watch", "/in", "a.avi"}, "FILE"),
    BadWatch("--watch with --convert", {"--convert", "--watch", "/in", "a.avi"}, "--convert"),
    BadWatch("--watch with --overwrite", {"--watch", "/in", "--overwrite"}, "--overwrite"),
    BadWatch("--once without --watch", {"--convert", "--once", "a.avi"}, "--watch"),
    BadWatch("--once alone", {"--once"}, "--watch"),
    BadWatch("--watch with bad jobs", {"--watch", "/in", "--jobs", "0"}, "--jobs"),
};
INSTANTIATE_TEST_SUITE_P(BadWatch, ArgumentForms, ::testing::ValuesIn(kBadWatchForms));

// A watch's command line and what the program must read in it.
struct WatchForm {
  const char* name;
  List arguments;
  std::string folder;
  bool once = false;
  std::string destination = {};
  std::optional<int> jobs = std::nullopt;
  std::string profile = {};
  bool subtitles = false;
  bool json = false;
};

void PrintTo(const WatchForm& form, std::ostream* out) { *out << form.name << ": " << Joined(form.arguments); }

class WatchForms : public ::testing::TestWithParam<WatchForm> {};

TEST_P(WatchForms, AreReadAsAWatch) {
  const WatchForm& form = GetParam();
  const Arguments read = ParseArguments(form.arguments);
  ASSERT_EQ(ModeName(read.mode), std::string("Watch")) << read.problem;
  EXPECT_EQ(read.watch.folder, form.folder);
  EXPECT_EQ(read.watch.once, form.once);
  EXPECT_EQ(read.watch.options.destination, form.destination);
  EXPECT_EQ(read.watch.options.jobs, form.jobs);
  EXPECT_EQ(read.watch.options.profile, form.profile);
  EXPECT_EQ(read.watch.options.subtitles, form.subtitles);
  EXPECT_EQ(read.watch.options.jsonProgress, form.json);
  EXPECT_FALSE(read.watch.options.overwrite);
  EXPECT_TRUE(read.watch.options.files.empty());
  EXPECT_TRUE(read.convert.files.empty());
  EXPECT_EQ(read.problem, "");
}

INSTANTIATE_TEST_SUITE_P(
    Watch, WatchForms,
    ::testing::Values(WatchForm{"folder alone", {"--watch", "/in"}, "/in"},
                      WatchForm{"folder after =", {"--watch=in box"}, "in box"},
                      WatchForm{"spaces around the folder", {"--watch", " /in "}, "/in"},
                      WatchForm{"once", {"--once", "--watch", "/in"}, "/in", true},
                      WatchForm{"every option",
                                {"--watch", "/in", "--to", "/out", "--jobs=2", "--profile", "iphone-hd", "--subtitles",
                                 "--progress=json", "--once"},
                                "/in", true, "/out/", 2, "iphone-hd", true, true},
                      WatchForm{"the last --watch counts", {"--watch", "/a", "--watch=/b"}, "/b"}),
    [](const ::testing::TestParamInfo<WatchForm>& info) {
      std::string name;
      for (const char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(ProgressOption, JsonOnlyAndOnlyWithConvert) {
  for (const std::vector<std::string>& form :
       {std::vector<std::string>{"--convert", "--to", "/out", "--progress=json", "a.avi"},
        std::vector<std::string>{"--progress", "json", "--convert", "--to", "/out", "a.avi"}}) {
    const Arguments read = ParseArguments(form);
    EXPECT_EQ(read.mode, Arguments::Mode::Convert);
    EXPECT_TRUE(read.convert.jsonProgress);
    EXPECT_EQ(read.convert.files, std::vector<std::string>{"a.avi"});
  }
  EXPECT_FALSE(ParseArguments({"--convert", "--to", "/out", "a.avi"}).convert.jsonProgress);
  for (const std::vector<std::string>& form :
       {std::vector<std::string>{"--convert", "--to", "/out", "--progress=text", "a.avi"},
        std::vector<std::string>{"--convert", "--to", "/out", "a.avi", "--progress"},
        std::vector<std::string>{"--progress=json", "a.avi"}}) {
    const Arguments read = ParseArguments(form);
    EXPECT_EQ(read.mode, Arguments::Mode::BadUsage) << form.back();
    EXPECT_NE(read.problem.find("--progress"), std::string::npos) << read.problem;
  }
  EXPECT_NE(UsageText().find("\n  --progress=json "), std::string::npos);
}

TEST(UsageText, NamesEveryFormOptionAndExitStatus) {
  const std::string usage = UsageText();
  for (const char* part : {"--convert", "--to DIR", "--subtitles", "--overwrite", "--jobs N", "--profile NAME",
                           "--list-profiles", "--help", "-h", "--version", "-V",
                           "FILE...", "vantreo [FILE...]", "0", "1", "2"})
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  EXPECT_EQ(usage.back(), '\n');
}

TEST(UsageText, ExplainsEveryOptionOnALineOfItsOwn) {
  const std::string usage = UsageText();
  for (const char* option : {"--to", "--subtitles", "--overwrite", "--jobs", "--profile"})
    EXPECT_NE(usage.find(std::string("\n  ") + option + " "), std::string::npos) << option;
}

}  // namespace
}  // namespace vantreo
