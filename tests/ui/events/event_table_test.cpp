// The event table: every event of a control that the window wired before the
// restructure still reaches an operation, and events without a row do nothing.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/ui_fakes.h"
#include "ui/form1_events.h"
#include "ui/queue_view.h"
#include "ui_harness.h"

namespace vantreo::test {
namespace {

// Everything an event can change: both window models, the session's own
// state, every fake's record, and what the event writes back.
std::vector<std::string> Fingerprint(FakeSession& fake, const EventArgs& args) {
  // Two fingerprints are compared for equality, so an effect that is not recorded here goes
  // unnoticed: the test for wired events would fail and the one for unwired events would pass
  // wrongly. A new fake or session field that an event can change needs an entry.
  Session& s = fake.session;
  std::vector<std::string> lines = WindowLines(s.form);
  for (const std::string& line : CancelWindowLines(s.cancelForm)) lines.push_back(line);
  std::string queue = "queue:";
  for (const std::string& entry : s.queue.Entries()) queue += " " + entry;
  lines.push_back(queue);
  lines.push_back("language=" + s.texts.Language() + " records=" + std::to_string(s.texts.Table().size()) +
                  " site=" + s.siteBaseUrl + " closeRequested=" + std::to_string(s.closeRequested) +
                  " phase=" + std::to_string(static_cast<int>(s.batch.Phase())));
  const FakeDesktop& d = fake.desktop;
  // Most of these are sizes of the fake's records, so a second message with other text shows up as
  // a higher count, while a replaced text of the same count would not.
  lines.push_back("desktop messages=" + std::to_string(d.messages.size()) + " urls=" + std::to_string(d.urls.size()) +
                  " closes=" + std::to_string(d.closeRequests) + " cancelShows=" +
                  std::to_string(d.cancelDialogShows) + " cancelCloses=" + std::to_string(d.cancelDialogCloses) +
                  " pauses=" + std::to_string(d.pauses.size()) + " sourceDialogs=" +
                  std::to_string(d.sourceAnswers.size()) + " folderDialogs=" +
                  std::to_string(d.folderInitialFolders.size()));
  lines.push_back("settings writes=" + std::to_string(fake.settings.writes.size()));
  lines.push_back("socket connects=" + std::to_string(fake.socket.connects.size()) + " sent=" + fake.socket.sent +
                  " closes=" + std::to_string(fake.socket.closes));
  lines.push_back("commands=" + std::to_string(fake.runners.commands.size()));
  // A handler can answer through its arguments alone, for example by setting cancel, so they are
  // part of the comparison.
  lines.push_back("args effect=" + std::to_string(static_cast<int>(args.effect)) +
                  " cancel=" + std::to_string(args.cancel));
  return lines;
}

// EventArgs holds a pointer to this data, so it has to outlive the dispatch; at namespace scope it
// does for all tests here.
const DragData kFiles{true, {"/clips/a.avi", "/clips/b.avi"}};

// One control event as the window raises it, and a state in which its
// operation shows.
struct EventCase {
  const char* control;
  Event event;
  // Runs before the first fingerprint is taken, so what it changes itself does not count as an
  // effect of the event.
  std::function<void(Session&, FakeSession&, Form1Events&, EventArgs&)> prepare;
  // False for the load event of Form1 itself: loading beforehand would put its effects into the
  // first fingerprint and could leave nothing to see.
  bool started = true;  // dispatched after the main window's load event
};

void Nothing(Session&, FakeSession&, Form1Events&, EventArgs&) {}
void TwoEntries(Session& s, FakeSession&, Form1Events&, EventArgs&) {
  // Changing the queue does not by itself fill the list box here; ShowQueue copies the entries
  // into lstSource, and callers then mark row 0 as selected.
  s.queue.Add({"/clips/a.avi", "/clips/b.avi"});
  ShowQueue(s.form.lstSource, s.queue);
}
// Goes through the event table instead of setting state by hand, so cases built on it also depend
// on the Connect row.
void Connected(Session&, FakeSession&, Form1Events& events, EventArgs&) { events.Dispatch("Winsock1", Event::Connect); }

// The events the window wired before the restructure (the runner's two events
// now reach the batch directly and are tested with it).
std::vector<EventCase> WiredEvents() {
  return {
      {"Winsock1", Event::Connect, Nothing},
      {"Winsock1", Event::DataArrival,
       [](Session& s, FakeSession& f, Form1Events& e, EventArgs& a) {
         // The connection comes first, as it would for real data; its effects are then already in
         // the first fingerprint and the change has to come from the data.
         Connected(s, f, e, a);
         a.text = "CURRENT_VERSION=>9<=CURRENT_VERSION";
       }},
      {"Winsock1", Event::Error, Nothing},
      {"timerCheckVersion", Event::Timer, Connected},
      {"cmdGetNewVersion", Event::Click, Nothing},
      {"cmdDonate", Event::Click, Nothing},
      {"lblSubtitlesTip", Event::Click, Nothing},
      {"lblContact", Event::Click, Nothing},
      {"cmdSourceFile", Event::Click,
       [](Session&, FakeSession& f, Form1Events&, EventArgs&) { f.desktop.sourceAnswers = {{"/clips/a.avi"}}; }},
      {"lstSource", Event::DblClick,
       [](Session&, FakeSession& f, Form1Events&, EventArgs&) { f.desktop.sourceAnswers = {{"/clips/a.avi"}}; }},
      {"lstSource", Event::FileDragOver, [](Session&, FakeSession&, Form1Events&, EventArgs& a) { a.data = &kFiles; }},
      {"lstSource", Event::FileDrop, [](Session&, FakeSession&, Form1Events&, EventArgs& a) { a.data = &kFiles; }},
      {"lstSource", Event::KeyUp,
       [](Session& s, FakeSession& f, Form1Events& e, EventArgs& a) {
         // Delete needs both a filled list and a selected row to have something to remove.
         TwoEntries(s, f, e, a);
         s.form.lstSource.selected[0] = true;
         a.key = Key::Delete;
       }},
      {"lstSource", Event::DragOver,
       [](Session& s, FakeSession& f, Form1Events& e, EventArgs& a) {
         TwoEntries(s, f, e, a);
         a.y = 20;
       }},
      {"lstSource", Event::DragDrop,
       [](Session& s, FakeSession& f, Form1Events& e, EventArgs& a) {
         // With two entries, the dragged one at index 0 has another place to go; with a single
         // entry a drop could not alter the order.
         TwoEntries(s, f, e, a);
         a.draggedIndex = 0;
         a.y = 20;
       }},
      {"cmdDestination", Event::Click, Nothing},
      {"txtDestination", Event::DblClick, Nothing},
      {"txtDestination", Event::FileDragOver, [](Session&, FakeSession&, Form1Events&, EventArgs& a) { a.data = &kFiles; }},
      {"txtDestination", Event::FileDrop, [](Session&, FakeSession&, Form1Events&, EventArgs& a) { a.data = &kFiles; }},
      {"cmdConvert", Event::Click, Nothing},
      {"cmdCancel", Event::Click, Nothing},
      {"Form1", Event::QueryUnload,
       [](Session& s, FakeSession&, Form1Events&, EventArgs&) {
         // The state is set through the status caption alone, using the text of the current
         // language; this case starts no batch.
         s.form.lblStatus.caption = s.texts.GetText("cmdConvert_ing");
       }},
      {"frmCancel", Event::Load, Nothing},
      {"frmCancel", Event::QueryUnload, Nothing},
      {"cmdYes", Event::Click, Nothing},
      {"cmdNo", Event::Click, Nothing},
      {"Timer", Event::Timer, Nothing},
      {"Form1", Event::Load, Nothing, false},
      {"Form1", Event::Unload, Nothing},
      {"comboLanguage", Event::Click, Nothing},
      {"chkOverwrite", Event::Click, Nothing},
      {"chkShowVuzuDevod", Event::Click, Nothing},
  };
}

TEST(EventTable, EveryWiredEventReachesAnOperation) {
  ProgramFolder folder;
  for (const EventCase& c : WiredEvents()) {
    SCOPED_TRACE(std::string(c.control) + " event " + std::to_string(static_cast<int>(c.event)));
    // A new session per case keeps one event's effects out of the next case's comparison.
    FakeSession fake;
    Form1Events events(fake.session);
    // Set before the first dispatch, so that the load event already finds the folder. The folder
    // object itself is declared outside the loop and lives through all cases.
    fake.system.programFolder = folder.path();
    if (c.started) events.Dispatch("Form1", Event::Load);
    EventArgs args;
    c.prepare(fake.session, fake, events, args);
    const std::vector<std::string> before = Fingerprint(fake, args);
    events.Dispatch(c.control, c.event, args);
    // This proves that something changed, not that it was the right thing;
    // RepresentativeEventsReachTheirOperations checks actual results for some of the events.
    EXPECT_NE(Fingerprint(fake, args), before) << "the event changed nothing";
  }
}

TEST(EventTable, EventsWithoutARowDoNothing) {
  ProgramFolder folder;
  // The list mixes known controls with events they have no row for, unknown and empty names, and
  // names in the wrong case: "lstsource" with DblClick must do nothing although "lstSource" with
  // DblClick is wired.
  const std::vector<std::pair<const char*, Event>> unwired = {
      {"lstSource", Event::Click},        {"txtTime", Event::Click},         {"cmdConvert", Event::DblClick},
      {"Form1", Event::Timer},            {"frmCancel", Event::Unload},      {"Timer", Event::Click},
      {"cmdDonate", Event::KeyUp},        {"txtDestination", Event::Click},  {"lstsource", Event::DblClick},
      {"cmdconvert", Event::Click},       {"nothing", Event::Click},         {"", Event::Load},
  };
  for (const auto& [control, event] : unwired) {
    SCOPED_TRACE(std::string(control) + " event " + std::to_string(static_cast<int>(event)));
    FakeSession fake;
    Form1Events events(fake.session);
    fake.system.programFolder = folder.path();
    events.Dispatch("Form1", Event::Load);
    EventArgs args;
    // The session is given a filled queue, a dialog answer, dropped files, the Delete key and a
    // selected row, so that an event wrongly matched to an operation would have something to act
    // on and show in the fingerprint.
    TwoEntries(fake.session, fake, events, args);
    fake.desktop.sourceAnswers = {{"/clips/c.avi"}};
    args.data = &kFiles;
    args.key = Key::Delete;
    fake.session.form.lstSource.selected[0] = true;
    const std::vector<std::string> before = Fingerprint(fake, args);
    events.Dispatch(control, event, args);
    EXPECT_EQ(Fingerprint(fake, args), before);
  }
}

// A few events followed to the operation they must reach.
TEST(EventTable, RepresentativeEventsReachTheirOperations) {
  ProgramFolder folder;
  FakeSession fake;
  Form1Events events(fake.session);
  fake.system.programFolder = folder.path();
  // The steps below share one session and build on each other, so their order matters: the
  // destination dropped first is what the refused conversion and the final saved setting rely on.
  Session& s = fake.session;

  events.Dispatch("Form1", Event::Load);
  EXPECT_EQ(s.form.window.caption, s.texts.GetText("frmCaption"));
  EXPECT_FALSE(s.siteBaseUrl.empty());

  EventArgs drop;
  drop.data = &kFiles;
  // The same two files mean different things by target: the destination box takes their folder,
  // "/clips/", and leaves the queue empty, while the list takes both files in their given order.
  events.Dispatch("txtDestination", Event::FileDrop, drop);
  EXPECT_EQ(s.form.txtDestination.caption, "/clips/");
  EXPECT_TRUE(s.queue.Entries().empty());

  events.Dispatch("lstSource", Event::FileDrop, drop);
  EXPECT_EQ(s.queue.Entries(), kFiles.files);
  events.Dispatch("cmdConvert", Event::Click);
  // The destination does not exist: refused before anything runs.
  EXPECT_EQ(fake.desktop.messages.back().text, s.texts.GetText("error_badDestination"));

  events.Dispatch("Timer", Event::Timer);
  // Expects one second after one tick, so no other Timer event may be dispatched earlier in this
  // test.
  EXPECT_EQ(s.form.lblTimeE.caption, "00:00:01");

  events.Dispatch("frmCancel", Event::Load);
  EXPECT_EQ(s.cancelForm.lblMsg.caption, s.texts.GetText("cmdCancel_confirm"));

  events.Dispatch("Winsock1", Event::Connect);
  EventArgs data;
  // The number between the two markers is the version on offer; 9 has to count as newer for the
  // button to appear.
  data.text = "CURRENT_VERSION=>9<=CURRENT_VERSION";
  events.Dispatch("Winsock1", Event::DataArrival, data);
  EXPECT_TRUE(s.form.cmdGetNewVersion.visible);
  EXPECT_EQ(s.form.lblCheckVersion.caption, s.texts.GetText("cmdCheckVersion_yes"));

  events.Dispatch("Form1", Event::Unload);
  // The value comes from the drop on txtDestination above and is looked for after Unload. at()
  // throws if the key was not written, which also fails the test.
  EXPECT_EQ(fake.settings.values.at("Destination"), "/clips/");
}

}  // namespace
}  // namespace vantreo::test
