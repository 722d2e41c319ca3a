// Starting the program at log-on: an XDG autostart desktop entry,
// <config>/autostart/orvelcalc-<name>.desktop, written when the program stores a command
// in its autostart registry value and removed when it deletes it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace win {

// The entry's file for a value name: the name lower-cased, every run of characters other
// than ASCII letters and digits turned into one '-', cut to a safe length.
std::string AutostartEntryPath(std::string_view valueName);

// Splits a stored command "<full path> <arguments>" (the path unquoted, possibly with
// blanks and backslashes) into the program and its arguments: the shortest run of
// words that names an existing file is the program (a trailing ".exe" may be left
// off on disk); when none does, the first word. A quoted path ("...") is taken as is.
std::vector<std::string> SplitAutostartCommand(std::string_view command);

// The desktop entry's Exec= value for a program and its arguments: every argument in
// double quotes with '"', '`', '$' and '\' escaped, '%' doubled, then backslashes
// escaped for the string value. Empty when an argument holds a control character, which
// an Exec line cannot carry.
std::string DesktopExecLine(const std::vector<std::string>& argv);

// Writes (atomically) or removes the entry for a value. Returns whether it succeeded
// (removing a missing entry succeeds); errno tells why not.
bool WriteAutostartEntry(std::string_view valueName, std::string_view command);
bool RemoveAutostartEntry(std::string_view valueName);
// Whether the entry for a value is there and is exactly what WriteAutostartEntry writes
// for `command`.
bool AutostartEntryMatches(std::string_view valueName, std::string_view command);

}  // namespace win
