#pragma once
// Everything one run of the program holds: the two windows, the values the
// subsystems share, each subsystem's own state, and the platform ports.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/form1.h"
#include "model/frm_cancel.h"
#include "model/ports.h"

namespace vantreo {

struct JobRow {
  std::string source;
  std::string mediaInfo;
  std::string duration;
  std::string command;
};

inline constexpr const char* kPhaseInfo = "info";
inline constexpr const char* kPhaseConversion = "conversion";

struct Shared {
  std::vector<JobRow> JobSources;
  int32_t JobIndex = 0;  // wide enough for any queue length
  std::string JobPhase;
  int32_t ElapsedSeconds = 0;
  std::string CurrentLanguage;
  std::vector<std::string> TextTable;
  std::string SiteBaseUrl;
  double ProgramVersion = 0;
  int16_t LayoutStep = 0;
};

struct ProgressState {
  std::string PendingProgressText;
};

struct CancelState {
  int16_t CloseRequested = 0;
};

// The job driver's own record of the batch under way.
struct BatchState {
  // Outputs that earlier rows of the batch will write.
  std::set<std::string> plannedOutputs;
  // The output of the encoding run under way; its temporary file is removed
  // when the run is cancelled. Empty outside encoding runs.
  std::string runningOutput;
  // Sources whose encoding run failed, in batch order.
  std::vector<std::string> failedSources;
};

struct VersionCheckState {
  std::string VersionCheckHost;
  std::string VersionCheckPath;
  std::string VersionCheckReply;
};

struct Program {
  Form1Model form;
  FrmCancelModel cancelForm;
  Shared shared;
  Ports ports;
  std::unique_ptr<Runner> S;  // the runner of the current command

  ProgressState progress;
  CancelState cancel;
  BatchState batch;
  VersionCheckState versionCheck;
};

}  // namespace vantreo
