// What a stream holds while its reader is behind: everything that must
// arrive, in order and whole, however it is written out; droppable text only
// while nothing waits.

#include "ui/command_line/output_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantreo {
namespace {

// One step of a stream's life: text offered (droppable or not), or bytes
// taken by the reader.
struct Step {
  enum Kind { Line, Droppable, Taken } kind;
  std::string text;       // Line and Droppable
  std::size_t taken = 0;  // Taken: how many bytes the descriptor took
  bool kept = true;       // Droppable: whether it is queued
};

struct QueueCase {
  const char* name;
  std::vector<Step> steps;
  std::string written;  // every byte the reader got, in order
};

void PrintTo(const QueueCase& c, std::ostream* out) { *out << c.name; }

class OutputQueues : public ::testing::TestWithParam<QueueCase> {};

TEST_P(OutputQueues, KeepWhatMustArriveAndDropWhatIsOutdated) {
  OutputQueue queue;
  std::string written;
  for (const Step& step : GetParam().steps) {
    switch (step.kind) {
      case Step::Line:
        queue.Push(step.text);
        break;
      case Step::Droppable:
        EXPECT_EQ(queue.PushDroppable(step.text), step.kept) << step.text;
        break;
      case Step::Taken:
        written += std::string(queue.Pending().substr(0, step.taken));
        queue.Consume(step.taken);
        break;
    }
  }
  written += std::string(queue.Pending());
  queue.Consume(queue.Pending().size());
  EXPECT_TRUE(queue.Empty());
  EXPECT_EQ(written, GetParam().written);
}

const std::string kLong(100000, 'x');

INSTANTIATE_TEST_SUITE_P(
    Steps, OutputQueues,
    ::testing::Values(
        QueueCase{"NothingWaits", {{Step::Droppable, "p1\n"}, {Step::Taken, "", 3}, {Step::Droppable, "p2\n"}}, "p1\np2\n"},
        QueueCase{"LinesInOrder", {{Step::Line, "a\n"}, {Step::Line, "b\n"}, {Step::Line, "c\n"}}, "a\nb\nc\n"},
        QueueCase{"ProgressDroppedBehindALine",
                  {{Step::Line, "started\n"}, {Step::Droppable, "p1\n", 0, false}, {Step::Line, "finished\n"}},
                  "started\nfinished\n"},
        QueueCase{"ProgressDroppedWhileAPartWaits",
                  {{Step::Line, "started\n"},
                   {Step::Taken, "", 3},
                   {Step::Droppable, "p1\n", 0, false},
                   {Step::Taken, "", 5},
                   {Step::Droppable, "p2\n"}},
                  "started\np2\n"},
        QueueCase{"ADroppableTakenIsWrittenWhole",
                  {{Step::Droppable, "progress\n"}, {Step::Taken, "", 2}, {Step::Line, "finished\n"}},
                  "progress\nfinished\n"},
        QueueCase{"WrittenInSmallPiecesAcrossTheCompaction",
                  {{Step::Line, "0123456789"},
                   {Step::Taken, "", 3},
                   {Step::Taken, "", 3},
                   {Step::Line, "abc"},
                   {Step::Taken, "", 1},
                   {Step::Taken, "", 4},
                   {Step::Line, "def"}},
                  "0123456789abcdef"},
        QueueCase{"ALongLine",
                  {{Step::Line, kLong}, {Step::Taken, "", 65536}, {Step::Line, "end\n"}, {Step::Taken, "", 4096}},
                  kLong + "end\n"},
        QueueCase{"MoreTakenThanWaits", {{Step::Line, "ab"}, {Step::Taken, "", 10}, {Step::Line, "c"}}, "abc"}),
    [](const ::testing::TestParamInfo<QueueCase>& info) { return info.param.name; });

TEST(OutputQueue, ClearedWhenTheReaderHasGone) {
  OutputQueue queue;
  queue.Push("a line\n");
  queue.Consume(2);
  queue.Clear();
  EXPECT_TRUE(queue.Empty());
  EXPECT_TRUE(queue.PushDroppable("p\n"));
  EXPECT_EQ(queue.Pending(), "p\n");
}

}  // namespace
}  // namespace vantreo
