// Folders that only this user can reach, for what other local users must neither see nor
// take: the one-copy socket and, when the program folder cannot hold it, the lock file.
//
// Such a folder lives in a place every user can write to (the system's temporary folder)
// or in the user's runtime folder. In a shared place another user may have made a folder
// of the same name first, or put a link there: a folder is taken only when it is a real
// folder (not a link), owned by this user and reachable by nobody else (mode 0700);
// otherwise the next name is tried.
#pragma once

#include <string>

namespace win {

// Whether the folder at `path` is this user's private folder: a folder, not a link,
// owned by this user, with no permission for group or others. When it is not, `why` (when
// given) says what is wrong with it.
bool IsPrivateFolder(const std::string& path, std::string* why = nullptr);

// Makes (or takes, when it is already this user's private folder) `base` + "/" + `name`,
// else the first of `name`-1, `name`-2, ... that can be made or taken, and returns its
// path; empty when none can be. A folder of that name that is not private to this user is
// passed over and said on standard error once, with what is wrong with it.
std::string MakePrivateFolder(const std::string& base, const std::string& name);
// The folder MakePrivateFolder made or would take, when it is there; empty when not, or
// when it would have to make one. Makes nothing.
std::string FindPrivateFolder(const std::string& base, const std::string& name);

// The user's runtime folder ($XDG_RUNTIME_DIR) when it is set to a private folder of this
// user, else empty.
std::string PrivateRuntimeFolder();

// This user's private folder for the program's sockets: "orvelcalc-<uid>" in the runtime
// folder, or in the system's temporary folder ($TMPDIR, else /tmp) when there is none (or
// it cannot be made there); empty when neither can be made. Every call finds the same
// folder, so the copy that listens and the copy that asks meet there. With make false
// nothing is made: empty when the folder is not there.
std::string ProgramRuntimeFolder(bool make = true);

}  // namespace win
