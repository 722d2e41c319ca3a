// The program's low-level keyboard filter: while one of the skinned windows is the
// program's active window it keeps F10 and every Alt combination except Alt+F4 and
// Alt+Tab away from it (so no native menu opens), and swallows one chosen key once when a
// control asks for it (a text box without its context menu asks for the Apps key). A
// window that records keys itself (the options window's hot-key box) is given F10 and
// the Alt combinations while it has the keyboard focus.
//
// The shell installs KeyboardHookProc at start-up and removes it at shut-down; each form
// skinner registers its window when it binds and removes it when the window goes.
#pragma once

#include <vector>

#include "platform/WinTypes.h"

namespace modDisableLowLevelKeys {

// The handles of the bound skinned windows, in the order they were added (adding does not
// look for an existing entry).
extern std::vector<win::HWND> g_SkinnedWindowHandles;
// The installed filter's handle; set and cleared by the shell.
extern win::HHOOK g_KeyboardHookHandle;
// A virtual-key code to swallow at its next transition; 0 for none.
extern win::LONG g_KeyToSwallowOnce;

// The filter: 1 swallows the key, anything else is the next filter's answer.
win::LRESULT KeyboardHookProc(int nCode, win::WPARAM wParam, win::LPARAM lParam);
void AddWindowHandle(win::HWND hWnd);
// Removes every entry of the handle; nothing when it is not listed.
void RemoveWindowHandle(win::HWND hWnd);
// Windows that take F10 and the Alt combinations while they have the keyboard focus.
// Adding a listed window or removing an unlisted one changes nothing.
void AddSystemKeyWindow(win::HWND hWnd);
void RemoveSystemKeyWindow(win::HWND hWnd);
bool IsSystemKeyWindow(win::HWND hWnd);

}  // namespace modDisableLowLevelKeys
