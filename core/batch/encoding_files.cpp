/*
 * Names the parts beside the temporary output, keeps each path once however often it is asked for,
 * and deletes them before the output.
 */
#include "core/batch/encoding_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/files/paths.h"

namespace vantreo {

std::string EncodingFiles::Part(const std::string& name) {
  const std::string path = PathFolder(temporary_.Path()) + name;
  if (std::find(parts_.begin(), parts_.end(), path) == parts_.end()) parts_.push_back(path);
  return path;
}

void EncodingFiles::RemoveParts() const {
  for (const std::string& part : parts_) {
    // A part that is missing or cannot be removed does not stop the others.
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
  }
}

void EncodingFiles::Discard() const {
  RemoveParts();
  temporary_.Discard();
}

}  // namespace vantreo
