#pragma once
// Why a file that was to be encoded failed: a typed kind for the program,
// and, where the encoder said why, its own last error lines for the user.

#include <optional>
#include <string>
#include <string_view>

#include "core/batch/run_end.h"
#include "core/media/mp4_file.h"

namespace vantreo {

enum class FailureKind {
  EncoderFailed,     // the encoder ended with an error (its lines say which)
  Stalled,           // its progress did not move for the stall limit
  CouldNotStart,     // the temporary output could not be created
  OutputTaken,       // the finished file could not take the output's name
  NotWhole,          // the written file is no whole MP4 with a video track
  SourceEndedEarly,  // the source ended well before the duration it announced
  OutOfSpace,        // the destination's file system is full
};

struct Failure {
  FailureKind kind = FailureKind::EncoderFailed;
  // The encoder's last error lines, or for a file that is not whole what is
  // wrong with it; may be empty.
  std::string detail;
  // EncoderFailed: the signal that killed the encoder, when one did (its
  // detail is empty then).
  std::optional<EndingSignal> signal = std::nullopt;
  bool operator==(const Failure&) const = default;
};

// What a script is told of a failure: the signal that killed the encoder
// ("killed by signal 9 (SIGKILL)"), else its detail; empty when it has
// neither.
std::string FailureDetail(const Failure& failure);

// A line of the encoder's progress ("frame=...", "size=..." or with " time=").
bool IsProgressLine(std::string_view line);

// The encoder's last error line in a report (of an encoding or an
// information run): the last lines that start at the line's beginning (not
// the indented banner or stream descriptions) and are neither progress
// lines nor blank, without the closing "Conversion failed!" or "At least one
// output file must be specified" that say nothing about why.
std::string EncoderErrorLines(std::string_view report);

// What a finished encoding run should have written.
struct ExpectedOutput {
  double sourceSeconds = 0;        // the duration the source announced, to the hundredth; 0 unknown
  double frameRate = 0;            // the source's frame rate; 0 unknown
  bool durationEstimated = false;  // the encoder said that duration is a guess from the bit rate
};

// Checks the read-back output of a run that ended with status 0: whole, with
// a video track, and that track as long as the source announced, short of
// it by no more than the larger of half a second and one frame (the
// announced time is rounded to the hundredth, and a source's streams need
// not end together), unless the announced duration was a guess. The file's
// own track decides, not the encoder's last progress time, which stands a
// frame or more before the end. Nothing when the file may take the output's
// place.
std::optional<Failure> CheckWrittenOutput(const Mp4Reading& reading, const ExpectedOutput& expected);

}  // namespace vantreo
