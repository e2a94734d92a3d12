// The four entry points of libTicklet.so, the only symbols it exports.

#include <dlfcn.h>
#include <stdlib.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "class_factory.h"
#include "runtime_binding.h"
#include "runtime/guid_text.h"
#include "server_lock.h"
#include "ticklet/runtime.h"

#define TICKLET_EXPORT extern "C" __attribute__((visibility("default")))

namespace ticklet {
namespace {

constexpr const char* kClassName = "clsTicklet";
constexpr const char* kTypeLibName = "Ticklet";
constexpr uint16_t kTypeLibMajor = 2;
constexpr uint16_t kTypeLibMinor = 0;
constexpr uint32_t kTypeLibLocale = 0x409;

// The absolute path of this library, as loaded.
std::optional<std::string> OwnPath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&TimerClassFactory), &info) == 0 || !info.dli_fname) return std::nullopt;
  const std::unique_ptr<char, decltype(&free)> resolved(realpath(info.dli_fname, nullptr), &free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

// Hands this library's registration data to register (or unregister).
TickletResult WithServerInfo(TickletResult (*action)(const TickletServerInfo*)) {
  if (!action) return TICKLET_E_FAIL;
  const auto path = OwnPath();
  if (!path) return TICKLET_E_FAIL;
  const std::array<TickletInterfaceInfo, 2> interfaces = {{
      {IID_TickletTimer, "_clsTicklet"},
      {IID_TickletTimerEvents, "__clsTicklet"},
  }};
  TickletServerInfo info{};
  info.classId = CLSID_clsTicklet;
  info.className = kClassName;
  info.progId = TICKLET_PROGID;
  info.libraryPath = path->c_str();
  info.typeLibId = LIBID_Ticklet;
  info.typeLibName = kTypeLibName;
  info.typeLibMajor = kTypeLibMajor;
  info.typeLibMinor = kTypeLibMinor;
  info.typeLibLocale = kTypeLibLocale;
  info.interfaces = interfaces.data();
  info.interfaceCount = interfaces.size();
  return action(&info);
}

}  // namespace
}  // namespace ticklet

// Hands out the class factory of clsTicklet.
TICKLET_EXPORT TickletResult DllGetClassObject(const TickletGuid* clsid, const TickletGuid* iid, void** object) {
  try {
    if (!clsid || !iid || !object) return TICKLET_E_POINTER;
    *object = nullptr;
    if (!ticklet::SameGuid(*clsid, CLSID_clsTicklet)) return TICKLET_E_CLASSNOTAVAILABLE;
    TickletClassFactory* factory = ticklet::TimerClassFactory();
    return factory->vtbl->QueryInterface(factory, iid, object);
  } catch (...) {
    return TICKLET_E_FAIL;
  }
}

// 0 when nothing of the library is in use, 1 otherwise.
TICKLET_EXPORT TickletResult DllCanUnloadNow(void) {
  return ticklet::ServerLocked() ? TICKLET_S_FALSE : TICKLET_S_OK;
}

// Records the class in the per-user component registry.
TICKLET_EXPORT TickletResult DllRegisterServer(void) {
  try {
    const ticklet::RuntimeCalls* runtime = ticklet::Runtime();
    return ticklet::WithServerInfo(runtime ? runtime->registerServer : nullptr);
  } catch (...) {
    return TICKLET_E_FAIL;
  }
}

// Removes the class's entries from the per-user component registry.
TICKLET_EXPORT TickletResult DllUnregisterServer(void) {
  try {
    const ticklet::RuntimeCalls* runtime = ticklet::Runtime();
    return ticklet::WithServerInfo(runtime ? runtime->unregisterServer : nullptr);
  } catch (...) {
    return TICKLET_E_FAIL;
  }
}
