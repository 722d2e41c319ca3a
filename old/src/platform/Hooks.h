// The low-level keyboard filter: in-process, it sees every key of the program's input
// stream before the key becomes a message, and a non-zero answer swallows the key.
#pragma once

#include "platform/Window.h"

namespace win {

// What a low-level keyboard filter receives in lParam.
struct KBDLLHOOKSTRUCT {
  DWORD vkCode = 0;
  DWORD scanCode = 0;
  DWORD flags = 0;  // LLKHF_*
  DWORD time = 0;
  uintptr_t dwExtraInfo = 0;
};

// wParam is WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN or WM_SYSKEYUP.
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

// Only WH_KEYBOARD_LL is offered; the last installed filter is called first.
HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
// Calls the next filter after hook in the chain; 0 when there is none.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

}  // namespace win
