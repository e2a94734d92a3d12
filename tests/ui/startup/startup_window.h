#pragma once
// The main window's controller wired to fakes, over a program folder that
// holds the delivered language file, for starting the window.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/i18n/languages.h"
#include "support/ui_fakes.h"
#include "ui/main_window/main_window_layout.h"
#include "ui_harness.h"

namespace vantreo::test {

// The language selector's text: its entry, or nothing for none.
inline std::string LanguageShown(const MainWindowState& state) {
  const int index = state.options.language;
  return index >= 0 && index < static_cast<int>(kSelectorLanguages.size()) ? std::string(kSelectorLanguages[index])
                                                                           : std::string();
}

// The profile selector's text.
inline std::string ProfileShown(const MainWindowState& state) {
  const std::vector<std::string>& names = state.texts.profileNames;
  const int index = state.options.profile;
  return index >= 0 && index < static_cast<int>(names.size()) ? names[index] : std::string();
}

// The window's outer height in the layout its queue takes.
inline double OuterHeight(const MainWindowState& state) { return FitWindowToQueue(state.queue.rows.size()).outerHeight; }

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
  void Start() { fake.controller.StartUp(); }

  FakeWindow fake;
};

class StartUpWindow : public ::testing::Test {
 protected:
  StartUpWindow() { system.programFolder = folder.path(); }
  void Start() { controller.StartUp(); }
  std::string French(const std::string& key) const { return controller.texts().GetText(key, "Français"); }
  std::string English(const std::string& key) const { return controller.texts().GetText(key, "English"); }
  const MainWindowState& state() const { return controller.state(); }

  ProgramFolder folder;
  FakeWindow fake;
  MainWindowController& controller = fake.controller;
  FakeDesktop& desktop = fake.desktop;
  FakeSystem& system = fake.system;
  FakeSettings& settings = fake.settings;
  FakeSocket& socket = fake.socket;
};

}  // namespace vantreo::test
