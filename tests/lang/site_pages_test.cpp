// The project web site in site/: every page the program opens exists in both
// editions, and the version endpoint holds the current version.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lang/text_lookup.h"

namespace vantreo {
namespace {

const std::filesystem::path kSite = VANTREO_SOURCE_DIR "/site";

// Paths are relative to the site folder and have no leading slash; with one, the / operator of
// std::filesystem::path would discard kSite.
struct PagePair {
  std::string english;
  std::string french;
};

// The paths the program appends to the site address.
const std::vector<PagePair> kPages = {
    {"How_to_add_subtitles_to_the_iPhone_video", "FR/Comment_ajouter_les_sous-titres_a_la_video_iPhone"},
    {"Contact", "FR/Contact"},
    {"Donate", "FR/Faire_un_Don"},
    {"Download", "FR/Telecharger"},
    {"How_to_put_a_video_on_your_iPhone", "FR/Comment_mettre_une_video_sur_son_iPhone"},
};

// The page a path is served from: a folder's index.html.
std::filesystem::path PageFile(const std::filesystem::path& path) {
  // A path that does not exist is no directory and comes back unchanged, so the caller's exists()
  // check fails on it.
  return std::filesystem::is_directory(path) ? path / "index.html" : path;
}

// Searches the plain text instead of parsing HTML, so only double-quoted attributes in this exact
// spelling are found. The result holds the href targets first, then the src targets. From <a
// href="Contact/"> it takes "Contact/".
std::vector<std::string> LinkTargets(const std::string& html) {
  std::vector<std::string> targets;
  // The loop variable is a std::string, not a pointer, because its size() gives the offset from
  // the match to the target.
  for (const std::string attribute : {"href=\"", "src=\""}) {
    for (std::size_t at = html.find(attribute); at != std::string::npos; at = html.find(attribute, at + 1)) {
      const std::size_t start = at + attribute.size();
      // Without a closing quote find returns npos, and the rest of the page becomes the target.
      targets.push_back(html.substr(start, html.find('"', start) - start));
    }
  }
  return targets;
}

void ExpectPage(const std::string& path, const std::string& language) {
  const std::filesystem::path file = kSite / path / "index.html";
  const std::string html = ReadFileText(file.string());
  // A fatal failure leaves this helper only, so the caller still checks the remaining pages.
  ASSERT_FALSE(html.empty()) << file;
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u) << path;
  EXPECT_NE(html.find("<html lang=\"" + language + "\">"), std::string::npos) << path;
  EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos) << path;
  EXPECT_NE(html.find("<title>"), std::string::npos) << path;
  EXPECT_NE(html.find("</html>"), std::string::npos) << path;
}

TEST(SitePages, EveryPageExistsInEnglishAndFrench) {
  for (const PagePair& page : kPages) {
    ExpectPage(page.english, "en");
    ExpectPage(page.french, "fr");
  }
}

// The pages are reached as "<site>/<path>" and served from "<path>/index.html",
// so relative links resolve against the page's folder.
TEST(SitePages, RelativeLinksReachExistingFiles) {
  // The home page is not in kPages and is added by hand.
  std::vector<std::filesystem::path> pages = {kSite / "index.html"};
  for (const PagePair& page : kPages) {
    pages.push_back(kSite / page.english / "index.html");
    pages.push_back(kSite / page.french / "index.html");
  }
  for (const std::filesystem::path& page : pages) {
    const std::vector<std::string> targets = LinkTargets(ReadFileText(page.string()));
    // With no targets the loop below would check nothing and the page would pass unnoticed.
    EXPECT_FALSE(targets.empty()) << page;
    for (const std::string& target : targets) {
      // Absolute web and mail addresses are skipped, so the test needs no network.
      if (target.starts_with("https://") || target.starts_with("http://") || target.starts_with("mailto:")) continue;
      // Normalizing works on the text of the path alone. From FR/Contact/index.html the target
      // "../../Donate/" resolves to Donate/ in the site folder.
      const std::filesystem::path resolved = (page.parent_path() / target).lexically_normal();
      EXPECT_TRUE(std::filesystem::exists(PageFile(resolved))) << page << " links to " << target;
      // A link can reach an existing file and still climb out of the site; the prefix check
      // catches that case.
      EXPECT_EQ(resolved.string().rfind(kSite.lexically_normal().string(), 0), 0u) << page << " leaves the site";
    }
  }
}

TEST(SitePages, HomePageLinksEveryPage) {
  const std::string html = ReadFileText((kSite / "index.html").string());
  for (const PagePair& page : kPages) {
    // The opening quote is part of the search, so the French link "FR/Contact/" cannot stand in
    // for the English "Contact/". The closing slash is required as well.
    EXPECT_NE(html.find("href=\"" + page.english + "/\""), std::string::npos) << page.english;
    EXPECT_NE(html.find("href=\"" + page.french + "/\""), std::string::npos) << page.french;
  }
}

TEST(SitePages, VersionEndpointHoldsTheCurrentVersion) {
  const std::string text = ReadFileText((kSite / "current_version.php").string());
  // The markers on both sides are part of the match, so a longer number such as 0.741 would not
  // pass.
  EXPECT_NE(text.find("CURRENT_VERSION=>0.74<=CURRENT_VERSION"), std::string::npos) << text;
}

}  // namespace
}  // namespace vantreo
