#pragma once
// The whole-program fixture for the robustness tests. Its checks read the
// process table in a way that a process ending in the middle of the reading
// cannot upset: these tests start and end processes all the time, and so may
// a busy machine around them.

#include <string>
#include <vector>

#include "program_fixture.h"

namespace vantreo::test {

class RobustnessTest : public ProgramTest {
 protected:
  RobustnessTest();

  // The encoders this test program has started and not yet reaped.
  static std::vector<int> EncoderChildren();

  // As ProgramTest's: the window reacts to the user again, no encoder process
  // is left, no temporary output lies anywhere in the test's folder, and the
  // destination holds exactly the earlier output, unchanged, and the given
  // outputs (unless the destination itself is another folder).
  void ExpectUsableAndClean(const std::vector<std::string>& outputs, bool destinationKept = true);

 private:
  std::string earlierBytes_;
};

}  // namespace vantreo::test
