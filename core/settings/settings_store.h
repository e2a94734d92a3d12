#pragma once
// The per-user settings store as the program sees it: text values under
// names, one section. The platform provides it.

#include <string>
#include <vector>

namespace vantreo {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The names of the stored values, exactly as stored.
  virtual std::vector<std::string> Keys() = 0;
  virtual std::string Value(const std::string& key) = 0;
  virtual void SetValue(const std::string& key, const std::string& value) = 0;
  virtual void Remove(const std::string& key) = 0;
};

}  // namespace vantreo
