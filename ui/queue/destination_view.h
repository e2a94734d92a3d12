#pragma once
// The destination folder in txtDestination: chosen with the folder chooser or
// taken from what is dropped on the box.

#include <optional>
#include <string>
#include <vector>

#include "ui/ports.h"

namespace vantreo {

// Opens the chooser in the current destination, or in the videos folder
// while that is no folder; the picked folder as a destination, nothing when
// the chooser was cancelled.
std::optional<std::string> ChooseDestination(Desktop& desktop, const std::string& current);

}  // namespace vantreo
