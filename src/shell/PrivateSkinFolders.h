// The folders a run unpacks its skin into when the program folder cannot take it
// ("orvelcalc-skin-XXXXXX" in the user's runtime folder or the system's temporary folder).
// A run removes its own at exit; one that was killed leaves it behind. Each folder holds a
// lock its run keeps for as long as it lives, so that a later start can tell a folder whose
// run is gone from one still in use, and remove only the former.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Product.h"

namespace PrivateSkinFolders {

// The start of every such folder's name.
inline constexpr std::string_view kNamePrefix = ORVEL_PROGRAM_NAME "-skin-";

// Takes the lock of the folder (made by this run) until the process ends: the folder
// itself is locked at once, then its lock file is made. False when it could not be taken.
bool HoldWhileRunning(const std::string& folder);

// Removes the folders in `base` whose names start with kNamePrefix, that belong to this
// user and are reachable by nobody else, and whose lock no running process holds. A folder
// without its lock file (a run killed between making and locking it) goes once it is a
// minute old and nobody holds the folder itself; a younger one (a run that is taking its
// lock now) and everything else stay; nothing is followed through a link. Returns how
// many were removed.
int RemoveAbandoned(const std::string& base);

// A start looks for such folders in the places its own environment names; one started
// from another environment (no runtime folder, another TMPDIR) would miss those of a killed
// run. So a run that makes its folder in `base` notes that place where every start of this
// user looks, whatever its environment: in this user's private folder in the shared place
// (win::SharedTempFolder). False when it cannot be noted.
bool NoteBase(const std::string& base);
// Forgets `base` when no folder of this user's with such a name is left in it.
void ForgetBaseWhenEmpty(const std::string& base);
// RemoveAbandoned in each of `bases` and in every place noted, each place once; a noted
// place is forgotten when none of this user's folders is left in it (or it is gone).
// Returns how many folders were removed.
int RemoveAbandonedEverywhere(const std::vector<std::string>& bases);

}  // namespace PrivateSkinFolders
