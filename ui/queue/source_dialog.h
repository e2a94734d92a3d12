#pragma once
// The open dialog of the Add button: it opens in the folder files were last
// added from (kept for the session and in the settings), else in the user's
// videos folder, showing video files first and all files on request.

#include <string>
#include <vector>

#include "core/i18n/text_lookup.h"
#include "core/settings/settings_store.h"
#include "ui/ports.h"

namespace vantreo {

// Settings key of the folder files were last added from.
inline constexpr const char* kKeySourceFolder = "SourceFolder";

// The dialog's filters: the video files the desktop entry names, then every file.
std::vector<FileFilter> SourceFileFilters(const TextLookup& texts);

class SourceDialog {
 public:
  SourceDialog(Desktop& desktop, SettingsStore& settings) : desktop_(desktop), settings_(settings) {}

  // The files the user picked; none when the dialog was cancelled. The folder
  // of the first one is where the dialog opens next time.
  std::vector<std::string> Ask(const TextLookup& texts);
  // The folder the user picked in the folder chooser, opening where Ask
  // does; none when it was cancelled. The folder it lies in is where both
  // open next time.
  std::vector<std::string> AskFolder();

 private:
  // The last folder when it still is one, else the videos folder.
  std::string InitialFolder();
  // Where the dialogs open next time.
  void Remember(const std::string& folder);

  Desktop& desktop_;
  SettingsStore& settings_;
  std::string lastFolder_;  // read from the settings at the first use
};

}  // namespace vantreo
