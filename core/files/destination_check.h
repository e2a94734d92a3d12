#pragma once
// Whether a destination text names a folder the batch can write its outputs
// into, and what is wrong with it when not, so that the user can be told in
// plain words.

#include <string>

namespace vantreo {

enum class DestinationCheck {
  Usable,
  Missing,        // nothing has that name
  NotAFolder,     // a file (or something else that holds no files) has that name
  NotWritable,    // a folder in which no file can be created
  CannotCreate,   // missing, and creating it failed
};

// A destination is that folder with or without its final "/". Writing is
// proven by creating a new file in the folder and removing it again.
DestinationCheck CheckDestination(const std::string& destination);

// As CheckDestination, but a missing folder is created first, with any
// missing folders above it: for the default destination, and for one the
// user has agreed to create.
DestinationCheck PrepareDestination(const std::string& destination);

}  // namespace vantreo
