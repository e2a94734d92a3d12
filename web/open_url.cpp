/*
 * Hands the address and show mode to the desktop port unchanged.
 */
#include "web/open_url.h"

namespace vantreo {

int OpenUrl(Program& p, const std::string& url, int showMode) { return p.ports.desktop->OpenUrl(url, showMode); }

}  // namespace vantreo
