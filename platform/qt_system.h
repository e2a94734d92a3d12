#pragma once
// The operating system as the logic sees it: the program folder, the session's
// language and number format, and calling into a shared library.

#include "ui/ports.h"

namespace vantreo {

class QtSystem : public System {
 public:
  std::string ProgramFolder() override;
  std::string SystemLanguageDisplayName() override;
  std::string LocaleNumberText(double value) override;
  std::optional<Registration> CallRegisterServer(const std::string& libraryPath) override;
  int ScreenWidthPixels() override;
  int ScreenHeightPixels() override;
  double FontDpi() override;
};

}  // namespace vantreo
