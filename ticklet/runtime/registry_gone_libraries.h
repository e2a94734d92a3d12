#pragma once
// Entries whose library file is gone: a component library that was removed
// (a package uninstalled, a build folder deleted) leaves its registration in
// every user's registry. Registration takes such entries out, so that the
// registry names only libraries that can still be loaded.

#include "registry_text.h"

namespace ticklet {

// Removes every [Class ...] and [TypeLib ...] section whose Library is an
// absolute path that no longer exists, with the [ProgID ...] sections that
// name such a class and the [Interface ...] sections of such a type library.
// A path that cannot be looked at for another reason (no permission, a
// read error) counts as present; every other section stays as it is.
void RemoveEntriesOfGoneLibraries(Registry& registry);

}  // namespace ticklet
