#pragma once
// Writes the parts of the main window's state onto its controls (the window's
// own title, size and place are the window's). Each part
// writes only its own widgets, and of those only what differs, so that a
// progress line moves the bar and its labels and repaints nothing else.
// Widget signals are blocked while writing: the program's own changes never
// come back as the user's.

#include <vector>

#include "platform/widgets/main_window_widgets.h"
#include "platform/widgets/queue_table_model.h"
#include "ui/main_window/main_window_layout.h"
#include "ui/main_window/main_window_state.h"
#include "ui/window/window_parts.h"
#include "ui/twips.h"

namespace vantreo {

class MainWindowRenderer {
 public:
  MainWindowRenderer(const MainWindowWidgets& widgets, const TwipScale& scale, QueueTableModel* queue)
      : w_(widgets), scale_(scale), queue_(queue) {}

  // rows: the rows whose status alone changed, for the part QueueRows.
  void Render(const MainWindowState& state, WindowParts parts, const std::vector<std::size_t>& rows = {});

 private:
  void Texts(const MainWindowState& state);
  void Layout(const MainWindowLayout& layout);
  void Run(const RunLooks& run);
  void Progress(const ProgressLooks& progress);
  void Queue(const QueueLooks& queue);
  void Destination(const MainWindowState& state);
  void Options(const MainWindowState& state);
  void Page(int page);
  void VersionPanel(const VersionPanelLooks& panel);
  // The names assistive tools read for the controls that show no caption of
  // their own (or only a value), for the parts that changed.
  void Names(const MainWindowState& state, WindowParts parts);
  // The version-check label keeps a fixed centre while its width follows its text.
  void CentreVersionMessage(const MainWindowLayout& layout);
  void Place(QWidget* widget, const TwipBox& box, int offsetY = 0);

  const MainWindowWidgets& w_;
  const TwipScale& scale_;
  QueueTableModel* queue_;
  // The paths of the rows as the table shows them.
  std::vector<std::string> shownRows_;
};

}  // namespace vantreo
