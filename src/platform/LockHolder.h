// The process behind a lock, as the kernel's tables show it (/proc): for a start that
// finds the program folder locked while the lock file beside it is free (replaced or
// removed under a running copy), and must tell a copy of this program, wherever it
// listens, from any other process that locks the folder.
#pragma once

#include <string>
#include <vector>

namespace win {

// The process that holds a whole-file lock (flock) on the file or folder at `path`; 0 when
// none is seen or the table cannot be read.
long LockHolder(const std::string& path);

// The paths of the listening local sockets that process `pid` holds open: empty for a
// process whose descriptors this user may not see. Abstract names are left out.
std::vector<std::string> ListeningSocketPaths(long pid);

// Whether process `pid` is this user's and runs the same program file as this process.
bool RunsThisProgram(long pid);

}  // namespace win
