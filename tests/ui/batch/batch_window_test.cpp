// A batch as the window shows it: the request the window makes, the looks at
// start and end, the file counter, the bar's maximum, the messages, and the
// how-to page after a finished batch.

#include <filesystem>
#include <string>
#include <vector>

#include "batch_window.h"
#include "ui/queue/source_dialog.h"
#include "core/text/numbers.h"
#include "core/text/rounding.h"
#include "core/media/encoder_command.h"
#include "core/media/subtitles.h"

namespace vantreo::test {
namespace {

// Whether a command's arguments hold the argument.
bool HasArgument(const CommandLine& command, const std::string& argument) {
  // Compares whole arguments, so a flag that is only part of a longer argument does not count as
  // found.
  return std::find(command.arguments.begin(), command.arguments.end(), argument) != command.arguments.end();
}

// The argument that follows a flag; empty when the flag is missing.
std::string ArgumentAfter(const CommandLine& command, const std::string& flag) {
  const auto it = std::find(command.arguments.begin(), command.arguments.end(), flag);
  // A flag that is the very last argument has no value and gives the empty string too. An empty
  // result therefore does not prove that the flag is missing; a caller that must know asks
  // HasArgument as well.
  return it == command.arguments.end() || it + 1 == command.arguments.end() ? std::string() : *(it + 1);
}

// The converting look: the inputs, Convert and the options locked, Cancel in
// Convert's place, the elapsed time ticking.
TEST_F(BatchWindow, ConvertShowsTheConvertingLookAndRunsTheFirstInformationRun) {
  const std::string a = Source("a.avi");
  Queue({a, Source("b.avi")});
  controller.Convert();

  const MainWindowState& s = state();
  EXPECT_TRUE(s.run.converting);
  EXPECT_EQ(s.run.status, Text("cmdConvert_ing"));
  EXPECT_EQ(s.run.statusTone, Tone::Busy);
  EXPECT_EQ(s.progress.elapsed, "00:00:00");
  // Two files are queued but one command has been started: the information runs go one at a time,
  // in queue order, and b's has to wait until a's completes.
  EXPECT_EQ(runners.commands, std::vector<CommandLine>{BuildInfoCommand(a)});
  EXPECT_EQ(controller.batch().Phase(), BatchPhase::Info);
  EXPECT_TRUE(desktop.messages.empty());
  EXPECT_TRUE(ElapsedTimeTicks());
}

TEST_F(BatchWindow, TheRequestFollowsTheWindow) {
  // The names are out of alphabetical order and one holds a space, so the comparison with the
  // request fails if the sources get sorted or a path is split.
  const std::vector<std::string> sources = {Source("b.avi"), Source("a.avi"), Source("c d.avi")};
  Queue(sources);
  controller.SetSubtitles(1);
  // The option's value runs against its name: 0 makes the request say Replace, 1 makes it say Ask.
  // Both directions are checked in this test.
  controller.SetOption(WindowOption::Overwrite, 0);
  PickLanguage("Polski");
  controller.Convert();
  BatchRequest request = controller.batch().Request();
  EXPECT_EQ(request.sources, SourcesAt(sources));
  EXPECT_EQ(request.destination, Destination());
  EXPECT_EQ(request.existingOutputs, ExistingOutputs::Replace);
  EXPECT_TRUE(request.subtitles);
  EXPECT_EQ(request.language, "Polski");
  EXPECT_EQ(request.profile.id, "iphone");

  // The first batch is still at its information runs. It has to be cancelled, with the question
  // answered, before the second Convert can build a new request from the changed settings.
  controller.RequestCancel();
  controller.ConfirmCancel();
  controller.SetSubtitles(0);
  controller.SetOption(WindowOption::Overwrite, 1);
  // Profiles are picked by index: before any pick the request carried "iphone", and index 1 gives
  // "iphone-hd".
  controller.PickProfile(1);
  controller.Convert();
  request = controller.batch().Request();
  EXPECT_EQ(request.existingOutputs, ExistingOutputs::Ask);
  EXPECT_FALSE(request.subtitles);
  EXPECT_EQ(request.profile.id, "iphone-hd");
}

TEST_F(BatchWindow, TheSubtitlesBoxAndTheLanguageReachTheEncodingCommand) {
  const std::string a = Source("a.avi");
  // The three bytes of the text line are not valid UTF-8, since 0xcf would need a byte from 0x80
  // to 0xbf after it. The same file is thus read in the code page of the picked language: CP1251
  // for Russian, CP1250 for Polski.
  const std::string srt = folder.Write("src/a.srt", "1\n00:00:00,000 --> 00:00:01,000\n\xcf\xf0\xe8\n");
  const std::string b = Source("b.avi");  // without a subtitle file
  // One row is one whole batch with a single source. The first three rows share a.avi and its
  // subtitle file, so only the box and the language can change their filter.
  struct Case {
    const char* name;
    std::string source;
    int box;
    const char* language;
    std::string filter;  // the -vf argument; empty: none
  } cases[] = {
      {"box cleared", a, 0, "English", ""},
      {"ticked, Russian", a, 1, "Russian", SubtitleFilter(srt, "CP1251")},
      {"ticked, Polish", a, 1, "Polski", SubtitleFilter(srt, "CP1250")},
      {"ticked, no subtitle file", b, 1, "English", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One window serves all rows and converted files stay in the queue; without this the earlier
    // source would be converted again and the single information run below would not be enough.
    ClearQueue();
    Queue({c.source});
    controller.SetSubtitles(c.box);
    PickLanguage(c.language);
    controller.Convert();
    CompleteInfoRuns(1);
    // A temporary output exists only once an encoding is under way, so this makes sure that the
    // last command looked at next is the encoding and not the information run.
    ASSERT_FALSE(TemporaryOutput().empty());
    EXPECT_EQ(ArgumentAfter(runners.commands.back(), "-vf"), c.filter);
    // Needed beside the comparison above, which would also pass for a "-vf" without a value,
    // because ArgumentAfter returns an empty string for both.
    EXPECT_EQ(HasArgument(runners.commands.back(), "-vf"), !c.filter.empty());
    // Ends this row's batch, so that the next row's Convert starts from an idle window.
    CompleteEncoding();
  }
}

TEST_F(BatchWindow, TwoSourcesEndWithTheFinishedLookAndBothOutputs) {
  const std::string a = Source("a.avi"), b = Source("b.avi");
  Queue({a, b});
  controller.Convert();
  CompleteInfoRuns(2);
  EXPECT_EQ(controller.batch().Phase(), BatchPhase::Conversion);
  CompleteEncoding();
  CompleteEncoding();

  // Two information runs and two encodings make four. The check is an ASSERT because the lines
  // below index commands 0 to 3; the order they expect is every information run first, then the
  // encodings, each in queue order.
  ASSERT_EQ(CommandCount(), 4u);
  EXPECT_EQ(runners.commands[0], BuildInfoCommand(a));
  EXPECT_EQ(runners.commands[1], BuildInfoCommand(b));
  EXPECT_EQ(ArgumentAfter(runners.commands[2], "-i"), a);
  EXPECT_EQ(ArgumentAfter(runners.commands[3], "-i"), b);
  EXPECT_EQ(state().run.status, Text("cmdConvert_ed"));
  EXPECT_EQ(controller.batch().Phase(), BatchPhase::Idle);
  EXPECT_TRUE(desktop.messages.empty());
  // The whole list is compared, so a leftover file beside the two outputs would fail here as well
  // as a missing one.
  EXPECT_EQ(DestinationFiles(), (std::vector<std::string>{"a.mp4", "b.mp4"}));
}

// A folder dropped on the queue stands for its videos; their outputs keep
// its tree under the destination, also for one added while a batch runs.
TEST_F(BatchWindow, AFolderDroppedOnTheQueueKeepsItsTreeUnderTheDestination) {
  const std::filesystem::path src = folder.path() / "src";
  std::filesystem::create_directories(src / "Holidays/2024");
  std::filesystem::create_directories(src / "Later");
  const std::string a = Source("Holidays/2024/a.mov"), b = Source("Holidays/b.avi");
  Source("Holidays/notes.txt");
  const std::string c = Source("Later/c.avi");
  // The folder itself is dropped, not its content, which is why its own name stays in the output
  // path: src/Holidays/2024/a.mov becomes out/Holidays/2024/a.mp4.
  Queue({(src / "Holidays").string()});
  EXPECT_EQ(controller.queue().Entries(), (std::vector<std::string>{a, b})) << "the notes are left out";
  controller.Convert();
  // The batch is at its first information run here. The file added now joins that same batch, so
  // three information runs and three encodings are completed below although it started with two
  // files.
  Queue({(src / "Later").string()});
  CompleteInfoRuns(3);
  CompleteEncoding();
  CompleteEncoding();
  CompleteEncoding();
  EXPECT_TRUE(std::filesystem::is_regular_file(folder.path() / "out/Holidays/2024/a.mp4"));
  EXPECT_TRUE(std::filesystem::is_regular_file(folder.path() / "out/Holidays/b.mp4"));
  EXPECT_TRUE(std::filesystem::is_regular_file(folder.path() / "out/Later/c.mp4"));
  EXPECT_EQ(controller.queue().Entries(), (std::vector<std::string>{a, b, c}));
}

// The folder button queues the videos under the folder picked, their
// outputs in its tree; a folder without a video, and the files left out as
// no videos, are told in one message; the chooser opens next time where the
// picked folder lies.
TEST_F(BatchWindow, TheFolderButtonQueuesTheVideosUnderTheFolderPicked) {
  const std::filesystem::path src = folder.path() / "src";
  std::filesystem::create_directories(src / "Holidays/2024");
  std::filesystem::create_directories(src / "Empty");
  const std::string a = Source("Holidays/2024/a.mov");
  Source("Holidays/notes.txt");
  Source("Holidays/cover.jpg");

  // Each press of the folder button takes the next answer: a folder, a cancelled chooser, a folder
  // without videos. The first answer ends in a slash to show that the remembered place is still
  // its parent and not the folder itself.
  desktop.folderAnswers = {(src / "Holidays").string() + "/", std::nullopt, (src / "Empty").string()};
  controller.AddSourceFolderByDialog();
  EXPECT_EQ(controller.queue().Entries(), std::vector<std::string>{a});
  ASSERT_EQ(desktop.messages.size(), 1u);
  // The two files left out are notes.txt and cover.jpg; they are counted in one message and not
  // named one by one.
  EXPECT_EQ(desktop.messages[0].text, CountText(controller.texts(), kKeyFolderFilesLeftOut, 2));
  EXPECT_EQ(desktop.messages[0].buttons, MessageButtons::Ok);

  controller.AddSourceFolderByDialog();  // cancelled
  // A cancelled chooser changes nothing: no entry is added and the message count stays at one.
  EXPECT_EQ(controller.queue().Entries(), std::vector<std::string>{a});
  EXPECT_EQ(desktop.messages.size(), 1u);

  controller.AddSourceFolderByDialog();
  EXPECT_EQ(controller.queue().Entries(), std::vector<std::string>{a});
  ASSERT_EQ(desktop.messages.size(), 2u);
  EXPECT_EQ(desktop.messages[1].text, FileMessage((src / "Empty").string(), Text(kKeyFolderWithoutVideo)));
  // The desktop notes the starting folder of each of the three choosers. Index 1 belongs to the
  // second one, the first to open after a folder was picked.
  ASSERT_EQ(desktop.folderInitialFolders.size(), 3u);
  EXPECT_EQ(desktop.folderInitialFolders[1], src.string() + "/") << "where the picked folder lies";
  // Both picked folders lie directly in src, so the saved setting is the same after the first and
  // the third press.
  EXPECT_EQ(rig.settings.values.at(kKeySourceFolder), src.string() + "/");

  controller.Convert();
  CompleteInfoRuns(1);
  CompleteEncoding();
  EXPECT_TRUE(std::filesystem::is_regular_file(folder.path() / "out/Holidays/2024/a.mp4"));
}

TEST_F(BatchWindow, FileCounterWithSeveralSourcesOnly) {
  Queue({Source("a.avi"), Source("b.avi"), Source("c.avi")});
  controller.Convert();
  const std::string converting = Text("cmdConvert_ing");
  EXPECT_EQ(state().run.status, converting) << "no counter during the information runs";
  CompleteInfoRuns(3);
  // The files done of all of them, as the command line counts.
  for (const char* done : {"0", "1", "2"}) {
    // The status is read before the encoding completes, so the count is of files already done, not
    // the number of the current one: the first of three shows (0/3), the last (2/3).
    EXPECT_EQ(state().run.status, converting + "(" + done + "/3)");
    EXPECT_EQ(state().run.statusTone, Tone::Busy);
    CompleteEncoding();
  }
  EXPECT_EQ(state().run.status, Text("cmdConvert_ed"));

  // The three converted files are still in the queue and would bring the counter back.
  ClearQueue();
  Queue({Source("single.avi")});
  controller.Convert();
  CompleteInfoRuns(1);
  // The exact comparison rules out a "(0/1)" behind the text for a batch of one file.
  EXPECT_EQ(state().run.status, converting);
}

TEST_F(BatchWindow, TheFileCounterFollowsTheLanguage) {
  PickLanguage("Français");
  Queue({Source("a.avi"), Source("b.avi")});
  controller.Convert();
  CompleteInfoRuns(2);
  EXPECT_EQ(state().run.status, controller.texts().GetText("cmdConvert_ing") + "(0/2)");
  // Guards the check above: if the French text were equal to the English one, that check would
  // pass even with the language ignored.
  EXPECT_NE(controller.texts().GetText("cmdConvert_ing"), controller.texts().GetText("cmdConvert_ing", "English"));
}

// The bar, the percentage and the remaining time measure the whole batch:
// its encoded seconds against all of its seconds, in every file.
TEST_F(BatchWindow, TheBarMeasuresTheWholeBatch) {
  // The seconds are those the batch should read from each report. 1h02m05s is 3600 + 120 + 5 =
  // 3725, and the four together make 5 + 60 + 0 + 3725 = 3790, the bar's maximum below.
  const struct {
    const char* report;
    double seconds;
  } files[] = {
      {"avi_mpeg4_mp3_640x480_25", 5},
      {"avi_mpeg4_mp3_640x480_25_60s", 60},
      {"raw_h264_elementary_320x240_25", 0},  // no duration in the report
      {"long_1h02m05s_32x32_1fps", 3725},
  };
  std::vector<std::string> sources;
  for (int i = 0; i < 4; ++i) sources.push_back(Source("clip" + std::to_string(i) + ".avi"));
  Queue(sources);
  controller.Convert();
  // All four reports are fed in before the first encoding, which is why the maximum is complete
  // from the first file on and must not move afterwards.
  for (const auto& file : files) Complete(InfoReport(file.report));
  double done = 0;
  for (const auto& file : files) {
    SCOPED_TRACE(file.report);
    EXPECT_EQ(state().progress.barMax, 3790) << "every file's seconds";
    EXPECT_EQ(state().progress.barValue, done) << "where the batch has come";
    // The same report of three encoded seconds is sent for each file. It ends in a carriage
    // return, as ffmpeg ends the progress lines it keeps rewriting.
    runners.Output("frame=  250 fps= 31 q=28.0 size=   900kB time=00:00:03.00 bitrate= 737.3kbits/s\r");
    // A file adds no more than its own length. The bar goes to 3, then 5 + 3 = 8, stays at 65 for
    // the file without a duration, and reaches 65 + 3 = 68 in the last one.
    const double at = done + std::min(3.0, file.seconds);
    EXPECT_EQ(state().progress.barValue, at);
    if (at > 0) {
      // One decimal of the whole batch: 3 of 3790 seconds is 0.079 percent and shows as 0.1, 68 of
      // 3790 is 1.794 and shows as 1.8.
      EXPECT_EQ(state().progress.percent, NumberText(RoundHalfEven(at / 3790 * 100, 1)) + "%");
    }
    CompleteEncoding();
    // A finished file counts with its full length, not with the three seconds last reported, so
    // the next file starts at 5, 65 and 65.
    done += file.seconds;
  }
  EXPECT_EQ(state().run.status, Text("cmdConvert_ed"));
  EXPECT_EQ(state().progress.percent, "100%");
}

// The elapsed time is the whole batch's, from its start, its information runs
// included, through every file and in the finished look.
TEST_F(BatchWindow, FinishedLookShowsTheWholeBatchsElapsedTime) {
  Queue({Source("a.avi"), Source("b.avi")});
  controller.Convert();
  Tick(3);
  CompleteInfoRuns(2);
  Tick(12);
  CompleteEncoding();
  // 3 seconds during the information runs and 12 during the first encoding; starting the second
  // file must not set the clock back to zero.
  EXPECT_EQ(state().progress.elapsed, "00:00:15") << "the next file goes on counting";
  Tick(7);
  EXPECT_EQ(state().progress.elapsed, "00:00:22");
  CompleteEncoding();

  const MainWindowState& s = state();
  EXPECT_EQ(s.progress.elapsed, "00:00:22");
  EXPECT_EQ(s.progress.percent, "100%");
  // Compared with the maximum and not with a number, as the bar has to be full whatever lengths
  // the information runs gave.
  EXPECT_EQ(s.progress.barValue, s.progress.barMax);
  EXPECT_EQ(s.progress.remaining, "00:00:00");
  EXPECT_EQ(WindowTitle(s), Text("frmCaption") + " - 100%");
  EXPECT_EQ(s.run.status, Text("cmdConvert_ed"));
  EXPECT_EQ(s.run.statusTone, Tone::Success);
  EXPECT_FALSE(s.run.converting) << "the inputs are free again, Convert is back";
  EXPECT_FALSE(ElapsedTimeTicks());
}

TEST_F(BatchWindow, EmptyQueueAsksForAVideoAndTheWindowStaysAsItWas) {
  // A snapshot of the window as lines of text, so that the comparison after Convert covers
  // everything those lines show and not just a few fields.
  const std::vector<std::string> before = WindowLines(state());
  controller.Convert();
  ASSERT_EQ(desktop.messages.size(), 1u);
  EXPECT_EQ(desktop.messages[0].text, Text("error_noSources"));
  EXPECT_EQ(desktop.messages[0].buttons, MessageButtons::Ok);
  EXPECT_EQ(CommandCount(), 0u);
  EXPECT_EQ(WindowLines(state()), before);
  EXPECT_EQ(controller.batch().Phase(), BatchPhase::Idle);
}

// A missing folder is offered to be created first (declined here); what is
// wrong is said in plain words.
TEST_F(BatchWindow, ABadDestinationShowsOnlyItsTextAndTheWindowStaysAsItWas) {
  // This destination exists but is a plain file, which is a different fault from a missing folder:
  // it gets its own text and no offer to create it.
  const std::string file = folder.Write("out/file", "x");
  const std::string missing = (folder.path() / "missing").string();
  const auto question = [](const std::string& folder) {
    return "This folder does not exist:\n" + folder + "\n\nCreate it?";
  };
  // The messages are listed in the order they appear. A missing folder gives two, the question and
  // then the reason, and both name the path as it was typed, with or without the trailing slash.
  const struct {
    const char* name;
    std::string destination;
    std::vector<std::string> messages;
  } cases[] = {
      {"missing folder", missing + "/", {question(missing + "/"), missing + "/:\n" + Text("error_destinationMissing")}},
      {"missing folder without trailing slash", missing, {question(missing), missing + ":\n" + Text("error_destinationMissing")}},
      {"a file", file + "/", {file + "/:\n" + Text("error_destinationNotFolder")}},
      {"empty", "", {Text("error_badDestination")}},
  };
  Queue({Source("a.avi")});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    desktop.messages.clear();
    controller.EditDestination(c.destination);
    // Taken after the edit, because the new destination itself changes the window; only what
    // Convert does may count as a difference.
    const std::vector<std::string> before = WindowLines(state());
    controller.Convert();
    EXPECT_EQ(MessageTexts(), c.messages);
    ASSERT_FALSE(desktop.messages.empty());
    // Only the last message is checked for a lone Ok, since the first one of a missing folder is a
    // question.
    EXPECT_EQ(desktop.messages.back().buttons, MessageButtons::Ok);
    EXPECT_EQ(CommandCount(), 0u);
    EXPECT_EQ(WindowLines(state()), before);
    EXPECT_FALSE(state().run.converting);
    EXPECT_FALSE(ElapsedTimeTicks());
  }
}

TEST_F(BatchWindow, EachPressTakesTheQueueAsItIsThen) {
  const std::string a = Source("a.avi"), b = Source("b.avi");
  Queue({a});
  controller.Convert();
  CompleteInfoRuns(1);
  CompleteEncoding();

  ClearQueue();
  Queue({b});
  controller.Convert();
  EXPECT_EQ(runners.commands.back(), BuildInfoCommand(b));
  // The finished batch's request is not carried over: the new one holds b alone.
  EXPECT_EQ(controller.batch().Request().sources, SourcesAt({b}));
}

TEST_F(BatchWindow, AMissingEncoderIsNamedAndTheWindowGoesBackToIdle) {
  // Makes the runner refuse to start a command. The message expected below is put together from
  // the NotFound part: the program's name, the program folder and the PATH that was searched.
  runners.refuse = CommandError{"File not found: ffmpeg", "Vantreo runner", 2,
                                CommandError::NotFound{"ffmpeg", "/opt/vantreo", "/usr/bin:/bin"}};
  Queue({Source("a.avi"), Source("b.avi")});
  controller.Convert();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"The encoder ffmpeg was not found. Vantreo looked for it in its "
                                                     "program folder (/opt/vantreo) and in the folders of PATH "
                                                     "(/usr/bin:/bin). Install ffmpeg and try again."});
  EXPECT_EQ(desktop.messages[0].buttons, MessageButtons::Ok);
  // The refused start is counted, and there is no second one: a missing encoder ends the batch at
  // once, with one message instead of one for every queued file.
  EXPECT_EQ(CommandCount(), 1u);
  EXPECT_EQ(controller.batch().Phase(), BatchPhase::Idle);
  EXPECT_NE(state().run.status, Text("cmdConvert_ing"));
  EXPECT_FALSE(state().run.converting) << "Convert is back and free";
  EXPECT_FALSE(ElapsedTimeTicks());
}

TEST_F(BatchWindow, FailedRunsAreListedInOneMessage) {
  const std::string a = Source("a.avi"), b = Source("b.avi"), c = Source("c.avi");
  // An output from an earlier batch stands in b's place. With Overwrite at 0 it may be replaced,
  // but only a successful run may do so, and b's run fails below.
  WriteFile(Output("b"), "earlier output of b");
  controller.SetOption(WindowOption::Overwrite, 0);
  Queue({a, b, c});
  controller.Convert();
  CompleteInfoRuns(3);
  Complete("Conversion failed!", 1);      // a: the encoder gave up
  WriteFile(TemporaryOutput(), "half");  // b: killed half way
  // A run that ends with -1 is reported in the same words as one that ends with 1, and the batch
  // still goes on to c.
  Complete("", -1);
  CompleteEncoding();  // c

  EXPECT_EQ(state().run.status, Text("cmdConvert_ed"));
  ASSERT_EQ(desktop.messages.size(), 1u);
  const std::string failed = Text("error_convertFailed") + " " + Text("reason_encoderFailed");
  EXPECT_EQ(desktop.messages[0].text, a + ":\n" + failed + "\n\n" + b + ":\n" + failed + LogLine());
  // The log tells what the encoder said of a.
  EXPECT_NE(ReadFileText(controller.batch().LogPath()).find("Conversion failed!"), std::string::npos);
  EXPECT_EQ(desktop.messages[0].buttons, MessageButtons::Ok);
  // There is no a.mp4, and the half-written file of b is gone. The b.mp4 listed is the earlier
  // one, as its content shows below.
  EXPECT_EQ(DestinationFiles(), (std::vector<std::string>{"b.mp4", "c.mp4"}));
  EXPECT_EQ(ReadFileText(Output("b")), "earlier output of b");
}

// Two hundred failed files made a message taller than any screen: beyond ten,
// the message counts them and lists every one in its scrolling details.
TEST_F(BatchWindow, ALongFailedListGoesIntoTheDetails) {
  // The limit itself, one more than the limit, and far more. The first must still list its files
  // in the text with empty details; a single file more moves the whole list into the details.
  for (const std::size_t count : {kFailuresListedInTheMessage, kFailuresListedInTheMessage + 1, std::size_t{200}}) {
    SCOPED_TRACE(count);
    // The desktop and the queue are shared by the three rounds, so both are emptied; otherwise the
    // message count and the number of information runs would include the round before.
    desktop.messages.clear();
    ClearQueue();
    std::vector<std::string> sources;
    for (std::size_t i = 0; i < count; ++i) sources.push_back(Source("f" + std::to_string(i) + ".avi"));
    Queue(sources);
    controller.Convert();
    CompleteInfoRuns(count);
    for (std::size_t i = 0; i < count; ++i) Complete("Conversion failed!", 1);

    ASSERT_EQ(desktop.messages.size(), 1u);
    const FakeDesktop::Message& message = desktop.messages[0];
    std::string list;
    for (const std::string& source : sources)
      list += (list.empty() ? "" : "\n\n") + source + ":\n" + Text("error_convertFailed") + " " + Text("reason_encoderFailed");
    if (count <= kFailuresListedInTheMessage) {
      EXPECT_EQ(message.text, list + LogLine());
      EXPECT_TRUE(message.details.empty());
    } else {
      EXPECT_EQ(message.text, "Files that failed: " + std::to_string(count) + LogLine());
      // The details hold the same list as a short message would, without the log line, which stays
      // in the text.
      EXPECT_EQ(message.details, list);
    }
    EXPECT_EQ(message.buttons, MessageButtons::Ok);
  }
}

TEST_F(BatchWindow, TheFailedListBelongsToOneBatch) {
  Queue({Source("a.avi")});
  controller.Convert();
  CompleteInfoRuns(1);
  Complete("", 1);
  ASSERT_EQ(desktop.messages.size(), 1u);

  // Nothing is queued again: the failed file is still in the queue, and this press converts it in
  // a new batch.
  controller.Convert();
  CompleteInfoRuns(1);
  CompleteEncoding();
  // Still the one message of the first batch. A successful second batch adds none, so the earlier
  // failure was not kept and told again.
  EXPECT_EQ(desktop.messages.size(), 1u);
  EXPECT_EQ(state().run.status, Text("cmdConvert_ed"));
}

using LoggedBatch = LoggedBatchWindow;

TEST_F(LoggedBatch, TheFailureMessageComesAfterTheFinishedLookAndTheHowToPage) {
  controller.SetOption(WindowOption::ShowHowTo, 1);
  Queue({Source("a.avi"), Source("b.avi")});
  controller.Convert();
  CompleteInfoRuns(2);
  CompleteEncoding();
  // One of two files is done and nothing has been opened: the page waits for the end of the batch,
  // not of a file.
  EXPECT_TRUE(desktop.calls.empty());
  Complete("", 1);
  // Both kinds of call go into one log, which is what makes their order visible: the page is
  // opened first, so the message comes last.
  EXPECT_EQ(desktop.Kinds(), (std::vector<std::string>{"open", "message"}));
  ASSERT_EQ(desktop.calls.size(), 2u);
  EXPECT_EQ(desktop.calls[0].detail, kSiteBase + "How_to_put_a_video_on_your_iPhone");
  EXPECT_EQ(desktop.calls[1].detail,
            Source("b.avi") + ":\n" + Text("error_convertFailed") + " " + Text("reason_encoderFailed") + LogLine());
  // Each logged call carries the window's status, so this shows that the finished look was in
  // place before either call was made.
  for (const LoggingDesktop::Call& call : desktop.calls) EXPECT_EQ(call.status, Text("cmdConvert_ed")) << call.what;
}

struct HowToCase {
  const char* name;
  const char* language;
  int option;
  const char* url;  // nullptr: no page opens
};

// Joins the batch window with a parameter, so that one test body runs once for each language and
// option listed below.
class HowToPage : public BatchWindow, public ::testing::WithParamInterface<HowToCase> {};

TEST_P(HowToPage, OpensAfterAFinishedBatchInTheInterfaceLanguage) {
  PickLanguage(GetParam().language);
  controller.SetOption(WindowOption::ShowHowTo, GetParam().option);
  Queue({Source("a.avi")});
  controller.Convert();
  CompleteInfoRuns(1);
  // The information runs alone must not open the page.
  EXPECT_TRUE(desktop.urls.empty());
  CompleteEncoding();
  if (GetParam().url == nullptr) {
    EXPECT_TRUE(desktop.urls.empty());
  } else {
    EXPECT_EQ(desktop.urls, std::vector<std::string>{GetParam().url});
  }
}

// Only French has a page of its own here; Spanish and Russian get the English one. The cleared
// option is tried with French, so the missing page is due to the option and not to the language.
// The case names become part of the test names, which GoogleTest limits to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Languages, HowToPage,
    ::testing::Values(
        HowToCase{"French", "Français", 1, "http://site.test/FR/Comment_mettre_une_video_sur_son_iPhone"},
        HowToCase{"English", "English", 1, "http://site.test/How_to_put_a_video_on_your_iPhone"},
        HowToCase{"Spanish", "Español", 1, "http://site.test/How_to_put_a_video_on_your_iPhone"},
        HowToCase{"Russian", "Russian", 1, "http://site.test/How_to_put_a_video_on_your_iPhone"},
        HowToCase{"OptionCleared", "Français", 0, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchWindow, AStoppedBatchOpensNoPage) {
  controller.SetOption(WindowOption::ShowHowTo, 1);
  Queue({Source("a.avi")});
  controller.Convert();
  // This report ends the batch at its information run, with a status of its own instead of the
  // finished one, so the page stays closed although its option is on.
  Complete(InfoReport("text_renamed"));
  EXPECT_EQ(state().run.status, Text("status_stoppedByFile"));
  EXPECT_TRUE(desktop.urls.empty());
}

TEST_F(BatchWindow, MoreThanAThousandSourcesAreAllConverted) {
  constexpr int kSources = 1205;
  std::vector<std::string> sources;
  for (int i = 0; i < kSources; ++i) sources.push_back(Source("clip" + std::to_string(i) + ".avi"));
  Queue(sources);
  controller.Convert();
  CompleteInfoRuns(kSources);
  // An ASSERT, so that a batch which never reached the encodings stops here instead of failing in
  // more than a thousand rounds of the loop.
  ASSERT_EQ(controller.batch().Phase(), BatchPhase::Conversion);
  for (int i = 0; i < kSources; ++i) {
    if (i == 0) {
      EXPECT_EQ(state().run.status, Text("cmdConvert_ing") + "(0/1205)");
    }
    // While the last file is encoded 1204 are done, so the counter never shows 1205/1205; after
    // that file the finished text takes its place.
    if (i == kSources - 1) {
      EXPECT_EQ(state().run.status, Text("cmdConvert_ing") + "(1204/1205)");
    }
    CompleteEncoding();
  }
  // One information run and one encoding for each source, 2410 commands in all.
  EXPECT_EQ(CommandCount(), static_cast<std::size_t>(2 * kSources));
  EXPECT_EQ(state().run.status, Text("cmdConvert_ed"));
  EXPECT_TRUE(std::filesystem::exists(Output("clip1204")));
  // As many outputs as sources, so no file was skipped and no two shared an output name. The names
  // count from 0, which makes clip1204 the last.
  EXPECT_EQ(DestinationFiles().size(), static_cast<std::size_t>(kSources));
}

}  // namespace
}  // namespace vantreo::test
