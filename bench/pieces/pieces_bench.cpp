// A long file in pieces against one encoder, and the threads of several
// encoders at once, through the core's batch with the real runner and the
// real encoder. Run it on the cores to measure, under taskset:
//
//   taskset -c 0-7 build/bin/pieces_bench     # eight cores
//   taskset -c 0,1 build/bin/pieces_bench     # two
//
// Long files, through "iPhone (all models)": a camera-like file (1080p30
// test picture with grain, H.264 with a key frame every two seconds, AAC)
// and a TV-like recording (1080i25 MPEG-2 with interlaced flags, AC-3 5.1
// starting 5 ms after the picture, in a transport stream), --minutes long
// (default 2), made once into --sources (kept for the next run). Each is
// converted by the batch in one piece (VideoPieces::Never) and as the batch
// chooses (VideoPieces::WhereTheyPay), taking turns for --rounds rounds (3):
// median wall time, the cores kept busy (CPU time over wall time), the peak
// memory of all the encoders together (sampled every 50 ms), the SSIM of
// each output against its source. The limit: the CPU time of the same
// one-piece command on one thread (decoder, filters and encoder given one
// thread each), over the cores; measured with as many copies running at
// once as there are cores, so that it runs under the contention of a batch
// that keeps every core busy (the median copy's CPU time).
//
// The HD batch: eight 720p25 clips of 10 s whose grain differs (the costlier
// to encode, the later they finish), through "iPhone and iPad HD": the batch
// with its thread rule, against the same commands (each file's information
// run, then its encoding) as plain processes, as many at once as the batch
// runs, with the encoder's own threads and with one thread each (the rule
// before: one thread each for equal files). Medians and pair-by-pair ratios.
//
// Goals, printed as met or missed: on eight cores, each long file in pieces
// within 1.10 x the limit; the HD batch no slower than the same commands
// with the encoder's own threads; on two cores nothing slower than before
// (in pieces against one piece; the HD batch against one thread each).
// "No slower" allows the machine's noise of 2 %.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/batch/batch.h"
#include "core/batch/machine.h"
#include "core/media/encoder_command.h"
#include "core/media/keyframes.h"
#include "core/media/output_profile.h"
#include "platform/processes/machine_probe.h"
#include "platform/files/posix_file_identities.h"
#include "platform/files/posix_temporary_outputs.h"
#include "platform/processes/qt_alarms.h"
#include "platform/processes/qt_runner.h"

extern char** environ;

namespace {

using vantreo::CommandLine;

constexpr double kGoalOverLimit = 1.10;
constexpr double kNoise = 1.02;
constexpr int kSampleMs = 50;
constexpr int kHdClips = 8;
constexpr int kHdSeconds = 10;

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double ChildrenCpu() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The resident memory of this program's children together, in bytes.
std::uint64_t ChildrenMemory() {
  const std::string self = std::to_string(getpid());
  const long page = sysconf(_SC_PAGESIZE);
  std::uint64_t total = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!stat || !std::getline(stat, line)) continue;
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    std::string state, parent;
    rest >> state >> parent;
    if (parent != self || state == "Z") continue;
    std::ifstream statm(entry.path() / "statm");
    std::uint64_t size = 0, resident = 0;
    if (statm >> size >> resident) total += resident * static_cast<std::uint64_t>(page);
  }
  return total;
}

// Samples the children's memory while it lives; the largest sum seen.
class MemorySampler {
 public:
  MemorySampler() {
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { peak_ = std::max(peak_, ChildrenMemory()); });
    timer_.start(kSampleMs);
  }
  std::uint64_t Peak() const { return std::max(peak_, ChildrenMemory()); }

 private:
  QTimer timer_;
  std::uint64_t peak_ = 0;
};

struct Measure {
  double wall = 0;
  double cpu = 0;
  std::uint64_t memory = 0;
};

// Plain processes, as many at once as given; each command's CPU time.
struct PoolResult {
  Measure measure;
  std::vector<double> cpu;
  bool ok = true;
};

pid_t Spawn(const CommandLine& command) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(command.program.c_str()));
  for (const std::string& argument : command.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, command.program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

// Each chain's commands one after the other, as many chains at once as jobs.
PoolResult RunPool(const std::vector<std::vector<CommandLine>>& chains, std::size_t jobs) {
  PoolResult result;
  QElapsedTimer clock;
  clock.start();
  std::size_t next = 0;
  std::map<pid_t, std::pair<std::size_t, std::size_t>> running;  // pid -> chain, step
  std::uint64_t peak = 0;
  const auto start = [&](std::size_t chain, std::size_t step) {
    const pid_t pid = Spawn(chains[chain][step]);
    if (pid < 0) result.ok = false;
    else running[pid] = {chain, step};
  };
  while (next < chains.size() || !running.empty()) {
    while (next < chains.size() && running.size() < jobs) start(next++, 0);
    int status = 0;
    rusage usage{};
    const pid_t pid = wait4(-1, &status, WNOHANG, &usage);
    if (pid == 0) {
      peak = std::max(peak, ChildrenMemory());
      usleep(kSampleMs * 1000);
      continue;
    }
    if (pid < 0) break;
    const auto [chain, step] = running[pid];
    running.erase(pid);
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && step + 1 == chains[chain].size())) result.ok = false;
    result.cpu.push_back(static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6);
    if (step + 1 < chains[chain].size()) start(chain, step + 1);
  }
  result.measure.wall = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  for (const double cpu : result.cpu) result.measure.cpu += cpu;
  result.measure.memory = peak;
  return result;
}

bool Encoder(const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {"-v", "error", "-y"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return RunPool({{CommandLine{"ffmpeg", all}}}, 1).ok;
}

// A batch of the core, run to its end, and what it started.
class BatchRun : public vantreo::BatchListener {
 public:
  void BatchFinished(const std::vector<vantreo::Job>& jobs) override {
    for (const vantreo::Job& job : jobs) converted += job.outcome == vantreo::JobOutcome::Converted ? 1 : 0;
    ended = true;
  }
  void BatchStopped(vantreo::StopReason, const std::string&) override { ended = true; }
  void CommandRefused(const vantreo::CommandError&) override { ended = true; }
  void CommandStarted(std::size_t job, bool information, const CommandLine& command) override {
    (information ? informations : encodings).push_back({job, command});
  }

  bool ended = false;
  std::size_t converted = 0;
  std::vector<std::pair<std::size_t, CommandLine>> informations;
  std::vector<std::pair<std::size_t, CommandLine>> encodings;
};

struct BatchResult {
  Measure measure;
  bool ok = false;
  std::size_t pieces = 0;  // video pieces encoded
  std::vector<std::pair<std::size_t, CommandLine>> informations;
  std::vector<std::pair<std::size_t, CommandLine>> encodings;
};

bool Has(const CommandLine& command, const std::string& argument) {
  return std::find(command.arguments.begin(), command.arguments.end(), argument) != command.arguments.end();
}

BatchResult RunBatch(vantreo::BatchRequest request) {
  std::filesystem::remove_all(request.destination);
  std::filesystem::create_directories(request.destination);
  vantreo::QtRunnerFactory runners("");
  vantreo::QtAlarmFactory alarms;
  vantreo::PosixFileIdentities identities;
  vantreo::PosixTemporaryOutputs outputs;
  BatchRun run;
  const std::size_t files = request.sources.size();
  MemorySampler memory;
  const double cpu = ChildrenCpu();
  QElapsedTimer clock;
  clock.start();
  {
    vantreo::Batch batch(vantreo::BatchPorts{runners, alarms, identities, outputs}, run);
    batch.StartBatch(std::move(request));
    while (!run.ended) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 100);
  }
  BatchResult result;
  result.measure.wall = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  // The last encoders are reaped by the event loop.
  for (int i = 0; i < 20 && ChildrenMemory() > 0; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  result.measure.cpu = ChildrenCpu() - cpu;
  result.measure.memory = memory.Peak();
  result.ok = run.converted == files;
  for (const auto& [job, command] : run.encodings)
    if (command.program == vantreo::kEncoderProgram && Has(command, "-map_chapters") && !Has(command, "-copyts"))
      ++result.pieces;
  result.informations = run.informations;
  result.encodings = run.encodings;
  return result;
}

vantreo::BatchRequest Request(const std::vector<std::string>& sources, const std::string& destination,
                              const vantreo::OutputProfile& profile, vantreo::VideoPieces pieces) {
  vantreo::BatchRequest request;
  request.sources = vantreo::SourcesAt(sources);
  request.destination = destination;
  request.createDestination = true;
  request.existingOutputs = vantreo::ExistingOutputs::Replace;
  request.sourceProblems = vantreo::SourceProblems::FailFile;
  request.language = "English";
  request.profile = profile;
  request.pieces = pieces;
  request.cores = vantreo::UsableCores();
  request.encodersAtOnce =
      vantreo::EncodersForMachine(request.cores, vantreo::AvailableMemory(), profile.encoderMemory);
  return request;
}

// The command with its output elsewhere.
CommandLine WithOutput(CommandLine command, const std::string& output) {
  command.arguments.back() = output;
  return command;
}

// The command without any "-threads", then given these options.
CommandLine WithThreads(CommandLine command, const std::vector<std::string>& before, const std::string& threads) {
  std::vector<std::string>& a = command.arguments;
  for (auto at = std::find(a.begin(), a.end(), "-threads"); at != a.end(); at = std::find(a.begin(), a.end(), "-threads"))
    a.erase(at, at + 2);
  a.insert(a.begin(), before.begin(), before.end());
  if (!threads.empty()) a.insert(a.end() - 1, {"-threads", threads});
  return command;
}

std::string SsimAgainst(const std::string& output, const std::string& source) {
  const std::string folder = std::filesystem::temp_directory_path().string();
  const std::string log = folder + "/pieces_bench_ssim_" + std::to_string(getpid()) + ".txt";
  // Scaled as the profile scales, then compared picture by picture.
  CommandLine probe{"ffprobe",
                    {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height", "-of",
                     "csv=p=0:s=x", "-o", log, output}};
  RunPool({{probe}}, 1);
  std::ifstream sizeFile(log);
  std::string size;
  std::getline(sizeFile, size);
  std::replace(size.begin(), size.end(), 'x', ':');
  CommandLine ssim{"ffmpeg",
                   {"-v", "info", "-i", output, "-i", source, "-lavfi",
                    "[1:v]scale=" + size + "[reference];[0:v][reference]ssim=stats_file=" + log, "-f", "null", "-"}};
  RunPool({{ssim}}, 1);
  std::ifstream lines(log);
  double sum = 0;
  std::size_t count = 0;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find("All:");
    if (at == std::string::npos) continue;
    sum += std::atof(line.c_str() + at + 4);
    ++count;
  }
  std::filesystem::remove(log);
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", count ? sum / static_cast<double>(count) : 0.0);
  return text;
}

struct Options {
  double minutes = 2;
  int rounds = 3;
  std::string sources;
};

Options ParseOptions(int argc, char** argv) {
  Options options;
  options.sources = (std::filesystem::temp_directory_path() / "vantreo-pieces-bench").string();
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("--minutes=", 0) == 0) options.minutes = std::atof(argument.c_str() + 10);
    if (argument.rfind("--rounds=", 0) == 0) options.rounds = std::max(1, std::atoi(argument.c_str() + 9));
    if (argument.rfind("--sources=", 0) == 0) options.sources = argument.substr(10);
  }
  return options;
}

std::string Minutes(double minutes) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", minutes);
  return text;
}

// The long files, made once for their length.
struct LongFile {
  std::string name;
  std::string path;
};

std::vector<LongFile> MakeLongFiles(const Options& options) {
  std::filesystem::create_directories(options.sources);
  const std::string seconds = std::to_string(static_cast<int>(options.minutes * 60));
  const std::string camera = options.sources + "/camera-" + Minutes(options.minutes) + ".mp4";
  const std::string tv = options.sources + "/tv-" + Minutes(options.minutes) + ".ts";
  if (!std::filesystem::exists(camera)) {
    std::printf("making %s\n", camera.c_str());
    std::fflush(stdout);
    if (!Encoder({"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30,noise=alls=12:allf=t", "-f", "lavfi", "-i",
                  "sine=frequency=440:sample_rate=48000,aformat=channel_layouts=stereo", "-t", seconds, "-c:v",
                  "libx264", "-preset", "veryfast", "-g", "60", "-b:v", "16M", "-pix_fmt", "yuv420p", "-c:a", "aac",
                  "-b:a", "160k", camera + ".making.mp4"}))
      return {};
    std::filesystem::rename(camera + ".making.mp4", camera);
  }
  if (!std::filesystem::exists(tv)) {
    std::printf("making %s\n", tv.c_str());
    std::fflush(stdout);
    if (!Encoder({"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25,noise=alls=8:allf=t", "-itsoffset", "0.005",
                  "-f", "lavfi", "-i", "sine=frequency=300:sample_rate=48000", "-t", seconds, "-filter_complex",
                  "[1:a]pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0[a]", "-map", "0:v", "-map", "[a]", "-c:v",
                  "mpeg2video", "-b:v", "12M", "-g", "12", "-bf", "2", "-flags", "+ilme+ildct", "-top", "1",
                  "-field_order", "tt", "-c:a", "ac3", "-b:a", "384k", "-f", "mpegts", tv + ".making.ts"}))
      return {};
    std::filesystem::rename(tv + ".making.ts", tv);
  }
  return {{"camera 1080p30 H.264", camera}, {"TV 1080i MPEG-2 AC-3", tv}};
}

std::vector<std::string> MakeHdClips(const Options& options) {
  std::vector<std::string> clips;
  for (int i = 0; i < kHdClips; ++i) {
    const std::string path = options.sources + "/hd-" + std::to_string(i) + ".mkv";
    clips.push_back(path);
    if (std::filesystem::exists(path)) continue;
    // Grain from none to heavy: the same length, unequal work.
    const std::string grain = std::to_string(i * 4);
    if (!Encoder({"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25,noise=alls=" + grain + ":allf=t", "-f",
                  "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t", std::to_string(kHdSeconds), "-c:v",
                  "mpeg4", "-q:v", "3", "-c:a", "aac", "-ac", "2", path + ".making.mkv"}))
      return {};
    std::filesystem::rename(path + ".making.mkv", path);
  }
  return clips;
}

struct Goal {
  std::string what;
  double value = 0;
  double bound = 0;
};

void Print(const std::string& name, const Measure& m, double limit, const std::string& extra) {
  std::printf("  %-22s %8.2f s %6.2f x limit %5.2f cores busy %7.0f MB   %s\n", name.c_str(), m.wall,
              limit > 0 ? m.wall / limit : 0, m.wall > 0 ? m.cpu / m.wall : 0, static_cast<double>(m.memory) / 1e6,
              extra.c_str());
}

Measure MedianMeasure(const std::vector<Measure>& rounds) {
  std::vector<double> walls, cpus, memories;
  for (const Measure& m : rounds) {
    walls.push_back(m.wall);
    cpus.push_back(m.cpu);
    memories.push_back(static_cast<double>(m.memory));
  }
  return {Median(walls), Median(cpus), static_cast<std::uint64_t>(Median(memories))};
}

std::string Rounds(const std::vector<Measure>& rounds) {
  std::string text = "rounds:";
  for (const Measure& m : rounds) {
    char one[32];
    std::snprintf(one, sizeof one, " %.2f", m.wall);
    text += one;
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const Options options = ParseOptions(argc, argv);
  const unsigned cores = vantreo::UsableCores();
  double load[3] = {0, 0, 0};
  getloadavg(load, 3);
  std::printf("pieces bench: %u cores, %.1f GB available, load average %.1f at the start, %d rounds\n", cores,
              static_cast<double>(vantreo::AvailableMemory()) / 1e9, load[0], options.rounds);
  std::fflush(stdout);
  const std::vector<LongFile> files = MakeLongFiles(options);
  const std::vector<std::string> hdClips = MakeHdClips(options);
  if (files.empty() || hdClips.empty()) {
    std::printf("the encoder could not make the sources\n");
    return 1;
  }
  const std::string work = options.sources + "/out-" + std::to_string(getpid());
  std::vector<Goal> goals;
  const vantreo::OutputProfile& classic = vantreo::DefaultOutputProfile();

  for (const LongFile& file : files) {
    std::printf("\n%s, %s min, through \"%s\"\n", file.name.c_str(), Minutes(options.minutes).c_str(),
                classic.name.c_str());
    std::fflush(stdout);
    std::vector<Measure> one, pieces;
    BatchResult last;
    std::size_t cut = 0;
    for (int round = 0; round < options.rounds; ++round) {
      for (int turn = 0; turn < 2; ++turn) {
        const bool inPieces = (turn + round) % 2 == 1;
        const BatchResult result = RunBatch(Request({file.path}, work + (inPieces ? "/pieces/" : "/one/"), classic,
                                                    inPieces ? vantreo::VideoPieces::WhereTheyPay
                                                             : vantreo::VideoPieces::Never));
        if (!result.ok) std::printf("  the batch failed\n");
        (inPieces ? pieces : one).push_back(result.measure);
        if (inPieces) cut = result.pieces;
        if (!inPieces) last = result;
      }
    }
    // The limit: the one-piece command on one thread, a copy per core at once.
    const CommandLine command = last.encodings.front().second;
    std::vector<std::vector<CommandLine>> copies;
    for (unsigned i = 0; i < cores; ++i)
      copies.push_back({WithOutput(WithThreads(command, {"-filter_threads", "1", "-threads", "1"}, "1"),
                                   work + "/limit-" + std::to_string(i) + ".mp4")});
    const PoolResult single = RunPool(copies, cores);
    const double limit = Median(single.cpu) / cores;
    const Measure oneMedian = MedianMeasure(one), piecesMedian = MedianMeasure(pieces);
    const std::string output = "/" + std::filesystem::path(file.path).stem().string() + ".mp4";
    std::printf("  %-22s %8.2f s  (one thread: %.1f s of CPU, over %u cores)\n", "limit", limit, Median(single.cpu),
                cores);
    Print("one piece", oneMedian, limit, "SSIM " + SsimAgainst(work + "/one" + output, file.path) + "  " + Rounds(one));
    Print(std::to_string(cut) + " pieces", piecesMedian, limit,
          "SSIM " + SsimAgainst(work + "/pieces" + output, file.path) + "  " + Rounds(pieces));
    std::printf("  in pieces: %.2f x faster\n", piecesMedian.wall > 0 ? oneMedian.wall / piecesMedian.wall : 0);
    if (cores >= 8) goals.push_back({file.name + " in pieces, x limit", piecesMedian.wall / limit, kGoalOverLimit});
    if (cores <= 2) goals.push_back({file.name + " in pieces, x one piece", piecesMedian.wall / oneMedian.wall, kNoise});
    std::fflush(stdout);
  }

  const vantreo::OutputProfile& hd = *vantreo::FindOutputProfile("iphone-hd");
  std::printf("\nHD batch: %d 720p25 clips of %d s, grain from none to heavy, through \"%s\"\n", kHdClips, kHdSeconds,
              hd.name.c_str());
  std::fflush(stdout);
  std::vector<Measure> rule, own, single;
  std::vector<double> ownRatio, singleRatio;
  std::size_t jobs = 0;
  for (int round = 0; round < options.rounds; ++round) {
    const vantreo::BatchRequest request = Request(hdClips, work + "/hd-rule/", hd, vantreo::VideoPieces::WhereTheyPay);
    jobs = request.encodersAtOnce;
    const BatchResult batch = RunBatch(request);
    if (!batch.ok) std::printf("  the batch failed\n");
    // The batch's own commands, each file's information run and then its encoding.
    std::map<std::size_t, std::vector<CommandLine>> chains;
    for (const auto& [job, command] : batch.informations) chains[job].push_back(command);
    std::vector<std::vector<CommandLine>> ownChains, singleChains;
    for (const auto& [job, command] : batch.encodings) {
      const std::string out = work + "/hd-plain-" + std::to_string(job) + ".mp4";
      ownChains.push_back(chains[job]);
      ownChains.back().push_back(WithOutput(WithThreads(command, {}, ""), out));
      singleChains.push_back(chains[job]);
      singleChains.back().push_back(WithOutput(WithThreads(command, {}, "1"), out));
    }
    const PoolResult ownRun = RunPool(ownChains, jobs), singleRun = RunPool(singleChains, jobs);
    rule.push_back(batch.measure);
    own.push_back(ownRun.measure);
    single.push_back(singleRun.measure);
    ownRatio.push_back(batch.measure.wall / ownRun.measure.wall);
    singleRatio.push_back(batch.measure.wall / singleRun.measure.wall);
  }
  std::printf("  %u cores, %zu encoders at once\n", cores, jobs);
  Print("the batch's rule", MedianMeasure(rule), 0, Rounds(rule));
  Print("encoder's own threads", MedianMeasure(own), 0, Rounds(own));
  Print("one thread each", MedianMeasure(single), 0, Rounds(single));
  std::printf("  rule / own threads: %.3f, rule / one thread each: %.3f (medians of the pairs)\n", Median(ownRatio),
              Median(singleRatio));
  goals.push_back({"HD batch, rule / own threads", Median(ownRatio), kNoise});
  if (cores <= 2) goals.push_back({"HD batch, rule / one thread each (before)", Median(singleRatio), kNoise});

  std::printf("\ngoals:\n");
  for (const Goal& goal : goals)
    std::printf("  %-48s %6.3f <= %.2f: %s\n", goal.what.c_str(), goal.value, goal.bound,
                goal.value <= goal.bound ? "met" : "MISSED");
  getloadavg(load, 3);
  std::printf("load average %.1f at the end (other work on the machine weighs on every figure)\n", load[0]);
  std::filesystem::remove_all(work);
  return 0;
}
