/*
 * Connects the events of the windows' controls to the functions that handle them. The constructor
 * builds a table of control name, event and handler once; Dispatch looks up each incoming event
 * there and runs what matches on the shared session. The handlers are thin: they pick what they
 * need from the session and the arguments and pass it on. Answers travel back in the same
 * EventArgs, such as effect for a file drag or cancel for a closing window.
 */
#include "ui/form1_events.h"

#include "ui/batch_control.h"
#include "ui/destination_view.h"
#include "ui/options.h"
#include "ui/presenter/progress_display.h"
#include "ui/queue_view.h"
#include "ui/startup.h"
#include "ui/web_links.h"

namespace vantreo {

Form1Events::Form1Events(Session& session) : session_(session), rows_(Table()) {}

std::vector<Form1Events::Row> Form1Events::Table() {
  // The start-up sets the option controls itself; only the user's changes,
  // made once the site address has been set at its end, are saved.
  const auto saveOptionsOnceStarted = [](Session& s, EventArgs&) {
    if (!s.siteBaseUrl.empty()) SaveOptions(s);
  };
  const auto openPage = [](const SitePage& page) {
    // Captures page by reference, so the object given to openPage must outlive the table; a
    // temporary would leave the handler with a dangling reference. The site address and the
    // language are read at the click, so a change of language counts for the next page opened.
    return [&page](Session& s, EventArgs&) { OpenSitePage(s.ports.desktop, s.siteBaseUrl, s.texts.Language(), page); };
  };
  // lstSource takes two kinds of drag. FileDragOver and FileDrop carry a DragData and answer with
  // an effect; DragOver and DragDrop work with the vertical position, and DragDrop also with the
  // index of the dragged entry. The file handlers dereference a.data unchecked, so whoever
  // dispatches those events must set it.
  return {
      {"Winsock1", Event::Connect, [](Session& s, EventArgs&) { s.versionCheck.Connected(); }},
      {"Winsock1", Event::DataArrival, [](Session& s, EventArgs& a) { s.versionCheck.DataArrived(a.text); }},
      {"Winsock1", Event::Error, [](Session& s, EventArgs&) { s.versionCheck.Failed(); }},
      {"timerCheckVersion", Event::Timer, [](Session& s, EventArgs&) { s.versionCheck.TimedOut(); }},
      {"cmdGetNewVersion", Event::Click,
       [](Session& s, EventArgs&) {
         // Opens the download page, then closes the main window through its
         // normal closing path, whether or not the page opened.
         OpenSitePage(s.ports.desktop, s.siteBaseUrl, s.texts.Language(), kDownloadPage);
         s.ports.desktop.CloseMainWindow();
       }},
      {"cmdDonate", Event::Click, openPage(kDonatePage)},
      {"lblSubtitlesTip", Event::Click, openPage(kSubtitlesHelpPage)},
      {"lblContact", Event::Click, openPage(kContactPage)},
      {"cmdSourceFile", Event::Click, [](Session& s, EventArgs&) { AddSourcesByDialog(s); }},
      {"lstSource", Event::DblClick, [](Session& s, EventArgs&) { AddSourcesByDialog(s); }},
      {"lstSource", Event::FileDragOver, [](Session&, EventArgs& a) { a.effect = AcceptFileDrag(*a.data); }},
      {"lstSource", Event::FileDrop, [](Session& s, EventArgs& a) { a.effect = AddDroppedSources(s, *a.data); }},
      {"lstSource", Event::KeyUp, [](Session& s, EventArgs& a) { RemoveSelectedSources(s, a.key); }},
      {"lstSource", Event::DragOver, [](Session& s, EventArgs& a) { SourceDragOver(s.form.lstSource, a.y); }},
      {"lstSource", Event::DragDrop, [](Session& s, EventArgs& a) { SourceDragDrop(s, a.draggedIndex, a.y); }},
      {"cmdDestination", Event::Click, [](Session& s, EventArgs&) { ChooseDestination(s.form, s.ports.desktop); }},
      {"txtDestination", Event::DblClick, [](Session& s, EventArgs&) { ChooseDestination(s.form, s.ports.desktop); }},
      {"txtDestination", Event::FileDragOver, [](Session&, EventArgs& a) { a.effect = AcceptFileDrag(*a.data); }},
      {"txtDestination", Event::FileDrop,
       [](Session& s, EventArgs& a) { a.effect = TakeDroppedDestination(s.form, *a.data); }},
      {"cmdConvert", Event::Click, [](Session& s, EventArgs&) { StartBatch(s); }},
      {"cmdCancel", Event::Click, [](Session& s, EventArgs&) { AskCancel(s); }},
      {"Form1", Event::QueryUnload, [](Session& s, EventArgs& a) { a.cancel = GuardClose(s); }},
      {"Form1", Event::Terminate, [](Session& s, EventArgs&) { EndForTermination(s); }},
      {"frmCancel", Event::Load, [](Session& s, EventArgs&) { LoadCancelDialog(s); }},
      {"frmCancel", Event::QueryUnload, [](Session& s, EventArgs&) { DeclineCancel(s); }},
      {"cmdYes", Event::Click, [](Session& s, EventArgs&) { ConfirmCancel(s); }},
      {"cmdNo", Event::Click, [](Session& s, EventArgs&) { DeclineCancel(s); }},
      {"Timer", Event::Timer, [](Session& s, EventArgs&) { ElapsedTick(s.form); }},
      {"Form1", Event::Load, [](Session& s, EventArgs&) { StartUp(s); }},
      {"Form1", Event::Unload, [](Session& s, EventArgs&) { SaveWindowState(s); }},
      {"comboLanguage", Event::Click, saveOptionsOnceStarted},
      {"chkOverwrite", Event::Click, saveOptionsOnceStarted},
      {"chkShowVuzuDevod", Event::Click, saveOptionsOnceStarted},
      {"chkParallel", Event::Click, saveOptionsOnceStarted},
  };
}

// Names are compared exactly, case included. Rows run in table order and the search doesn't end at
// a match, so several rows may serve one event; an event without a row leaves args as they came.
void Form1Events::Dispatch(const std::string& control, Event event, EventArgs& args) {
  for (const Row& row : rows_)
    if (row.control == control && row.event == event) row.handler(session_, args);
}

}  // namespace vantreo
