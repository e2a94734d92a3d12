/*
 * Builds batch sources: the output folder goes through RelativeFolder first, and a path list
 * converts one by one, keeping order and duplicates.
 */
#include "core/batch/batch_request.h"

#include <utility>

#include "core/files/paths.h"

namespace vantreo {

BatchSource::BatchSource(std::string sourcePath, std::string outputFolder)
    : path(std::move(sourcePath)), subfolder(RelativeFolder(outputFolder)) {}

std::vector<BatchSource> SourcesAt(const std::vector<std::string>& paths) {
  return std::vector<BatchSource>(paths.begin(), paths.end());
}

}  // namespace vantreo
