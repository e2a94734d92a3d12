#pragma once
// The files of one job's encoding: its temporary output and the parts that
// a video encoded in pieces leaves beside it in the run's own folder (the
// pieces, the other streams, the listings), which the join reads. The parts
// go with the output: once it is committed, or with it when it is
// discarded, so that nothing of a file is left in the destination whatever
// becomes of it; a program killed meanwhile leaves them to the cleanup of
// abandoned runs (TemporaryOutput::RemoveAbandoned), which removes every
// file of such a folder.

#include <string>
#include <vector>

#include "core/batch/temporary_output.h"

namespace vantreo {

class EncodingFiles {
 public:
  explicit EncodingFiles(TemporaryOutput temporary) : temporary_(std::move(temporary)) {}

  const TemporaryOutput& Temporary() const { return temporary_; }

  // The path of the part called name in the run's folder, reached as the
  // temporary output is; removed with the others. A part's name never ends
  // with ".mp4", as the output's always does.
  std::string Part(const std::string& name);

  // Removes every part.
  void RemoveParts() const;

  // Removes every part, then the temporary output and the run's folder.
  void Discard() const;

 private:
  TemporaryOutput temporary_;
  std::vector<std::string> parts_;
};

}  // namespace vantreo
