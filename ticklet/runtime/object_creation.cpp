// Creates objects of registered classes: the registry names the library, the
// library's DllGetClassObject hands out the factory, the factory makes the object.

#include <dlfcn.h>

#include <optional>
#include <string>

#include "registry_file.h"
#include "registry_layout.h"
#include "ticklet/runtime.h"

namespace ticklet {
namespace {

constexpr const char* kGetClassObjectName = "DllGetClassObject";

// The registry value, or the error that stops the lookup.
struct Lookup {
  // Empty exactly when error is negative, so callers test value and then return error.
  std::optional<std::string> value;
  TickletResult error = TICKLET_S_OK;
};

// Reads the registry file anew on each call, so a registration made since the last lookup is seen.
// With no known registry path, nothing can be registered, hence the same error as for a missing
// key.
Lookup LookUp(const std::string& section, std::string_view key) {
  const auto path = RegistryFilePath();
  if (!path) return {std::nullopt, TICKLET_E_CLASSNOTREG};
  const auto registry = ReadRegistryFile(*path);
  if (!registry) return {std::nullopt, TICKLET_E_REGISTRY_READ};
  auto value = FindValue(*registry, section, key);
  if (!value) return {std::nullopt, TICKLET_E_CLASSNOTREG};
  return {std::move(value), TICKLET_S_OK};
}

TickletResult CreateFromLibrary(const std::string& libraryPath, const TickletGuid& classId, const TickletGuid& iid,
                                void** object) {
  // RTLD_NOW makes a library with unresolved functions fail here instead of at a later call;
  // RTLD_LOCAL keeps its symbols from resolving those of libraries loaded afterwards.
  void* library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return TICKLET_E_DLLNOTFOUND;
  auto getClassObject = reinterpret_cast<TickletDllGetClassObject>(dlsym(library, kGetClassObjectName));
  TickletClassFactory* factory = nullptr;
  const TickletResult got = getClassObject
                                ? getClassObject(&classId, &IID_TickletClassFactory, reinterpret_cast<void**>(&factory))
                                : TICKLET_E_DLLNOTFOUND;
  // Nothing from the library is in use yet, so this path can unload it. A success code with a null
  // factory becomes TICKLET_E_FAIL, so the caller never takes it for a created object.
  if (got < 0 || !factory) {
    dlclose(library);
    return got < 0 ? got : TICKLET_E_FAIL;
  }
  // The library stays loaded: its objects may outlive this call.
  const TickletResult created = factory->vtbl->CreateInstance(factory, nullptr, &iid, object);
  // Drops the reference from DllGetClassObject, whether or not CreateInstance succeeded.
  factory->vtbl->Release(factory);
  return created;
}

}  // namespace
}  // namespace ticklet

extern "C" {

// Writes *classId only on success; a registered value that is not a braced identifier counts as an
// unreadable registry.
TickletResult TickletClassIdFromProgId(const char* progId, TickletGuid* classId) {
  try {
    if (!progId || !classId) return TICKLET_E_POINTER;
    const auto found = ticklet::LookUp(ticklet::ProgIdSection(progId), ticklet::kKeyClass);
    if (!found.value) return found.error;
    const auto parsed = ticklet::ParseGuid(*found.value);
    if (!parsed) return TICKLET_E_REGISTRY_READ;
    *classId = *parsed;
    return TICKLET_S_OK;
  } catch (...) {
    return TICKLET_E_FAIL;
  }
}

TickletResult TickletCreateInstance(const TickletGuid* classId, const TickletGuid* iid, void** object) {
  try {
    if (!classId || !iid || !object) return TICKLET_E_POINTER;
    *object = nullptr;
    // *object is already null here, so a failed lookup or load leaves no stale pointer behind.
    const auto found = ticklet::LookUp(ticklet::ClassSection(*classId), ticklet::kKeyLibrary);
    if (!found.value) return found.error;
    return ticklet::CreateFromLibrary(*found.value, *classId, *iid, object);
  } catch (...) {
    // Exceptions, such as a failed allocation, must not cross the C interface, so they become an
    // error code.
    return TICKLET_E_FAIL;
  }
}

}  // extern "C"
