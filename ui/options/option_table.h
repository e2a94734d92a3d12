#pragma once
// The check boxes of the Options page as one table: reading them from the
// settings, saving them, building their widgets and laying out the page all
// go over it. A new check box is a value here and a row in the table (its
// key, caption and default), its caption and tooltip in the language file,
// and its effect where its user asks for it.

#include <array>
#include <cstddef>
#include <string>

#include "core/settings/settings_store.h"
#include "core/version_check/version_check_default.h"

namespace vantreo {

struct OptionsLooks;

enum class WindowOption {
  Overwrite,     // ask before an output that exists is replaced
  ShowHowTo,     // open the how-to page after a batch that converted a file
  Parallel,      // several files at once
  CheckVersion,  // look for a newer version at start
};

// More cores than this, and files side by side pay for a new account.
inline constexpr unsigned kCoresForSeveralAtOnce = 2;

struct OptionRow {
  WindowOption option;
  // The key it is stored under, as "1" or "0".
  const char* settingsKey;
  // Its caption's key of the language file, and its widget's object name.
  const char* captionKey;
  // What it is on a new account, from the cores the program may run on.
  bool (*byDefault)(unsigned usableCores);
};

inline constexpr std::array kOptionRows = {
    OptionRow{WindowOption::Overwrite, "optOverwrite", "chkOverwrite", [](unsigned) { return true; }},
    OptionRow{WindowOption::ShowHowTo, "optShowVuzuDevod", "chkShowVuzuDevod", [](unsigned) { return true; }},
    OptionRow{WindowOption::Parallel, "optParallel", "chkParallel",
              [](unsigned usableCores) { return usableCores > kCoresForSeveralAtOnce; }},
    // Off in a distribution's build (VANTREO_VERSION_CHECK_DEFAULT).
    OptionRow{WindowOption::CheckVersion, "optCheckVersion", "chkCheckVersion",
              [](unsigned) { return kVersionCheckAtStartByDefault; }},
};

inline constexpr std::size_t kOptionCount = kOptionRows.size();

// Each row in the place of its option.
constexpr bool RowsInOptionOrder() {
  for (std::size_t i = 0; i < kOptionRows.size(); ++i)
    if (static_cast<std::size_t>(kOptionRows[i].option) != i) return false;
  return true;
}
static_assert(RowsInOptionOrder(), "kOptionRows lists the options in the order of WindowOption");

constexpr std::size_t OptionIndex(WindowOption option) { return static_cast<std::size_t>(option); }

// Each option as stored, or its default where nothing usable is stored.
void ReadOptions(SettingsStore& store, OptionsLooks& options, unsigned usableCores);

// Each option, as "1" or "0".
void SaveOptions(SettingsStore& store, const OptionsLooks& options);

// The key of an option's tooltip: its caption's key with "_tip".
std::string TooltipKey(const OptionRow& row);

}  // namespace vantreo
