// The user's program folder: where the program keeps its settings, its calculation log
// and the languages, skins, sounds and cursors it uses, in the user's data folder
// ($XDG_DATA_HOME/orvelcalc) so that they outlive a build folder and an installation
// that the user cannot write to.
//
// On start the folder is made when missing, the files the program ships are installed
// into it, and the settings and log of a program folder that was the executable's own
// folder are copied over once. The installed files are recorded with a checksum in a
// manifest in the folder, so that a shipped file that is newer replaces only a copy the
// user has not changed; files the user put there are never touched.
#pragma once

#include <string>
#include <vector>

#include "Product.h"

namespace win {

// The folder's name in the user's data folder.
inline constexpr const char* kProgramFolderName = Product::kProgramName;
// The manifest of installed files: one line per file, "<crc32 hex> <relative path>".
inline constexpr const char* kInstalledManifestName = "." ORVEL_PROGRAM_NAME "-installed";
// The subfolders of the shipped files that are installed (their files and subfolders).
inline constexpr const char* kShippedFolders[] = {Product::kLanguageFolder, Product::kSkinsFolder,
                                                  Product::kSoundsFolder, Product::kCursorsFolder};
// The shipped files' folder of an installation, relative to the executable's folder.
inline constexpr const char* kInstalledShareFolder = "../share/" ORVEL_PROGRAM_NAME;
// The files of a program folder that are copied from the executable's folder: the
// settings file and the calculation log (the log's backups go to the documents folder).
inline constexpr const char* kMovedProgramFiles[] = {Product::kSettingsFile, Product::kLogFile};

// $XDG_DATA_HOME/orvelcalc, or ~/.local/share/orvelcalc when XDG_DATA_HOME is unset,
// empty or not absolute (no trailing '/'). Empty when no home folder is known.
std::string UserProgramFolder();

// Where the shipped files are for the executable's folder: that folder itself when it
// holds one of the shipped folders (a build), else <exe folder>/../share/orvelcalc when
// that is a folder (an installation), else the executable's folder.
std::string ShippedFilesFolder(const std::string& exeFolder);

// What preparing a program folder did.
struct ProgramFolderSetup {
  bool usable = false;                 // the folder exists and can be written
  std::string error;                   // why not, when it cannot
  std::vector<std::string> installed;  // shipped files copied in (relative paths)
  std::vector<std::string> updated;    // unchanged copies replaced by newer shipped files
  std::vector<std::string> moved;      // files copied from the old program folder
};

// Makes `folder` (with its parents) when missing and checks that it can be written;
// then copies the old program folder's settings and log when `folder` has no settings
// file and `oldFolder` (a different folder) has one, and installs the files below
// `shippedFolder` as the manifest allows. Never deletes or changes anything outside
// `folder`; a file that cannot be copied is skipped.
ProgramFolderSetup PrepareProgramFolder(const std::string& folder, const std::string& shippedFolder,
                                        const std::string& oldFolder);

}  // namespace win
