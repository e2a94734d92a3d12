#pragma once
// The end of an encoding run: its file takes the output's place only once it
// is proven whole; otherwise it is removed and the failure says why.

#include <optional>
#include <string>

#include "core/batch/failure.h"
#include "core/batch/job.h"
#include "core/batch/run_end.h"
#include "core/batch/temporary_output.h"

namespace vantreo {

// What the encoding run of a job left: its temporary file, its report and
// how it ended.
struct EncodingResult {
  const TemporaryOutput& temporary;
  const std::string& report;
  RunEnd end;
};

// Nothing when the output is in place; otherwise why the file failed (the
// temporary file is gone then).
std::optional<Failure> CommitOutput(const Job& job, const EncodingResult& result);

// The end of a run that writes a part of the output into the temporary
// output's folder (a piece of a video encoded in pieces, its other streams):
// why the file fails when the run did not end with status 0 (a full disk
// named so); nothing otherwise. The part is proven with the whole it is
// joined into.
std::optional<Failure> PartFailure(const Job& job, const EncodingResult& result);

}  // namespace vantreo
