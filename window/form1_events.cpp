/*
 * Connects named control events to the program's operations through one table built at
 * construction. Dispatch looks up the control name and event and runs the handler on the shared
 * Program; EventArgs carries input in and results such as effect and cancel back out. The runner's
 * output and completion take a second path: the constructor enters this object as the runner's
 * listener, and S_Output and S_Completed pass their arguments straight on without using the table.
 */
#include "window/form1_events.h"

#include "convert/cancel.h"
#include "convert/job_driver.h"
#include "progress/progress_tracker.h"
#include "queue/destination.h"
#include "queue/source_queue.h"
#include "web/version_check.h"
#include "web/web_links.h"
#include "window/settings_store.h"
#include "window/startup.h"

namespace vantreo {

// The program holds this object's address, so the object must stay in place and alive as long as
// runner events can arrive; a copy made later would not be the registered listener.
Form1Events::Form1Events(Program& program) : program_(program), rows_(Table()) {
  program_.ports.runnerEvents = this;
}

std::vector<Form1Events::Row> Form1Events::Table() {
  // Start-up sets the option controls itself; only the user's changes, made
  // once SiteBaseUrl has been set at its end, are saved.
  const auto saveOptionsOnceStarted = [](Program& p, EventArgs&) {
    // StartUp restores the check boxes and the language while SiteBaseUrl is still empty. Saving
    // on a Click raised by those assignments would write half-restored options over the stored
    // ones.
    if (!p.shared.SiteBaseUrl.empty()) SaveOptions(p);
  };
  // The OLE rows dereference data, so those events must come through the Dispatch overload that
  // takes EventArgs, with data set. Closing frmCancel runs the same DeclineCancel as cmdNo, so it
  // counts as a no.
  return {
      {"Winsock1", Event::Connect, [](Program& p, EventArgs&) { VersionCheckConnected(p); }},
      {"Winsock1", Event::DataArrival, [](Program& p, EventArgs& args) { VersionCheckDataArrival(p, args.text); }},
      {"Winsock1", Event::Error, [](Program& p, EventArgs&) { VersionCheckError(p); }},
      {"timerCheckVersion", Event::Timer, [](Program& p, EventArgs&) { VersionCheckTimeout(p); }},
      {"cmdGetNewVersion", Event::Click, [](Program& p, EventArgs&) { OpenDownloadPage(p); }},
      {"cmdDonate", Event::Click, [](Program& p, EventArgs&) { OpenDonatePage(p); }},
      {"lblSubtitlesTip", Event::Click, [](Program& p, EventArgs&) { OpenSubtitlesHelpPage(p); }},
      {"lblContact", Event::Click, [](Program& p, EventArgs&) { OpenContactPage(p); }},
      {"cmdSourceFile", Event::Click, [](Program& p, EventArgs&) { AddSourcesByDialog(p); }},
      {"lstSource", Event::DblClick, [](Program& p, EventArgs&) { AddSourcesByDialog(p); }},
      {"lstSource", Event::OLEDragOver, [](Program&, EventArgs& a) { AcceptFileDrag(*a.data, a.effect); }},
      {"lstSource", Event::OLEDragDrop, [](Program& p, EventArgs& a) { AddDroppedSources(p, *a.data, a.effect); }},
      {"lstSource", Event::KeyUp, [](Program& p, EventArgs& a) { RemoveSelectedSources(p, a.keyCode); }},
      {"lstSource", Event::DragOver, [](Program& p, EventArgs& a) { SourceDragOver(p, a.y); }},
      {"lstSource", Event::DragDrop, [](Program& p, EventArgs& a) { SourceDragDrop(p, a.draggedIndex, a.y); }},
      {"cmdDestination", Event::Click, [](Program& p, EventArgs&) { ChooseDestination(p); }},
      {"txtDestination", Event::DblClick, [](Program& p, EventArgs&) { ChooseDestination(p); }},
      {"txtDestination", Event::OLEDragOver, [](Program&, EventArgs& a) { AcceptFileDrag(*a.data, a.effect); }},
      {"txtDestination", Event::OLEDragDrop, [](Program& p, EventArgs& a) { TakeDroppedDestination(p, *a.data, a.effect); }},
      {"cmdConvert", Event::Click, [](Program& p, EventArgs&) { StartBatch(p); }},
      {"cmdCancel", Event::Click, [](Program& p, EventArgs&) { AskCancel(p); }},
      {"Form1", Event::QueryUnload, [](Program& p, EventArgs& a) { a.cancel = GuardClose(p); }},
      {"frmCancel", Event::Load, [](Program& p, EventArgs&) { LoadCancelDialog(p); }},
      {"frmCancel", Event::QueryUnload, [](Program& p, EventArgs&) { DeclineCancel(p); }},
      {"cmdYes", Event::Click, [](Program& p, EventArgs&) { ConfirmCancel(p); }},
      {"cmdNo", Event::Click, [](Program& p, EventArgs&) { DeclineCancel(p); }},
      {"Timer", Event::Timer, [](Program& p, EventArgs&) { ElapsedTick(p); }},
      {"Form1", Event::Load, [](Program& p, EventArgs&) { StartUp(p); }},
      {"Form1", Event::Unload, [](Program& p, EventArgs&) { SaveWindowState(p); }},
      {"comboLanguage", Event::Click, saveOptionsOnceStarted},
      {"chkOverwrite", Event::Click, saveOptionsOnceStarted},
      {"chkShowVuzuDevod", Event::Click, saveOptionsOnceStarted},
  };
}

// Names are matched exactly, letter case included. The search does not stop at a match: a second
// row for the same control and event would run too, in table order.
void Form1Events::Dispatch(const std::string& control, Event event, EventArgs& args) {
  for (const Row& row : rows_)
    if (row.control == control && row.event == event) row.handler(program_, args);
}

void Form1Events::S_Output(const std::string& outputs) {
  ParseProgress(program_, outputs);
}

void Form1Events::S_Completed(const std::string& res, int exitStatus) {
  HandleCompletion(program_, res, exitStatus);
}

}  // namespace vantreo
