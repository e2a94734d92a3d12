#pragma once
// A Program on fake ports with the delivered language file loaded.

#include <string>

#include "lang/text_lookup.h"
#include "model/program.h"
#include "tests/support/fake_ports.h"

namespace vantreo::testing {

struct LooksProgram {
  Program p;
  FakePorts ports;

  explicit LooksProgram(const std::string& language = "English") {
    ports.Attach(p);
    LoadLanguageFile(p.shared, VANTREO_SOURCE_DIR "/lang/Languages");
    p.shared.CurrentLanguage = language;
  }
  std::string Text(const std::string& key) const { return GetText(p.shared, key); }
};

}  // namespace vantreo::testing
