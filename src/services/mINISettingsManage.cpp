/*
 * Reads and writes INI values through the platform's profile functions and builds the paths they
 * take. The settings calls work out the settings file's path anew each time and hand it on, so no
 * path is kept here. Values and lists are read with the same buffer size, and names read from
 * settings are checked before they can become part of a path.
 */
#include "services/mINISettingsManage.h"

#include <cstring>
#include <vector>

#include "platform/Module.h"
#include "platform/Path.h"
#include "platform/Profile.h"

namespace mINISettingsManage {

std::string ProgramFolderFile(std::string_view relativeName) {
  std::string path = win::ModuleFolder();
  // With "a.ini", the folder "C:/" gives "C:/a.ini" and "C:/app" gives "C:/app/a.ini"; an empty
  // folder gives "/a.ini".
  if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += '/';
  path += relativeName;
  return path;
}

std::string SettingsFilePath() {
  return ProgramFolderFile(kSettingsFileName);
}

std::string ReadINIValue(std::string_view Section, std::string_view Key,
                         std::string_view FileName) {
  return win::GetPrivateProfileString(Section, Key, "", kIniValueBufferChars, FileName);
}

std::string INIFileReader::ReadINIValue(std::string_view Section, std::string_view Key) const {
  // Same default and buffer size as the free ReadINIValue, so both cut a long value at the same
  // place.
  return file_.GetString(Section, Key, "", kIniValueBufferChars);
}

std::string ReadSetting(std::string_view Section, std::string_view Key) {
  return ReadINIValue(Section, Key, SettingsFilePath());
}

std::string UnsavedSettingsText(bool programEnds) {
  int error = 0;
  const std::string file = win::ResolvePath(SettingsFilePath());
  if (!win::ProfileHasUnsavedChanges(file.c_str(), &error)) return "";
  const std::string failure =
      "The settings could not be saved in " + file + " (" + std::strerror(error) + ").";
  if (programEnds) return failure + " The changes made since the last save are lost.";
  return failure +
         " The changes are kept and saved again with the next change, or when the program ends.";
}

bool WriteSetting(std::string_view Section, std::string_view Key, std::string_view Value) {
  // Copies give the NUL-terminated strings the call takes, which a view does not promise. An empty
  // Value arrives as an empty string, not as null.
  const std::string section(Section), key(Key), value(Value), file = SettingsFilePath();
  return win::WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(),
                                        file.c_str()) != 0;
}

namespace {

// A NUL-separated list from the profile functions: the bytes they report, which end
// with the last entry's NUL.
std::string ListFromBuffer(const std::vector<char>& buffer, win::DWORD reported) {
  if (reported == 0) return {};
  // The explicit length keeps the inner NULs: "a=1" and "b=2" with their NULs are 8 characters,
  // where the pointer alone would stop after "a=1".
  return std::string(buffer.data(), reported);
}

}  // namespace

std::string ReadINISection(std::string_view Section, std::string_view FileName) {
  const std::string section(Section), file(FileName);
  std::vector<char> buffer(kIniValueBufferChars, '\0');
  win::DWORD n = win::GetPrivateProfileSection(
      section.c_str(), buffer.data(), static_cast<win::DWORD>(buffer.size()), file.c_str());
  return ListFromBuffer(buffer, n);
}

std::string ReadINISectionNames(std::string_view FileName) {
  const std::string file(FileName);
  std::vector<char> buffer(kIniValueBufferChars, '\0');
  win::DWORD n = win::GetPrivateProfileSectionNames(
      buffer.data(), static_cast<win::DWORD>(buffer.size()), file.c_str());
  return ListFromBuffer(buffer, n);
}

bool IsBareFileName(std::string_view name) {
  if (name == "." || name == "..") return false;
  // The length 3 brings the NUL into the set of refused characters. An empty name passes as bare.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string ReadFileNameSetting(std::string_view Section, std::string_view Key) {
  // Trimming comes first, so " .. " is refused just as ".." is.
  std::string name = TrimBlanks(ReadSetting(Section, Key));
  return IsBareFileName(name) ? name : std::string();
}

}  // namespace mINISettingsManage
