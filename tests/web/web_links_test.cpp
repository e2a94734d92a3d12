// The links of the main window to the project site: the French edition exactly
// for "Français", the English one for every other language, each page present
// in site/, and the download page closing the window.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/fake_ports.h"
#include "web/web_links.h"
#include "window/form1_events.h"

namespace vantreo {
namespace {

constexpr const char* kBase = "http://vantreo.example.org/";

struct Link {
  const char* control;  // the control whose click opens the page
  void (*open)(Program&);
  const char* french;
  const char* english;
  bool closesWindow;
};

const std::vector<Link> kLinks = {
    {"lblSubtitlesTip", OpenSubtitlesHelpPage, "FR/Comment_ajouter_les_sous-titres_a_la_video_iPhone",
     "How_to_add_subtitles_to_the_iPhone_video", false},
    {"lblContact", OpenContactPage, "FR/Contact", "Contact", false},
    {"cmdDonate", OpenDonatePage, "FR/Faire_un_Don", "Donate", false},
    {"cmdGetNewVersion", OpenDownloadPage, "FR/Telecharger", "Download", true},
};

struct LanguageCase {
  const char* language;
  bool french;
};

// Only the exact name counts as French.
const std::vector<LanguageCase> kLanguages = {
    {"Français", true},  {"English", false}, {"Español", false}, {"Italiano", false},
    {"Dutch", false},    {"Roman", false},   {"français", false}, {"Français ", false},
    {"", false},
};

class WebLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ports_.Attach(p_);
    p_.shared.SiteBaseUrl = kBase;
  }
  Program p_;
  testing::FakePorts ports_;
};

TEST_F(WebLinksTest, EachLinkOpensTheEditionOfTheLanguage) {
  for (const Link& link : kLinks) {
    for (const LanguageCase& language : kLanguages) {
      SCOPED_TRACE(std::string(link.control) + " in '" + language.language + "'");
      ports_.desktop.urls.clear();
      ports_.desktop.closeRequests = 0;
      p_.shared.CurrentLanguage = language.language;

      link.open(p_);

      ASSERT_EQ(ports_.desktop.urls.size(), 1u);
      EXPECT_EQ(ports_.desktop.urls[0], std::string(kBase) + (language.french ? link.french : link.english));
      EXPECT_EQ(ports_.desktop.closeRequests, link.closesWindow ? 1 : 0);
    }
  }
}

TEST_F(WebLinksTest, ClicksReachTheLinks) {
  Form1Events events(p_);
  p_.shared.CurrentLanguage = "English";
  for (const Link& link : kLinks) {
    SCOPED_TRACE(link.control);
    ports_.desktop.urls.clear();
    events.Dispatch(link.control, Event::Click);
    ASSERT_EQ(ports_.desktop.urls.size(), 1u);
    EXPECT_EQ(ports_.desktop.urls[0], std::string(kBase) + link.english);
  }
}

// Every address the program opens must exist on the site it ships.
TEST_F(WebLinksTest, EveryOpenedPageExistsOnTheSite) {
  const std::filesystem::path site = VANTREO_SOURCE_DIR "/site";
  for (const Link& link : kLinks) {
    for (const char* language : {"Français", "English"}) {
      ports_.desktop.urls.clear();
      p_.shared.CurrentLanguage = language;
      link.open(p_);
      ASSERT_EQ(ports_.desktop.urls.size(), 1u);
      const std::string path = ports_.desktop.urls[0].substr(std::string(kBase).size());
      SCOPED_TRACE(path);
      EXPECT_TRUE(std::filesystem::is_directory(site / path));
      EXPECT_TRUE(std::filesystem::is_regular_file(site / path / "index.html"));
    }
  }
}

// The shell's failure is not reported, and the window closes all the same,
// after the page was asked for.
class FailingDesktop : public testing::FakeDesktop {
 public:
  std::vector<std::string> calls;
  int OpenUrl(const std::string& url, int showMode) override {
    calls.push_back("open " + url + " " + std::to_string(showMode));
    return 2;  // file not found
  }
  void CloseMainWindow() override { calls.push_back("close"); }
};

TEST_F(WebLinksTest, DownloadClosesTheWindowEvenWhenThePageDidNotOpen) {
  FailingDesktop desktop;
  p_.ports.desktop = &desktop;
  p_.shared.CurrentLanguage = "Français";

  OpenDownloadPage(p_);

  EXPECT_EQ(desktop.calls, (std::vector<std::string>{"open " + std::string(kBase) + "FR/Telecharger 1", "close"}));
  EXPECT_TRUE(desktop.messages.empty());
}

}  // namespace
}  // namespace vantreo
