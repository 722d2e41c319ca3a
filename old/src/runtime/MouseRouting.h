// Mouse messages of a form's or a control's window turned into the runtime's events:
// MouseDown, MouseMove and MouseUp with Button and Shift, Click after a press and a
// release of the same button over the window, and DblClick in place of the second press
// of a double click (its release raises MouseUp but no Click). The window holds the
// capture while a button is down, so the release comes back to it.
#pragma once

#include <functional>

#include "platform/WinTypes.h"

namespace vb {

struct MouseHandlers {
  std::function<void(int Button, int Shift, float X, float Y)> down, move, up;
  std::function<void()> click, dblClick;
};

// Mouse buttons held on the window (1 left, 2 right, 4 middle) and whether the next
// release ends a double click.
struct MouseState {
  int pressed = 0;
  bool afterDblClick = false;
};

// Handles one mouse message; false when msg is no client mouse message.
bool RouteMouse(win::HWND hwnd, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam,
                MouseState& state, const MouseHandlers& handlers);

}  // namespace vb
