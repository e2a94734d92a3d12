#pragma once
// The event table of the two windows: each event of a control calls exactly one
// operation of a subsystem. The Qt layer turns widget events into Dispatch calls;
// events without a row do nothing.

#include <functional>
#include <string>
#include <vector>

#include "model/program.h"

namespace vantreo {

enum class Event {
  Load, QueryUnload, Unload, Click, DblClick, KeyUp,
  OLEDragOver, OLEDragDrop,  // drags from the file manager
  DragOver, DragDrop,        // drags inside a control (reordering)
  Change, Timer, Connect, DataArrival, Error,
};

// The arguments an event carries; each event uses the fields it needs.
struct EventArgs {
  const DragData* data = nullptr;  // OLEDragOver, OLEDragDrop
  int effect = 0;                  // OLEDragOver, OLEDragDrop: written back
  int keyCode = 0;                 // KeyUp
  int shift = 0;                   // KeyUp
  bool cancel = false;             // QueryUnload: written back
  std::string text;                // DataArrival: the received data
  double x = 0, y = 0;             // DragOver, DragDrop: pointer in pixels
  int draggedIndex = -1;           // DragDrop: the entry being moved
};

class Form1Events : public RunnerEvents {
 public:
  explicit Form1Events(Program& program);

  // Runs the handler of a control's event, if the table has one.
  void Dispatch(const std::string& control, Event event, EventArgs& args);
  void Dispatch(const std::string& control, Event event) {
    EventArgs args;
    Dispatch(control, event, args);
  }

  void S_Output(const std::string& outputs) override;
  void S_Completed(const std::string& res, int exitStatus) override;

 private:
  struct Row {
    std::string control;
    Event event;
    std::function<void(Program&, EventArgs&)> handler;
  };
  static std::vector<Row> Table();

  Program& program_;
  std::vector<Row> rows_;
};

}  // namespace vantreo
