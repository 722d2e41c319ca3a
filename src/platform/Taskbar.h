// The taskbar's buttons: one for each window that shows in the taskbar, fed by the
// window manager, which also draws them. A click on a button is decided here and
// delivered through the service message sink:
// - left button on a minimised window: WM_SYSCOMMAND SC_RESTORE;
// - left button on the active window: WM_SYSCOMMAND SC_MINIMIZE;
// - left button on another window: the activation hook brings it to the front;
// - right button: the window-menu request (message 0x313) with the pointer's screen
//   position in lParam, which a window answers by showing its window menu.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace win {

struct TaskbarButton {
  HWND hwnd = 0;
  std::string caption;
  HICON icon = 0;
  bool minimized = false;
  bool active = false;
};

// Whether a window gets a taskbar button: a visible top-level window that is either
// marked as an application window or is neither owned nor a tool window.
bool ShowsInTaskbar(bool visible, bool topLevel, HWND owner, DWORD exStyle);

// The program's own icon, as the desktop knows the program by it: what the taskbar and
// the task switcher show for a window of the program that has no icon of its own or of
// its class. 0 (none) until the program names one; the program keeps it for its life.
void SetProgramIcon(HICON icon);
HICON GetProgramIcon();
// The icon the desktop shows for a window: its own (the small one first when `small`,
// else the big one first), its class's, or the program's.
HICON DesktopIconOf(HWND hwnd, bool small);

// The pictures of a window's icons as a desktop's icon property holds them: each size
// the two icons come in once (the big icon's first), each picture its width, its height,
// then its rows of straight-alpha ARGB, one pixel per item. Empty when neither icon has a
// 32-bit picture.
std::vector<uint32_t> DesktopIconData(HICON big, HICON small);

// The buttons, in the order the window manager gives them.
void SetTaskbarButtons(std::vector<TaskbarButton> buttons);
const std::vector<TaskbarButton>& TaskbarButtons();

enum class TaskbarMouseButton { Left, Right };
enum class TaskbarAction { None, Restore, Minimize, Activate, WindowMenu };

// Acts on a click on the button of hwnd at a screen point; None for a window without a
// button.
TaskbarAction ClickTaskbarButton(HWND hwnd, TaskbarMouseButton button, POINT screenPoint);

// Brings a window to the front (the window manager's activation); nullptr removes it.
using TaskbarActivateHook = void (*)(HWND hwnd, void* context);
void SetTaskbarActivateHook(TaskbarActivateHook hook, void* context);

}  // namespace win
