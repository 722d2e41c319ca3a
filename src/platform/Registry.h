// The registry functions the program calls, over a small file-backed store.
//
// Keys and values live in one INI file in the program folder (Module.h), registry.ini:
// one section per key that holds values, one line per value, names and data escaped so
// that any bytes round-trip. A section is named for what it holds here: the program's
// autostart list (HKEY_LOCAL_MACHINE, "Software\Microsoft\Windows\CurrentVersion\Run") is
// [Autostart], any other key its root's word ("Program", "User", "Classes", "Users") and
// its path ([User\Software\Orvel]). The file is written only when a value is set or
// deleted; a key created without a value exists for the run only. Key paths and value
// names compare without regard to ASCII case. A key exists when it was created or when a
// key below it exists.
//
// Until the program folder holds the file, the file of an earlier version is read in its
// place: <config>/orvelcalc/registry.ini, where <config> is $XDG_CONFIG_HOME (or
// ~/.config), whose sections began with the root's short name ("HKLM\Software\...");
// those names are read as the current ones. That file is never changed.
//
// The value of the program's autostart list (or the same list of HKEY_CURRENT_USER) also
// writes, or removes, an XDG autostart entry (Autostart.h) in <config>/autostart: that is
// what starting at log-on means here.
#pragma once

#include <string>

#include "Product.h"
#include "platform/WinTypes.h"

namespace win {

using REGSAM = DWORD;

constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
constexpr HKEY HKEY_USERS = 0x80000003;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_DWORD = 4;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_WRITE_FAULT = 29;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;

LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result);
LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD reserved, const char* keyClass,
                    DWORD options, REGSAM access, const void* security, HKEY* result,
                    DWORD* disposition);
LONG RegCreateKey(HKEY key, const char* subKey, HKEY* result);
// Copies the value's bytes as they were set. A null data pointer asks for the size
// only; a buffer smaller than the value gives ERROR_MORE_DATA and the size needed.
LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                     DWORD* dataSize);
// Stores exactly dataSize bytes (a string value's size counts its terminating NUL).
// REG_SZ and REG_DWORD are accepted.
LONG RegSetValueEx(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD dataSize);
LONG RegDeleteValue(HKEY key, const char* valueName);
LONG RegCloseKey(HKEY key);

// An autostart value and its entry are written together, but a process killed between
// the two leaves them apart. This makes the entry of `valueName` in the autostart list
// `subKey` of `root` follow the store, which is what the program reads back: written (when
// it differs) for a stored command, removed when none is stored. The new files a write of
// either left behind go first. False when the entry could not be made to follow, or the
// key is no autostart list, or the store cannot be read (the entry then stays).
bool RepairAutostartEntry(HKEY root, const char* subKey, const char* valueName);

// The user's configuration folder: the override when set, else $XDG_CONFIG_HOME when
// it is an absolute path, else $HOME/.config. Tests point it at a temporary folder.
std::string UserConfigHome();
void SetUserConfigHomeOverride(const char* folder);  // nullptr clears

// The store's file name.
inline constexpr const char* kRegistryStoreName = Product::kRegistryFile;

// The store's file: <program folder>/registry.ini.
std::string RegistryStorePath();
// Where an earlier version kept it: <config>/orvelcalc/registry.ini (read, never written).
std::string OldRegistryStorePath();

}  // namespace win
