#pragma once
// Why a file that was to be encoded failed: a typed kind for the program,
// and, where the encoder said why, its own last error lines for the user.

#include <optional>
#include <string>
#include <string_view>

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
  std::string detail;  // the encoder's last error lines; may be empty
  bool operator==(const Failure&) const = default;
};

// A line of the encoder's progress ("frame=...", "size=..." or with " time=").
bool IsProgressLine(std::string_view line);

// The encoder's last error line in a report:
// the last lines that start at the line's beginning (not the indented
// banner or stream descriptions) and are neither progress lines nor blank,
// without the closing "Conversion failed!" that says nothing about why.
std::string EncoderErrorLines(std::string_view report);

// What a finished encoding run should have written.
struct ExpectedOutput {
  double sourceSeconds = 0;                  // the duration read at the information run; 0 unknown
  bool durationEstimated = false;            // the encoder guessed that duration from the bit rate
  std::optional<double> lastProgressSeconds; // the encoder's last progress time
};

// Checks the read-back output of a run that ended with status 0: whole, with
// a video track, as long as the encoder's progress said (within a second),
// and not far shorter than the source announced (more than 2 s and 5 %).
// Nothing when the file may take the output's place.
std::optional<Failure> CheckWrittenOutput(const Mp4Reading& reading, const ExpectedOutput& expected);

}  // namespace vantreo
