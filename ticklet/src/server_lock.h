#pragma once
// Counts what keeps the library in use: live timer objects and references to
// the class factory. DllCanUnloadNow answers from it.

namespace ticklet {

void LockServer() noexcept;
void UnlockServer() noexcept;
bool ServerLocked() noexcept;

}  // namespace ticklet
