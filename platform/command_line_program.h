#pragma once
// The program started with --convert or --watch: the batch core on Qt's
// event loop, without a window or a display.

#include "ui/command_line/arguments.h"

namespace vantreo {

// Runs the conversion to its end and returns the exit status. A
// QCoreApplication must exist. SIGTERM, SIGINT and SIGHUP stop the batch
// (encoders stopped, temporary files removed) and give 128 + the signal's
// number, as shells expect.
int RunConvertCommand(const ConvertArguments& arguments);

// Runs the watch of a folder until a signal stops it (128 + its number, as
// for a conversion) or, with --once, until nothing is left to convert.
// VANTREO_WATCH_STABLE_SECONDS and VANTREO_WATCH_RESCAN_SECONDS, when set,
// change its stability wait (3 s) and the interval of its rescans (60 s).
int RunWatchCommand(const WatchArguments& arguments);

}  // namespace vantreo
