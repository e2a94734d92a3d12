#pragma once
// A session wired to fakes and the real event table, for driving the source
// queue and the destination box from the window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ui_fakes.h"
#include "ui/form1_events.h"
#include "ui/queue_view.h"
#include "ui_harness.h"

namespace vantreo::test {

using Entries = std::vector<std::string>;

class QueueWindow : public ::testing::Test {
 protected:
  // Entries put straight into the queue and the list, without a layout change.
  void Put(const Entries& entries) {
    session.queue.Add(entries);
    ShowQueue(list(), session.queue);
  }
  void Select(std::initializer_list<int> indexes) {
    for (int i : indexes) list().selected.at(static_cast<std::size_t>(i)) = true;
  }
  void PressKey(Key key) {
    EventArgs args;
    args.key = key;
    events.Dispatch("lstSource", Event::KeyUp, args);
  }
  // Something from the file manager dragged over, or dropped on, a control;
  // returns the effect offered.
  DropEffect DragOver(const std::string& control, const DragData& data) {
    EventArgs args;
    args.data = &data;
    args.effect = DropEffect::Copy;
    events.Dispatch(control, Event::FileDragOver, args);
    return args.effect;
  }
  DropEffect Drop(const std::string& control, const DragData& data) {
    EventArgs args;
    args.data = &data;
    args.effect = data.hasFiles ? DropEffect::None : DropEffect::Copy;  // the opposite of what must come
    events.Dispatch(control, Event::FileDrop, args);
    return args.effect;
  }

  ListBox& list() { return session.form.lstSource; }
  const Entries& entries() { return list().entries; }
  double height() { return session.form.window.height; }
  // The list shows the queue the batch will take, entry for entry.
  void ExpectListShowsTheQueue() {
    EXPECT_EQ(list().entries, session.queue.Entries());
    EXPECT_EQ(list().selected.size(), list().entries.size());
  }

  FakeSession fake;
  Session& session = fake.session;
  FakeDesktop& desktop = fake.desktop;
  Form1Events events{fake.session};
};

}  // namespace vantreo::test
