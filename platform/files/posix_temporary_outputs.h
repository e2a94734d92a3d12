#pragma once
// The temporary outputs of encoding runs on a POSIX file system: each run's
// folder and file made and held open through descriptors (openat, mkdirat),
// the file locked with an open file description lock that says its writer
// lives, and every later step taken through the folders as they were opened.

#include "core/batch/temporary_output.h"

namespace vantreo {

class PosixTemporaryOutputs : public TemporaryOutputs {
 public:
  NewTemporary Create(const std::string& output, AtOutputName atOutputName) override;
  void RemoveAbandoned(const std::string& folder) override;
};

}  // namespace vantreo
