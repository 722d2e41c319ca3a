// The system's own message box: a modal dialog with an icon, a text and a set of
// buttons, in the plain system look. It disables its owner while it runs, plays the
// MessageBeep of its icon kind when it appears, and returns the code of the button that
// closed it. Enter presses the focused (at first the default) button; Esc and the close
// command answer IDCANCEL when there is a Cancel button, IDOK for a box with only OK,
// and do nothing otherwise. An answer queued with QueueDialogAnswer(DialogKind::MessageBox,
// code) is returned at once instead of showing the box (the beep still sounds).
#pragma once

#include <string_view>

#include "platform/CommonDialog.h"
#include "platform/Sound.h"
#include "platform/WinTypes.h"

namespace win {

// A message box's push button, in pixels: the system's box and the program's skinned one
// both lay out buttons of this size.
inline constexpr int kMessageBoxButtonWidth = 75;
inline constexpr int kMessageBoxButtonHeight = 23;

// Button sets (MB_OK comes from Sound.h).
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFMASK = 0x00000F00;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;

// An empty caption shows "Error", as the system's box does. Returns 0 when the box
// could not be made.
int MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type);

}  // namespace win
