// Physical keys of the real keyboard as the program's virtual keys, with the set-1 scan
// code and the extended-key mark the system reports for them (US key positions).
#pragma once

#include <SDL.h>

#include "platform/WinTypes.h"

namespace win::sdl {

struct KeyCode {
  int vk = 0;  // 0: a key the program does not know
  DWORD scan = 0;
  bool extended = false;
};

// numLock: the keypad's digit keys are digits (else they move the caret).
KeyCode MapKey(SDL_Scancode scancode, bool numLock);

}  // namespace win::sdl
