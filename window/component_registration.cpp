/*
 * Registers the timer library through the system port and turns each way it can fail into false,
 * with a message box for the two expected ones.
 */
#include "window/component_registration.h"

#include <optional>

#include "lang/text_lookup.h"

namespace vantreo {

bool RegisterTimerLibrary(Program& p) {
  try {
    const std::optional<int32_t> status =
        p.ports.system->CallRegisterServer(p.ports.system->ProgramFolder() + "/" + kTimerLibraryFile);
    // No status means that nothing could be called; a nonzero one means that the library was
    // called and refused.
    if (!status) {
      p.ports.desktop->MessageBox(GetText(p.shared, kErrorTimerLibraryFind), MessageButtons::Ok);
      return false;
    }
    if (*status != 0) {
      p.ports.desktop->MessageBox(GetText(p.shared, kErrorTimerLibraryRegister), MessageButtons::Ok);
      return false;
    }
    return true;
  } catch (...) {
    // Registration problems never stop the startup.
    return false;
  }
}

}  // namespace vantreo
