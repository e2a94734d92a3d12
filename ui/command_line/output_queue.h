#pragma once
// What a stream still has to write when its reader is slower than the
// program: the program never waits for a reader, so a line that the
// descriptor cannot take yet waits here, in order. A line that the next one
// outdates (a progress line, a redraw of the live bar) is dropped instead
// while anything waits, so that a reader that has stopped costs memory only
// for the lines that must arrive: one per file and the batch's first and
// last.

#include <cstddef>
#include <string>
#include <string_view>

namespace vantreo {

class OutputQueue {
 public:
  // Appends text, whatever waits already.
  void Push(std::string_view text);
  // Appends text only when nothing waits; false when it was dropped.
  bool PushDroppable(std::string_view text);

  // The bytes still to write, oldest first.
  std::string_view Pending() const;
  // The first count bytes of Pending() have been written.
  void Consume(std::size_t count);
  bool Empty() const { return Pending().empty(); }
  // Forgets what waits: the reader has gone.
  void Clear();

 private:
  std::string bytes_;
  std::size_t written_ = 0;  // the front of bytes_ that has been written
};

}  // namespace vantreo
