/*
 * Turns the given paths into a flat list of sources by walking each folder depth first.
 * FindSources passes other paths through unchecked and hands folders to Collect, which calls
 * itself for subfolders and adds to one shared result. The subfolder text grows by one name at
 * each level.
 */
#include "core/files/video_folders.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/files/video_files.h"

namespace vantreo {
namespace {

namespace fs = std::filesystem;

// Follows links, so a link to a folder given directly is searched, unlike one met inside a folder.
bool IsFolder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

// The files under folder, in name order, whose folder relative to where the
// given folder lies is subfolder.
void Collect(const fs::path& folder, const std::string& subfolder, FoundSources& found, std::size_t& videos) {
  std::error_code error;
  std::vector<fs::directory_entry> entries;
  // An error ends the listing without throwing; the entries read until then are still used.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) entries.push_back(*it);
  // Directory iteration has no defined order, so sorting makes the result repeatable.
  std::sort(entries.begin(), entries.end(),
            [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path().filename() < b.path().filename(); });
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    std::error_code ignored;
    const bool link = entry.is_symlink(ignored);
    if (entry.is_directory(ignored)) {
      if (!link) Collect(entry.path(), subfolder + name + "/", found, videos);
      continue;
    }
    if (!entry.is_regular_file(ignored)) continue;
    if (!IsVideoFileName(name)) {
      // A subtitle file is burnt into the video beside it, not left out.
      if (!IsSubtitleFileName(name)) ++found.leftOut;
      continue;
    }
    found.sources.push_back({entry.path().string(), subfolder});
    ++videos;
  }
}

}  // namespace

FoundSources FindSources(const std::vector<std::string>& paths) {
  FoundSources found;
  for (const std::string& path : paths) {
    if (!IsFolder(path)) {
      found.sources.push_back({path, {}});
      continue;
    }
    fs::path folder(path);
    // "Holidays/" has an empty last part; its parent path is "Holidays", which makes the subfolder
    // "Holidays/" instead of "/".
    if (!folder.has_filename()) folder = folder.parent_path();
    std::size_t videos = 0;
    Collect(folder, folder.filename().string() + "/", found, videos);
    if (videos == 0) found.emptyFolders.push_back(path);
  }
  return found;
}

}  // namespace vantreo
