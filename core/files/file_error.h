#pragma once
// What a failed call on a file said: the system's error number, read as the
// words a user is shown, and the numbers that mean a full file system.

#include <string>

namespace vantreo {

// The system's words for an error number ("Permission denied").
std::string ErrorWords(int error);

// True for a full file system or an exhausted disk quota.
bool IsOutOfSpace(int error);

}  // namespace vantreo
