#pragma once
// What the start-up of the main window restores, and where it falls back to.

#include <string>

#include "core/settings/settings.h"
#include "ui/ports.h"
#include "ui/window/window_place.h"

namespace vantreo {

// Where the window goes at start: the stored position, moved as little as
// needed for the whole window (width and height in twips, title bar
// included) to lie on the screen at the font DPI of now, whatever DPI the
// position was saved at; place as it is when no position is stored.
WindowPlace RestoredPlace(const StoredSettings& stored, System& system, WindowPlace place, double widthTwips,
                          double heightTwips);

// The language selector's entry of a language: the first entry equal to it,
// or the last entry when none before it is.
int LanguageEntry(const std::string& language);

// The profile selector's entry of the stored profile (an id, or a name as
// earlier versions stored it); the default profile's when it names none.
int ProfileEntry(const std::string& stored);

}  // namespace vantreo
