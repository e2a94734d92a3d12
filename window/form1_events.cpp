#include "window/form1_events.h"

namespace vantreo {

Form1Events::Form1Events(Program& program) : program_(program), rows_(Table()) {
  program_.ports.runnerEvents = this;
}

std::vector<Form1Events::Row> Form1Events::Table() {
  return {
  };
}

void Form1Events::Dispatch(const std::string& control, Event event, EventArgs& args) {
  for (const Row& row : rows_)
    if (row.control == control && row.event == event) row.handler(program_, args);
}

bool Form1Events::Handles(const std::string& control, Event event) const {
  for (const Row& row : rows_)
    if (row.control == control && row.event == event) return true;
  return false;
}

void Form1Events::S_Output(const std::string& outputs) {
  (void)outputs;
}

void Form1Events::S_Completed(const std::string& res, int exitStatus) {
  (void)res;
  (void)exitStatus;
}

}  // namespace vantreo
