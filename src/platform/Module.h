// The program's own file and its program folder, where it looks for its settings, log,
// skins, languages and sounds.
#pragma once

#include <string>

#include "platform/ProgramFolder.h"
#include "platform/WinTypes.h"

namespace win {

// The executable's file name in the program folder: when ORVELCALC_HOME names a folder,
// that folder (so a build can run on the program folder of an installation or a test),
// else the user's program folder (see ProgramFolder.h), made and filled on the first
// query, or the executable's own folder when that cannot be used. The program does not
// run from that path: ExecutableFile is the file that runs. Empty when neither is known.
std::string ModuleFileName();

// The executable that runs (/proc/self/exe); empty when it cannot be read.
std::string ExecutableFile();

// The path NUL-terminated in a buffer of `size` bytes; returns its length. A path that
// does not fit is cut to size - 1 bytes and `size` is returned.
DWORD GetModuleFileName(HINSTANCE module, char* buffer, DWORD size);

// The folder of ModuleFileName (no trailing '/').
std::string ModuleFolder();

// The folder ORVELCALC_HOME names, prepared as the user's program folder is: made (with
// its parents) when missing and, with shippedFiles, given the files the program ships
// (PrepareProgramFolder, without an old folder to copy from). Does nothing and returns a
// setup that is not usable when ORVELCALC_HOME is not set.
ProgramFolderSetup PrepareHomeFolder(bool shippedFiles);

}  // namespace win
