#pragma once
// What a command of the command line (--convert, --watch) starts from: its
// texts in the interface language, the destination given with --to (or else
// the default one), created when missing, and the request the options make.

#include <string>

#include "core/batch/batch_request.h"
#include "core/files/destination_check.h"
#include "core/i18n/text_lookup.h"
#include "core/settings/settings_store.h"
#include "ui/command_line/arguments.h"
#include "ui/ports.h"

namespace vantreo {

// The texts in the language the settings name, else the system's, from the
// language file of the program folder.
TextLookup CommandTexts(System& system, SettingsStore& settings);

struct CommandDestination {
  std::string folder;  // ending with "/"
  DestinationCheck check = DestinationCheck::Usable;
};

// The folder of --to, or the default destination when given is empty;
// either is made, with any folders above it, when missing.
CommandDestination ChooseDestination(const std::string& given);

// The request of the options into the destination, without sources: files
// that cannot be converted fail alone, texts are in language, and as many
// encoders run at once as the machine's cores and memory allow unless the
// options say how many.
BatchRequest CommandRequest(const ConvertArguments& arguments, const CommandDestination& destination,
                            const std::string& language, System& system);

}  // namespace vantreo
