#include "controls/menus/SkinnedStatic.h"

#include <vector>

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
  const bool pass = !Enabled() && PassesMouseWhenDisabled();
  win::SetWindowLongPtr(hwnd, win::GWL_EXSTYLE, pass ? (ex | through) : (ex & ~through));
}

void SkinnedStatic::UserControl_Paint() {
  const vb::HDC dc = hDC();
  if (!dc || Width() <= 0 || Height() <= 0) return;
  ScopedDC back(mBuildCopy24to32::Create32BitDC(Width(), Height()));
  CopyBackground(back.get());
  DrawContent(back.get());
  win::BitBlt(dc, 0, 0, Width(), Height(), back.get(), 0, 0, win::SRCCOPY);
  // The controls above that show this one through their empty parts show it anew.
  for (SkinnedStatic* above : OverlappingTransparentSiblings(win::GW_HWNDPREV))
    win::InvalidateRect(above->hWnd(), nullptr, win::TRUE);
}

vb::LRESULT SkinnedStatic::WindowProc(vb::HWND hwnd, vb::UINT msg, vb::WPARAM wParam,
                                      vb::LPARAM lParam) {
  // The window system moves a child window's pixels along with it, but this control's
  // pixels hold a copy of what stood beneath it at its old place (a label that showed
  // over the grapher's maximised plot area would keep showing the plot's black).
  if (msg == win::WM_MOVE) win::InvalidateRect(hwnd, nullptr, win::FALSE);
  return vb::UserControl::WindowProc(hwnd, msg, wParam, lParam);
}

void SkinnedStatic::CopyBackground(vb::HDC dc) const {
  win::Surface* out = surfaceaccess::Surface32(dc);
  if (!out) return;
  // The container window's own pixels under the control, and the container controls
  // beneath it.
  CopyContainerPixels(*out);
  BlendContainerControlsBeneath(*this, dc);
  // The transparent controls beneath it that it overlaps (a line of text reaching into
  // the next label, a prompt under the message box's icon), lowest first.
  std::vector<SkinnedStatic*> beneath = OverlappingTransparentSiblings(win::GW_HWNDNEXT);
  for (auto it = beneath.rbegin(); it != beneath.rend(); ++it) {
    SkinnedStatic& under = **it;
    ScopedDC picture(mBuildCopy24to32::Create32BitDC(under.Width(), under.Height()));
    if (!picture.get()) continue;
    under.DrawContent(picture.get());
    drawpieces::Blend(dc, under.Left() - Left(), under.Top() - Top(), under.Width(), under.Height(),
                      picture.get(), 0, 0, under.Width(), under.Height(), 255);
  }
}

std::vector<SkinnedStatic*> SkinnedStatic::OverlappingTransparentSiblings(win::UINT way) const {
  std::vector<SkinnedStatic*> found;
  const vb::HWND own = hWnd();
  if (!own) return found;
  for (vb::HWND w = win::GetWindow(own, way); w; w = win::GetWindow(w, way)) {
    for (vb::Control* c : Parent().Controls()) {
      auto* sibling = dynamic_cast<SkinnedStatic*>(c);
      if (!sibling || sibling->hWnd() != w) continue;
      // Container controls (tab strips, group boxes) come in through their composed
      // pictures instead.
      const bool overlaps =
          sibling->Left() < Left() + Width() && Left() < sibling->Left() + sibling->Width() &&
          sibling->Top() < Top() + Height() && Top() < sibling->Top() + sibling->Height();
      if (overlaps && sibling->Visible() && !sibling->UserControlDC()) found.push_back(sibling);
      break;
    }
  }
  return found;
}

void BlendContainerControlsBeneath(const vb::Control& control, vb::HDC dc) {
  for (vb::Control* c : control.Parent().Controls()) {
    if (c == &control) break;
    const vb::HDC picture = c->UserControlDC();
    if (!picture || !c->Visible() || &c->Container() != &control.Container()) continue;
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
