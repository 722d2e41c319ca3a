// The file functions the program calls: existence, folders, deleting and moving,
// attributes, folder searches and file times, plus whole-file reading and atomic
// replacement for the program's own files (settings, profiles, registry, logs).
//
// Paths are Windows-style or native and are resolved as Path.h describes, so the
// program's "<app>\Temp\Skin.ini" finds "<app>/Temp/skin.ini". Symbolic links are never
// followed when something is deleted or searched: a search reports a link as a
// reparse point without the folder attribute, so a folder walk treats it as a file and
// DeleteFile removes the link itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/WinTypes.h"

namespace win {

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x04;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr HANDLE INVALID_HANDLE_VALUE = 0xFFFFFFFF;
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

// 100-nanosecond intervals since 1 January 1601 (UTC).
struct FILETIME {
  DWORD dwLowDateTime = 0;
  DWORD dwHighDateTime = 0;
  friend bool operator==(const FILETIME&, const FILETIME&) = default;
};

struct WIN32_FIND_DATA {
  DWORD dwFileAttributes = 0;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh = 0;
  DWORD nFileSizeLow = 0;
  std::string cFileName;  // UTF-8, the name alone
};

BOOL PathFileExists(std::string_view path);
BOOL CreateDirectory(std::string_view path);
// Removes an empty folder (never a link to one).
BOOL RemoveDirectory(std::string_view path);
// Removes a file, or a symbolic link itself; never a folder.
BOOL DeleteFile(std::string_view path);
// Renames; fails when the new name exists unless MOVEFILE_REPLACE_EXISTING is given
// (and the new name is not a folder). With MOVEFILE_WRITE_THROUGH it returns only once
// the rename is on the disk (the folders of both names are flushed); FALSE when the
// flush fails, though the file has its new name then.
BOOL MoveFile(std::string_view from, std::string_view to);
BOOL MoveFileEx(std::string_view from, std::string_view to, DWORD flags);

// FILE_ATTRIBUTE_DIRECTORY for folders, REPARSE_POINT for links, READONLY when the
// owner may not write, HIDDEN and SYSTEM as set by SetFileAttributes (they hide
// nothing here; they are remembered for this run of the program), NORMAL when no other
// bit applies. INVALID_FILE_ATTRIBUTES when the path does not exist.
DWORD GetFileAttributes(std::string_view path);
// Accepts READONLY (clears or restores the write permission bits), HIDDEN, SYSTEM,
// ARCHIVE and NORMAL.
BOOL SetFileAttributes(std::string_view path, DWORD attributes);

// A search of one folder: the path's last component is a pattern of '*' (any run of
// characters) and '?' (one character) matched without regard to ASCII case; "*.*"
// matches every name, as it does in the program's searches. Entries come in name
// order, "." and ".." included when they match. INVALID_HANDLE_VALUE when nothing
// matches or the folder cannot be read.
HANDLE FindFirstFile(std::string_view pattern, WIN32_FIND_DATA* data);
BOOL FindNextFile(HANDLE search, WIN32_FIND_DATA* data);
BOOL FindClose(HANDLE search);

// Times of a file or folder (of a link itself, not its target). A null pointer skips
// that time. Creation time is the status-change time here.
BOOL GetFileTimes(std::string_view path, FILETIME* creation, FILETIME* lastAccess,
                  FILETIME* lastWrite);
// Sets the last-access and last-write times (null leaves one as it is); the creation
// time cannot be set and is ignored.
BOOL SetFileTimes(std::string_view path, const FILETIME* creation, const FILETIME* lastAccess,
                  const FILETIME* lastWrite);

// Size in bytes of a regular file, -1 when it is missing or not a file.
int64_t GetFileSizeOf(std::string_view path);

// Deletes every file and symbolic link in a folder and, with subFolders, every real
// subfolder with its contents. Links are deleted as links: nothing outside the folder
// is ever touched. Failures are skipped; returns whether everything went.
bool ClearFolder(std::string_view folder, bool subFolders);

// The file a write to a native path replaces: the path itself, or the end of the chain of
// symbolic links it starts, in its real folder. False for a loop of links, a link that
// cannot be read, or a link whose file would lie in a folder that does not exist (no
// write could make it).
bool ResolveWriteTarget(const std::string& nativePath, std::string& target);

// ClearFolder for a folder open as `folderFd` (which stays the caller's): every entry is
// reached relative to the open folder, so no path another user can change between a look
// and the removal leads it elsewhere.
bool ClearOpenFolder(int folderFd, bool subFolders);

// Reads the whole regular file at a native path into out. Fails (false, with errno
// left in *error when given) for a missing or unreadable file, a folder, or a file
// larger than maxBytes (EFBIG).
bool ReadWholeFile(const std::string& nativePath, std::string& out, size_t maxBytes,
                   int* error = nullptr);

// Saves made together, as at the end of the program's run: while a SaveGroup is open on a
// thread, WriteFileAtomically (and StageNewFile, StageFlushAndRenames) on that thread keeps
// each file's whole new contents in memory and leaves the making of its new file, its
// writing, its flush and its renames for the end of the outermost group (or its Commit).
// There a child process makes every step of every file, in the order they were saved (new
// file, contents, flush, renames), and flushes their folders last, while the program waits
// for it. So no open, mkdir, write, flush or rename that a disk holds up is made by the
// program itself (it only looks at what is there: stat, lstat): a process one of whose threads
// is blocked in the kernel cannot end before the call returns, and the program can end
// while its save waits (the watchdog, SessionEnd.h); the child then finishes what it began
// when the disk answers, and tells of a failure itself. Each file takes its name only once
// its contents are written whole and flushed (a crash never leaves a name with contents not
// yet on the disk), so every file is either the old one or the whole new one. Groups are for
// the program's user-interface thread.
// The flushing processes of runs that share a save-order lock (UseSaveOrderLock) make their
// steps one process after the other, in the order the runs committed: a later run's waits
// until an earlier one's has finished or ended, and makes nothing before.
class SaveGroup {
 public:
  // Told, at the commit, of a save of the group that failed there: the errno and how many
  // of its renames were made. The old file is then where it was.
  using LateFailure = std::function<void(int error, size_t renamed)>;

  SaveGroup();
  ~SaveGroup();  // the outermost group's end commits
  SaveGroup(const SaveGroup&) = delete;
  SaveGroup& operator=(const SaveGroup&) = delete;

  // Flushes and renames every file written so far (also inside an inner group).
  static void Commit();
  // Whether a group is open on this thread.
  static bool Open();
};

// Replaces the file at a native path with the bytes: they go to a new file in the same
// folder, are flushed to the disk, and that file is then renamed over the old one. A
// failure at any step leaves the old file whole and removes the new one. The new file
// keeps the old one's permission bits (0644 when it is new).
// A path that is a symbolic link stays one: the file it leads to (through any further
// links) is replaced, the new file being made in that file's folder. A link to a file
// that does not exist creates that file when its folder exists and fails otherwise.
// Inside a SaveGroup it returns once the new file is made (false when that fails); its
// contents, flush and rename come at the group's commit, where a failure goes to `late`
// (the new file removed, the old one kept). An earlier write of the same file in
// the group that has not been committed yet is dropped for this one.
bool WriteFileAtomically(const std::string& nativePath, std::string_view bytes,
                         SaveGroup::LateFailure late = {});
// WriteFileAtomically into a folder that is made first when it is not there (the last
// folder alone; inside a SaveGroup by whoever commits it).
bool WriteFileAtomicallyMakingFolder(const std::string& nativePath, std::string_view bytes);

// A file written whole, open as `fd` (taken over and closed): it is flushed, then renamed
// as `renames` say, one after the other (each from its first name to its second), and the
// folder of the last name is flushed. Outside a SaveGroup this is done now: true when all
// of it went, else false with errno (`late` is not called). Inside one it is done at the
// group's commit, where a failure goes to `late`; the renames stop at the first that fails.
bool StageFlushAndRenames(int fd, std::vector<std::pair<std::string, std::string>> renames,
                          SaveGroup::LateFailure late = {});

// A save of a group whose commit has not finished, as TellUnfinishedSaves sees it.
struct UnfinishedSave {
  const char* target;    // the last name the file is to take
  const char* current;   // where its new contents are now, or are to be written
  bool made;             // whether the new file is made yet
  bool named;            // whether `current` is its name (false: a temporary name not drawn yet)
  bool waitsForEarlier;  // the process waits for an earlier run's flushing process first
  bool written;          // whether they are written whole there
  int error;             // the errno of a step that failed, 0 while none did
  int process;           // the child process that goes on with it, 0 when none does
  bool keptWhenFailed;   // whether its new file stays when the save fails
};

// Tells, for each save of the group being committed that is not finished, what it is and
// where its new contents stand. For the last moment of a program that is ended because its
// save made no progress: called from another thread while the one saving is blocked (only
// reads; no file is touched). Returns how many; after it the saves are no longer freed (the
// process is ending).
int TellUnfinishedSaves(void (*told)(const UnfinishedSave& save));

// The file whose lock orders the flushing processes of every run of the program that names
// it (the program folder's): opened now (made when missing), at the start, so that the end
// opens nothing. A flushing process holds it from its first step to its last. False when it
// cannot be opened (the saves are then not ordered).
bool UseSaveOrderLock(const std::string& nativePath);
// The flushing process of an earlier run that still works (it holds the save-order lock):
// its process id, -1 when one works whose id is not known, 0 when none does. For the start,
// before it touches the files such a process may still make or put in place.
long EarlierSaveProcess();

// For tests: called by whoever makes a save's steps (the flushing process, mostly) before
// each of them: `save` its place in the commit, `stage` -2 (save 0) before the flushing
// process waits for an earlier run's, -1 before its new file is made (when the committer
// makes it), 0 before its contents are written, 1
// before its flush, 2 + n before its rename n, `name` where its new contents stand. Null:
// none. Only system calls may run in it.
using SaveStepHook = void (*)(size_t save, int stage, const char* name);
void SetSaveStepHookForTests(SaveStepHook hook);

// Flushes a folder's entries (a rename or a new file in it) to the disk.
bool SyncFolder(const std::string& nativeFolder);
// Folders flushed by SyncFolder in this process: what the durable saves cost, for tests.
uint64_t FolderSyncCount();

// Files WriteFileAtomically has replaced in this process, each one a whole file written
// and flushed to the disk: what saving costs, for tests to count.
uint64_t AtomicFileWriteCount();

// Whether `name` is the name WriteFileAtomically gives the new file while it replaces a
// file named `target` (the target's name in any case, between "." and "." plus six
// letters or digits). Such a file outlives a write only when the program was ended in
// the middle of one.
bool IsAtomicWriteTempName(std::string_view target, std::string_view name);

// Removes the new files that writes of the file at a native path through
// WriteFileAtomically left beside it when the program ended during them. Only regular
// files go; links and folders of such a name stay, and no link is followed. Returns how
// many were removed.
int RemoveAtomicWriteLeftovers(const std::string& nativePath);

// Creates a file that does not exist yet at a native path (an existing file or link of
// that name makes it fail, *error EEXIST); its contents (checked to be there whole), its
// flush and the renames come at once outside a SaveGroup, at the commit inside one, as for
// StageFlushAndRenames. A failure leaves the new file where it came to (it may hold what
// nothing else holds); false with its errno in *error.
bool StageNewFile(const std::string& nativePath, std::string_view bytes,
                  std::vector<std::pair<std::string, std::string>> renames,
                  SaveGroup::LateFailure late, int* error = nullptr);

// StageNewFile whose new file holds, before the bytes, the contents of the regular file at
// `before` as they are when it is written (at the commit inside a SaveGroup: after the
// saves of earlier runs have landed), and `joiner` between the two when both are not
// empty. No file at `before` adds nothing. The new file is made when it is written, inside
// a group and outside.
bool StageNewFileAfter(const std::string& nativePath, const std::string& before,
                       std::string_view joiner, std::string_view bytes,
                       std::vector<std::pair<std::string, std::string>> renames,
                       SaveGroup::LateFailure late, int* error = nullptr);

// Creates a file that does not exist yet at a native path (an existing file or link of
// that name makes it fail), writes the bytes and flushes them to the disk. When any
// step fails the new file is removed again, so a file left by a call is always whole.
// errno of the failure goes to *error when given (EEXIST for a name that is taken).
bool WriteNewFile(const std::string& nativePath, std::string_view bytes, int* error = nullptr);

}  // namespace win
