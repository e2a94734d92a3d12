#pragma once
// The main window's controller wired to fakes, for driving the source queue
// and the destination box from the window.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/ui_fakes.h"
#include "ui/main_window/main_window_layout.h"
#include "ui/queue/queue_columns.h"
#include "ui/queue/queue_view.h"
#include "ui_harness.h"

namespace vantreo::test {

using Entries = std::vector<std::string>;

// The paths the rows show, in their order.
inline Entries Paths(const QueueLooks& list) {
  Entries paths;
  for (const QueueRow& row : list.rows) paths.push_back(row.path);
  return paths;
}

// Which rows are selected, in their order.
inline std::vector<bool> Selections(const QueueLooks& list) {
  std::vector<bool> selected;
  for (const QueueRow& row : list.rows) selected.push_back(row.selected);
  return selected;
}

class QueueWindow : public ::testing::Test {
 protected:
  QueueWindow() { controller.OnChanged([this] { Render(); }); }

  // Entries put into the queue as a drop of them would.
  void Put(const Entries& entries) { controller.AddDroppedSources(entries); }
  void Select(std::initializer_list<int> indexes) {
    std::vector<bool> selected = Selections(list());
    for (int i : indexes) selected.at(static_cast<std::size_t>(i)) = true;
    controller.SelectSources(selected);
  }

  const QueueLooks& list() { return looks().queue; }
  const MainWindowState& looks() { return controller.state(); }
  Entries entries() { return Paths(list()); }
  // The layout the window is drawn in, and its outer height.
  const MainWindowLayout& layout() const { return drawnLayout_; }
  double height() const { return drawnLayout_.outerHeight; }
  // The parts reported changed since the last call.
  WindowParts TakeDrawn() { return std::exchange(drawn_, WindowParts()); }
  // The list shows the queue the batch will take, entry for entry, and no
  // batch's statuses.
  void ExpectListShowsTheQueue() {
    EXPECT_EQ(entries(), controller.queue().Entries());
    for (std::size_t row = 0; row < list().rows.size(); ++row)
      EXPECT_EQ(controller.QueueCell(row, QueueColumn::Status), "") << list().rows[row].path;
  }

  FakeWindow fake;
  MainWindowController& controller = fake.controller;
  FakeDesktop& desktop = fake.desktop;

 private:
  // As the Qt layer does: the window is laid out again, and resized, only
  // when the controller reports that its layout changed.
  void Render() {
    const WindowParts parts = controller.TakeChanges();
    drawn_ |= parts;
    if (parts.Has(WindowPart::Layout)) drawnLayout_ = FitWindowToQueue(list().rows.size());
  }

  // The first drawing is that of the empty queue.
  MainWindowLayout drawnLayout_ = FitWindowToQueue(0);
  WindowParts drawn_;
};

}  // namespace vantreo::test
