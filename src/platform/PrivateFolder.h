// Folders that only this user can reach, for what other local users must neither see nor
// take: the one-copy socket and, when the program folder cannot hold it, the lock file.
//
// Such a folder lives in a place every user can write to (/tmp) or in the user's runtime
// folder. In a shared place another user may have made a folder of the same name first,
// or put a link there: a folder is taken only when it is a real folder (not a link), owned
// by this user and reachable by nobody else (mode 0700); otherwise a folder of a new,
// unforeseeable name is made beside it (any fixed name another user could make first).
#pragma once

#include <string>
#include <vector>

namespace win {

// Opens the folder at an absolute path one component at a time from the root, each with
// O_NOFOLLOW, so that no link on the way is followed and no component another user swaps
// between a look and the use leads elsewhere: what is then read or removed through the
// returned folder is what was checked. Every folder on the way is checked as it is opened:
// one that belongs to another user (not root) refuses the rest of the path, since its owner
// may replace what it holds; one that others may write refuses it unless it is sticky and
// the next component is this user's. "." components are skipped, ".." refuses. Returns the
// open folder (read-only, close-on-exec, the caller's to close), or -1 with `why` (when
// given) naming the component and what is wrong with it.
int OpenFolderWithoutLinks(const std::string& path, std::string* why = nullptr);

// Whether others than this user and root can replace or remove what the open folder holds:
// it belongs to another user, or others may write it and it is not sticky.
bool OthersCanReplaceIn(int folderFd);

// Removes the entry `name` of the open folder `parentFd` as itself: a folder with all it
// holds, every entry reached relative to its own open folder (links go as links, nothing
// is followed), a file or a link alone. True when it is gone.
bool RemoveEntryAt(int parentFd, const std::string& name);

// RemoveEntryAt for the last component of an absolute path, its folder opened by
// OpenFolderWithoutLinks (a place reached through a link or one others may change is left
// alone). True when it is gone.
bool RemoveWithoutLinks(const std::string& path);

// Whether the folder at `path` is this user's private folder: a folder reached without
// any link (OpenFolderWithoutLinks), owned by this user, with no permission for group or
// others. When it is not, `why` (when given) says what is wrong with it.
bool IsPrivateFolder(const std::string& path, std::string* why = nullptr);

// Whether `path` is a folder in which a private folder of a random name (mkdtemp) stays
// this user's: a folder reached without any link (OpenFolderWithoutLinks) of this user or
// of root that others cannot write, or can write only with the sticky bit (as /tmp), so
// that none can remove or replace what this user makes in it.
bool IsSafeFolderForPrivateFolders(const std::string& path);

// Makes (or takes, when it is already this user's private folder) `base` + "/" + `name`
// and returns its path. When something else has that name (another user's folder, a
// link, a folder open to others), the first of this user's private folders `name`-...
// made so before serves, else a new one `name`-XXXXXX (six random characters) is made, and standard
// error says once which folder was passed over, why, and which one is used. Empty when no folder
// can be made there.
std::string MakePrivateFolder(const std::string& base, const std::string& name);
// `base` + "/" + `name` when it is this user's private folder; empty when not. Makes
// nothing.
std::string FindPrivateFolder(const std::string& base, const std::string& name);
// Every private folder of this user that MakePrivateFolder may have made for `name` in
// `base`: `name` itself first, then those named `name`-..., in the order of their names.
std::vector<std::string> OwnPrivateFolders(const std::string& base, const std::string& name);

// The shared place for this user's private folders when no runtime folder serves: /tmp,
// whatever the environment says ($TMPDIR differs between the ways a program is started,
// and every start of this user must find the same folders). Tests may set another.
std::string SharedTempFolder();
void SetSharedTempFolderForTests(const std::string& folder);

// The user's runtime folder ($XDG_RUNTIME_DIR) when it is set to a private folder of this
// user, else empty.
std::string PrivateRuntimeFolder();

// This user's private folder for the program's sockets: "orvelcalc-<uid>" in the runtime
// folder, or in the shared place (SharedTempFolder) when there is none or it cannot be
// made there; empty when neither can be made. With make false nothing is made: empty when
// the folder is not there.
std::string ProgramRuntimeFolder(bool make = true);
// The places ProgramRuntimeFolder makes its folder in, in its order (the runtime folder,
// then the shared place): a caller that cannot use the folder in the first (a runtime
// folder that cannot be written) makes one in the next.
std::vector<std::string> ProgramRuntimeBases();
// The name of the folder in them.
std::string ProgramRuntimeFolderName();

}  // namespace win
