#pragma once
// The command line's consoles, standard error and standard output, written
// without ever waiting for their readers.

#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "ui/command_line/console.h"
#include "ui/command_line/output_queue.h"

namespace vantreo {

// A stream that the program never waits on. What its reader does not take at
// once (a pager left unscrolled, a script that sleeps, a terminal stopped
// with Ctrl+S) waits in the stream's queue and is written as the descriptor
// takes it, on the event loop, while the batch goes on; droppable text is
// left out meanwhile. A write that fails (a pipe whose reader has gone) ends
// the writing, not the program: the batch goes on and finishes cleanly.
class OutputStream {
 public:
  using Clock = std::chrono::steady_clock;

  explicit OutputStream(int descriptor);
  ~OutputStream();
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  void Write(std::string_view text);
  void WriteDroppable(std::string_view text);

  // Nothing waits: all was written, or the reader has gone.
  bool Delivered() const { return queue_.Empty(); }
  // When the reader last took something.
  Clock::time_point LastTaken() const { return lastTaken_; }

 private:
  // Writes what waits, as far as the descriptor takes it without waiting.
  void WriteWaiting();

  int descriptor_;                  // the stream as the program was given it
  int writing_;                     // where the writes go, never waiting
  bool ownDescription_ = false;     // writing_ was opened for the program alone
  std::optional<int> sharedFlags_;  // the flags of a shared description, put back at the end
  OutputQueue queue_;
  std::unique_ptr<QSocketNotifier> writable_;
  bool broken_ = false;
  Clock::time_point lastTaken_;
};

// Standard output and standard error as output streams: one stream for both
// when they lead to the same place ("2>&1"), so that their lines arrive in
// the order they were written, never one inside another.
class StandardStreams {
 public:
  StandardStreams();

  OutputStream& Output() { return *output_; }
  OutputStream& Error() { return error_ ? *error_ : *output_; }

  // The program's last act before it exits: the readers get time to take
  // what waits for them, then done is called, at once when everything is
  // written or the readers have gone, else when no reader has taken anything
  // for kStalledReader, and after kLongestDelivery at the latest, so that a
  // reader that never reads cannot keep the program.
  void WhenDelivered(std::function<void()> done);

  static constexpr std::chrono::seconds kStalledReader{2};
  static constexpr std::chrono::seconds kLongestDelivery{10};

 private:
  void CheckDelivery();

  std::unique_ptr<OutputStream> output_;
  std::unique_ptr<OutputStream> error_;  // none when it leads where the output does
  std::function<void()> delivered_;
  OutputStream::Clock::time_point deliveryStart_;
  QTimer deliveryCheck_;
};

class StandardError : public Console {
 public:
  explicit StandardError(StandardStreams& streams) : stream_(streams.Error()) {}
  void Write(std::string_view text) override { stream_.Write(text); }
  void WriteDroppable(std::string_view text) override { stream_.WriteDroppable(text); }
  // A terminal, unless TERM says it cannot move the cursor ("dumb").
  bool IsTerminal() override;
  std::size_t Columns() override;

 private:
  OutputStream& stream_;
};

// Standard output, for the machine-readable progress: each line is written
// as it happens, so that a reader sees each event then.
class StandardOutput : public Console {
 public:
  explicit StandardOutput(StandardStreams& streams) : stream_(streams.Output()) {}
  void Write(std::string_view text) override { stream_.Write(text); }
  void WriteDroppable(std::string_view text) override { stream_.WriteDroppable(text); }
  bool IsTerminal() override;

 private:
  OutputStream& stream_;
};

}  // namespace vantreo
