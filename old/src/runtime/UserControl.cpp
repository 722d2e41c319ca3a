/*
 * Ties a device context of the control's window to the span between Start and Stop. Start obtains
 * it before the first hook runs and Stop releases it after the last, so it is held while those
 * hooks run. The mouse handlers update ButtonState first, so their hooks see the new state.
 */
#include "runtime/UserControl.h"

#include "platform/Gdi.h"
#include "platform/Window.h"
#include "runtime/Form.h"

namespace vb {

UserControl::UserControl(Form& form, std::string name) : Control(form, std::move(name)) {
  members_.property(this, "BackColor", &UserControl::BackColor, &UserControl::set_BackColor);
  members_.add("hDC", [this] { return ToText(hdc_); });
}

UserControl::~UserControl() {
  // After Stop the handle is 0, so the context is not released twice.
  if (hdc_) win::ReleaseDC(hWnd(), hdc_);
  hdc_ = 0;
}

void UserControl::set_BackColor(COLORREF color) {
  backColor_ = color;
  Refresh();
}

UserControl::AmbientProperties UserControl::Ambient() const {
  AmbientProperties a;
  a.DisplayName = Name();
  a.BackColor = Parent().BackColor();
  return a;
}

void UserControl::Start() {
  if (!hdc_) hdc_ = win::GetDC(hWnd());
  UserControl_Initialize();
  UserControl_ReadProperties();
  UserControl_Resize();
}

void UserControl::Stop() {
  UserControl_Terminate();
  if (hdc_) win::ReleaseDC(hWnd(), hdc_);
  hdc_ = 0;
}

void UserControl::OnMouseDown(int b, int s, float x, float y) {
  ButtonState.Press(b);
  UserControl_MouseDown(b, s, x, y);
}

void UserControl::OnMouseUp(int b, int s, float x, float y) {
  ButtonState.Release(b);
  UserControl_MouseUp(b, s, x, y);
}

}  // namespace vb
