#pragma once
// The destination a batch is about to write into, checked before it starts:
// the default folder is created without a word; a typed folder that does not
// exist is created when the user agrees; anything else wrong is said in plain
// words.

#include <string>

#include "core/i18n/text_lookup.h"
#include "ui/ports.h"

namespace vantreo {

// True when the batch may start with that destination (it exists now, or the
// batch will find nothing wrong with it); otherwise the user has been told
// why not, or declined to create it.
bool ReadyDestination(Desktop& desktop, const TextLookup& texts, const std::string& destination);

}  // namespace vantreo
