// The private-profile functions: reading and writing INI files.
//
// An INI file is lines of "[section]" headers, "key=value" entries and ';' comments.
// Reading: sections and keys match without regard to case; the first section of a name
// and the first key of a name in it win; blanks around names and values are removed,
// then one pair of matching surrounding quotes ('...' or "...") of a value; a value is
// cut to the caller's buffer less one character for the terminating NUL; a missing file,
// section or key gives the default (with its trailing blanks removed).
// Writing: the file, the section and the key are created as needed; every other line is
// kept with its bytes and order; lines end in CR LF; the file is replaced atomically, so
// a failed write leaves the old file whole (a symbolic link is kept and the file it
// leads to is replaced, File.h). A batch (below) makes several writes one replacement.
//
// Text is UTF-8. "ANSI" files are read as UTF-8 with Windows-1252 for invalid bytes and
// written as UTF-8; files that start with a UTF-16LE byte-order mark are read as UTF-16
// and written back in UTF-16. File names are Windows-style or native paths, resolved
// case-insensitively (Path.h). Parsed files are cached by path, identity, size and
// modification time, so reading hundreds of keys parses the file once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace win {

// The largest INI file read; a larger one reads as unreadable and is never rewritten
// (the program's files are a few kilobytes). A caller that must not lose its writes to
// such a file moves it aside first.
inline constexpr size_t kMaxProfileFileBytes = size_t{8} << 20;
// Room a program's settings file keeps below kMaxProfileFileBytes for what one run adds to
// it: far more than all of the program's own keys and values (a few kilobytes, the longest
// a text box's contents). A file read with less room left could grow past the limit at its
// next save and never be written again; it is moved aside at the start as a larger one is.
inline constexpr size_t kProfileGrowthRoomBytes = size_t{1} << 20;

class IniDocument;

// The call shape the program uses: a byte buffer of `size` bytes receives the value,
// cut so that it fits with its NUL without splitting a UTF-8 character; returns the
// bytes copied (without the NUL). A null key lists the keys of the section's "key=value"
// lines (a line without '=' is no key) and a null section lists the file's section names,
// each name NUL-terminated and the list ending in a second NUL; when the list does not
// fit it is cut and size - 2 is returned.
DWORD GetPrivateProfileString(const char* section, const char* key, const char* def, char* buffer,
                              DWORD size, const char* fileName);

// The value as a string, cut to bufferChars - 1 characters (code points): what the
// byte-per-character call with a buffer of bufferChars characters gives.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view def, DWORD bufferChars,
                                    std::string_view fileName);

// The Unicode reader: the same rules, with the buffer counted in UTF-16 code units (a
// character outside the basic plane takes two and is never split).
std::string GetPrivateProfileStringW(std::string_view section, std::string_view key,
                                     std::string_view def, DWORD bufferChars,
                                     std::string_view fileName);

// One file as it stands now, for many reads: each read gives what
// GetPrivateProfileString gives for that file name, but the file is looked up, checked
// and read once, when the snapshot is taken (a file of hundreds of keys reads without a
// look at the disk for each), and every read sees that same state of it.
class ProfileSnapshot {
 public:
  explicit ProfileSnapshot(std::string_view fileName);
  ~ProfileSnapshot();

  // GetPrivateProfileString(section, key, def, bufferChars, fileName) as of the snapshot.
  std::string GetString(std::string_view section, std::string_view key, std::string_view def,
                        DWORD bufferChars) const;

 private:
  std::shared_ptr<const IniDocument> doc_;
};

// The value read as a decimal whole number (an optional sign, then digits; reading stops
// at the first other character; no digits gives 0); def when the key is missing.
UINT GetPrivateProfileInt(const char* section, const char* key, int def, const char* fileName);

// The section's lines other than comments, each "key=value" (blanks around key and value
// removed, quotes kept) or the line as it stands when it has no '=', NUL-terminated, the
// list ending in a second NUL; cut as GetPrivateProfileString's lists are.
DWORD GetPrivateProfileSection(const char* section, char* buffer, DWORD size, const char* fileName);

// The section names, as GetPrivateProfileString with a null section gives them.
DWORD GetPrivateProfileSectionNames(char* buffer, DWORD size, const char* fileName);

// Sets section/key to value. A null value deletes the key; a null key deletes the
// section with all its lines. A null section or file name does nothing and returns
// FALSE. CR and LF in the section, key or value become blanks, so a value cannot add
// lines. Returns FALSE when the file cannot be read (other than not existing) or
// written, or would grow larger than the largest file read; the file is then unchanged
// and the change is kept (ProfileHasUnsavedChanges).
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName);

// Whether changes to the file could not be written (the last replacement of the file
// failed; its errno goes to *error when given). Until a write succeeds they are not
// lost: reads see them, and the next write to the file (or batch that touches it)
// writes them with its own.
bool ProfileHasUnsavedChanges(const char* fileName, int* error = nullptr);
// Writes the unsaved changes of the file again, also when nothing else changes it (a save
// the person asks for, which changes no value, still saves what an earlier one could
// not): inside a batch with the batch's own writes, else now. False when the file cannot
// be read or the write fails now (the changes are still kept then).
bool RetryUnsavedProfile(const char* fileName);
// Drops the unsaved changes of every file (tests).
void ForgetUnsavedProfiles();

// How many times the profile functions have looked a file up on disk (its path, its
// identity): once for every value read, once for a whole snapshot. A cost counter.
uint64_t ProfileFileLookups();

// Gathers the writes of one save into one rewrite of each file. While a batch is open
// on a thread, WritePrivateProfileString on that thread changes the file's document in
// memory only (and answers TRUE once the file could be read), and every read on that
// thread sees the change at once; when the outermost batch ends, each file that changed
// is replaced once, atomically. A save then costs one write of the file, and a program
// stopped during it leaves the file either as it was or with every write of the save.
// Batches nest; writes still pending when the thread ends (or the program exits from
// inside a batch) are written then. A file whose replacement fails keeps its old
// contents on disk; the batch's changes are kept for reads and the next write
// (ProfileHasUnsavedChanges).
class ProfileWriteBatch {
 public:
  ProfileWriteBatch();
  ~ProfileWriteBatch();
  ProfileWriteBatch(const ProfileWriteBatch&) = delete;
  ProfileWriteBatch& operator=(const ProfileWriteBatch&) = delete;
};

// Forgets every parsed file (tests that rewrite files within one clock tick). Writes
// pending in a batch are kept.
void FlushProfileCache();

}  // namespace win
