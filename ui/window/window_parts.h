#pragma once
// The parts of the windows an operation or an event changed, so that the Qt
// layer renders those and leaves the rest alone: a progress line moves the
// bar and its labels, not every control.

#include <cstdint>

namespace vantreo {

enum class WindowPart : std::uint16_t {
  Texts = 1 << 0,           // the captions that follow the language
  Layout = 1 << 1,          // the boxes, which follow the queue's size
  Run = 1 << 2,             // the status, and what a running batch locks
  Progress = 1 << 3,        // bar, percentage, times and the title
  Queue = 1 << 4,           // the queue's rows, all of them
  Destination = 1 << 5,     // the destination and the subtitles box
  Options = 1 << 6,         // the Options page
  Page = 1 << 7,            // the page shown
  VersionPanel = 1 << 8,
  Place = 1 << 9,           // where the main window lies
  Enabled = 1 << 10,        // whether the main window takes input
  CancelQuestion = 1 << 11, // the cancel question's texts and place
  QueueRows = 1 << 12,      // some rows' statuses: the controller says which
};

class WindowParts {
 public:
  constexpr WindowParts() = default;
  constexpr WindowParts(WindowPart part) : bits_(static_cast<std::uint16_t>(part)) {}  // NOLINT: a part is a set

  // Every part: the first rendering of a window.
  static constexpr WindowParts All() {
    WindowParts all;
    all.bits_ = static_cast<std::uint16_t>((static_cast<unsigned>(WindowPart::QueueRows) << 1) - 1);
    return all;
  }

  constexpr bool Has(WindowPart part) const { return (bits_ & static_cast<std::uint16_t>(part)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr WindowParts& operator|=(WindowParts other) {
    bits_ = static_cast<std::uint16_t>(bits_ | other.bits_);
    return *this;
  }
  friend constexpr WindowParts operator|(WindowParts a, WindowParts b) { return a |= b; }
  constexpr bool operator==(const WindowParts&) const = default;

 private:
  std::uint16_t bits_ = 0;
};

constexpr WindowParts operator|(WindowPart a, WindowPart b) { return WindowParts(a) | WindowParts(b); }

}  // namespace vantreo
