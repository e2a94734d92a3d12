/*
 * Fills, trims and reorders the entries of lstSource. Paths from the dialog and from a drop pass
 * through one helper that skips those already listed, and a dialog answer is first cut at its
 * NULs. Dragging over and dropping share one conversion from pixels to an index, so a drop lands
 * on the entry the pointer marked.
 */
#include "queue/source_queue.h"

#include <algorithm>

#include "progress/rounding.h"
#include "progress/window_layout.h"
#include "lang/code_points.h"

namespace vantreo {
namespace {

void AppendUnlessQueued(Program& p, const std::string& path) {
  if (!IsQueued(p, path)) p.form.lstSource.Append(path);
}

// The entry under a pointer yPixels below the list's top edge: whole entry
// heights from the first visible entry, never past the last entry; -1 for an
// empty list.
int IndexUnderPointer(const ListBox& list, double yPixels) {
  const int last = list.Count() - 1;
  if (last < 0) return -1;
  const int itemHeight = std::max(list.itemHeightPx, 1);
  // A pointer above the list counts as its top edge. With itemHeightPx 16, topIndex 2 and yPixels
  // 40 the index is 40 / 16 + 2 = 4, which a list of four entries limits to 3.
  const double y = std::max(RoundHalfEven(yPixels, 0), 0.0);
  const int index = static_cast<int>(y) / itemHeight + list.topIndex;
  return std::clamp(index, 0, last);
}

}  // namespace

std::string TakeToken(std::string& buffer, char separator) {
  const std::size_t at = buffer.find(separator);
  if (at == std::string::npos) {
    std::string token;
    token.swap(buffer);
    return token;
  }
  std::string token = buffer.substr(0, at);
  buffer.erase(0, at + 1);
  return token;
}

bool IsQueued(const Program& p, const std::string& path) {
  const std::vector<std::string>& entries = p.form.lstSource.entries;
  return std::find(entries.begin(), entries.end(), path) != entries.end();
}

void AddSourcesByDialog(Program& p) {
  const std::string answer = p.ports.desktop->AskSourceFiles();
  // An answer that would overflow the dialog's buffer is not trusted: nothing
  // of it is added.
  if (CodePointCount(answer) + 2 <= kSourceBufferChars) {
    // The two NULs guarantee an empty token to end the loop. A folder with two names leaves n at
    // 4, a lone path at 2, an empty answer at 1.
    std::string buffer = answer + std::string(2, '\0');
    std::string folder;
    int n = 1;
    for (;; ++n) {
      const std::string token = TakeToken(buffer, '\0');
      if (token.empty()) break;
      if (n == 1)
        folder = token;
      else
        AppendUnlessQueued(p, folder + "/" + token);
    }
    // A single selected file comes back as its full path alone.
    if (n == 2) AppendUnlessQueued(p, folder);
  }
  FitWindowToQueue(p);
}

void AcceptFileDrag(const DragData& data, int& effect) { effect = data.hasFiles ? kDropCopy : kDropNone; }

void AddDroppedSources(Program& p, const DragData& data, int& effect) {
  AcceptFileDrag(data, effect);
  if (!data.hasFiles) return;
  for (const std::string& path : data.files) AppendUnlessQueued(p, path);
  FitWindowToQueue(p);
}

void RemoveSelectedSources(Program& p, int keyCode) {
  ListBox& list = p.form.lstSource;
  if (keyCode != kDeleteKeyCode || list.Count() == 0) return;
  const int count = list.Count();
  for (int i = 0; i <= count - 1; ++i) {
    // A removal moves the next entry to index i, so i steps back to meet it; count keeps its first
    // value, hence the check against the shrunken list.
    if (i < list.Count() && list.selected[i]) {
      list.RemoveAt(i);
      --i;
      FitWindowToQueue(p);
    }
  }
}

void SourceDragOver(Program& p, double yPixels) {
  ListBox& list = p.form.lstSource;
  const int index = IndexUnderPointer(list, yPixels);
  if (index >= 0) list.listIndex = index;
}

void SourceDragDrop(Program& p, int draggedIndex, double yPixels) {
  ListBox& list = p.form.lstSource;
  if (draggedIndex < 0 || draggedIndex >= list.Count()) return;
  const int target = IndexUnderPointer(list, yPixels);
  // Both lists rotate alike, so a selection mark stays with its path. In A B C D, moving index 0
  // to 2 gives B C A D, and 3 to 1 gives A D B C.
  auto move = [&](auto& items) {
    auto from = items.begin() + draggedIndex;
    auto to = items.begin() + target;
    if (target < draggedIndex)
      std::rotate(to, from, from + 1);
    else
      std::rotate(from, from + 1, to + 1);
  };
  move(list.entries);
  move(list.selected);
  list.listIndex = target;
}

}  // namespace vantreo
