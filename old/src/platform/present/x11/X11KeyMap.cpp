#include "platform/present/x11/X11KeyMap.h"

#include "platform/Messages.h"

namespace win::x11 {

namespace {

// The kernel's input codes sit 8 below X keycodes.
constexpr unsigned kKeycodeOffset = 8;

struct Entry {
  unsigned code;  // the kernel's input code
  int vk;
  DWORD scan;
  bool extended;
};

// Set-1 scan codes of the US layout.
constexpr Entry kKeys[] = {
    {1, VK_ESCAPE, 0x01, false},       {2, '1', 0x02, false},
    {3, '2', 0x03, false},             {4, '3', 0x04, false},
    {5, '4', 0x05, false},             {6, '5', 0x06, false},
    {7, '6', 0x07, false},             {8, '7', 0x08, false},
    {9, '8', 0x09, false},             {10, '9', 0x0A, false},
    {11, '0', 0x0B, false},            {12, VK_OEM_MINUS, 0x0C, false},
    {13, VK_OEM_PLUS, 0x0D, false},    {14, VK_BACK, 0x0E, false},
    {15, VK_TAB, 0x0F, false},         {16, 'Q', 0x10, false},
    {17, 'W', 0x11, false},            {18, 'E', 0x12, false},
    {19, 'R', 0x13, false},            {20, 'T', 0x14, false},
    {21, 'Y', 0x15, false},            {22, 'U', 0x16, false},
    {23, 'I', 0x17, false},            {24, 'O', 0x18, false},
    {25, 'P', 0x19, false},            {26, VK_OEM_4, 0x1A, false},
    {27, VK_OEM_6, 0x1B, false},       {28, VK_RETURN, 0x1C, false},
    {29, VK_CONTROL, 0x1D, false},     {30, 'A', 0x1E, false},
    {31, 'S', 0x1F, false},            {32, 'D', 0x20, false},
    {33, 'F', 0x21, false},            {34, 'G', 0x22, false},
    {35, 'H', 0x23, false},            {36, 'J', 0x24, false},
    {37, 'K', 0x25, false},            {38, 'L', 0x26, false},
    {39, VK_OEM_1, 0x27, false},       {40, VK_OEM_7, 0x28, false},
    {41, VK_OEM_3, 0x29, false},       {42, VK_SHIFT, 0x2A, false},
    {43, VK_OEM_5, 0x2B, false},       {44, 'Z', 0x2C, false},
    {45, 'X', 0x2D, false},            {46, 'C', 0x2E, false},
    {47, 'V', 0x2F, false},            {48, 'B', 0x30, false},
    {49, 'N', 0x31, false},            {50, 'M', 0x32, false},
    {51, VK_OEM_COMMA, 0x33, false},   {52, VK_OEM_PERIOD, 0x34, false},
    {53, VK_OEM_2, 0x35, false},       {54, VK_SHIFT, 0x36, false},
    {55, VK_MULTIPLY, 0x37, false},    {56, VK_MENU, 0x38, false},
    {57, VK_SPACE, 0x39, false},       {58, VK_CAPITAL, 0x3A, false},
    {59, VK_F1, 0x3B, false},          {60, VK_F2, 0x3C, false},
    {61, VK_F3, 0x3D, false},          {62, VK_F4, 0x3E, false},
    {63, VK_F5, 0x3F, false},          {64, VK_F6, 0x40, false},
    {65, VK_F7, 0x41, false},          {66, VK_F8, 0x42, false},
    {67, VK_F9, 0x43, false},          {68, VK_F10, 0x44, false},
    {69, VK_NUMLOCK, 0x45, true},      {70, VK_SCROLL, 0x46, false},
    {74, VK_SUBTRACT, 0x4A, false},    {78, VK_ADD, 0x4E, false},
    {87, VK_F11, 0x57, false},         {88, VK_F12, 0x58, false},
    {96, VK_RETURN, 0x1C, true},       {97, VK_CONTROL, 0x1D, true},
    {98, VK_DIVIDE, 0x35, true},       {99, VK_SNAPSHOT, 0x37, true},
    {100, VK_MENU, 0x38, true},        {102, VK_HOME, 0x47, true},
    {103, VK_UP, 0x48, true},          {104, VK_PRIOR, 0x49, true},
    {105, VK_LEFT, 0x4B, true},        {106, VK_RIGHT, 0x4D, true},
    {107, VK_END, 0x4F, true},         {108, VK_DOWN, 0x50, true},
    {109, VK_NEXT, 0x51, true},        {110, VK_INSERT, 0x52, true},
    {111, VK_DELETE, 0x53, true},      {119, VK_PAUSE, 0x45, false},
    {125, VK_LWIN, 0x5B, true},        {126, VK_RWIN, 0x5C, true},
    {127, VK_APPS, 0x5D, true},
};

// The keypad's digit keys: the digit with Num Lock on, else the caret key on the same
// key cap (then not extended, which tells them from the separate caret keys).
struct PadKey {
  unsigned code;
  int digitVk;
  int caretVk;
  DWORD scan;
};
constexpr PadKey kPad[] = {
    {82, VK_NUMPAD0, VK_INSERT, 0x52},    {79, VK_NUMPAD0 + 1, VK_END, 0x4F},
    {80, VK_NUMPAD0 + 2, VK_DOWN, 0x50},  {81, VK_NUMPAD0 + 3, VK_NEXT, 0x51},
    {75, VK_NUMPAD0 + 4, VK_LEFT, 0x4B},  {76, VK_NUMPAD0 + 5, VK_CLEAR, 0x4C},
    {77, VK_NUMPAD0 + 6, VK_RIGHT, 0x4D}, {71, VK_NUMPAD0 + 7, VK_HOME, 0x47},
    {72, VK_NUMPAD0 + 8, VK_UP, 0x48},    {73, VK_NUMPAD0 + 9, VK_PRIOR, 0x49},
    {83, VK_DECIMAL, VK_DELETE, 0x53},
};

}  // namespace

KeyCode MapKey(unsigned keycode, bool numLock) {
  if (keycode < kKeycodeOffset) return KeyCode{};
  unsigned code = keycode - kKeycodeOffset;
  for (const Entry& e : kKeys)
    if (e.code == code) return KeyCode{e.vk, e.scan, e.extended};
  for (const PadKey& p : kPad)
    if (p.code == code)
      return numLock ? KeyCode{p.digitVk, p.scan, false} : KeyCode{p.caretVk, p.scan, false};
  return KeyCode{};
}

unsigned KeycodeForVk(int vk) {
  for (const PadKey& p : kPad)
    if (p.digitVk == vk) return p.code + kKeycodeOffset;
  // The generic shift keys stand for their left keys, as the main block's come first.
  for (const Entry& e : kKeys)
    if (e.vk == vk) return e.code + kKeycodeOffset;
  switch (vk) {
    case VK_LSHIFT:
      return 42 + kKeycodeOffset;
    case VK_RSHIFT:
      return 54 + kKeycodeOffset;
    case VK_LCONTROL:
      return 29 + kKeycodeOffset;
    case VK_RCONTROL:
      return 97 + kKeycodeOffset;
    case VK_LMENU:
      return 56 + kKeycodeOffset;
    case VK_RMENU:
      return 100 + kKeycodeOffset;
    default:
      return 0;
  }
}

uint32_t KeysymToCodePoint(unsigned long keysym) {
  // Latin-1 symbols are their own characters; symbols with the 0x01000000 bit carry a
  // Unicode code point; the keypad's symbols type what their keys show.
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
    return uint32_t(keysym);
  if ((keysym & 0xFF000000ul) == 0x01000000ul) {
    uint32_t cp = uint32_t(keysym & 0x00FFFFFFul);
    return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF) ? cp : 0;
  }
  if (keysym >= 0xFFB0 && keysym <= 0xFFB9) return uint32_t('0' + (keysym - 0xFFB0));
  switch (keysym) {
    case 0xFF80:  // KP_Space
      return ' ';
    case 0xFFAA:  // KP_Multiply
      return '*';
    case 0xFFAB:  // KP_Add
      return '+';
    case 0xFFAD:  // KP_Subtract
      return '-';
    case 0xFFAE:  // KP_Decimal
      return '.';
    case 0xFFAF:  // KP_Divide
      return '/';
    case 0xFFBD:  // KP_Equal
      return '=';
    case 0x20AC:  // EuroSign
      return 0x20AC;
    default:
      return 0;
  }
}

}  // namespace win::x11
