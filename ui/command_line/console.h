#pragma once
// Where the command line writes: standard error, which may be a terminal,
// and standard output.

#include <cstddef>
#include <string_view>

namespace vantreo {

class Console {
 public:
  virtual ~Console() = default;
  // Text that must arrive (a file's line, a JSON event other than progress),
  // in order, however slowly the reader reads.
  virtual void Write(std::string_view text) = 0;
  // Text that the next of its kind outdates (a progress line, a redraw of the
  // live bar): left out while the reader is behind.
  virtual void WriteDroppable(std::string_view text) { Write(text); }
  // A terminal that can redraw a line gets a live progress bar; anything
  // else plain lines.
  virtual bool IsTerminal() = 0;
  // The terminal's width in characters; 0 when unknown.
  virtual std::size_t Columns() { return 0; }
};

}  // namespace vantreo
