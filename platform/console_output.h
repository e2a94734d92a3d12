#pragma once
// The command line's console: standard error.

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

}  // namespace vantreo
