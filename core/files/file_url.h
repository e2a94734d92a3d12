#pragma once
// A local path as a file:// address, for handing a folder to the desktop.

#include <string>
#include <string_view>

namespace vantreo {

// "file://" + the path with every byte other than a letter, a digit, "/",
// "-", ".", "_" and "~" written as "%XX": a name in any encoding, or with
// "#", "?", "%" or blanks, names the same bytes again when the address is read.
std::string FileUrl(std::string_view path);

}  // namespace vantreo
