/*
 * Looks names up in kLanguages; the pointer returned stays valid throughout.
 */
#include "core/i18n/languages.h"

namespace vantreo {

const Language* FindLanguage(std::string_view name) {
  for (const Language& language : kLanguages)
    if (language.name == name) return &language;
  return nullptr;
}

}  // namespace vantreo
