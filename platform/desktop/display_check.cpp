/*
 * Judges by environment variables alone and connects to nothing, so a variable that names a dead
 * display still counts.
 */
#include "platform/desktop/display_check.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace vantreo {
namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// One platform name, without its options ("xcb:option=value").
bool PlatformAvailable(std::string_view platform) {
  platform = platform.substr(0, platform.find(':'));
  if (platform == "xcb") return IsSet("DISPLAY");
  // The prefix also takes in variants such as "wayland-egl".
  if (platform.substr(0, 7) == "wayland") return IsSet("WAYLAND_DISPLAY");
  // Other platforms need no display; an empty entry, as after the last semicolon of "xcb;", names
  // none.
  return !platform.empty();
}

}  // namespace

bool DisplayAvailable() {
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  if (chosen == nullptr || *chosen == '\0') return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
  // "wayland;xcb": Qt tries each in turn.
  std::string_view platforms(chosen);
  while (true) {
    // With only DISPLAY set, "wayland;xcb" fails on "wayland", drops 8 characters and succeeds on
    // "xcb".
    const std::size_t end = platforms.find(';');
    if (PlatformAvailable(platforms.substr(0, end))) return true;
    if (end == std::string_view::npos) return false;
    platforms.remove_prefix(end + 1);
  }
}

}  // namespace vantreo
