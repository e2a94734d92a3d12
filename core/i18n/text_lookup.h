#pragma once
// The lookup of every text the program shows: a key's text in the current
// user-interface language, with English for texts too short to be one.

#include <string>
#include <string_view>
#include <vector>

#include "core/i18n/language_file.h"

namespace vantreo {

// The text with its marks "%1", "%2", ... replaced by the values, in order; a
// value is never searched for marks itself.
std::string FillMarks(std::string_view text, const std::vector<std::string>& values);

class TextLookup {
 public:
  // Replaces the records (the language file is read once per run).
  void SetTable(TextTable table) { table_ = std::move(table); }
  // Without a language file: every text is its own key, so that a window
  // still names each control.
  void ShowKeys() { showKeys_ = true; }
  const TextTable& Table() const { return table_; }

  // The current user-interface language: one of the nine names normally;
  // any other name selects the key column.
  void SetLanguage(std::string language) { language_ = std::move(language); }
  const std::string& Language() const { return language_; }

  // The text of key in language (empty: the current language). A text of
  // fewer than 2 characters gives the English text of its record instead; a
  // key that no record holds gives the empty text; when several records hold
  // the key, the last one wins.
  std::string GetText(std::string_view key, std::string_view language = {}) const;

 private:
  TextTable table_;
  std::string language_;
  bool showKeys_ = false;
};

}  // namespace vantreo
