/*
 * Turns raw mouse messages into calls on the handlers the caller supplies, with coordinates taken
 * from lParam as client pixels. RouteMouse works out the button and modifier bits first, then acts
 * on the kind of message. A press, a double click and the release that follows are tied together
 * only through the caller's MouseState, so the same object has to be passed for every message of
 * one window.
 */
#include "runtime/MouseRouting.h"

#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Window.h"

namespace vb {

using win::HWND;
using win::LPARAM;
using win::RECT;
using win::UINT;
using win::WPARAM;

namespace {

// The values are single bits, so they can be joined in state.pressed: left and right held together
// give 3.
int ButtonOf(UINT msg) {
  switch (msg) {
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONUP:
    case win::WM_LBUTTONDBLCLK:
      return 1;
    case win::WM_RBUTTONDOWN:
    case win::WM_RBUTTONUP:
    case win::WM_RBUTTONDBLCLK:
      return 2;
    case win::WM_MBUTTONDOWN:
    case win::WM_MBUTTONUP:
    case win::WM_MBUTTONDBLCLK:
      return 4;
    default:
      return 0;
  }
}

}  // namespace

bool RouteMouse(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, MouseState& state,
                const MouseHandlers& h) {
  const float x = static_cast<float>(win::GET_X_LPARAM(lParam));
  const float y = static_cast<float>(win::GET_Y_LPARAM(lParam));
  // The message flags carry Shift and Ctrl but not Alt, so Alt is read from the key state, where a
  // negative value means down. Ctrl with Alt gives 2 + 4 = 6.
  const int shift = ((wParam & win::MK_SHIFT) ? 1 : 0) | ((wParam & win::MK_CONTROL) ? 2 : 0) |
                    (win::GetKeyState(win::VK_MENU) < 0 ? 4 : 0);
  const int held = ((wParam & win::MK_LBUTTON) ? 1 : 0) | ((wParam & win::MK_RBUTTON) ? 2 : 0) |
                   ((wParam & win::MK_MBUTTON) ? 4 : 0);
  const int button = ButtonOf(msg);
  switch (msg) {
    case win::WM_MOUSEMOVE:
      if (h.move) h.move(held, shift, x, y);
      return true;
    case win::WM_LBUTTONDOWN:
    case win::WM_RBUTTONDOWN:
    case win::WM_MBUTTONDOWN:
      state.pressed |= button;
      win::SetCapture(hwnd);
      if (h.down) h.down(button, shift, x, y);
      return true;
    case win::WM_LBUTTONDBLCLK:
    case win::WM_RBUTTONDBLCLK:
    case win::WM_MBUTTONDBLCLK:
      state.pressed |= button;
      state.afterDblClick = true;
      win::SetCapture(hwnd);
      if (h.dblClick) h.dblClick();
      return true;
    case win::WM_LBUTTONUP:
    case win::WM_RBUTTONUP:
    case win::WM_MBUTTONUP: {
      // Read before the bit is cleared, since both the capture and the click depend on it.
      const bool wasPressed = (state.pressed & button) != 0;
      state.pressed &= ~button;
      // Only the capture a press took is given back: a window that holds the mouse by its
      // own SetCapture (an open menu) keeps it through a release it never saw pressed.
      if (wasPressed && state.pressed == 0 && win::GetCapture() == hwnd) win::ReleaseCapture();
      if (h.up) h.up(button, shift, x, y);
      RECT client{};
      win::GetClientRect(hwnd, &client);
      // Captured releases can lie outside the window. Right and bottom are exclusive: a client
      // area 100 wide accepts x from 0 to 99.
      const bool inside =
          x >= client.left && x < client.right && y >= client.top && y < client.bottom;
      const bool click = wasPressed && inside && !state.afterDblClick;
      // The mark lasts until the last held button is up.
      if (state.pressed == 0) state.afterDblClick = false;
      // The up handler has already run and may have destroyed the window, in which case no click
      // follows.
      if (click && h.click && win::IsWindow(hwnd)) h.click();
      return true;
    }
    default:
      return false;
  }
}

}  // namespace vb
