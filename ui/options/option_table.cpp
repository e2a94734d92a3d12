/*
 * Moves the option check boxes between the settings store and OptionsLooks by walking kOptionRows,
 * so both directions use the same keys.
 */
#include "ui/options/option_table.h"

#include <string>

#include "core/settings/settings.h"
#include "ui/options/options_state.h"

namespace vantreo {

void ReadOptions(SettingsStore& store, OptionsLooks& options, unsigned usableCores) {
  for (const OptionRow& row : kOptionRows) {
    const int byDefault = row.byDefault(usableCores) ? 1 : 0;
    // The default takes the same 1 or 0 form as a stored value, and only 1 ticks the box.
    options.checked[OptionIndex(row.option)] = OptionValue(ReadSetting(store, row.settingsKey), byDefault) == 1;
  }
}

void SaveOptions(SettingsStore& store, const OptionsLooks& options) {
  for (const OptionRow& row : kOptionRows)
    WriteSetting(store, row.settingsKey, Checked(options, row.option) ? "1" : "0");
}

std::string TooltipKey(const OptionRow& row) { return std::string(row.captionKey) + "_tip"; }

}  // namespace vantreo
