/*
 * Passes the folder chooser's answer on as a destination, or as nullopt so that cancelling differs
 * from any folder.
 */
#include "ui/queue/destination_view.h"

#include "core/queue/destination.h"

namespace vantreo {

std::optional<std::string> ChooseDestination(Desktop& desktop, const std::string& current) {
  if (const std::optional<std::string> folder = desktop.AskDestinationFolder(current))
    return DestinationFromFolder(*folder);
  return std::nullopt;
}

}  // namespace vantreo
