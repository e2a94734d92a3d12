/*
 * Starts a command on a fresh runner and shows a start error.
 */
#include "convert/shell_runner.h"

namespace vantreo {

void ShellVtr(Program& p, const std::string& cmd) {
  // Assignment alone would release the old runner only after creating the new one.
  p.S.reset();
  p.S = p.ports.runners->CreateRunner(*p.ports.runnerEvents);
  if (const auto error = p.S->RunCommand(cmd)) {
    p.ports.desktop->MessageBox(error->description + " - " + error->source + " - " + std::to_string(error->number),
                                MessageButtons::Ok);
  }
}

}  // namespace vantreo
