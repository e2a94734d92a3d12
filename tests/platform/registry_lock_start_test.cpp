// A real start while another process holds the timer registry's lock: the
// registration gives up after its time limit with the message that the
// registry is in use by another program, which names the registry file, and
// the window opens as usual.

#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/batch/batch_messages.h"
#include "started_program.h"
#include "support/lock_holder.h"
#include "test_home.h"
#include "ui/main_window/component_registration.h"

namespace vantreo {
namespace {

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RegistryLockedAtStart, StartGoesOnWithTheRegistrationMessageAndTheWindowShows) {
  test::WriteSettingsFile("[Config]\nLanguage=English\nSiteBaseUrl=" + test::RefusingSiteAddress() + "\n");
  const std::filesystem::path folder = test::DataHomePath().toStdString() + "/ticklet";
  const std::string registryBefore = ReadBytes(folder / "registry.ini");
  test::LockHolder holder(folder / "registry.lock");
  ASSERT_TRUE(holder.held());

  test::StartedProgram s;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.qt.window()));
  const TextLookup& texts = s.qt.controller().texts();
  ASSERT_EQ(s.watcher.texts.size(), 1u);
  EXPECT_EQ(s.watcher.texts[0],
            FileMessage((folder / "registry.ini").string(), texts.GetText(kErrorTimerLibraryRegistryBusy)));
  EXPECT_FALSE(s.versionPanelShownAtStart) << "the version check covers nothing";
  EXPECT_EQ(s.qt.window().windowTitle().toStdString(), texts.GetText("frmCaption"));
  EXPECT_EQ(ReadBytes(folder / "registry.ini"), registryBefore);
}

}  // namespace
}  // namespace vantreo
