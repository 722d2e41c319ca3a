#include "controls/menus/frmHints.h"

#include "controls/menus/SkinFields.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/ScopedDC.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/Compositor.h"
#include "platform/Gdi.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Metrics.h"
#include "platform/Window.h"
#include "services/mSkinModule.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"

namespace {

// Rows of the Hints parameter table read here.
constexpr int kRowHintOffsetX = 4;
constexpr int kRowHintOffsetY = 5;
constexpr int kRowClickThroughEdgeTop = 6;
constexpr int kRowClickThroughEdgeLeft = 7;
constexpr int kRowClickThroughEdgeRight = 8;
constexpr int kRowClickThroughEdgeBottom = 9;

// The surface of the Hints effects mask; 0 when the skin names none.
win::HDC EffectsMaskDC() {
  return mSkinModule::g_SkinPictures("Hints", "Effects").Column[0].DC;
}

}  // namespace

frmHints::frmHints() : vb::Form(std::string(kFormName)) {
  set_BorderStyle(0);
  set_ShowInTaskbar(false);
  TimerShowHint.OnTimer = [this] { TimerShowHint_Timer(); };
  TimerHideHint.OnTimer = [this] { TimerHideHint_Timer(); };
  TimerSetTransparentBorders.OnTimer = [this] { TimerSetTransparentBorders_Timer(); };
  // The click-through check follows the pointer and the hint's place and fade: it rests
  // while none of them moves.
  TimerSetTransparentBorders.set_RestsWhileIdle(true);
  members_.add("IsHintShowed", [this] { return vb::ToText(isHintShowed_); });
  members_.add("Alpha", [this] { return vb::ToText(static_cast<int>(alpha_)); });
}

frmHints::~frmHints() {
  FreeGlassDC();
  if (emptyDC_) win::DeleteDC(emptyDC_);
}

void frmHints::Form_Load() {
  const vb::HWND hwnd = hWnd();
  // A child-styled top-level window is never activated; layered for the per-pixel alpha;
  // letting the mouse through everywhere, so that a click meant for what the hint covers
  // (the button the pointer jumped to) reaches it the first time.
  win::SetWindowLongPtr(hwnd, win::GWL_STYLE,
                        win::GetWindowLongPtr(hwnd, win::GWL_STYLE) | win::WS_CHILD);
  win::SetWindowLongPtr(hwnd, win::GWL_EXSTYLE,
                        win::GetWindowLongPtr(hwnd, win::GWL_EXSTYLE) | win::WS_EX_LAYERED |
                            win::WS_EX_TOOLWINDOW | win::WS_EX_TRANSPARENT);
  win::SetWindowPos(hwnd, win::HWND_TOPMOST, 0, 0, 0, 0,
                    win::SWP_SHOWWINDOW | win::SWP_NOACTIVATE | win::SWP_NOMOVE | win::SWP_NOSIZE);
  if (!emptyDC_) emptyDC_ = mBuildCopy24to32::Create32BitDC(kEmptySize, kEmptySize);
  // The click-through check runs until it finds the window showing nothing.
  TimerSetTransparentBorders.Enabled = true;
}

void frmHints::Form_Unload(int& /*Cancel*/) {
  frmOwner_ = nullptr;
  FreeGlassDC();
  if (emptyDC_) win::DeleteDC(emptyDC_);
  emptyDC_ = 0;
  shownDC_ = 0;
}

void frmHints::Form_MouseMove(int, int, float, float) {
  HideHint(false);
}

vb::LRESULT frmHints::WindowProc(vb::HWND hwnd, vb::UINT msg, vb::WPARAM wParam,
                                 vb::LPARAM lParam) {
  if (msg == win::WM_NCACTIVATE) SubclassedFormActivated(wParam);
  return vb::Form::WindowProc(hwnd, msg, wParam, lParam);
}

void frmHints::UpdateHintLayer(int alpha) {
  const bool picture = shownDC_ != 0;
  const win::SIZE size{picture ? hintWidth_ : kEmptySize, picture ? hintHeight_ : kEmptySize};
  const win::POINT source{0, 0};
  win::BLENDFUNCTION blend;
  blend.BlendOp = win::AC_SRC_OVER;
  blend.BlendFlags = 0;
  blend.SourceConstantAlpha = static_cast<win::BYTE>(alpha);
  blend.AlphaFormat = win::AC_SRC_ALPHA;
  win::UpdateLayeredWindow(hWnd(), 0, nullptr, &size, picture ? shownDC_ : emptyDC_, &source, 0,
                           &blend, win::ULW_ALPHA);
}

void frmHints::ShowHint(vb::HDC lhDC) {
  if (isHiding_ || !IsLoaded()) return;
  isHintShowed_ = true;
  const BitmapSize size = mBuildCopy24to32::GetDCBitmapSize(lhDC);
  hintWidth_ = size.Width;
  hintHeight_ = size.Height;
  PlaceHintWindow();
  if (EffectsMaskDC()) {
    ComposeGlassBackdrop(lhDC);
    shownDC_ = glassDC_;
  } else {
    shownDC_ = lhDC;
  }
  // The fade goes on from the present alpha; the next tick draws the new picture.
  TimerShowHint.Enabled = true;
  win::SetWindowPos(hWnd(), win::HWND_TOPMOST, 0, 0, 0, 0,
                    win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
  // The click-through check may have rested while nothing showed: it looks at the new
  // place at once, from the pointer as it is now, and runs again while the hint shows.
  win::GetCursorPos(&lastCursor_);
  TimerSetTransparentBorders_Timer();
  TimerSetTransparentBorders.Enabled = true;
}

void frmHints::PlaceHintWindow() {
  const int cursorH = win::GetSystemMetrics(win::SM_CYCURSOR);
  win::POINT cursor{};
  win::GetCursorPos(&cursor);
  const int screenW = win::GetSystemMetrics(win::SM_CXSCREEN);
  const int screenH = win::GetSystemMetrics(win::SM_CYSCREEN);
  const int offsetX = mSkinModule::g_SkinStore.HintsParams.Long(kRowHintOffsetX);
  const int offsetY = mSkinModule::g_SkinStore.HintsParams.Long(kRowHintOffsetY);
  int x = cursor.x + offsetX;
  int y = cursor.y + cursorH;
  if (x + hintWidth_ > screenW) x = screenW - hintWidth_;
  if (y + hintHeight_ > screenH) {
    // No room below: the hint stands above the cursor.
    y = cursor.y + std::abs(offsetY) - hintHeight_ - kAboveCursorGap;
  } else if (y + hintHeight_ < screenH) {
    y += offsetY;
  }
  win::SetWindowPos(hWnd(), 0, x, y, 0, 0,
                    win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
}

void frmHints::FreeGlassDC() {
  if (glassDC_) {
    if (shownDC_ == glassDC_) shownDC_ = 0;
    win::DeleteDC(glassDC_);
  }
  glassDC_ = 0;
}

void frmHints::ComposeGlassBackdrop(vb::HDC lhDC) {
  FreeGlassDC();
  glassDC_ = mBuildCopy24to32::Create32BitDC(hintWidth_, hintHeight_);
  ScopedDC capture(mBuildCopy24to32::Create32BitDC(hintWidth_, hintHeight_));
  // The screen under the hint's new place, layered windows included.
  win::RECT place{};
  win::GetWindowRect(hWnd(), &place);
  const win::HWND desktop = win::GetDesktopWindow();
  const win::HDC screen = win::GetDC(desktop);
  win::StretchBlt(capture.get(), 0, 0, hintWidth_, hintHeight_, screen, place.left, place.top,
                  hintWidth_, hintHeight_, win::SRCCOPY | win::CAPTUREBLT);
  win::ReleaseDC(desktop, screen);

  // Effects value: mask; effects list; a third field. The list counts only with all three.
  const std::vector<std::string> effects =
      SplitSkinFields(mSkinModule::g_SkinStore.SkinValues("Hints", "Effects"));
  const std::string list = effects.size() == 3 ? effects[1] : std::string();
  // The skin reader guarantees six fields; anything else draws without margins.
  const PaintingMargins m =
      ReadPaintingMargins(mSkinModule::g_SkinStore.SkinValues("Hints", "PaintingMargins"))
          .value_or(PaintingMargins{});
  const win::HDC mask = EffectsMaskDC();
  const BitmapSize maskSize = mBuildCopy24to32::GetDCBitmapSize(mask);
  mBuildCopy24to32::DrawEffectsThroughMask(
      capture.get(), mask, 0, glassDC_, SkinRect{0, 0, maskSize.Width - 1, maskSize.Height - 1},
      win::POINT{0, 0}, list, m.Left, m.Top, m.Right, m.Bottom, m.CenterMode, m.TileEdges);

  win::BLENDFUNCTION blend;
  blend.SourceConstantAlpha = 255;
  blend.AlphaFormat = win::AC_SRC_ALPHA;
  win::AlphaBlend(glassDC_, 0, 0, hintWidth_, hintHeight_, lhDC, 0, 0, hintWidth_, hintHeight_,
                  blend);
}

void frmHints::TimerShowHint_Timer() {
  if (alpha_ < 255) {
    alpha_ = static_cast<int16_t>(alpha_ + kAlphaStep);
    UpdateHintLayer(alpha_);
  } else {
    TimerShowHint.Enabled = false;
    alpha_ = 255;
    UpdateHintLayer(255);
  }
}

void frmHints::TimerHideHint_Timer() {
  if (alpha_ > 0) {
    alpha_ = static_cast<int16_t>(alpha_ - kAlphaStep);
    UpdateHintLayer(alpha_);
  } else {
    TimerHideHint.Enabled = false;
    alpha_ = 0;
    UpdateHintLayer(0);
    isHiding_ = false;
    isHintShowed_ = false;
    FreeGlassDC();
  }
}

void frmHints::HideHint(bool NoFadeOut) {
  if (!IsLoaded()) return;
  isHiding_ = true;
  if (NoFadeOut) {
    UpdateHintLayer(0);
    isHiding_ = false;
    isHintShowed_ = false;
    shownDC_ = 0;
    FreeGlassDC();
    alpha_ = 0;
    // The timers run on: a fade-in still running goes on from 0 over the empty surface.
    return;
  }
  if (!isHintShowed_) {
    shownDC_ = 0;
    UpdateHintLayer(0);
  }
  TimerShowHint.Enabled = false;
  TimerHideHint.Enabled = true;
}

void frmHints::TimerSetTransparentBorders_Timer() {
  const vb::HWND hwnd = hWnd();
  win::RECT r{};
  win::POINT cursor{};
  if (!win::GetWindowRect(hwnd, &r) || !win::GetCursorPos(&cursor)) return;
  const auto& p = mSkinModule::g_SkinStore.HintsParams;
  const int64_t left = int64_t{r.left} + p.Long(kRowClickThroughEdgeLeft);
  const int64_t top = int64_t{r.top} + p.Long(kRowClickThroughEdgeTop);
  const int64_t right = int64_t{r.right} - p.Long(kRowClickThroughEdgeRight);
  const int64_t bottom = int64_t{r.bottom} - p.Long(kRowClickThroughEdgeBottom);
  const bool inside =
      cursor.x >= left && cursor.x <= right && cursor.y >= top && cursor.y <= bottom;
  const bool moved = cursor.x != lastCursor_.x || cursor.y != lastCursor_.y;
  lastCursor_ = cursor;
  // The pointer moved into the hint's inner rectangle: the hint fades out (a hint shown
  // under a pointer at rest stays until it moves). The window keeps letting the mouse
  // through meanwhile: taking the mouse there to see the pointer come swallowed the click
  // of a pointer that jumped onto a button under the hint.
  if (inside && moved && isHintShowed_ && !isHiding_) HideHint(false);
  // A window at alpha 0 with no fade to come takes no mouse whatever its style: the check
  // rests until the next hint.
  if (ShowsNothing()) TimerSetTransparentBorders.Enabled = false;
}

bool frmHints::IsClickThrough() const {
  return (win::GetWindowLongPtr(hWnd(), win::GWL_EXSTYLE) & win::WS_EX_TRANSPARENT) != 0;
}

bool frmHints::ShowsNothing() const {
  return alpha_ == 0 && !TimerShowHint.Running() && !TimerHideHint.Running();
}

void frmHints::SubclassedFormActivated(vb::WPARAM wParam1) {
  if (!frmOwner_ || (wParam1 != 0 && wParam1 != 1)) return;
  vb::Form* owned = frmOwner_->OwnerForm();
  const bool ownerActive = !owned || owned->hWnd() == win::GetActiveWindow();
  // The frame of an inactive form takes the hint window's state; that of the active
  // form (or one that cannot be asked) the opposite.
  const bool active = ownerActive ? wParam1 == 0 : wParam1 == 1;
  frmOwner_->IsWindowActivated(active);
}
