// Access to INI files as the whole program uses it: one value of any INI file (settings,
// skin and sub-style files, language files), and one value of the program's settings
// file <app>/OrvelCalc.ini.
//
// Every value comes through a buffer of kIniValueBufferChars characters, so a value
// longer than kIniValueMaxChars characters is cut. A missing file, section or key reads
// as the empty text; writes keep every other line of the file and never report failure
// to the user.
#pragma once

#include <string>
#include <string_view>

#include "Product.h"
#include "platform/Profile.h"
#include "platform/Trim.h"
#include "services/SettingsKeys.h"

namespace mINISettingsManage {

// Characters of the buffer every INI value is read into, and the most that come back
// (one character is taken by the terminating NUL).
inline constexpr int kIniValueBufferChars = 1024;
inline constexpr int kIniValueMaxChars = kIniValueBufferChars - 1;

// The settings file's name in the program folder.
inline constexpr std::string_view kSettingsFileName = Product::kSettingsFile;

// The program folder followed by one separator and the relative name.
std::string ProgramFolderFile(std::string_view relativeName);

// <app>/OrvelCalc.ini.
std::string SettingsFilePath();

// The value of section/key in an INI file, at most kIniValueMaxChars characters; empty
// when the file, section or key is missing.
std::string ReadINIValue(std::string_view Section, std::string_view Key, std::string_view FileName);

// Many values of one INI file, each as ReadINIValue gives it, all from the file as it
// stood when the reader was made (it is read once, not at every value).
class INIFileReader {
 public:
  explicit INIFileReader(std::string_view FileName) : file_(FileName) {}
  std::string ReadINIValue(std::string_view Section, std::string_view Key) const;

 private:
  win::ProfileSnapshot file_;
};

// ReadINIValue on the settings file.
std::string ReadSetting(std::string_view Section, std::string_view Key);

inline std::string ReadSetting(const Settings::Key& key) {
  return ReadSetting(key.section, key.name);
}

// Writes section/key = value into the settings file, keeping every other line. Returns
// whether the file was written (inside a SaveBatch: whether the file could be read);
// callers of the program ignore it.
bool WriteSetting(std::string_view Section, std::string_view Key, std::string_view Value);
inline bool WriteSetting(const Settings::Key& key, std::string_view Value) {
  return WriteSetting(key.section, key.name, Value);
}

// Held for the writes of one save (the exit, an Apply of the options, a tool window's
// close): they reach the settings file in one atomic rewrite when the outermost batch
// ends, and reads meanwhile see them (Profile.h).
using SaveBatch = win::ProfileWriteBatch;

// Empty when every change to the settings file is on disk; else sentences for the user
// naming the file and why it could not be written, and what becomes of the changes: kept
// for the next save while the program runs, lost when it ends now.
std::string UnsavedSettingsText(bool programEnds = false);

// The section's "key=value" entries, each followed by a NUL, read through a buffer of
// kIniValueBufferChars characters.
std::string ReadINISection(std::string_view Section, std::string_view FileName);

// The file's section names, each followed by a NUL, through the same buffer.
std::string ReadINISectionNames(std::string_view FileName);

// True when a name from a settings or language file can stand for a file inside one
// folder of the program: no folder separator ('/' or '\'), no NUL, not "." or "..".
bool IsBareFileName(std::string_view name);

// A setting that names a file inside a program folder (skin, sub-style, language):
// trimmed of blanks, and empty when it is not a bare name, so that it falls back to
// the built-in choice like a missing key.
std::string ReadFileNameSetting(std::string_view Section, std::string_view Key);
inline std::string ReadFileNameSetting(const Settings::Key& key) {
  return ReadFileNameSetting(key.section, key.name);
}

// Blanks (spaces and tabs) removed at both ends.
using win::TrimBlanks;

}  // namespace mINISettingsManage
