/*
 * Runs the library's registration and turns its result into a bool and at most one message box; no
 * result and a nonzero status get different texts, and status 0 passes silently.
 */
#include "ui/main_window/component_registration.h"

#include <optional>

#include "core/batch/batch_messages.h"

namespace vantreo {

bool RegisterTimerLibrary(System& system, Desktop& desktop, const TextLookup& texts) {
  const std::optional<Registration> registration =
      system.CallRegisterServer(system.ProgramFolder() + "/" + kTimerLibraryFile);
  if (!registration) {
    desktop.MessageBox(texts.GetText(kErrorTimerLibraryFind), MessageButtons::Ok);
    return false;
  }
  // Every nonzero status counts as a failure, positive ones such as 1 included.
  if (registration->status != 0) {
    // The registry file is named, so that the user can look at it.
    const std::string text = texts.GetText(registration->status == kRegistryBusyStatus ? kErrorTimerLibraryRegistryBusy
                                                                                        : kErrorTimerLibraryRegister);
    // Without a path there is no file to name.
    desktop.MessageBox(registration->registryPath.empty() ? text : FileMessage(registration->registryPath, text),
                       MessageButtons::Ok);
    return false;
  }
  return true;
}

}  // namespace vantreo
