#pragma once
// The pages of the project site that the main window links to, each in a French
// and an English edition.

#include <string>

#include "model/program.h"

namespace vantreo {

// SiteBaseUrl followed by frenchPath when the interface language is exactly
// "Français", else by englishPath.
std::string SitePageUrl(const Program& p, const std::string& frenchPath, const std::string& englishPath);

void OpenSubtitlesHelpPage(Program& p);
void OpenContactPage(Program& p);
void OpenDonatePage(Program& p);
// Opens the download page, then closes the main window through its normal
// closing path, whether or not the page opened.
void OpenDownloadPage(Program& p);

}  // namespace vantreo
