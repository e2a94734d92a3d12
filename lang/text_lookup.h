#pragma once
// The language file and the lookup of every text the program shows.

#include <string>
#include <vector>

#include "model/program.h"

namespace vantreo {

// The whole content of a file (UTF-8); empty when the file is empty or cannot be read.
std::string ReadFileText(const std::string& path);

// Reads the language file into shared.TextTable, replacing what it held. Returns
// false when the file cannot be read (the table is then empty).
bool LoadLanguageFile(Shared& shared, const std::string& path);

// Splits the text of a language file into its records and stores them in
// shared.TextTable, replacing what it held.
void LoadLanguageText(Shared& shared, const std::string& text);

// The text of a key in a language (empty: shared.CurrentLanguage), with the
// English fallback for texts shorter than 2 characters.
std::string GetText(const Shared& shared, const std::string& key, const std::string& language = {});

}  // namespace vantreo
