#pragma once
// What the window's drags carry and the answer the window gives them.

#include <string>
#include <vector>

namespace vantreo {

// Data dragged from the file manager: a list of local files, or something else.
struct DragData {
  bool hasFiles = false;
  std::vector<std::string> files;
};

enum class DropEffect { None, Copy };

}  // namespace vantreo
