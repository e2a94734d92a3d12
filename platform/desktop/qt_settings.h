#pragma once
// The per-user settings store: an INI file of the application "Vantreo", group
// "Config".

#include <QSettings>

#include "core/settings/settings_store.h"

namespace vantreo {

class QtSettings : public SettingsStore {
 public:
  QtSettings();

  std::vector<std::string> Keys() override;
  std::string Value(const std::string& key) override;
  void SetValue(const std::string& key, const std::string& value) override;
  void Remove(const std::string& key) override;

 private:
  QSettings settings_;
};

}  // namespace vantreo
