/*
 * Builds page addresses from SiteBaseUrl and a path chosen by language, and opens them through
 * OpenUrl. SiteBaseUrl must already be set and end in "/", since the paths carry no leading slash.
 */
#include "web/web_links.h"

#include "web/open_url.h"

namespace vantreo {

namespace {

// Compared byte for byte with CurrentLanguage, so this file's encoding must match that of the
// language names.
constexpr const char* kFrench = "Français";

void OpenPage(Program& p, const std::string& frenchPath, const std::string& englishPath) {
  OpenUrl(p, SitePageUrl(p, frenchPath, englishPath), kShowNormal);
}

}  // namespace

std::string SitePageUrl(const Program& p, const std::string& frenchPath, const std::string& englishPath) {
  return p.shared.SiteBaseUrl + (p.shared.CurrentLanguage == kFrench ? frenchPath : englishPath);
}

void OpenSubtitlesHelpPage(Program& p) {
  OpenPage(p, "FR/Comment_ajouter_les_sous-titres_a_la_video_iPhone", "How_to_add_subtitles_to_the_iPhone_video");
}

void OpenContactPage(Program& p) { OpenPage(p, "FR/Contact", "Contact"); }

void OpenDonatePage(Program& p) { OpenPage(p, "FR/Faire_un_Don", "Donate"); }

void OpenDownloadPage(Program& p) {
  // The page is requested first, while the window is still open.
  OpenPage(p, "FR/Telecharger", "Download");
  p.ports.desktop->CloseMainWindow();
}

}  // namespace vantreo
