// The settings file's sections and the keys of its General section, each named here once:
// the main window that reads a setting at the start, the options window that shows and
// writes it and the menus that change it take the names from here.
#pragma once

#include <string_view>

namespace Settings {

// A key of the settings file, with its section.
struct Key {
  std::string_view section;
  std::string_view name;
};

// The sections. The tool windows keep theirs beside their forms (kSettingsSection).
inline constexpr std::string_view kGeneral = "General";
inline constexpr std::string_view kCalculator = "Calculator";  // the main window's place
inline constexpr std::string_view kLog = "Log";                // the log window
inline constexpr std::string_view kScientific = "Scientific";  // the scientific keypad

// General: the choices of the options window.
inline constexpr Key kSkinName{kGeneral, "SkinName"};
inline constexpr Key kSubStyleName{kGeneral, "SubStyleName"};
inline constexpr Key kLanguage{kGeneral, "Language"};
inline constexpr Key kHotKey{kGeneral, "HotKey"};
inline constexpr Key kAlwaysOnTop{kGeneral, "AlwaysOnTop"};
inline constexpr Key kLogBackups{kGeneral, "LogBackups"};
inline constexpr Key kCursorType{kGeneral, "CursorType"};
inline constexpr Key kCursorName{kGeneral, "CursorName"};
inline constexpr Key kDigitGrouping{kGeneral, "DigitGrouping"};

}  // namespace Settings
