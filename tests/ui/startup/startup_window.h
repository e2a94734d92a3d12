#pragma once
// The main window's controller wired to fakes, over a program folder that
// holds the delivered language file, for starting the window.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/ui_fakes.h"
#include "ui_harness.h"

namespace vantreo::test {

// The built-in site address as the start-up completes it.
inline std::string BuiltInSiteAddress() {
  std::string base = VANTREO_SITE_BASE_URL;
  if (base.empty() || base.back() != '/') base += '/';
  return base;
}

// A window with its own fakes, for tests that start several.
struct StartedSession {
  explicit StartedSession(const ProgramFolder& folder, const std::map<std::string, std::string>& stored = {}) {
    fake.system.programFolder = folder.path();
    fake.settings.values = stored;
  }
  void Start() { fake.controller.Load(); }

  FakeWindow fake;
};

class StartUpWindow : public ::testing::Test {
 protected:
  StartUpWindow() { system.programFolder = folder.path(); }
  void Start() { controller.Load(); }
  std::string French(const std::string& key) const { return controller.texts().GetText(key, "Français"); }
  std::string English(const std::string& key) const { return controller.texts().GetText(key, "English"); }
  const MainWindowModel& looks() const { return controller.looks(); }

  ProgramFolder folder;
  FakeWindow fake;
  MainWindowController& controller = fake.controller;
  FakeDesktop& desktop = fake.desktop;
  FakeSystem& system = fake.system;
  FakeSettings& settings = fake.settings;
  FakeSocket& socket = fake.socket;
};

}  // namespace vantreo::test
