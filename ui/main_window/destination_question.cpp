/*
 * Decides from one check result whether a batch may start; creating the folder replaces that
 * result, and whatever is not Usable by the end is reported and gives false.
 */
#include "ui/main_window/destination_question.h"

#include "core/batch/batch_messages.h"
#include "core/files/default_destination.h"
#include "core/files/destination_check.h"
#include "ui/window/file_list_message.h"

namespace vantreo {

bool ReadyDestination(Desktop& desktop, const TextLookup& texts, const std::string& destination) {
  // An empty box names no folder at all: the batch says so itself.
  if (destination.empty()) return true;
  DestinationCheck check =
      destination == DefaultDestination() ? PrepareDestination(destination) : CheckDestination(destination);
  if (check == DestinationCheck::Missing) {
    const std::string question = WithLineFeeds(FilledText(texts, kKeyCreateDestinationQuestion, {destination}));
    // A No leaves check at Missing, so the message below still follows; after a Yes the new result
    // decides, and a failed creation is reported there.
    if (desktop.MessageBox(question, MessageButtons::YesNo) == MessageAnswer::Yes)
      check = PrepareDestination(destination);
  }
  if (check == DestinationCheck::Usable) return true;
  desktop.MessageBox(DestinationMessage(texts, destination, check), MessageButtons::Ok);
  return false;
}

}  // namespace vantreo
