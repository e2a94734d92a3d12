#pragma once
// libTicklet.so calls its runtime only through these pointers, looked up in
// the runtime library itself (libTickletRuntime.so.N, already loaded as this
// library's dependency). A plain call would be bound to the first definition
// of the name in the process, which may be a host program's own function of
// the same name; a lookup in the runtime's handle always finds the runtime's.

#include "ticklet/runtime.h"

namespace ticklet {

struct RuntimeCalls {
  decltype(&TickletSetTimer) setTimer = nullptr;
  decltype(&TickletKillTimer) killTimer = nullptr;
  decltype(&TickletRegisterServer) registerServer = nullptr;
  decltype(&TickletUnregisterServer) unregisterServer = nullptr;
};

// The runtime's functions, looked up once; nullptr when the runtime or one of
// its functions cannot be found (every caller then fails cleanly).
const RuntimeCalls* Runtime() noexcept;

}  // namespace ticklet
