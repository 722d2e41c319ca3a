#include "controls/buttons/frmGlowing.h"

#include "platform/Compositor.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "runtime/Screen.h"

frmGlowing::frmGlowing() : vb::Form(std::string(kFormName)) {
  set_BorderStyle(0);
  set_ShowInTaskbar(false);
  blend_.BlendOp = win::AC_SRC_OVER;
  blend_.BlendFlags = 0;
  blend_.SourceConstantAlpha = 255;
  blend_.AlphaFormat = win::AC_SRC_ALPHA;
}

void frmGlowing::Form_Load() {
  // A child-styled top-level window is never activated; layered, it is painted only by
  // UpdateLayeredWindow; as a tool window it stays out of the taskbar and the task
  // switcher; transparent, it lets the mouse through to what lies below.
  const vb::HWND hwnd = hWnd();
  win::SetWindowLong(
      hwnd, win::GWL_STYLE,
      win::GetWindowLong(hwnd, win::GWL_STYLE) | static_cast<win::LONG>(win::WS_CHILD));
  win::SetWindowLong(hwnd, win::GWL_EXSTYLE,
                     win::GetWindowLong(hwnd, win::GWL_EXSTYLE) |
                         static_cast<win::LONG>(win::WS_EX_LAYERED | win::WS_EX_TOOLWINDOW |
                                                win::WS_EX_TRANSPARENT));
}

void frmGlowing::Form_Unload(int& /*Cancel*/) {
  frmOwner_ = nullptr;
}

void frmGlowing::RenderButtonGlow(vb::HDC lhDC, int32_t frmWidth, int32_t frmHeight,
                                  int32_t frmLeft, int32_t frmTop, uint8_t Transparency) {
  if (!IsLoaded()) return;
  // A negative size counts as none: the window keeps no visible size.
  const int32_t w = frmWidth < 0 ? 0 : frmWidth;
  const int32_t h = frmHeight < 0 ? 0 : frmHeight;
  Move(frmLeft, frmTop, w * vb::Screen::TwipsPerPixelX(), h * vb::Screen::TwipsPerPixelY());
  size_ = win::SIZE{w, h};
  win::BLENDFUNCTION blend = blend_;
  blend.SourceConstantAlpha = Transparency;
  const win::POINT source{0, 0};
  win::UpdateLayeredWindow(hWnd(), 0, nullptr, &size_, lhDC, &source, 0, &blend, win::ULW_ALPHA);
}

void frmGlowing::SubclassedFormActivated(vb::WPARAM wParam1) {
  if (!frmOwner_ || (wParam1 != 0 && wParam1 != 1)) return;
  vb::Form* owner = frmOwner_->OwnerForm();
  const bool ownerActive = owner && owner->IsLoaded() && owner->hWnd() == win::GetActiveWindow();
  // The owner keeps the active look exactly when its form is active and this window is
  // being deactivated, or its form is not active and this window is being activated.
  frmOwner_->IsWindowActivated(ownerActive ? wParam1 == 0 : wParam1 == 1);
}

vb::LRESULT frmGlowing::WindowProc(vb::HWND hwnd, vb::UINT msg, vb::WPARAM wParam,
                                   vb::LPARAM lParam) {
  if (msg == win::WM_NCACTIVATE) SubclassedFormActivated(wParam);
  return vb::Form::WindowProc(hwnd, msg, wParam, lParam);
}
