#include "controls/inputs/InputControlBase.h"

#include <algorithm>
#include <vector>

#include "controls/buttons/frmGlowing.h"
#include "controls/menus/HintDelay.h"
#include "platform/Gdi.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "runtime/Form.h"
#include "runtime/FormClasses.h"
#include "skin/HintPicture.h"

namespace inputs {

InputControlBase::InputControlBase(vb::Form& form, std::string name, std::string section)
    : UserControl(form, std::move(name)),
      frame_(std::move(section)),
      hintDelay_(kDefaultHintDelayMs) {}

void InputControlBase::set_HintDelay(int ms) {
  if (IsHintDelay(ms)) hintDelay_ = ms;
}

InputControlBase::~InputControlBase() {
  ReleaseGlowWindow();
}

void InputControlBase::StartTimer(UINT_PTR id, UINT ms) {
  if (!hWnd()) return;
  const bool on = win::SetTimer(hWnd(), id, ms, nullptr) != 0;
  if (id == kTimerGlowingState) glowTimerOn_ = on;
}

void InputControlBase::StopTimer(UINT_PTR id) {
  if (id == kTimerGlowingState) glowTimerOn_ = false;
  if (hWnd()) win::KillTimer(hWnd(), id);
}

void InputControlBase::SetTimerRests(UINT_PTR id, bool rests) {
  if (hWnd()) win::SetTimerRests(hWnd(), id, rests);
}

void InputControlBase::wakeGlow() {
  // Setting a running timer again would start its interval afresh and hold the fade back.
  if (!running_ || glowTimerOn_) return;
  StartTimer(kTimerGlowingState, kGlowingStateMs);
}

void InputControlBase::StartHoverPoll(bool withHint) {
  StartTimer(kTimerGetCursorPos, kFastTimerMs);
  // Where the pointer is changes only with input: the hover poll rests while idle.
  SetTimerRests(kTimerGetCursorPos, true);
  if (withHint) StartTimer(kTimerShowHint, static_cast<UINT>(hintDelay_));
}

void InputControlBase::set_HintText(std::string text) {
  hintText_ = std::move(text);
  CreateToolTip();
}

void InputControlBase::CreateToolTip() {
  // The picture is built when the hint is first shown.
  if (running_)
    hintDC_.Reset(hintText_);
  else
    hintDC_.Clear();
}

void InputControlBase::ParentFormIsSizing() {
  frame_.CaptureParentBackground(Parent());
  Repaint();
  StartTimer(kTimerUpdateBackground, kFastTimerMs);
}

void InputControlBase::set_MouseOver(bool value) {
  // The control's states timers, and other controls' timers, may rest: the change wakes
  // them.
  if (value != mouseOver_) win::WakeRestingTimers();
  mouseOver_ = value;
  wakeGlow();
  HideFormHint(false);
  StopTimer(kTimerShowHint);
  if (!value) {
    StopTimer(kTimerGetCursorPos);
    if (HoverSwitchesFace()) {
      frame_.SetHotAlpha(0);
      Repaint();
    }
  } else {
    ClearOtherMouseOver(Parent(), *this);
  }
}

void InputControlBase::PaintFace() {
  if (HDC dc = hDC()) frame_.Compose(dc, Width(), Height(), Parent(), Left(), Top());
}

// ---- Glow -----------------------------------------------------------------------------

bool InputControlBase::glowWindowLoaded() const {
  // An unloaded form may be freed when its class is asked for again (another control's
  // glow): only a form still loaded is touched.
  if (!glowWindow_) return false;
  const std::vector<vb::Form*> loaded = vb::Forms::All();
  return std::find(loaded.begin(), loaded.end(), glowWindow_) != loaded.end();
}

void InputControlBase::ReleaseGlowWindow() {
  if (glowWindowLoaded()) glowWindow_->Unload();
  glowWindow_ = nullptr;
}

void InputControlBase::ReloadGlowWindow() {
  ReleaseGlowWindow();
  if (!running_) return;
  // A new skin may turn the fade on or off: the glow timer looks again.
  wakeGlow();
  glowWindow_ = vb::FormClasses::New(frmGlowing::kFormName);
  if (!glowWindow_) return;
  glowWindow_->set_Left(kParkedGlowLeft);
  if (frame_.HasGlowPicture()) glowWindow_->Show(vb::vbModeless, &Parent());
  if (!glowWindowLoaded()) glowWindow_ = nullptr;
}

void InputControlBase::renderGlowWindow(int alpha) {
  if (!glowWindowLoaded()) return;
  const int twips = vb::kTwipsPerPixel;
  glowWindow_->RenderButtonGlow(frame_.GlowDC(), frame_.GetGlowWidth(), frame_.GetGlowHeight(),
                                Parent().Left() + (Left() - frame_.GlowOffsetX()) * twips,
                                Parent().Top() + (Top() - frame_.GlowOffsetY()) * twips, alpha);
  if (alpha == 0) glowWindow_->set_Left(kParkedGlowLeft);
}

void InputControlBase::RenderGlow(int Transparency) {
  if (frame_.Animated() || !frame_.HasGlowPicture()) return;
  renderGlowWindow(Enabled() ? Transparency : 0);
}

void InputControlBase::glowTick() {
  if (frame_.FadeTick(mouseOver_)) {
    if (Enabled()) {
      if (frame_.HasGlowPicture()) renderGlowWindow(frame_.HotAlpha());
      Repaint();
    } else if (frame_.HasGlowPicture()) {
      renderGlowWindow(0);
    }
  }
  // Once the alpha stands at its end, further ticks change nothing: the timer sleeps
  // until the hover or a new skin wakes it.
  if (frame_.FadeAtRest(mouseOver_)) StopTimer(kTimerGlowingState);
}

// ---- Hover and hint -------------------------------------------------------------------

void InputControlBase::cursorPoll() {
  win::POINT pt{};
  win::GetCursorPos(&pt);
  const HWND under = win::WindowFromPoint(pt);
  const bool over = under != 0 && IsOwnWindow(under);
  if (over != mouseOver_) win::WakeRestingTimers();  // for the timers that look at the hover
  if (over && !mouseOver_) {
    OnMouseEnter();
    mouseOver_ = true;
    wakeGlow();
    ClearOtherMouseOver(Parent(), *this);
    RenderGlow(255);
    if (HoverSwitchesFace()) {
      frame_.SetHotAlpha(255);
      Repaint();
    }
  } else if (!over && mouseOver_) {
    OnMouseLeave();
    mouseOver_ = false;
    wakeGlow();
    RenderGlow(0);
    if (HoverSwitchesFace()) {
      frame_.SetHotAlpha(0);
      Repaint();
    }
  }
  OnCursorPoll(pt, over);
  if (!over) StopTimer(kTimerGetCursorPos);
}

void InputControlBase::hintTick() {
  StopTimer(kTimerShowHint);
  if (!mouseOver_ || !HintAllowed()) return;
  if (win::GetActiveWindow() != Parent().hWnd()) return;
  ShowFormHint(Parent(), hintDC_.Get());
}

LRESULT InputControlBase::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == win::WM_TIMER && hwnd == hWnd()) {
    const auto id = static_cast<UINT_PTR>(wParam);
    switch (id) {
      case kTimerGetCursorPos:
        cursorPoll();
        return 0;
      case kTimerShowHint:
        hintTick();
        return 0;
      case kTimerGlowingState:
        glowTick();
        return 0;
      case kTimerUpdateBackground:
        StopTimer(kTimerUpdateBackground);
        frame_.CaptureParentBackground(Parent());
        Repaint();
        return 0;
      default:
        if (OnControlTimer(id)) return 0;
        break;
    }
  }
  return UserControl::WindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace inputs
