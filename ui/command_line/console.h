#pragma once
// Where the command line writes: standard error, which may be a terminal.

#include <string_view>

namespace vantreo {

class Console {
 public:
  virtual ~Console() = default;
  virtual void Write(std::string_view text) = 0;
  // A terminal gets a live progress bar; anything else plain lines.
  virtual bool IsTerminal() = 0;
};

}  // namespace vantreo
