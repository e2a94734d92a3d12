#pragma once
// The checks a source and its output pass before the source is encoded, and
// what the information run's report tells of it.

#include <optional>
#include <string>

#include "core/batch/job.h"
#include "core/media/output_profile.h"

namespace vantreo {

// What makes a job's output impossible to write, whatever the source holds:
// the output is the source itself, a folder has its name, or the name is too
// long for a file system.
std::optional<StopReason> OutputProblem(const Job& job);

// What the source's path names, when it is nothing the encoder can be given
// (after following links): nothing at all, a folder, or no regular file (a
// pipe, a device, a socket, which might keep the encoder reading for ever).
std::optional<StopReason> SourcePathProblem(const std::string& source);

// Why the encoder's report on the source says it cannot be converted:
// NoVideoStream when the description holds together but names no video
// stream, else UnreadableSource unless the report has no failure marker in
// its words, a description whose lines hold together (HoldsTogether), and
// a video stream the profile can be made from. Nothing when it can be.
std::optional<StopReason> ReportProblem(const OutputProfile& profile, const Job& job, const std::string& report);

// Reads a readable report into the job: its media, its streams' formats and
// kept tags, the encoded size, the rate cap, whether its video can be
// copied, whether its duration is a guess.
void ReadReport(const OutputProfile& profile, Job& job, const std::string& report);

}  // namespace vantreo
