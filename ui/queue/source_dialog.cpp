/*
 * Asks the desktop for files or a folder and remembers where the choice was made. Both ways open
 * at InitialFolder and hand the folder of a successful choice to Remember, which keeps it in
 * lastFolder_ and the settings, so the next dialog starts there.
 */
#include "ui/queue/source_dialog.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "core/files/default_destination.h"
#include "core/files/paths.h"
#include "core/files/video_files.h"
#include "core/settings/settings.h"

namespace vantreo {

namespace {

constexpr const char* kKeyVideoFilter = "filterVideoFiles";
constexpr const char* kKeyAllFilter = "filterAllFiles";

}  // namespace

std::vector<FileFilter> SourceFileFilters(const TextLookup& texts) {
  return {{texts.GetText(kKeyVideoFilter), VideoFilePatterns()}, {texts.GetText(kKeyAllFilter), {"*"}}};
}

std::string SourceDialog::InitialFolder() {
  if (lastFolder_.empty()) lastFolder_ = ReadSetting(settings_, kKeySourceFolder);
  // With an error code, is_directory answers false on failure instead of throwing.
  std::error_code error;
  // A folder since removed, or a stored value that names none, is passed over.
  if (!lastFolder_.empty() && std::filesystem::is_directory(lastFolder_, error)) return lastFolder_;
  return VideosFolder();
}

std::vector<std::string> SourceDialog::Ask(const TextLookup& texts) {
  std::vector<std::string> paths = desktop_.AskSourceFiles(InitialFolder(), SourceFileFilters(texts));
  if (!paths.empty()) Remember(PathFolder(paths.front()));
  return paths;
}

std::vector<std::string> SourceDialog::AskFolder() {
  std::optional<std::string> folder = desktop_.AskFolder(InitialFolder());
  if (!folder || folder->empty()) return {};
  // The folder it lies in, so that its neighbours are in sight next time.
  std::string chosen = *folder;
  while (chosen.size() > 1 && chosen.back() == '/') chosen.pop_back();
  // Trailing slashes are gone by now: for /a/b/ the folder is taken from /a/b.
  Remember(PathFolder(chosen));
  return {chosen};
}

void SourceDialog::Remember(const std::string& folder) {
  // An unchanged folder spares a settings write, and an empty one never replaces the last.
  if (folder.empty() || folder == lastFolder_) return;
  lastFolder_ = folder;
  WriteSetting(settings_, kKeySourceFolder, folder);
}

}  // namespace vantreo
