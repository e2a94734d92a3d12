#pragma once
// The program started with --convert: the batch core on Qt's event loop,
// without a window or a display.

#include "ui/command_line/arguments.h"

namespace vantreo {

// Runs the conversion to its end and returns the exit status. A
// QCoreApplication must exist. SIGTERM, SIGINT and SIGHUP stop the batch
// (encoders stopped, temporary files removed) and give 128 + the signal's
// number, as shells expect.
int RunConvertCommand(const ConvertArguments& arguments);

}  // namespace vantreo
