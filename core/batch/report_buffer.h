#pragma once
// The console text of a run, kept as far as anything reads it: its start and
// its end. An encoder that prints warnings without end costs no more memory
// than that.

#include <cstddef>
#include <string>
#include <string_view>

namespace vantreo {

class ReportBuffer {
 public:
  // What an information report needs lies within its first lines (the
  // banner, the input's description) and its last ones (the stream lines and
  // the error that ends a failed run, after any warnings).
  static constexpr std::size_t kHeadBytes = 64 * 1024;
  static constexpr std::size_t kTailBytes = 256 * 1024;

  void Append(std::string_view piece);

  // The whole text when it fits; otherwise its first kHeadBytes, a line break
  // and its last kTailBytes.
  std::string Text() const;

 private:
  std::string head_;
  std::string tail_;  // may hold up to twice kTailBytes between trims
  bool cut_ = false;
};

}  // namespace vantreo
