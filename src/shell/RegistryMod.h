// Reading, writing and deleting one string value of the registry, and the program's
// autostart value built on them.
#pragma once

#include <string>
#include <string_view>

#include "Product.h"
#include "platform/Registry.h"

namespace RegistryMod {

// Longest value read, in bytes with its NUL; a longer value reads as empty.
inline constexpr win::DWORD kReadBufferBytes = 255;

// The value as text; empty when the key or value is missing or too long. The opened
// key's handle replaces RootKey in the caller's variable (it is closed again).
std::string ReadRegistryValue(win::HKEY& RootKey, std::string_view SubKey,
                              std::string_view ValueName);
// Stores Data as a string value with its terminating NUL, the key made when missing.
// Both return whether the change was stored (errno tells why not); deleting a value that
// is not there succeeds.
bool WriteRegistryValue(win::HKEY RootKey, std::string_view SubKey, std::string_view ValueName,
                        std::string_view Data);
bool DeleteRegistryValue(win::HKEY RootKey, std::string_view SubKey, std::string_view ValueName);

// ---- Autostart ----
inline constexpr std::string_view kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr std::string_view kAutostartValueName = Product::kName;

// The command the autostart value holds: the full path of the executable that runs (the
// program folder's path and the program's name when it cannot be read) in double quotes
// (a path with blanks would otherwise read as a shorter program and arguments), then
// " -tray".
std::string AutostartCommand();
// Whether the value holds the program's command: exactly that one, or the same with the
// program's name in the program folder (a path where no executable lies when the program
// folder is the user's data folder, but one that names this program all the same).
bool IsAutostartOn();
// Writes the value, or deletes it; false when that failed (errno tells why), the value
// and the log-on entry then being as they were.
bool SetAutostart(bool on);
// At start: the log-on entry follows the value (a run killed while it changed the two may
// have left them apart), and the new files an ended write left beside either go.
void RepairAutostart();
// Writes AutostartCommand when the value holds the program folder's form of it.
void RenewAutostart();

}  // namespace RegistryMod
