#include "queue/destination.h"

#include "convert/paths.h"
#include "lang/code_points.h"
#include "queue/source_queue.h"

namespace vantreo {
namespace {

// Characters cut from an answer whose title is empty: the length of "*.*".
constexpr std::size_t kDefaultTitleLength = 3;

}  // namespace

void ChooseDestination(Program& p) {
  Control& destination = p.form.txtDestination;
  const std::optional<DestinationAnswer> answer = p.ports.desktop->AskDestination(destination.caption);
  if (!answer) return;
  std::size_t n = kDefaultTitleLength;
  if (!answer->fileTitle.empty()) n = CodePointCount(answer->fileTitle);
  // An answer shorter than its title is a failed choice and changes nothing.
  if (std::optional<std::string> folder = DropLastCodePoints(answer->fileName, n)) destination.caption = *folder;
}

void TakeDroppedDestination(Program& p, const DragData& data, int& effect) {
  AcceptFileDrag(data, effect);
  if (!data.hasFiles || data.files.empty()) return;
  p.form.txtDestination.caption = PathFolder(data.files.front());
}

}  // namespace vantreo
