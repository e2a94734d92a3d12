#pragma once
// The check boxes of the Options page as one table: reading them from the
// settings, saving them, building their widgets and laying out the page all
// go over it. A new check box is a value here, a row in the table, and its
// default and effect where the switches below and its user ask for them.

#include <array>
#include <cstddef>
#include <string>

#include "core/settings/settings_store.h"
#include "ui/options/options_state.h"

namespace vantreo {

enum class WindowOption {
  Overwrite,     // ask before an output that exists is replaced
  ShowHowTo,     // open the how-to page after a batch that converted a file
  Parallel,      // several files at once
  CheckVersion,  // look for a newer version at start
};

struct OptionRow {
  WindowOption option;
  // The key it is stored under, as "1" or "0".
  const char* settingsKey;
  // Its caption's key of the language file, and its widget's object name.
  const char* captionKey;
};

inline constexpr std::array<OptionRow, kOptionCount> kOptionRows = {{
    {WindowOption::Overwrite, "optOverwrite", "chkOverwrite"},
    {WindowOption::ShowHowTo, "optShowVuzuDevod", "chkShowVuzuDevod"},
    {WindowOption::Parallel, "optParallel", "chkParallel"},
    {WindowOption::CheckVersion, "optCheckVersion", "chkCheckVersion"},
}};

constexpr std::size_t OptionIndex(WindowOption option) { return static_cast<std::size_t>(option); }

inline bool Checked(const OptionsLooks& options, WindowOption option) { return options.checked[OptionIndex(option)]; }

// What an option is on a new account: usableCores, the cores the program may
// run on, decide whether several files at once pay.
bool OptionByDefault(WindowOption option, unsigned usableCores);

// Each option as stored, or its default where nothing usable is stored.
void ReadOptions(SettingsStore& store, OptionsLooks& options, unsigned usableCores);

// Each option, as "1" or "0".
void SaveOptions(SettingsStore& store, const OptionsLooks& options);

// The key of an option's tooltip: its caption's key with "_tip".
std::string TooltipKey(const OptionRow& row);

}  // namespace vantreo
