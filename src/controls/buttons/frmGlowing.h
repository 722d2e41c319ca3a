// The glow window: a small borderless layered window that shows one 32-bit premultiplied
// picture with per-pixel alpha above other windows. Every mouse click falls through it to
// whatever lies below, and it never shows in the taskbar. Frames use it for their system
// buttons and the system menu's row fade, the skinned buttons for their glow.
//
// Its owner loads it (hidden, empty), shows it once, and from then on only re-renders it
// with RenderButtonGlow; rendering never shows a hidden window. The window keeps no
// surface of its own: the picture belongs to the caller and is read during the call.
#pragma once

#include <cstdint>

#include "platform/BlendFunction.h"
#include "runtime/Form.h"

class frmGlowing : public vb::Form {
 public:
  // The name the form is registered and found by.
  static constexpr std::string_view kFormName = "frmGlowing";
  frmGlowing();

  // Sizes the window to frmWidth x frmHeight pixels, moves it to frmLeft, frmTop (twips,
  // screen coordinates) and shows the picture of lhDC from its top-left corner, blended
  // source-over with its own alpha and the constant alpha Transparency (0 keeps the
  // window and its picture but makes it invisible).
  void RenderButtonGlow(vb::HDC lhDC, int32_t frmWidth, int32_t frmHeight, int32_t frmLeft,
                        int32_t frmTop, uint8_t Transparency) override;
  // The object whose OwnerForm and IsWindowActivated serve the activation forwarding.
  void SetOwnerWindowHandle(vb::Object* frmOwner) override { frmOwner_ = frmOwner; }

  // The window's WM_NCACTIVATE (wParam1 0 or 1), forwarded to the owner object: it keeps
  // the owner's frame in the look of whether the owner form is the active window.
  void SubclassedFormActivated(vb::WPARAM wParam1);

  // The size given by the last render.
  int32_t RenderedWidth() const { return size_.cx; }
  int32_t RenderedHeight() const { return size_.cy; }

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;
  vb::LRESULT WindowProc(vb::HWND hwnd, vb::UINT msg, vb::WPARAM wParam,
                         vb::LPARAM lParam) override;

 private:
  win::BLENDFUNCTION blend_{};  // source-over, per-pixel alpha, constant alpha per call
  win::SIZE size_{0, 0};
  vb::Object* frmOwner_ = nullptr;
};
