#pragma once
// Where the command line writes: standard error, which may be a terminal.

#include <cstddef>
#include <string_view>

namespace vantreo {

class Console {
 public:
  virtual ~Console() = default;
  virtual void Write(std::string_view text) = 0;
  // A terminal that can redraw a line gets a live progress bar; anything
  // else plain lines.
  virtual bool IsTerminal() = 0;
  // The terminal's width in characters; 0 when unknown.
  virtual std::size_t Columns() { return 0; }
};

}  // namespace vantreo
