#include "platform/processes/library_call.h"

#include <dlfcn.h>

#include <cstddef>
#include <vector>

namespace vantreo {
namespace {

// The registry file's path as the library's runtime names it; empty when the
// library (or a library it needs) does not say.
std::string RegistryPath(void* library) {
  using PathFunction = std::size_t (*)(char*, std::size_t);
  auto path = reinterpret_cast<PathFunction>(dlsym(library, "TickletRegistryPath"));
  if (!path) return {};
  std::vector<char> buffer(path(nullptr, 0) + 1);
  path(buffer.data(), buffer.size());
  return std::string(buffer.data());
}

}  // namespace

std::optional<Registration> CallRegisterServer(const std::string& libraryPath) {
  void* library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return std::nullopt;
  using EntryPoint = int32_t (*)();
  auto entry = reinterpret_cast<EntryPoint>(dlsym(library, "DllRegisterServer"));
  if (!entry) {
    dlclose(library);
    return std::nullopt;
  }
  Registration registration{entry(), RegistryPath(library)};
  dlclose(library);
  return registration;
}

}  // namespace vantreo
