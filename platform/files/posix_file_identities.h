#pragma once
// File identities from stat().

#include "core/files/file_identity.h"

namespace vantreo {

class PosixFileIdentities : public FileIdentities {
 public:
  std::optional<FileIdentity> Identify(const std::string& path) override;
};

}  // namespace vantreo
