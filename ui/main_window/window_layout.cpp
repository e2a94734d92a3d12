#include "ui/main_window/window_layout.h"

#include <array>

namespace vantreo {
namespace {

struct LayoutChange {
  double* property;
  double change;
};

// The properties that differ between the two layouts, in the order they are
// changed. The Convert page moves by the whole step; the About page by half of
// it, so that its content stays centred in the taller page.
std::array<LayoutChange, 14> LayoutChanges(MainWindowModel& f, double step) {
  const double half = step / 2;
  return {{
      {&f.window.height, step},
      {&f.tabMain.height, step},
      {&f.lstSource.height, step},
      {&f.txtDestination.top, step},
      {&f.cmdDestination.top, step},
      {&f.chkSubtitles.top, step},
      {&f.lblSubtitlesTip.top, step},
      {&f.cmdConvert.top, step},
      {&f.cmdCancel.top, step},
      {&f.lblStatus.top, step},
      {&f.pBar.top, step},
      {&f.cmdDonate.top, half},
      {&f.txtAbout.top, half},
      {&f.lblContact.top, half},
  }};
}

}  // namespace

void FitWindowToQueue(MainWindowModel& f) {
  const bool grow = f.lstSource.Count() >= 2;
  const double height = f.window.height;
  if (grow && height != MainWindowModel::kSmallOuterHeight) return;
  if (!grow && !(height > MainWindowModel::kSmallOuterHeight)) return;
  const double sign = grow ? 1 : -1;
  for (const LayoutChange& row : LayoutChanges(f, MainWindowModel::kLayoutStep)) *row.property += sign * row.change;
}

}  // namespace vantreo
