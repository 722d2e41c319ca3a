// Whole-file reading and atomic replacement, the two ways the program's own files
// (settings, profiles, registry, logs) are read and written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace win {

// Reads the whole regular file at a native path into out. Fails (false, with errno
// left in *error when given) for a missing or unreadable file, a folder, or a file
// larger than maxBytes (EFBIG).
bool ReadWholeFile(const std::string& nativePath, std::string& out, size_t maxBytes,
                   int* error = nullptr);

// Replaces the file at a native path with the bytes: they go to a new file in the same
// folder, are flushed to the disk, and that file is then renamed over the old one. A
// failure at any step leaves the old file whole and removes the new one. The new file
// keeps the old one's permission bits (0644 when it is new).
bool WriteFileAtomically(const std::string& nativePath, std::string_view bytes);

}  // namespace win
