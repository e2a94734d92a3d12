/*
 * Turns stored settings into the window's starting position and the selector entries for language
 * and profile.
 */
#include "ui/main_window/startup.h"

#include <algorithm>

#include "core/i18n/languages.h"
#include "core/media/output_profile.h"
#include "core/text/numbers.h"
#include "ui/twips.h"

namespace vantreo {

WindowPlace RestoredPlace(const StoredSettings& stored, System& system, WindowPlace place, double widthTwips,
                          double heightTwips) {
  if (!stored.HasWindowState()) return place;
  const TwipScale scale(system.FontDpi());
  const double screenWidth = scale.Twips(system.ScreenWidthPixels());
  const double screenHeight = scale.Twips(system.ScreenHeightPixels());
  // The inner max keeps the upper bound from falling below 0, which clamp does not allow: a window
  // wider than the screen goes to 0.
  place.left = std::clamp(LeadingNumber(stored.left), 0.0, std::max(0.0, screenWidth - widthTwips));
  place.top = std::clamp(LeadingNumber(stored.top), 0.0, std::max(0.0, screenHeight - heightTwips));
  return place;
}

int LanguageEntry(const std::string& language) {
  const int last = static_cast<int>(kSelectorLanguages.size()) - 1;
  int index = -1;  // no selection, which never matches
  // The loop ends on the last entry without comparing it, so an unknown language lands there.
  while (index < last) {
    if (index >= 0 && kSelectorLanguages[index] == language) break;
    ++index;
  }
  return index;
}

int ProfileEntry(const std::string& stored) {
  const OutputProfile& profile = OutputProfileOrDefault(stored);
  // The subtraction gives an index only while the profile found is an element of OutputProfiles()
  // itself, not a copy.
  return static_cast<int>(&profile - OutputProfiles().data());
}

}  // namespace vantreo
