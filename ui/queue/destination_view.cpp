#include "ui/queue/destination_view.h"

#include <filesystem>
#include <system_error>

#include "core/files/default_destination.h"
#include "core/queue/destination.h"

namespace vantreo {

std::optional<std::string> ChooseDestination(Desktop& desktop, const std::string& current) {
  // A folder that does not exist yet (the default one on a new account)
  // would leave the chooser wherever the program was started from.
  std::error_code error;
  const std::string initial = std::filesystem::is_directory(current, error) ? current : VideosFolder();
  if (const std::optional<std::string> folder = desktop.AskFolder(initial))
    return DestinationFromFolder(*folder);
  return std::nullopt;
}

}  // namespace vantreo
