#include "shell/mHotkey.h"

#include <array>
#include <cstdlib>

#include "platform/Path.h"
#include "services/mSkinModule.h"

namespace mHotkey {

namespace {

struct KeyName {
  int16_t code;  // Windows virtual-key code
  std::string_view name;
};

// Every key a hot key may use, with the name the options window shows. F10 is missing
// on purpose: it opens the menus of every window.
constexpr std::array<KeyName, kKeyNameCount> kKeyNames = {{
    {112, "F1"},       {113, "F2"},
    {114, "F3"},       {115, "F4"},
    {116, "F5"},       {117, "F6"},
    {118, "F7"},       {119, "F8"},
    {120, "F9"},       {122, "F11"},
    {123, "F12"},      {27, "Escape"},
    {8, "Backspace"},  {13, "Enter"},
    {45, "Insert"},    {46, "Delete"},
    {36, "Home"},      {35, "End"},
    {33, "Page Up"},   {34, "Page Down"},
    {37, "Left"},      {38, "Up"},
    {39, "Right"},     {40, "Down"},
    {19, "Pause"},     {145, "Scroll Lock"},
    {20, "Caps Lock"}, {9, "Tab"},
    {192, "`"},        {49, "1"},
    {50, "2"},         {51, "3"},
    {52, "4"},         {53, "5"},
    {54, "6"},         {55, "7"},
    {56, "8"},         {57, "9"},
    {48, "0"},         {189, "-"},
    {187, "="},        {220, "\\"},
    {191, "/"},        {190, "."},
    {188, ","},        {219, "["},
    {221, "]"},        {186, ";"},
    {222, "'"},        {93, "Application"},
    {97, "Num 1"},     {98, "Num 2"},
    {99, "Num 3"},     {100, "Num 4"},
    {101, "Num 5"},    {102, "Num 6"},
    {103, "Num 7"},    {104, "Num 8"},
    {105, "Num 9"},    {96, "Num 0"},
    {111, "Num /"},    {106, "Num *"},
    {109, "Num -"},    {107, "Num +"},
    {110, "Num Del"},  {144, "Num Lock"},
    {65, "A"},         {66, "B"},
    {67, "C"},         {68, "D"},
    {69, "E"},         {70, "F"},
    {71, "G"},         {72, "H"},
    {73, "I"},         {74, "J"},
    {75, "K"},         {76, "L"},
    {77, "M"},         {78, "N"},
    {79, "O"},         {80, "P"},
    {81, "Q"},         {82, "R"},
    {83, "S"},         {84, "T"},
    {85, "U"},         {86, "V"},
    {87, "W"},         {88, "X"},
    {89, "Y"},         {90, "Z"},
    {32, "Space"},
}};

// Combinations the calculator's windows use themselves, by modifier.
// Ctrl: copy, paste, the tools and the menus' shortcuts, Ctrl+"-".
constexpr std::string_view kRefusedWithCtrl = "CVEHQWGOSARL";
constexpr int16_t kRefusedCtrlExtra[] = {189};
// No modifier: function keys F1 to F9, the calculator's editing and operation keys and
// the letters it takes as keys or commands.
constexpr int16_t kRefusedAlone[] = {112, 113, 114, 115, 116, 117, 118, 119, 120, 45, 8,
                                     46,  27,  13,  190, 191, 110, 111, 106, 109, 107};
constexpr std::string_view kRefusedAloneLetters = "RYLNABCDEF";
// Shift: A, R and the digits that type symbols the calculator takes.
constexpr std::string_view kRefusedWithShift = "AR1235";

bool InLetters(std::string_view letters, int16_t code) {
  return code >= 0 && code < 128 && letters.find(static_cast<char>(code)) != std::string_view::npos;
}

template <size_t N>
bool InCodes(const int16_t (&codes)[N], int16_t code) {
  for (int16_t c : codes)
    if (c == code) return true;
  return false;
}

const KeyName* FindCode(int32_t code) {
  for (const KeyName& k : kKeyNames)
    if (k.code == code) return &k;
  return nullptr;
}

}  // namespace

int16_t ValidateKeyCode(int32_t KeyCode) {
  if (KeyCode < 0 || KeyCode > 255) return 0;
  return FindCode(KeyCode) ? static_cast<int16_t>(KeyCode) : 0;
}

bool IsHotKeyAllowed(int16_t Modifiers, int16_t KeyCode) {
  switch (Modifiers) {
    case kModCtrl:
      return !(InLetters(kRefusedWithCtrl, KeyCode) || InCodes(kRefusedCtrlExtra, KeyCode));
    case kModNone:
      return !(InCodes(kRefusedAlone, KeyCode) || InLetters(kRefusedAloneLetters, KeyCode));
    case kModShift:
      return !InLetters(kRefusedWithShift, KeyCode);
    default:
      return true;
  }
}

std::string KeyCodeToName(int16_t KeyCode) {
  const KeyName* k = FindCode(KeyCode);
  return k ? std::string(k->name) : std::string();
}

int32_t KeyNameToCode(std::string_view KeyName) {
  for (const auto& k : kKeyNames)
    if (win::EqualsNoCase(k.name, KeyName)) return k.code;
  return 0;
}

std::optional<StoredHotKey> ParseHotKeyText(std::string_view HotKeyText) {
  const size_t amp = HotKeyText.find('&');
  if (amp == std::string_view::npos || HotKeyText.find('&', amp + 1) != std::string_view::npos)
    return std::nullopt;
  StoredHotKey hotKey;
  hotKey.modifiers = mSkinModule::StringToLong(HotKeyText.substr(0, amp));
  if (hotKey.modifiers != kModCtrl && hotKey.modifiers != kModShift &&
      hotKey.modifiers != kModCtrlShift)
    hotKey.modifiers = kModNone;
  hotKey.keyNumber = mSkinModule::StringToLong(HotKeyText.substr(amp + 1));
  return hotKey;
}

std::string HotKeyToText(std::string_view HotKeyText) {
  const auto hotKey = ParseHotKeyText(HotKeyText);
  if (!hotKey) return std::string(kNoHotKey);
  // StringToLong never gives -2147483648, so the magnitude is always representable.
  int32_t key = std::abs(hotKey->keyNumber);
  if (key > 255) key = 255;
  const std::string name = KeyCodeToName(static_cast<int16_t>(key));
  if (name.empty()) return std::string(kNoHotKey);
  switch (hotKey->modifiers) {
    case kModCtrl:
      return "Ctrl + " + name;
    case kModShift:
      return "Shift + " + name;
    case kModCtrlShift:
      return "Ctrl + Shift + " + name;
    default:
      return name;
  }
}

}  // namespace mHotkey
