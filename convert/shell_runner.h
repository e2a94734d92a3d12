#pragma once
// The one place that starts a command: each command gets a fresh runner.

#include <string>

#include "model/program.h"

namespace vantreo {

// Releases the current runner (it is heard no more), creates a new one in p.S
// and hands it the command line. When the command cannot start, a message box
// shows the error's description, source and number; no completion follows.
void ShellVtr(Program& p, const std::string& cmd);

}  // namespace vantreo
