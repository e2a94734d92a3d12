// ParseProgress over a sequence of output pieces during an encoding run, with
// the elapsed-time ticker in between. Input: the file's duration text, NUL,
// then the pieces separated by NUL bytes. The display must stay sane: the bar
// never goes back nor past its maximum, the percentage stays within 0 to 100.

#include <cmath>
#include <string>

#include "fuzz/fuzz_support.h"
#include "progress/progress_tracker.h"
#include "progress/time_text.h"
#include "tests/support/fake_ports.h"

namespace {

constexpr std::size_t kMostPieces = 64;

void CheckDisplay(const vantreo::Form1Model& form, float barBefore) {
  const float max = form.pBar.max;
  const float value = form.pBar.value;
  FUZZ_CHECK(!std::isnan(value));
  FUZZ_CHECK(value >= barBefore);
  if (std::isfinite(max) && max >= 0) FUZZ_CHECK(value <= max);
  const std::string& percent = form.lblPercent.caption;
  if (!percent.empty()) {
    FUZZ_CHECK(percent.back() == '%');
    const double shown = vantreo::LeadingNumber(percent);
    FUZZ_CHECK(shown >= 0 && shown <= 100);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto parts = vantreo::fuzz::SplitInput(data, size, kMostPieces + 1);

  vantreo::testing::FakePorts ports;
  vantreo::Program program;
  ports.Attach(program);
  program.shared.JobPhase = vantreo::kPhaseConversion;
  // The job driver sets the maximum from the duration field of the file's
  // media information, read the same way.
  program.form.pBar.max = static_cast<float>(vantreo::LeadingNumber(parts[0]));

  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (parts[i].empty()) continue;
    const float barBefore = program.form.pBar.value;
    vantreo::ParseProgress(program, parts[i]);
    CheckDisplay(program.form, barBefore);
    vantreo::ElapsedTick(program);
  }
  return 0;
}
