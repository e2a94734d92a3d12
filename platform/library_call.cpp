#include "platform/library_call.h"

#include <dlfcn.h>

namespace vantreo {

std::optional<int32_t> CallRegisterServer(const std::string& libraryPath) {
  void* library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return std::nullopt;
  using EntryPoint = int32_t (*)();
  auto entry = reinterpret_cast<EntryPoint>(dlsym(library, "DllRegisterServer"));
  if (!entry) {
    dlclose(library);
    return std::nullopt;
  }
  const int32_t status = entry();
  dlclose(library);
  return status;
}

}  // namespace vantreo
