#include "convert/paths.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace vantreo {

std::string PathFolder(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string PathFileName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string PathBaseName(const std::string& path) {
  const std::string fileName = PathFileName(path);
  const auto dot = fileName.rfind('.');
  return dot == std::string::npos ? std::string() : fileName.substr(0, dot);
}

bool IsFile(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

void WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
}

// The destination must be a folder that can be listed. Any such folder
// passes, an empty one too: a folder listing always holds the folder itself
// (".") and its parent (".."). A missing folder, a file or a folder without
// read permission fails.
std::string CheckDestination(const std::string& destinationText) {
  const bool endsWithSlash = !destinationText.empty() && destinationText.back() == '/';
  std::error_code error;
  std::filesystem::directory_iterator listing(destinationText, error);
  const bool listed = !error;
  return endsWithSlash && listed ? kOkKey : kBadDestinationKey;
}

std::string OutputPathFor(const std::string& destinationText, const std::string& source) {
  return destinationText + PathBaseName(source) + ".mp4";
}

}  // namespace vantreo
