#pragma once
// The main window's controller wired to fakes, for driving the source queue
// and the destination box from the window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ui_fakes.h"
#include "ui/queue/queue_view.h"
#include "ui_harness.h"

namespace vantreo::test {

using Entries = std::vector<std::string>;

class QueueWindow : public ::testing::Test {
 protected:
  // Entries put into the queue as a drop of them would.
  void Put(const Entries& entries) { controller.AddSources(entries); }
  void Select(std::initializer_list<int> indexes) {
    std::vector<bool> selected = list().selected;
    for (int i : indexes) selected.at(static_cast<std::size_t>(i)) = true;
    controller.SelectSources(selected);
  }

  const ListBox& list() { return looks().lstSource; }
  const MainWindowModel& looks() { return controller.looks(); }
  const Entries& entries() { return list().entries; }
  double height() { return looks().window.height; }
  // The list shows the queue the batch will take, entry for entry.
  void ExpectListShowsTheQueue() {
    EXPECT_EQ(list().entries, controller.queue().Entries());
    EXPECT_EQ(list().selected.size(), list().entries.size());
  }

  FakeWindow fake;
  MainWindowController& controller = fake.controller;
  FakeDesktop& desktop = fake.desktop;
};

}  // namespace vantreo::test
