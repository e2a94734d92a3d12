// The project web site in site/: every page the window opens exists in both
// editions, its links lead to files of the site, and the version endpoint
// holds the program's own version.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/files/file_text.h"
#include "core/version_check/version_check.h"
#include "ui/main_window/web_links.h"

namespace vantreo {
namespace {

const std::filesystem::path kSite = VANTREO_SOURCE_DIR "/site";

// The pages the window opens.
const std::vector<SitePage> kPages = {kSubtitlesHelpPage, kContactPage, kDonatePage, kDownloadPage, kHowToPage};

// The page a path is served from: a folder's index.html.
std::filesystem::path PageFile(const std::filesystem::path& path) {
  return std::filesystem::is_directory(path) ? path / "index.html" : path;
}

std::vector<std::string> LinkTargets(const std::string& html) {
  std::vector<std::string> targets;
  for (const std::string attribute : {"href=\"", "src=\""}) {
    for (std::size_t at = html.find(attribute); at != std::string::npos; at = html.find(attribute, at + 1)) {
      const std::size_t start = at + attribute.size();
      targets.push_back(html.substr(start, html.find('"', start) - start));
    }
  }
  return targets;
}

void ExpectPage(std::string_view path, const std::string& language) {
  const std::filesystem::path file = kSite / path / "index.html";
  const std::string html = ReadFileText(file.string());
  ASSERT_FALSE(html.empty()) << file;
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u) << path;
  EXPECT_NE(html.find("<html lang=\"" + language + "\">"), std::string::npos) << path;
  EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos) << path;
  EXPECT_NE(html.find("<title>"), std::string::npos) << path;
  EXPECT_NE(html.find("</html>"), std::string::npos) << path;
}

TEST(SitePages, EveryPageExistsInEnglishAndFrench) {
  for (const SitePage& page : kPages) {
    ExpectPage(page.englishPath, "en");
    ExpectPage(page.frenchPath, "fr");
  }
}

// The pages are reached as "<site>/<path>" and served from "<path>/index.html",
// so relative links resolve against the page's folder.
TEST(SitePages, RelativeLinksReachExistingFiles) {
  std::vector<std::filesystem::path> pages = {kSite / "index.html"};
  for (const SitePage& page : kPages) {
    pages.push_back(kSite / page.englishPath / "index.html");
    pages.push_back(kSite / page.frenchPath / "index.html");
  }
  for (const std::filesystem::path& page : pages) {
    const std::vector<std::string> targets = LinkTargets(ReadFileText(page.string()));
    EXPECT_FALSE(targets.empty()) << page;
    for (const std::string& target : targets) {
      if (target.starts_with("https://") || target.starts_with("http://") || target.starts_with("mailto:")) continue;
      const std::filesystem::path resolved = (page.parent_path() / target).lexically_normal();
      // The packages that cpack makes are put in files/ when the site is
      // published; the package test checks that the Download pages name them.
      if (resolved.parent_path() == (kSite / "files").lexically_normal()) continue;
      EXPECT_TRUE(std::filesystem::exists(PageFile(resolved))) << page << " links to " << target;
      EXPECT_EQ(resolved.string().rfind(kSite.lexically_normal().string(), 0), 0u) << page << " leaves the site";
    }
  }
}

TEST(SitePages, HomePageLinksEveryPage) {
  const std::string html = ReadFileText((kSite / "index.html").string());
  ASSERT_FALSE(html.empty());
  for (const SitePage& page : kPages) {
    EXPECT_NE(html.find("href=\"" + std::string(page.englishPath) + "/\""), std::string::npos) << page.englishPath;
    EXPECT_NE(html.find("href=\"" + std::string(page.frenchPath) + "/\""), std::string::npos) << page.frenchPath;
  }
}

TEST(SitePages, VersionEndpointHoldsTheCurrentVersion) {
  const std::string version(kProgramVersion);
  ASSERT_EQ(version, "0.74");
  const std::string text = ReadFileText((kSite / "current_version.php").string());
  EXPECT_NE(text.find("CURRENT_VERSION=>" + version + "<=CURRENT_VERSION"), std::string::npos) << text;
}

}  // namespace
}  // namespace vantreo
