// The push button's keyboard, focus rectangle, hint and activation rules; everything
// else is the key button's (cAlphaButtonSB).
#include "controls/buttons/cAlphaButton.h"

#include <cstdlib>

#include "controls/buttons/ButtonSkin.h"
#include "platform/Gdi.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "runtime/Form.h"
#include "skin/mSkinStore.h"

namespace {

// Rows of the focus-rectangle margins among the StandardButton parameters.
constexpr int kFocusMarginLeftRow = 1;
constexpr int kFocusMarginTopRow = 2;
constexpr int kFocusMarginRightRow = 3;
constexpr int kFocusMarginBottomRow = 4;

// Drops the sign of the skin's value, so a margin stored as -3 insets the rectangle by 3 just as 3
// does.
int32_t Margin(int row) {
  return std::abs(mSkinModule::g_SkinStore.StandardButtonParams.Long(row));
}

}  // namespace

cAlphaButton::cAlphaButton(vb::Form& form, std::string name)
    : cAlphaButtonSB(form, std::move(name)) {
  members_.property(this, "ShowFocusRect", &cAlphaButton::ShowFocusRect,
                    &cAlphaButton::set_ShowFocusRect);
}

bool cAlphaButton::IsOwnerWindowDisabledOrFreezed() {
  if (!Parent().Enabled()) return true;
  vb::Control* skinner = Parent().Skinner();
  if (!skinner) return true;
  // A skinner that gives no answer counts as frozen, so the key is dropped.
  return skinner->IsOwnerWindowFreezed().value_or(true);
}

void cAlphaButton::UserControl_KeyDown(int& KeyCode, int Shift) {
  if (IsOwnerWindowDisabledOrFreezed()) return;
  if (KeyDown) KeyDown(KeyCode, static_cast<int16_t>(Shift));
  // Set for whichever key is down, not just Space. holdsPress() returns it, which keeps the states
  // tick from ending the press because the left mouse button is up.
  isKeyHeld_ = true;
  if (KeyCode != win::VK_SPACE) return;
  set_MouseOver(true);
  layers_.Pressed = true;
  // Under type 2 the pressed layer stands alone, giving alphas {0, 0, opaque}; under other types
  // the lower two keep their current values.
  if (buttons::CurrentAnimation().Type == 2) {
    layers_.LayerAlpha[0] = 0;
    layers_.LayerAlpha[1] = 0;
  }
  layers_.LayerAlpha[2] = buttons::kLayerOpaque;
  ClearSurface();
}

void cAlphaButton::UserControl_KeyPress(int& KeyAscii) {
  if (IsOwnerWindowDisabledOrFreezed()) return;
  if (KeyPress) KeyPress(KeyAscii);
  // The form has no access-key routing of its own: Enter typed on the focused button
  // arrives as the character 13 and serves as the button's access key.
  if (KeyAscii == win::VK_RETURN) UserControl_AccessKeyPress(KeyAscii);
}

void cAlphaButton::UserControl_KeyUp(int& KeyCode, int Shift) {
  if (IsOwnerWindowDisabledOrFreezed()) return;
  if (KeyUp) KeyUp(KeyCode, static_cast<int16_t>(Shift));
  isKeyHeld_ = false;
  if (KeyCode != win::VK_SPACE) return;
  // This also stops the hover poll, even with the pointer on the button; the next mouse move
  // starts it again.
  set_MouseOver(false);
  layers_.Pressed = false;
  // Raised last, so the handler finds the button already released. The 1 stands for the left
  // button.
  if (Click) Click(1);
}

void cAlphaButton::UserControl_AccessKeyPress(int KeyAscii) {
  if (IsOwnerWindowDisabledOrFreezed()) return;
  if (KeyAscii == win::VK_RETURN && Click) Click(1);
}

void cAlphaButton::UserControl_GotFocus() {
  hasFocus_ = true;
  ClearSurface();
}

void cAlphaButton::UserControl_LostFocus() {
  hasFocus_ = false;
  ClearSurface();
}

bool cAlphaButton::mayShowHint() const {
  const vb::HWND form = Parent().hWnd();
  // GetActiveWindow returns null when the thread has no active window; without the zero test, a
  // form with no window would match it.
  return form != 0 && form == win::GetActiveWindow();
}

void cAlphaButton::ParentFormActivate(bool IsActive) {
  if (!IsActive) hideHint(true);
}

win::RECT cAlphaButton::FocusRectangle(int width, int height) {
  // With all margins 3, an 80 x 24 button gives 3, 3, 77, 21.
  return win::RECT{Margin(kFocusMarginLeftRow), Margin(kFocusMarginTopRow),
                   width - Margin(kFocusMarginRightRow), height - Margin(kFocusMarginBottomRow)};
}

void cAlphaButton::paintOverLayers(vb::HDC dc) {
  if (!Enabled() || !showFocusRect_ || !hasFocus_) return;
  const win::RECT r = FocusRectangle(Width(), Height());
  // DrawFocusRect works by XOR, so a second call over the same pixels would erase the rectangle.
  win::DrawFocusRect(dc, &r);
}
