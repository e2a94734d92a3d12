#pragma once
// The program folder copied where every user may reach it. A test that runs
// the program as another user (root passes every permission check, so tests
// of unwritable folders run it as nobody) cannot start it from the build
// folder, which may lie below a folder only its owner enters: root's home, or
// a private temporary folder.

#include <filesystem>

namespace vantreo::test {

// The user an unprivileged program runs as.
inline constexpr unsigned kNobody = 65534;

// Copies the program, its timer libraries and its language file from the
// program's folder into folder/"program", readable and runnable by every
// user; the copied program's path. The folders above folder must already let
// every user pass.
std::filesystem::path ProgramCopyForEveryone(const std::filesystem::path& program,
                                             const std::filesystem::path& folder);

}  // namespace vantreo::test
