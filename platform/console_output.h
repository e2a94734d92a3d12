#pragma once
// The command line's console: standard error.

#include "ui/command_line/console.h"

namespace vantreo {

class StandardError : public Console {
 public:
  void Write(std::string_view text) override;
  bool IsTerminal() override;
};

}  // namespace vantreo
