// The program's own file: where it runs from, which is also where it looks for its
// settings, skins, languages and sounds.
#pragma once

#include <string>

#include "platform/WinTypes.h"

namespace win {

// The executable's full path: /proc/self/exe, or, when ORVELCALC_HOME names a folder,
// that folder followed by the executable's file name (so a build can run on the program
// folder of an installation or a test). Empty when neither can be read.
std::string ModuleFileName();

// The path NUL-terminated in a buffer of `size` bytes; returns its length. A path that
// does not fit is cut to size - 1 bytes and `size` is returned.
DWORD GetModuleFileName(HINSTANCE module, char* buffer, DWORD size);

// The folder of ModuleFileName (no trailing '/').
std::string ModuleFolder();

}  // namespace win
