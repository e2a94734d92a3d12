#pragma once
// The operating system as the logic sees it: the program folder, the session's
// language and number format, the machine's cores and memory, the program's
// log, and calling into a shared library.

#include "ui/ports.h"

namespace vantreo {

class QtSystem : public System {
 public:
  std::string ProgramFolder() override;
  std::string SystemLanguageDisplayName() override;
  std::string LocaleDecimalPoint() override;
  std::optional<Registration> CallRegisterServer(const std::string& libraryPath) override;
  int ScreenWidthPixels() override;
  int ScreenHeightPixels() override;
  double FontDpi() override;
  unsigned UsableCores() override;
  std::uint64_t AvailableMemory() override;
  void Log(const std::string& line) override;
};

}  // namespace vantreo
