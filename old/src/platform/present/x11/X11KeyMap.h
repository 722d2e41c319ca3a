// Physical keys of the real keyboard as the program's virtual keys, with the set-1 scan
// code and the extended-key mark the system reports for them (US key positions), and
// the characters X key symbols stand for.
//
// X numbers a key by its keycode, which on today's servers is the kernel's input code
// plus 8; the kernel's codes of the main block are the set-1 scan codes themselves.
#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

namespace win::x11 {

struct KeyCode {
  int vk = 0;  // 0: a key the program does not know
  DWORD scan = 0;
  bool extended = false;
};

// numLock: the keypad's digit keys are digits (else they move the caret).
KeyCode MapKey(unsigned keycode, bool numLock);
// The keycode of a virtual key (its main-block key; the keypad's digits for VK_NUMPAD0
// to VK_NUMPAD9), 0 when the keyboard has none.
unsigned KeycodeForVk(int vk);
// The Unicode character a key symbol types, 0 for none (function and modifier keys).
uint32_t KeysymToCodePoint(unsigned long keysym);

}  // namespace win::x11
