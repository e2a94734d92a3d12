/*
 * Builds the address of a site page in the user's language and opens it through the desktop.
 */
#include "ui/main_window/web_links.h"

#include "core/i18n/languages.h"

namespace vantreo {

// Every language but kFrench gets the English path, and no slash is added between the parts.
std::string SitePageUrl(const std::string& siteBaseUrl, std::string_view language, const SitePage& page) {
  return siteBaseUrl + std::string(language == kFrench ? page.frenchPath : page.englishPath);
}

void OpenSitePage(Desktop& desktop, const std::string& siteBaseUrl, std::string_view language, const SitePage& page) {
  desktop.OpenUrl(SitePageUrl(siteBaseUrl, language, page));
}

}  // namespace vantreo
