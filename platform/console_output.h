#pragma once
// The command line's consoles: standard error, and standard output.

#include "ui/command_line/console.h"

namespace vantreo {

// A write that fails (a pipe whose reader has gone) ends the writing, not
// the program: the batch goes on and finishes cleanly.
class StandardError : public Console {
 public:
  void Write(std::string_view text) override;
  // A terminal, unless TERM says it cannot move the cursor ("dumb").
  bool IsTerminal() override;
  std::size_t Columns() override;

 private:
  bool broken_ = false;
};

// Standard output, for the machine-readable progress: written and flushed
// line by line, so that a reader sees each event as it happens.
class StandardOutput : public Console {
 public:
  void Write(std::string_view text) override;
  bool IsTerminal() override;
};

}  // namespace vantreo
