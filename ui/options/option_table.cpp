#include "ui/options/option_table.h"

#include <string>

#include "core/settings/settings.h"
#include "core/version_check/version_check_default.h"

namespace vantreo {
namespace {

// More cores than this, and files side by side pay for a new account.
constexpr unsigned kCoresForSeveralAtOnce = 2;

}  // namespace

bool OptionByDefault(WindowOption option, unsigned usableCores) {
  switch (option) {
    case WindowOption::Overwrite:
    case WindowOption::ShowHowTo:
      return true;
    case WindowOption::Parallel:
      return usableCores > kCoresForSeveralAtOnce;
    case WindowOption::CheckVersion:
      return kVersionCheckAtStartByDefault;
  }
  return false;
}

void ReadOptions(SettingsStore& store, OptionsLooks& options, unsigned usableCores) {
  for (const OptionRow& row : kOptionRows) {
    const int byDefault = OptionByDefault(row.option, usableCores) ? 1 : 0;
    options.checked[OptionIndex(row.option)] = OptionValue(ReadSetting(store, row.settingsKey), byDefault) == 1;
  }
}

void SaveOptions(SettingsStore& store, const OptionsLooks& options) {
  for (const OptionRow& row : kOptionRows)
    WriteSetting(store, row.settingsKey, Checked(options, row.option) ? "1" : "0");
}

std::string TooltipKey(const OptionRow& row) { return std::string(row.captionKey) + "_tip"; }

}  // namespace vantreo
