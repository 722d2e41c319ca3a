/*
 * Holds two fixed tables, one of calculator key names and one of hot-key names, and turns free
 * text into the spelling listed there. Calculator keys match by exact case, and one running index
 * covers both keypads; hot keys match in either case and bring their virtual-key code along. Text
 * is trimmed before either lookup, and a miss comes back as an empty result, not as an error.
 */
#include "controls/buttons/ButtonKeyNames.h"

#include <array>
#include <cctype>

namespace buttons {

namespace {

// The position in this array is the key's identity: FindKeyRow derives keypad and row from it, so
// inserting or moving a name shifts the rows of the names after it.
constexpr std::array<std::string_view, kKeyNameCount> kKeyNames = {
    // Calculator keypad, rows 0..33.
    "Paste", "Copy", "CLR", "Backspace", "CE", "C", "M+", "M-", "MR", "MC", "1", "2", "3", "4", "5",
    "6", "7", "8", "9", "0", "+/-", ".", "/", "*", "-", "+", "Sqrt", "%", "1/x", "=", "Cbrt", "x^2",
    "x^3", "x^y",
    // Scientific keypad, rows 0..34.
    "Sin", "Cos", "Tg", "Ctg", "ArcSin", "ArcCos", "ArcTg", "ArcCtg", "HSin", "HCos", "HTg", "HCtg",
    "HASin", "HACos", "HATg", "HACtg", "Sec", "Cosec", "HSec", "HCosec", "HASec", "HACsec", "Log",
    "LogN", "Ln", "n!", "Pi", "e", "nRoot", "A(hex)", "B(hex)", "C(hex)", "D(hex)", "E(hex)",
    "F(hex)"};
// Checks the two row counts against the array size only; std::array would silently fill names left
// out above with empty texts.
static_assert(kCalculatorKeyRows + kScientificKeyRows == kKeyNameCount);

struct HotKeyEntry {
  std::string_view name;
  int32_t code;
};

// The hot-key names with their virtual-key codes. There is no F10: that key belongs to
// the menus.
constexpr HotKeyEntry kHotKeys[] = {
    {"Ctrl", 17},   {"Shift", 16},  {"Alt", 18},    {"F1", 112},     {"F2", 113},
    {"F3", 114},    {"F4", 115},    {"F5", 116},    {"F6", 117},     {"F7", 118},
    {"F8", 119},    {"F9", 120},    {"F11", 122},   {"F12", 123},    {"Insert", 45},
    {"Delete", 46}, {"Home", 36},   {"End", 35},    {"Page Up", 33}, {"Page Down", 34},
    {"Left", 37},   {"Up", 38},     {"Right", 39},  {"Down", 40},    {"Backspace", 8},
    {"Enter", 13},  {"Esc", 27},    {"Tab", 9},     {"`", 192},      {"1", 49},
    {"2", 50},      {"3", 51},      {"4", 52},      {"5", 53},       {"6", 54},
    {"7", 55},      {"8", 56},      {"9", 57},      {"0", 48},       {"-", 189},
    {"=", 187},     {"\\", 220},    {"/", 191},     {".", 190},      {",", 188},
    {"[", 219},     {"]", 221},     {";", 186},     {"'", 222},      {"Num 1", 97},
    {"Num 2", 98},  {"Num 3", 99},  {"Num 4", 100}, {"Num 5", 101},  {"Num 6", 102},
    {"Num 7", 103}, {"Num 8", 104}, {"Num 9", 105}, {"Num 0", 96},   {"Num *", 106},
    {"Num +", 107}, {"Num -", 109}, {"Num .", 110}, {"Num /", 111},  {"A", 65},
    {"B", 66},      {"C", 67},      {"D", 68},      {"E", 69},       {"F", 70},
    {"G", 71},      {"H", 72},      {"I", 73},      {"J", 74},       {"K", 75},
    {"L", 76},      {"M", 77},      {"N", 78},      {"O", 79},       {"P", 80},
    {"Q", 81},      {"R", 82},      {"S", 83},      {"T", 84},       {"U", 85},
    {"V", 86},      {"W", 87},      {"X", 88},      {"Y", 89},       {"Z", 90}};
// The list holds exactly the 90 names the hot-key properties accept.
static_assert(sizeof(kHotKeys) / sizeof(kHotKeys[0]) == 90);

// Strips blanks only, so a tab stays. The result points into the caller's text and lives no longer
// than that.
std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' '; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The casts matter: std::tolower is undefined for a negative char.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::string_view KeyName(int index) {
  return index >= 0 && index < kKeyNameCount ? kKeyNames[static_cast<size_t>(index)] : "";
}

// The first 34 indexes are calculator rows and the rest count from 0 again: "=" at index 29 gives
// row 29, while "Ln" at index 58 gives scientific row 24.
KeyRow FindKeyRow(std::string_view name) {
  for (int i = 0; i < kKeyNameCount; ++i) {
    if (kKeyNames[static_cast<size_t>(i)] != name) continue;
    if (i < kCalculatorKeyRows) return KeyRow{false, i};
    return KeyRow{true, i - kCalculatorKeyRows};
  }
  return KeyRow{};
}

// " Sin " gives "Sin", but "sin" gives the empty text.
std::string CanonicalKeyName(std::string_view text) {
  const std::string_view t = Trim(text);
  return FindKeyRow(t).Row >= 0 ? std::string(t) : std::string();
}

HotKeyName CanonicalHotKey(std::string_view text) {
  const std::string_view t = Trim(text);
  if (t.empty()) return {};
  // "page up" answers "Page Up" with 33. The digit row and the number pad are separate entries:
  // "1" is 49, "Num 1" is 97.
  for (const HotKeyEntry& e : kHotKeys)
    if (EqualNoCase(e.name, t)) return HotKeyName{std::string(e.name), e.code};
  return {};
}

}  // namespace buttons
