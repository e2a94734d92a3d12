#pragma once
// Whether a destination text names a folder the batch can write its outputs into.

#include <string>

namespace vantreo {

enum class DestinationCheck {
  Usable,
  NoTrailingSlash,  // output names are formed by appending to the text
  NotAFolder,       // missing, a file, or a folder that cannot be listed
};

// Both conditions are always evaluated; a missing trailing "/" is reported first.
DestinationCheck CheckDestination(const std::string& destination);

}  // namespace vantreo
