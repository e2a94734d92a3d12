#pragma once
// The conversion job driver: one press of Convert becomes a batch that runs
// the encoder's information run for every source, then the encoding runs one
// after another. The batch moves on only when the runner reports a completion.

#include <string>

#include "model/program.h"

namespace vantreo {

// Copies the queue into a fresh job table, checks queue and destination, shows
// the converting look and starts the information run of the first source.
void StartBatch(Program& p);

// Runs the information command of row JobIndex.
void RunInfoCommand(Program& p);

// The runner's completion of the current command: the information result while
// the phase is "info", the end of an encoding run while it is "conversion",
// nothing otherwise.
void HandleCompletion(Program& p, const std::string& res, int exitStatus);

// Analyses the information run of row JobIndex: overwrite question, same-file
// check, unreadable source; stores the row's media information, duration and
// encoding command, then moves to the next row or to the conversion phase.
void HandleInfoResult(Program& p, const std::string& res);

// Starts the encoding run of row JobIndex, or finishes the batch when that row
// is empty.
void StartNextConversion(Program& p);

}  // namespace vantreo
