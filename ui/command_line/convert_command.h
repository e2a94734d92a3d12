#pragma once
// "vantreo --convert": the batch without a window. The files go through the
// same batch core as in the window; what becomes of each is printed, in the
// interface language, and the exit status tells the whole.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/batch/alarm.h"
#include "core/batch/batch.h"
#include "core/batch/runner.h"
#include "core/i18n/text_lookup.h"
#include "core/files/file_identity.h"
#include "core/settings/settings_store.h"
#include "ui/command_line/arguments.h"
#include "ui/command_line/console.h"
#include "ui/ports.h"

namespace vantreo {

struct ConvertPorts {
  Console& console;
  System& system;
  SettingsStore& settings;
  RunnerFactory& runners;
  AlarmFactory& alarms;
  FileIdentities& identities;
  TemporaryOutputs& outputs;
  // Standard output, for "--progress=json".
  Console& output;
};

class ConvertCommand : public BatchListener {
 public:
  using Clock = std::chrono::steady_clock;

  // done receives the exit status once, when everything is over. The texts
  // are loaded at once, so that a stop that comes before the start speaks
  // the interface language too.
  ConvertCommand(const ConvertPorts& ports, std::function<void(int)> done,
                 std::function<Clock::time_point()> now = [] { return Clock::now(); });

  // Checks the destination (the default one, created when missing, without
  // --to) and starts the batch; a destination that cannot be used ends it at
  // once, with what is wrong with it. Nothing starts after a stop. A folder
  // among the files stands for the videos under it (FindSources), each
  // output in the same folder under the destination.
  void Start(const ConvertArguments& arguments);

  // The system asks the program to end: the batch stops as after a cancel
  // (encoders stopped, temporary files removed), a closing line says how far
  // it got, and done gets exitStatus.
  void Stop(int exitStatus);

  const TextLookup& texts() const { return texts_; }

  void AskExistingOutput(const std::string& output) override;
  void BatchStarted(const std::vector<Job>& jobs) override;
  void EncodingStarted(const std::vector<Job>& jobs, std::size_t index) override;
  void EncodingProgress(const std::vector<Job>& jobs, std::size_t index, const std::vector<double>& times) override;
  void EncodingEnded(const std::vector<Job>& jobs, std::size_t index) override;
  void BatchStopped(StopReason reason, const std::string& path) override;
  void JobRefused(const std::vector<Job>& jobs, std::size_t index) override;
  void BatchFinished(const std::vector<Job>& jobs) override;
  void CommandRefused(const CommandError& error) override;

 private:
  void LoadTexts();
  // A line that stays, above the live bar on a terminal.
  void Print(const std::string& line);
  void DrawBar(bool force);
  void Finish(int exitStatus);
  // A JSON line on standard output, when asked for.
  void Emit(const std::string& line);

  ConvertPorts ports_;
  std::function<void(int)> done_;
  std::function<Clock::time_point()> now_;
  TextLookup texts_;
  Batch batch_;
  // The bar shows from the first encoding run on, once every duration is known.
  bool encoding_ = false;
  Clock::time_point conversionStart_;
  Clock::time_point lastBar_;
  bool barShown_ = false;
  bool finished_ = false;
  bool json_ = false;
  // A folder given held no video, or a file given was left out as no video:
  // the command fails as for a failed file.
  bool unconverted_ = false;
};

}  // namespace vantreo
