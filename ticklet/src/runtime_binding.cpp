#include "runtime_binding.h"

#include <dlfcn.h>

#include <optional>

namespace ticklet {
namespace {

template <typename Function>
bool LookUp(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

std::optional<RuntimeCalls> Bind() {
  // RTLD_NOLOAD: only the copy that the dynamic loader has already mapped for
  // this library, found by its SONAME; never a second one. The reference it
  // adds is kept for the life of the process, as the dependency is anyway.
  void* runtime = dlopen(TICKLET_RUNTIME_SONAME, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (!runtime) return std::nullopt;
  RuntimeCalls calls;
  // A lookup in a handle searches that library first, then its dependencies.
  if (!LookUp(runtime, "TickletSetTimer", calls.setTimer) || !LookUp(runtime, "TickletKillTimer", calls.killTimer) ||
      !LookUp(runtime, "TickletRegisterServer", calls.registerServer) ||
      !LookUp(runtime, "TickletUnregisterServer", calls.unregisterServer)) {
    return std::nullopt;
  }
  return calls;
}

}  // namespace

const RuntimeCalls* Runtime() noexcept {
  static const std::optional<RuntimeCalls> calls = [] {
    try {
      return Bind();
    } catch (...) {
      return std::optional<RuntimeCalls>();
    }
  }();
  return calls ? &*calls : nullptr;
}

}  // namespace ticklet
