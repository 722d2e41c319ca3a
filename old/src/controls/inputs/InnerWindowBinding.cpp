/*
 * Subclasses a window by swapping its procedure for one shared static stub, which looks up the
 * owning binding by window handle and calls that binding's handler. Bind enters the window in the
 * table, Unbind takes it out, and the stub unbinds by itself when the window is destroyed.
 */
#include "controls/inputs/InnerWindowBinding.h"

#include <unordered_map>

#include "platform/Messages.h"

namespace inputs {

namespace {
std::unordered_map<win::HWND, InnerWindowBinding*>& Bindings() {
  static std::unordered_map<win::HWND, InnerWindowBinding*> table;
  return table;
}
}  // namespace

bool InnerWindowBinding::Bind(win::HWND hwnd, Proc proc) {
  // Tested before Unbind, so a refused call leaves the present binding untouched.
  if (!hwnd || !win::IsWindow(hwnd) || Bindings().count(hwnd)) return false;
  Unbind();
  hwnd_ = hwnd;
  proc_ = std::move(proc);
  // The table entry and handler must stand before the stub is installed, or its first messages
  // would find no instance.
  Bindings()[hwnd] = this;
  previous_ = reinterpret_cast<win::WNDPROC>(
      win::SetWindowLongPtr(hwnd, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(&Stub)));
  return true;
}

void InnerWindowBinding::Unbind() {
  if (!hwnd_) return;
  if (win::IsWindow(hwnd_) && previous_)
    win::SetWindowLongPtr(hwnd_, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(previous_));
  Bindings().erase(hwnd_);
  hwnd_ = 0;
  previous_ = nullptr;
  proc_ = nullptr;
}

win::LRESULT InnerWindowBinding::CallPrevious(win::HWND hwnd, win::UINT msg, win::WPARAM wParam,
                                              win::LPARAM lParam) const {
  if (!previous_) return 0;
  return win::CallWindowProc(previous_, hwnd, msg, wParam, lParam);
}

win::LRESULT InnerWindowBinding::Stub(win::HWND hwnd, win::UINT msg, win::WPARAM wParam,
                                      win::LPARAM lParam) {
  const auto it = Bindings().find(hwnd);
  if (it == Bindings().end()) return win::DefWindowProc(hwnd, msg, wParam, lParam);
  InnerWindowBinding& b = *it->second;
  // This is the last message a window gets. An entry left behind would make Bind refuse a later
  // window that reuses the handle.
  if (msg == win::WM_NCDESTROY) {
    // The window goes: forward, then forget it.
    const win::WNDPROC previous = b.previous_;
    win::LRESULT r = b.proc_ ? b.proc_(hwnd, msg, wParam, lParam)
                             : win::CallWindowProc(previous, hwnd, msg, wParam, lParam);
    if (b.hwnd_ == hwnd) b.Unbind();
    return r;
  }
  if (!b.proc_) return b.CallPrevious(hwnd, msg, wParam, lParam);
  return b.proc_(hwnd, msg, wParam, lParam);
}

}  // namespace inputs
