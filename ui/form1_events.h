#pragma once
// The event table of the two windows: each event of a control calls exactly one
// operation. The Qt layer turns widget events into Dispatch calls; events
// without a row do nothing.

#include <functional>
#include <string>
#include <vector>

#include "ui/events.h"
#include "ui/session.h"

namespace vantreo {

class Form1Events {
 public:
  explicit Form1Events(Session& session);

  // Runs the handler of a control's event, if the table has one.
  void Dispatch(const std::string& control, Event event, EventArgs& args);
  void Dispatch(const std::string& control, Event event) {
    EventArgs args;
    Dispatch(control, event, args);
  }

 private:
  struct Row {
    std::string control;
    Event event;
    std::function<void(Session&, EventArgs&)> handler;
  };
  static std::vector<Row> Table();

  Session& session_;
  std::vector<Row> rows_;
};

}  // namespace vantreo
