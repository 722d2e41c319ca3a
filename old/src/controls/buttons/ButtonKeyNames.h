// The fixed names of the calculator keys and the key names of hot-key combinations.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace buttons {

// Number of key names a calculator key can carry (its ButtonName).
inline constexpr int kKeyNameCount = 69;
// Rows of the calculator keypad's and of the scientific keypad's custom-face tables.
inline constexpr int kCalculatorKeyRows = 34;
inline constexpr int kScientificKeyRows = 35;

// The key names in their order: the 34 calculator keys (rows 0..33 of the calculator
// layout table), then the 35 scientific keys (rows 0..34 of the scientific table).
std::string_view KeyName(int index);
// The text trimmed when it is one of the key names (exact letter case); otherwise "".
std::string CanonicalKeyName(std::string_view text);

// Which keypad table a key name belongs to, and its row there.
struct KeyRow {
  bool Scientific = false;
  int Row = -1;  // -1: not a key name
};
KeyRow FindKeyRow(std::string_view name);

// A hot-key name and its virtual-key code.
struct HotKeyName {
  std::string Name;  // the listed spelling, "" for none
  int32_t Code = 0;  // 0 for none
};
// The listed spelling of a key name, compared trimmed and without regard to case, with
// its virtual-key code; an empty or unknown name gives "" and 0.
HotKeyName CanonicalHotKey(std::string_view text);

}  // namespace buttons
