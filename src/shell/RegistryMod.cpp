/*
 * Reads, writes and deletes single registry strings, and keeps the program's autostart value with
 * them. Each access opens its key, does one thing and closes the key again, so no handle outlives
 * a call. The autostart functions compare the stored text with two spellings of the command, the
 * running executable's path and the program folder's, and write only the first.
 */
#include "shell/RegistryMod.h"

#include <string>

#include "platform/Module.h"
#include "runtime/App.h"
#include "shell/CommandLineOptions.h"

namespace RegistryMod {

// RootKey is overwritten once the key opens and then holds a closed handle, so pass a copy, never
// a handle that is needed again.
std::string ReadRegistryValue(win::HKEY& RootKey, std::string_view SubKey,
                              std::string_view ValueName) {
  // The views need not end in a NUL, which the registry calls expect, hence the copies.
  const std::string subKey(SubKey), valueName(ValueName);
  win::HKEY key = 0;
  if (win::RegOpenKeyEx(RootKey, subKey.c_str(), 0, win::KEY_ALL_ACCESS, &key) !=
      win::ERROR_SUCCESS)
    return "";
  RootKey = key;
  // A buffer of blanks: the value and its NUL are written over its start.
  std::string buffer(kReadBufferBytes, ' ');
  // Going in, size is the room in the buffer; coming out, it is the bytes stored, NUL included.
  win::DWORD size = kReadBufferBytes;
  win::DWORD type = 0;
  const win::LONG status = win::RegQueryValueEx(key, valueName.c_str(), nullptr, &type,
                                                reinterpret_cast<win::BYTE*>(buffer.data()), &size);
  win::RegCloseKey(key);
  if (status != win::ERROR_SUCCESS || size == 0) return "";
  const size_t b = buffer.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  std::string trimmed = buffer.substr(b, buffer.find_last_not_of(' ') - b + 1);
  // Cuts the NUL off: "abc" comes with size 4, trimming the blanks leaves "abc" and its NUL, and
  // size - 1 = 3 keeps "abc".
  trimmed.resize(std::min<size_t>(trimmed.size(), size - 1));
  return trimmed;
}

bool WriteRegistryValue(win::HKEY RootKey, std::string_view SubKey, std::string_view ValueName,
                        std::string_view Data) {
  const std::string subKey(SubKey), valueName(ValueName), data(Data);
  win::HKEY key = 0;
  if (win::RegCreateKey(RootKey, subKey.c_str(), &key) != win::ERROR_SUCCESS) return false;
  // The stored size counts the NUL, so that a read returns the whole text.
  const win::LONG status = win::RegSetValueEx(key, valueName.c_str(), 0, win::REG_SZ,
                                              reinterpret_cast<const win::BYTE*>(data.c_str()),
                                              static_cast<win::DWORD>(data.size() + 1));
  win::RegCloseKey(key);
  return status == win::ERROR_SUCCESS;
}

bool DeleteRegistryValue(win::HKEY RootKey, std::string_view SubKey, std::string_view ValueName) {
  const std::string subKey(SubKey), valueName(ValueName);
  win::HKEY key = 0;
  // Opening by creating means that a missing key is no failure; the value is then simply not
  // found, which counts as deleted.
  if (win::RegCreateKey(RootKey, subKey.c_str(), &key) != win::ERROR_SUCCESS) return false;
  const win::LONG status = win::RegDeleteValue(key, valueName.c_str());
  win::RegCloseKey(key);
  return status == win::ERROR_SUCCESS || status == win::ERROR_FILE_NOT_FOUND;
}

std::string AutostartCommand() {
  // The file that runs: the program folder is the user's data folder (or the one
  // ORVELCALC_HOME names), where no executable lies.
  std::string program = win::ExecutableFile();
  if (program.empty()) program = vb::App::Path() + "\\" + vb::App::EXEName();
  return "\"" + program + "\" " + std::string(CommandLineOptions::kTrayOption);
}

namespace {

std::string ProgramFolderAutostartCommand() {
  return "\"" + vb::App::Path() + "\\" + vb::App::EXEName() + "\" " +
         std::string(CommandLineOptions::kTrayOption);
}

std::string StoredAutostartCommand() {
  // A local copy, because ReadRegistryValue replaces the handle it is given.
  win::HKEY root = win::HKEY_LOCAL_MACHINE;
  return ReadRegistryValue(root, kRunKey, kAutostartValueName);
}

}  // namespace

bool IsAutostartOn() {
  const std::string stored = StoredAutostartCommand();
  return stored == AutostartCommand() || stored == ProgramFolderAutostartCommand();
}

void RenewAutostart() {
  const std::string stored = StoredAutostartCommand();
  // Nothing is written when both spellings are equal, or when the value is missing or holds
  // another command. A failed write may be ignored: the old spelling stays and still counts as on.
  if (stored != AutostartCommand() && stored == ProgramFolderAutostartCommand()) SetAutostart(true);
}

bool SetAutostart(bool on) {
  if (on)
    return WriteRegistryValue(win::HKEY_LOCAL_MACHINE, kRunKey, kAutostartValueName,
                              AutostartCommand());
  return DeleteRegistryValue(win::HKEY_LOCAL_MACHINE, kRunKey, kAutostartValueName);
}

void RepairAutostart() {
  const std::string subKey(kRunKey), valueName(kAutostartValueName);
  win::RepairAutostartEntry(win::HKEY_LOCAL_MACHINE, subKey.c_str(), valueName.c_str());
}

}  // namespace RegistryMod
