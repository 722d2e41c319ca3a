/*
 * Holds the list of taskbar buttons and turns a click on one into a service message or a call of
 * the activation hook. The minimized and active flags that decide a click are those last passed to
 * SetTaskbarButtons; a click does not change them, so the list must be set again after a window's
 * state changes. The icon functions choose a window's icon and convert icon pictures for the
 * desktop.
 */
#include "platform/Taskbar.h"

#include <algorithm>

#include "platform/Cursor.h"
#include "platform/ServiceMessageSink.h"
#include "platform/Surface.h"
#include "platform/WindowState.h"

namespace win {

namespace {

// Extended styles that decide taskbar presence (the window system's values).
constexpr DWORD kExToolWindow = 0x00000080;  // WS_EX_TOOLWINDOW
constexpr DWORD kExAppWindow = 0x00040000;   // WS_EX_APPWINDOW

std::vector<TaskbarButton> g_buttons;
TaskbarActivateHook g_activate = nullptr;
void* g_activateContext = nullptr;
HICON g_programIcon = 0;

}  // namespace

void SetProgramIcon(HICON icon) {
  g_programIcon = icon;
}

HICON GetProgramIcon() {
  return g_programIcon;
}

HICON DesktopIconOf(HWND hwnd, bool small) {
  const detail::Wnd* w = detail::getWnd(hwnd);
  if (!w) return 0;
  const HICON first = small ? w->smallIcon : w->bigIcon, second = small ? w->bigIcon : w->smallIcon;
  if (first) return first;
  if (second) return second;
  if (w->cls && w->cls->icon) return w->cls->icon;
  return g_programIcon;
}

std::vector<uint32_t> DesktopIconData(HICON big, HICON small) {
  // Every size the icons come in, each once: the desktop picks the one it draws (a
  // panel's 16 or 24 pixels, a task switcher's 48).
  std::vector<const Surface*> pictures;
  for (HICON icon : {big, small})
    for (const Surface* pic : GetIconImages(icon)) {
      const bool sizeKnown = std::any_of(pictures.begin(), pictures.end(), [&](const Surface* p) {
        return p->width == pic->width && p->height == pic->height;
      });
      // A picture that is empty or not 32-bit is left out and does not claim its size, so a later
      // 32-bit one of that size still gets in. Where both icons have a size, the big icon's
      // picture wins.
      if (!pic->empty() && pic->bitsPerPixel == 32 && !sizeKnown) pictures.push_back(pic);
    }
  std::vector<uint32_t> data;
  for (const Surface* pic : pictures) {
    data.push_back(uint32_t(pic->width));
    data.push_back(uint32_t(pic->height));
    for (int y = 0; y < pic->height; ++y)
      for (int x = 0; x < pic->width; ++x) {
        // The surfaces hold premultiplied colours; the desktop wants them straight.
        const uint32_t p = pic->pixel(x, y);
        const uint32_t a = p >> 24;
        // Divides the alpha back out, rounding to nearest: v = 64 at a = 128 gives (16320 + 64) /
        // 128 = 128. Zero alpha gives 0 instead of a division by zero, and the cap holds a colour
        // larger than its alpha to 255.
        auto un = [&](uint32_t v) { return a ? std::min<uint32_t>(255, (v * 255 + a / 2) / a) : 0; };
        data.push_back((a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) |
                       un(p & 0xFF));
      }
  }
  return data;
}

bool ShowsInTaskbar(bool visible, bool topLevel, HWND owner, DWORD exStyle) {
  if (!visible || !topLevel) return false;
  // Tested first, so this style wins over both an owner and the tool window style.
  if (exStyle & kExAppWindow) return true;
  return owner == 0 && !(exStyle & kExToolWindow);
}

void SetTaskbarButtons(std::vector<TaskbarButton> buttons) {
  g_buttons = std::move(buttons);
}

const std::vector<TaskbarButton>& TaskbarButtons() {
  return g_buttons;
}

TaskbarAction ClickTaskbarButton(HWND hwnd, TaskbarMouseButton button, POINT at) {
  auto it = std::find_if(g_buttons.begin(), g_buttons.end(),
                         [&](const TaskbarButton& b) { return b.hwnd == hwnd; });
  if (!hwnd || it == g_buttons.end()) return TaskbarAction::None;
  namespace sm = service_message;
  if (button == TaskbarMouseButton::Right) {
    DeliverServiceMessage(MessageDelivery::Send, hwnd, sm::kWindowMenuRequest, 0,
                          MAKELPARAM(at.x, at.y));
    return TaskbarAction::WindowMenu;
  }
  // Tested before active, so a button flagged as both restores its window. The iterator is not
  // used after a delivery, during which a handler could replace the list.
  if (it->minimized) {
    DeliverServiceMessage(MessageDelivery::Send, hwnd, sm::kSysCommand, sm::kScRestore, 0);
    return TaskbarAction::Restore;
  }
  if (it->active) {
    DeliverServiceMessage(MessageDelivery::Send, hwnd, sm::kSysCommand, sm::kScMinimize, 0);
    return TaskbarAction::Minimize;
  }
  // Activate is returned even when no hook is set and nothing was brought forward.
  if (g_activate) g_activate(hwnd, g_activateContext);
  return TaskbarAction::Activate;
}

void SetTaskbarActivateHook(TaskbarActivateHook hook, void* context) {
  g_activate = hook;
  g_activateContext = hook ? context : nullptr;
}

}  // namespace win
