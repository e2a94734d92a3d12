// The profile selector of the real window: a choice made with the keyboard is
// saved at once, comes back after a restart, and the next batch converts with
// it; a stored name the program does not know starts with the default.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTabBar>
#include <QTest>

#include <string>

#include "app/program_fixture.h"
#include "support/media_probe.h"
#include "support/qt_event_loop.h"
#include "support/run_tool.h"
#include "test_home.h"

namespace vantreo::test {
namespace {

constexpr const char* kClassic = "iPhone (all models)";
constexpr const char* kHd = "iPhone and iPad HD";

class ProfileChoice : public ProgramTest {
 protected:
  QComboBox* Selector() {
    window().RenderChanges();
    return qobject_cast<QComboBox*>(window().Widget("comboProfile"));
  }

  // The profile the window's state has chosen, by name.
  std::string ChosenProfile() { return state().texts.profileNames.at(static_cast<std::size_t>(state().options.profile)); }

  void SelectPage(int index) {
    auto* bar = window().findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    ASSERT_TRUE(WaitFor([&] { return state().page == index; }));
  }

  // Chooses the profile in the selector on the Options page with the keyboard,
  // as a user does.
  void Choose(const QString& name) {
    ASSERT_NO_FATAL_FAILURE(SelectPage(kOptionsPage));
    QComboBox* selector = Selector();
    ASSERT_NE(selector, nullptr);
    ASSERT_TRUE(selector->isVisible() && selector->isEnabled());
    const int index = selector->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    selector->setFocus();
    while (selector->currentIndex() != index)
      QTest::keyClick(selector, selector->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_NO_FATAL_FAILURE(SelectPage(kConvertPage));
  }

  // Closes the window (which saves its state) and starts the program again
  // over the settings file the run left.
  void Restart() {
    window().close();
    ASSERT_TRUE(window().Closed());
    const QByteArray saved = ReadSettingsFile();
    rawSettings_ = saved.toStdString();
    program_.reset();
    ASSERT_NO_FATAL_FAILURE(StartProgram());
  }
};

// A 2048x1152 MPEG-4 source of five frames: no profile copies it, and the HD
// profile brings it down to its longest side with the aspect kept, where the
// classic profile would give 480x270.
TEST_F(ProfileChoice, TheChosenProfileIsSavedRestoredAndConvertsTheBatch) {
  const std::string source = Source("wide.mkv");
  ASSERT_EQ(RunTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=2048x1152:rate=25:duration=0.2",
                               "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=0.2", "-c:v",
                               "mpeg4", "-q:v", "5", "-c:a", "mp2", "-shortest", QString::fromStdString(source)})
                .exitCode,
            0);
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  EXPECT_EQ(Selector()->currentText().toStdString(), kClassic);

  ASSERT_NO_FATAL_FAILURE(Choose(kHd));
  EXPECT_EQ(ChosenProfile(), kHd);
  EXPECT_NE(ReadSettingsFile().indexOf("Profile=iphone-hd\n"), -1)
      << "the choice was not saved: " << ReadSettingsFile().toStdString();

  ASSERT_NO_FATAL_FAILURE(Restart());
  EXPECT_EQ(Selector()->currentText().toStdString(), kHd);
  EXPECT_EQ(ChosenProfile(), kHd);

  ASSERT_NO_FATAL_FAILURE(Queue({source}));
  Click("cmdConvert");
  EXPECT_FALSE(Selector()->isEnabled()) << "the selector stays open to changes during a batch";
  ASSERT_TRUE(WaitForStatus("cmdConvert_ed"));
  EXPECT_TRUE(Selector()->isEnabled());

  const std::optional<MediaProbe> out = ProbeMedia(Output("wide"));
  ASSERT_TRUE(out.has_value()) << "ffprobe cannot read the output";
  EXPECT_EQ(out->codec, "h264");
  EXPECT_EQ(out->profile, "High");
  EXPECT_LE(out->level, 42);
  EXPECT_EQ(out->tag, "avc1");
  EXPECT_EQ(out->pixelFormat, "yuv420p");
  EXPECT_EQ(out->width, 1920);
  EXPECT_EQ(out->height, 1080);
  EXPECT_DOUBLE_EQ(out->sampleAspect, 1);
  EXPECT_EQ(out->audioCodec, "aac");
  EXPECT_EQ(out->audioProfile, "LC");
  ExpectUsableAndClean({"wide.mp4"});
}

TEST_F(ProfileChoice, AStoredNameThatNamesNoProfileStartsWithTheDefault) {
  for (const char* stored : {"iPhone 27 Ultra", "", "\x01garbage\xff"}) {
    SCOPED_TRACE(stored);
    settings_["Profile"] = stored;
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    EXPECT_EQ(Selector()->currentText().toStdString(), kClassic);
    EXPECT_EQ(ChosenProfile(), kClassic);
    window().close();
    program_.reset();
  }
}

}  // namespace
}  // namespace vantreo::test
