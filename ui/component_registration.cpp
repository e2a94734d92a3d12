/*
 * Calls the register function of kTimerLibraryFile in the program folder and, on failure, shows
 * one message when no status came back and another when the status isn't 0.
 */
#include "ui/component_registration.h"

#include <optional>

namespace vantreo {

bool RegisterTimerLibrary(System& system, Desktop& desktop, const TextLookup& texts) {
  const std::optional<int32_t> status = system.CallRegisterServer(system.ProgramFolder() + "/" + kTimerLibraryFile);
  if (!status) {
    desktop.MessageBox(texts.GetText(kErrorTimerLibraryFind), MessageButtons::Ok);
    return false;
  }
  if (*status != 0) {
    desktop.MessageBox(texts.GetText(kErrorTimerLibraryRegister), MessageButtons::Ok);
    return false;
  }
  return true;
}

}  // namespace vantreo
