// Binds a native window inside a control to the control instance: the window's
// procedure is replaced by a stub that forwards every message to the instance's
// WindowProc, which passes on what it does not swallow to the previous procedure. A
// table from window handle to binding finds the instance, so each inner window reaches
// its own control and no other.
#pragma once

#include <functional>

#include "platform/Window.h"

namespace inputs {

class InnerWindowBinding {
 public:
  using Proc = std::function<win::LRESULT(win::HWND, win::UINT, win::WPARAM, win::LPARAM)>;

  InnerWindowBinding() = default;
  ~InnerWindowBinding() { Unbind(); }
  InnerWindowBinding(const InnerWindowBinding&) = delete;
  InnerWindowBinding& operator=(const InnerWindowBinding&) = delete;

  // Replaces the window's procedure; false for a window that does not exist or one
  // that is bound already.
  bool Bind(win::HWND hwnd, Proc proc);
  // Gives the window its previous procedure back (before it is destroyed).
  void Unbind();
  // The previous procedure with the message; 0 when unbound.
  win::LRESULT CallPrevious(win::HWND hwnd, win::UINT msg, win::WPARAM wParam,
                            win::LPARAM lParam) const;
  win::HWND hwnd() const { return hwnd_; }

 private:
  static win::LRESULT Stub(win::HWND hwnd, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

  win::HWND hwnd_ = 0;
  win::WNDPROC previous_ = nullptr;
  Proc proc_;
};

}  // namespace inputs
