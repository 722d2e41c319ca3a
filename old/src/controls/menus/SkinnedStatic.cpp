/*
 * Base for skinned controls that take no focus: it composes their painting, raises their mouse
 * events and drives their hint. A paint fills an off-screen DC with what lies beneath the control,
 * lets DrawContent add the control's own look, then copies the result to the window. Start and
 * set_Enabled both bring the window's WS_EX_TRANSPARENT bit in line with the enabled state.
 */
#include "controls/menus/SkinnedStatic.h"

#include "graphics/DrawPieces.h"
#include "graphics/ScopedDC.h"
#include "graphics/SurfaceAccess.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/Gdi.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "platform/WindowSurfaces.h"
#include "runtime/Form.h"

SkinnedStatic::SkinnedStatic(vb::Form& form, std::string name)
    : vb::UserControl(form, std::move(name)) {
  set_CanGetFocus(false);
  set_TabStop(false);
  // The public members the driver reaches by name.
  members_.add(
      "HintText", [this] { return HintText(); },
      [this](std::string_view text) {
        set_HintText(text);
        return true;
      });
  members_.property(this, "HintDelay", &SkinnedStatic::HintDelay, &SkinnedStatic::set_HintDelay);
  members_.add("MouseOver", [this] { return vb::ToText(hint_.MouseOver()); });
}

void SkinnedStatic::Start() {
  vb::UserControl::Start();
  // Enabled may have been set while there was no window, when this call does nothing, so the style
  // is applied again at start.
  applyMousePassThrough();
}

void SkinnedStatic::set_Enabled(bool enabled) {
  // The base goes first because applyMousePassThrough reads Enabled(); EnabledChanged comes last,
  // once state and style agree.
  vb::UserControl::set_Enabled(enabled);
  applyMousePassThrough();
  EnabledChanged();
}

void SkinnedStatic::applyMousePassThrough() {
  const vb::HWND hwnd = hWnd();
  if (!hwnd) return;
  const auto ex = win::GetWindowLongPtr(hwnd, win::GWL_EXSTYLE);
  const auto through = win::LONG_PTR{win::WS_EX_TRANSPARENT};
  const bool pass = !Enabled() && PassesMouseWhenDisabled();
  // Only this one bit changes; the other extended styles are written back as read.
  win::SetWindowLongPtr(hwnd, win::GWL_EXSTYLE, pass ? (ex | through) : (ex & ~through));
}

void SkinnedStatic::UserControl_Paint() {
  const vb::HDC dc = hDC();
  if (!dc || Width() <= 0 || Height() <= 0) return;
  // Composing off screen and copying once keeps half-drawn stages out of the window. The
  // background must precede the content, or it would cover it.
  ScopedDC back(mBuildCopy24to32::Create32BitDC(Width(), Height()));
  CopyBackground(back.get());
  DrawContent(back.get());
  win::BitBlt(dc, 0, 0, Width(), Height(), back.get(), 0, 0, win::SRCCOPY);
}

void SkinnedStatic::CopyBackground(vb::HDC dc) const {
  win::Surface* out = surfaceaccess::Surface32(dc);
  if (!out) return;
  // The container window's own pixels under the control, and the container controls
  // beneath it.
  CopyContainerPixels(*out);
  BlendContainerControlsBeneath(*this, dc);
}

void BlendContainerControlsBeneath(const vb::Control& control, vb::HDC dc) {
  for (vb::Control* c : control.Parent().Controls()) {
    // Only controls listed before this one count as beneath it, so the result depends on the order
    // of Controls().
    if (c == &control) break;
    const vb::HDC picture = c->UserControlDC();
    if (!picture || !c->Visible() || &c->Container() != &control.Container()) continue;
    // Offsets are relative to this control: with it at Left 100, a neighbour at Left 80 is blended
    // at x = -20, so the overlapping parts line up.
    drawpieces::Blend(dc, c->Left() - control.Left(), c->Top() - control.Top(), c->Width(),
                      c->Height(), picture, 0, 0, c->Width(), c->Height(), 255);
  }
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
  // Hidden before the event is raised, so the hint does not wait for a handler that runs long.
  hint_.HideFormHint(true);
  if (MouseDown) MouseDown(static_cast<int16_t>(Button), static_cast<int16_t>(Shift), X, Y);
}

void SkinnedStatic::UserControl_MouseMove(int Button, int Shift, float X, float Y) {
  if (MouseMove) MouseMove(static_cast<int16_t>(Button), static_cast<int16_t>(Shift), X, Y);
  // Runs after the event, and also when no MouseMove handler is set.
  hint_.MouseMoved();
}

void SkinnedStatic::UserControl_MouseUp(int Button, int Shift, float X, float Y) {
  if (MouseUp) MouseUp(static_cast<int16_t>(Button), static_cast<int16_t>(Shift), X, Y);
}
