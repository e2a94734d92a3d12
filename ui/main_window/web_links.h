#pragma once
// The pages of the project site that the window links to, each in a French and
// an English edition.

#include <string>
#include <string_view>

#include "ui/ports.h"

namespace vantreo {

struct SitePage {
  std::string_view frenchPath;
  std::string_view englishPath;
};

inline constexpr SitePage kSubtitlesHelpPage{"FR/Comment_ajouter_les_sous-titres_a_la_video_iPhone",
                                             "How_to_add_subtitles_to_the_iPhone_video"};
inline constexpr SitePage kContactPage{"FR/Contact", "Contact"};
inline constexpr SitePage kDonatePage{"FR/Faire_un_Don", "Donate"};
inline constexpr SitePage kDownloadPage{"FR/Telecharger", "Download"};
inline constexpr SitePage kHowToPage{"FR/Comment_mettre_une_video_sur_son_iPhone", "How_to_put_a_video_on_your_iPhone"};

// siteBaseUrl followed by the page's French path when the interface language
// is exactly "Français", else by its English path.
std::string SitePageUrl(const std::string& siteBaseUrl, std::string_view language, const SitePage& page);

// Opens the page in the user's browser; whether that worked is not looked at.
void OpenSitePage(Desktop& desktop, const std::string& siteBaseUrl, std::string_view language, const SitePage& page);

}  // namespace vantreo
