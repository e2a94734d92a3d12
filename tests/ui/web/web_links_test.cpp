// The links of the main window to the project site: the French edition exactly
// for "Français", the English one for every other language, each page present
// in site/, and the download button closing the window.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/ui_fakes.h"
#include "ui/main_window/web_links.h"
#include "ui_harness.h"

namespace vantreo::test {
namespace {

constexpr const char* kBase = "http://vantreo.example.org/";

struct Link {
  const char* control;  // the control whose click opens the page
  std::function<void(MainWindowController&)> open;
  const char* french;
  const char* english;
  bool closesWindow;
};

const std::vector<Link> kLinks = {
    {"lblSubtitlesTip", [](MainWindowController& c) { c.OpenSubtitlesHelpPage(); },
     "FR/Comment_ajouter_les_sous-titres_a_la_video_iPhone", "How_to_add_subtitles_to_the_iPhone_video", false},
    {"lblContact", [](MainWindowController& c) { c.OpenContactPage(); }, "FR/Contact", "Contact", false},
    {"cmdDonate", [](MainWindowController& c) { c.OpenDonatePage(); }, "FR/Faire_un_Don", "Donate", false},
    {"cmdGetNewVersion", [](MainWindowController& c) { c.GetNewVersion(); }, "FR/Telecharger", "Download", true},
};

struct LanguageCase {
  const char* language;
  bool french;
};

// Only the exact name counts as French.
const std::vector<LanguageCase> kLanguageCases = {
    {"Français", true},  {"English", false}, {"Español", false}, {"Italiano", false},
    {"Dutch", false},    {"Roman", false},   {"Russian", false}, {"français", false},
    {"Français ", false}, {"Deutsch", false},
};

// A window started with the language and the site address stored.
template <typename Window>
std::unique_ptr<Window> Started(const std::string& language, const std::string& base = kBase) {
  auto window = std::make_unique<Window>();
  window->settings.values = {{"Language", language}, {"SiteBaseUrl", base}};
  window->controller.StartUp();
  window->desktop.messages.clear();  // no language file in the fake program folder
  return window;
}

class WebLinks : public ::testing::Test {
 protected:
  // The address the link opens in the language.
  std::string Opened(const Link& link, const std::string& language, const std::string& base = kBase) {
    fake = Started<FakeWindow>(language, base);
    link.open(fake->controller);
    EXPECT_EQ(fake->desktop.urls.size(), 1u) << link.control;
    return fake->desktop.urls.empty() ? std::string() : fake->desktop.urls[0];
  }

  std::unique_ptr<FakeWindow> fake;
};

TEST_F(WebLinks, EachLinkOpensTheEditionOfTheLanguage) {
  for (const Link& link : kLinks) {
    for (const LanguageCase& language : kLanguageCases) {
      SCOPED_TRACE(std::string(link.control) + " in '" + language.language + "'");
      EXPECT_EQ(Opened(link, language.language), std::string(kBase) + (language.french ? link.french : link.english));
      EXPECT_EQ(fake->desktop.closeRequests, link.closesWindow ? 1 : 0);
      EXPECT_TRUE(fake->desktop.messages.empty());
    }
  }
}

TEST_F(WebLinks, TheHowToPageHasBothEditionsToo) {
  EXPECT_EQ(SitePageUrl(kBase, "Français", kHowToPage),
            std::string(kBase) + "FR/Comment_mettre_une_video_sur_son_iPhone");
  EXPECT_EQ(SitePageUrl(kBase, "Polski", kHowToPage), std::string(kBase) + "How_to_put_a_video_on_your_iPhone");
}

TEST_F(WebLinks, LinksFollowTheSiteAddress) {
  EXPECT_EQ(Opened(kLinks[1], "English", "http://127.0.0.1:8123/"), "http://127.0.0.1:8123/Contact");
}

// Every address the program opens must exist on the site it ships.
TEST_F(WebLinks, EveryOpenedPageExistsOnTheSite) {
  const std::filesystem::path site = VANTREO_SOURCE_DIR "/site";
  std::vector<std::string> opened;
  for (const Link& link : kLinks)
    for (const char* language : {"Français", "English"}) opened.push_back(Opened(link, language));
  for (const char* language : {"Français", "English"}) opened.push_back(SitePageUrl(kBase, language, kHowToPage));
  for (const std::string& url : opened) {
    ASSERT_EQ(url.rfind(kBase, 0), 0u) << url;
    const std::string path = url.substr(std::string(kBase).size());
    SCOPED_TRACE(path);
    EXPECT_TRUE(std::filesystem::is_directory(site / path));
    EXPECT_TRUE(std::filesystem::is_regular_file(site / path / "index.html"));
  }
}

// The browser's failure is not reported, and the window closes all the same,
// after the page was asked for.
TEST(DownloadLink, ClosesTheWindowEvenWhenThePageDidNotOpen) {
  const std::unique_ptr<LoggingWindow> logged = Started<LoggingWindow>("Français");
  logged->desktop.calls.clear();
  logged->desktop.openSucceeds = false;

  logged->controller.GetNewVersion();

  EXPECT_EQ(logged->desktop.Kinds(), (std::vector<std::string>{"open", "close"}));
  ASSERT_FALSE(logged->desktop.calls.empty());
  EXPECT_EQ(logged->desktop.calls[0].detail, std::string(kBase) + "FR/Telecharger");
  EXPECT_TRUE(logged->desktop.messages.empty());
}

TEST(OtherLinks, AFailureToOpenIsNotReported) {
  const std::unique_ptr<FakeWindow> fake = Started<FakeWindow>("English");
  fake->desktop.openSucceeds = false;
  fake->controller.OpenSubtitlesHelpPage();
  fake->controller.OpenContactPage();
  fake->controller.OpenDonatePage();
  EXPECT_EQ(fake->desktop.urls.size(), 3u);
  EXPECT_TRUE(fake->desktop.messages.empty());
  EXPECT_EQ(fake->desktop.closeRequests, 0);
}

}  // namespace
}  // namespace vantreo::test
