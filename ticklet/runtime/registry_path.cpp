// Tells hosts where the registry file lies, so that their messages can name it.

#include <cstring>

#include "registry_file.h"
#include "ticklet/runtime.h"

extern "C" {

size_t TickletRegistryPath(char* buffer, size_t size) {
  try {
    const auto path = ticklet::RegistryFilePath();
    if (!path) {
      if (buffer && size > 0) buffer[0] = '\0';
      return 0;
    }
    if (buffer && size > 0) {
      const size_t copied = path->size() < size ? path->size() : size - 1;
      std::memcpy(buffer, path->data(), copied);
      buffer[copied] = '\0';
    }
    return path->size();
  } catch (...) {
    if (buffer && size > 0) buffer[0] = '\0';
    return 0;
  }
}

}  // extern "C"
