#pragma once
// The command line's consoles: standard error, and standard output.

#include "ui/command_line/console.h"

namespace vantreo {

class StandardError : public Console {
 public:
  void Write(std::string_view text) override;
  bool IsTerminal() override;
};

// Standard output, for the machine-readable progress: written and flushed
// line by line, so that a reader sees each event as it happens.
class StandardOutput : public Console {
 public:
  void Write(std::string_view text) override;
  bool IsTerminal() override;
};

}  // namespace vantreo
