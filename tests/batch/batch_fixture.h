#pragma once
// A program wired to fake ports and the real event table, with the delivered
// language file loaded and a real destination folder, for driving batches by
// hand: each command the runner is given is answered by a scripted completion.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lang/text_lookup.h"
#include "model/program.h"
#include "support/fake_ports.h"
#include "temp_folder.h"
#include "window/form1_events.h"

namespace vantreo::test {

// Real reports of the encoder's information run.
inline std::string InfoReport(const std::string& name) {
  return ReadFileText(std::string(VANTREO_FIXTURES_DIR) + "/encoder/info/5.1/" + name + ".txt");
}

class BatchFixture : public ::testing::Test {
 protected:
  BatchFixture() : events(p) {
    ports.Attach(p);
    LoadLanguageFile(p.shared, std::string(VANTREO_SOURCE_DIR) + "/lang/Languages");
    p.shared.CurrentLanguage = "English";
    p.shared.SiteBaseUrl = "http://site.test/";
    std::filesystem::create_directories(folder.path() / "src");
    std::filesystem::create_directories(folder.path() / "out");
    p.form.txtDestination.caption = Destination();
  }

  std::string Destination() const { return (folder.path() / "out").string() + "/"; }
  std::string Source(const std::string& name) const { return (folder.path() / "src" / name).string(); }
  std::string Output(const std::string& baseName) const { return Destination() + baseName + ".mp4"; }

  void Queue(const std::vector<std::string>& sources) {
    for (const std::string& source : sources) p.form.lstSource.Append(source);
  }
  void ClearQueue() {
    p.form.lstSource.entries.clear();
    p.form.lstSource.selected.clear();
  }
  void Click(const std::string& control) { events.Dispatch(control, Event::Click); }
  std::string Text(const std::string& key) const { return GetText(p.shared, key); }

  // The runner's completion of the command under way, as the runner reports it.
  void Complete(const std::string& res, int exitStatus = 1) {
    ASSERT_NE(ports.runners.current, nullptr);
    ports.runners.current->events().S_Completed(res, exitStatus);
  }
  // A successful encoding run: the encoder's temporary file, then exit status 0.
  void CompleteEncoding(const std::string& baseName, const std::string& bytes = "encoded") {
    std::ofstream(Output(baseName) + ".part", std::ios::binary) << bytes;
    Complete("", 0);
  }
  // Runs every information run of the queue with a good report.
  void CompleteInfoRuns(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) Complete(InfoReport("avi_mpeg4_mp3_640x480_25"));
  }

  std::size_t CommandCount() const { return ports.runners.commands.size(); }
  const std::string& LastCommand() const { return ports.runners.commands.back(); }

  TempFolder folder;
  Program p;
  testing::FakePorts ports;
  Form1Events events;
};

}  // namespace vantreo::test
