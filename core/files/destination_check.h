#pragma once
// Whether a destination text names a folder the batch can write its outputs into.

#include <string>

namespace vantreo {

enum class DestinationCheck {
  Usable,
  NoTrailingSlash,  // output names are formed by appending to the text
  NotAFolder,       // missing, a file, or a folder that cannot be listed
  NotWritable,      // a folder in which no file can be created
};

// A missing trailing "/" is reported first. Writing is proven by creating a
// new file in the folder and removing it again.
DestinationCheck CheckDestination(const std::string& destination);

}  // namespace vantreo
