#include "controls/menus/SkinnedStatic.h"

#include "graphics/ScopedDC.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/Gdi.h"
#include "platform/Messages.h"
#include "platform/Window.h"

SkinnedStatic::SkinnedStatic(vb::Form& form, std::string name)
    : vb::UserControl(form, std::move(name)) {
  set_CanGetFocus(false);
  set_TabStop(false);
}

void SkinnedStatic::Start() {
  vb::UserControl::Start();
  applyMousePassThrough();
}

void SkinnedStatic::set_Enabled(bool enabled) {
  vb::UserControl::set_Enabled(enabled);
  applyMousePassThrough();
  EnabledChanged();
}

void SkinnedStatic::applyMousePassThrough() {
  const vb::HWND hwnd = hWnd();
  if (!hwnd) return;
  const auto ex = win::GetWindowLongPtr(hwnd, win::GWL_EXSTYLE);
  const auto through = win::LONG_PTR{win::WS_EX_TRANSPARENT};
  win::SetWindowLongPtr(hwnd, win::GWL_EXSTYLE, Enabled() ? (ex & ~through) : (ex | through));
}

void SkinnedStatic::UserControl_Paint() {
  const vb::HDC dc = hDC();
  if (!dc || Width() <= 0 || Height() <= 0) return;
  // What the screen shows under the control (its window DC reads exactly that), kept in
  // a surface first, then the control's picture blended over it.
  ScopedDC back(mBuildCopy24to32::Create32BitDC(Width(), Height()));
  win::BitBlt(back.get(), 0, 0, Width(), Height(), dc, 0, 0, win::SRCCOPY);
  DrawContent(back.get());
  win::BitBlt(dc, 0, 0, Width(), Height(), back.get(), 0, 0, win::SRCCOPY);
}

void SkinnedStatic::UserControl_Resize() {
  if (Resize) Resize();
}

void SkinnedStatic::UserControl_Click() {
  if (Click) Click(ButtonState.ClickButton());
}

void SkinnedStatic::UserControl_DblClick() {
  if (DblClick) DblClick(ButtonState.ClickButton());
}

void SkinnedStatic::UserControl_MouseDown(int Button, int Shift, float X, float Y) {
  hint_.HideFormHint(true);
  if (MouseDown) MouseDown(static_cast<int16_t>(Button), static_cast<int16_t>(Shift), X, Y);
}

void SkinnedStatic::UserControl_MouseMove(int Button, int Shift, float X, float Y) {
  if (MouseMove) MouseMove(static_cast<int16_t>(Button), static_cast<int16_t>(Shift), X, Y);
  hint_.MouseMoved();
}

void SkinnedStatic::UserControl_MouseUp(int Button, int Shift, float X, float Y) {
  if (MouseUp) MouseUp(static_cast<int16_t>(Button), static_cast<int16_t>(Shift), X, Y);
}
