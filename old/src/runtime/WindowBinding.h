// Binds a window to the runtime object that owns it: the object passes itself as the
// creation parameter, and the window's procedure finds it again through the window's
// context slot.
#pragma once

#include "platform/Messages.h"
#include "platform/Window.h"

namespace vb {

// The object bound to the window, taking the binding from WM_NCCREATE's creation
// parameter; nullptr before the binding (messages sent during creation before it).
template <typename T>
T* BoundObject(win::HWND hwnd, win::UINT msg, win::LPARAM lParam) {
  if (msg == win::WM_NCCREATE) {
    auto* cs = reinterpret_cast<const win::CREATESTRUCT*>(lParam);
    win::SetWindowContext(hwnd, cs->lpCreateParams);
  }
  return static_cast<T*>(win::GetWindowContext(hwnd));
}

}  // namespace vb
