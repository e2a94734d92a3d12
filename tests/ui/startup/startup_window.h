#pragma once
// A session wired to fakes and the real event table, over a program folder
// that holds the delivered language file, for starting the window with the
// main window's load event.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/ui_fakes.h"
#include "ui/form1_events.h"
#include "ui_harness.h"

namespace vantreo::test {

// The built-in site address as the start-up completes it.
inline std::string BuiltInSiteAddress() {
  std::string base = VANTREO_SITE_BASE_URL;
  if (base.empty() || base.back() != '/') base += '/';
  return base;
}

// A started session with its own fakes, for tests that start several.
struct StartedSession {
  explicit StartedSession(const ProgramFolder& folder, const std::map<std::string, std::string>& stored = {}) {
    fake.system.programFolder = folder.path();
    fake.settings.values = stored;
  }
  void Start() { events.Dispatch("Form1", Event::Load); }

  FakeSession fake;
  Form1Events events{fake.session};
};

class StartUpWindow : public ::testing::Test {
 protected:
  StartUpWindow() { system.programFolder = folder.path(); }
  void Start() { events.Dispatch("Form1", Event::Load); }
  std::string French(const std::string& key) const { return session.texts.GetText(key, "Français"); }
  std::string English(const std::string& key) const { return session.texts.GetText(key, "English"); }

  ProgramFolder folder;
  FakeSession fake;
  Session& session = fake.session;
  FakeDesktop& desktop = fake.desktop;
  FakeSystem& system = fake.system;
  FakeSettings& settings = fake.settings;
  FakeSocket& socket = fake.socket;
  Form1Events events{fake.session};
};

}  // namespace vantreo::test
