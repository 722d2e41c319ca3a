/*
 * Runs a vertical scrollbar made of two arrows, two tracks and a thumb. The value and the geometry
 * live in model_; this code turns window messages and timers into calls on it, redraws and raises
 * the events. WindowProc lets the base class handle a message first and then routes it: a left
 * press to onLeftButtonDown, a move to onMouseMove, a release or cancelled mode to endPress.
 * pressedPart_ carries the press from one message to the next, and the repeat timer reads it to
 * keep stepping. UserControl_Initialize has to run before the fade timer can start, because
 * wakeStates does nothing while running_ is false.
 */
#include "controls/inputs/ucAlphaScrollbar.h"

#include "controls/inputs/InputControlFrame.h"
#include "controls/menus/HintDelay.h"
#include "platform/Gdi.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Metrics.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "runtime/Form.h"
#include "skin/HintPicture.h"

namespace inputs {

namespace {

// The left and top edges belong to the rectangle, the right and bottom ones do not, so neighbours
// that share an edge never both claim a point. With left 0 and right 17, x = 16 is inside and x =
// 17 is not.
bool Contains(const win::RECT& r, win::POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The point of a mouse message: low and high words of lParam, each signed 16-bit.
win::POINT PointOf(LPARAM lParam) {
  // The casts keep the sign: a word of 0xFFFF becomes -1, a point just left of or above the
  // window, and not 65535.
  return {static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
}

}  // namespace

ucAlphaScrollbar::ucAlphaScrollbar(vb::Form& form, std::string name)
    : UserControl(form, std::move(name)), hintDelay_(kDefaultHintDelayMs) {
  set_CanGetFocus(false);
  set_TabStop(false);
  members_.property(this, "Value", &ucAlphaScrollbar::Value, &ucAlphaScrollbar::set_Value);
  members_.property(this, "Min", &ucAlphaScrollbar::Min, &ucAlphaScrollbar::set_Min);
  members_.property(this, "Max", &ucAlphaScrollbar::Max, &ucAlphaScrollbar::set_Max);
  members_.property(this, "SmallChange", &ucAlphaScrollbar::SmallChange,
                    &ucAlphaScrollbar::set_SmallChange);
  members_.property(this, "LargeChange", &ucAlphaScrollbar::LargeChange,
                    &ucAlphaScrollbar::set_LargeChange);
  members_.property(this, "HintText", &ucAlphaScrollbar::HintText, &ucAlphaScrollbar::set_HintText);
}

ucAlphaScrollbar::~ucAlphaScrollbar() {
  // running_ is cleared by UserControl_Terminate, so a control that has already ended is not ended
  // twice. freePictures follows in both cases and must therefore bear a second call.
  if (running_) UserControl_Terminate();
  freePictures();
}

// ---- Properties -----------------------------------------------------------------------

void ucAlphaScrollbar::set_Value(int32_t v) {
  // The event comes last, so a handler that reads the bar finds the new value and the rebuilt
  // pictures. When the model reports no change, the pictures are still rebuilt but no event is
  // raised.
  const bool changed = model_.SetValue(v);
  BuildPartPictures();
  if (changed) raiseChange();
}

void ucAlphaScrollbar::set_Min(int32_t v) {
  model_.SetMin(v);
  BuildPartPictures();
}

void ucAlphaScrollbar::set_Max(int32_t v) {
  model_.SetMax(v);
  BuildPartPictures();
}

void ucAlphaScrollbar::set_SmallChange(int32_t v) {
  model_.SetSmallChange(v);
  DrawScrollBar();
}

void ucAlphaScrollbar::set_LargeChange(int32_t v) {
  model_.SetLargeChange(v);
  BuildPartPictures();
}

void ucAlphaScrollbar::set_Orientation(int32_t) {
  relayout();
}

void ucAlphaScrollbar::set_Style(int32_t v) {
  // Kept within 2..3: 0 becomes 2 and 7 becomes 3.
  style_ = v < 2 ? 2 : (v > 3 ? 3 : v);
  DrawScrollBar();
}

void ucAlphaScrollbar::set_ShowButtons(bool show) {
  model_.SetShowButtons(show);
  relayout();
}

void ucAlphaScrollbar::set_Enabled(bool enabled) {
  UserControl::set_Enabled(enabled);
  DrawScrollBar();
}

// Before the control runs, the text is merely stored; UserControl_Initialize passes it through
// here again once running_ is set.
void ucAlphaScrollbar::set_HintText(std::string text) {
  hintText_ = std::move(text);
  // The picture is built when the hint is first shown.
  if (running_)
    hintDC_.Reset(hintText_);
  else
    hintDC_.Clear();
}

void ucAlphaScrollbar::set_HintDelay(int ms) {
  // Values outside 0..65535 are ignored: the delay keeps its value.
  if (IsHintDelay(ms)) hintDelay_ = ms;
}

void ucAlphaScrollbar::set_MouseOver(bool value) {
  // Either value hides the form's hint and cancels a pending one. Clearing the flag also ends the
  // cursor poll, which the next mouse move starts again.
  mouseOver_ = value;
  HideFormHint(Parent(), false);
  if (HWND h = hWnd()) win::KillTimer(h, kTimerHint);
  if (!value) {
    if (HWND h = hWnd()) win::KillTimer(h, kTimerCursor);
  } else if (&Container() == &Parent()) {
    // On a form the other controls lose their hover; inside a host the host keeps its own.
    ClearOtherMouseOver(Parent(), *this);
  }
}

// ---- Life -----------------------------------------------------------------------------

void ucAlphaScrollbar::UserControl_Initialize() {
  // These flags must be set before wakeStates, which refuses to start the fade timer while
  // running_ is false or statesTimerOn_ is true.
  running_ = true;
  statesTimerOn_ = false;
  atRest_.fill(false);
  wakeStates();
  fitThickness();
  relayout();
  set_HintText(hintText_);
}

void ucAlphaScrollbar::UserControl_Resize() {
  fitThickness();
  relayout();
}

void ucAlphaScrollbar::UserControl_Terminate() {
  // Without a window there are no timers to stop, but the flags below are reset all the same, so
  // that a later start can set the fade timer again.
  if (HWND h = hWnd())
    for (UINT_PTR id :
         {kTimerHoverPart, kTimerDelay, kTimerRepeat, kTimerStates, kTimerCursor, kTimerHint})
      win::KillTimer(h, id);
  running_ = false;
  statesTimerOn_ = false;
  freePictures();
}

void ucAlphaScrollbar::fitThickness() {
  const int thickness = win::GetSystemMetrics(win::SM_CYVSCROLL);
  // The comparison keeps a resize from moving the control again once its width fits, so
  // fitThickness and UserControl_Resize cannot chase each other.
  if (Width() != thickness) Move(Left(), Top(), thickness, Height());
}

void ucAlphaScrollbar::relayout() {
  // The layout comes first because the pictures are built for the part sizes it yields.
  model_.Layout(Width(), Height(), win::GetSystemMetrics(win::SM_CYVSCROLL));
  BuildPartPictures();
}

// ---- Mouse ----------------------------------------------------------------------------

void ucAlphaScrollbar::UserControl_MouseDown(int Button, int Shift, float X, float Y) {
  HideFormHint(Parent(), true);
  if (MouseDown) MouseDown(Button, Shift, X, Y);
}

void ucAlphaScrollbar::UserControl_MouseMove(int Button, int Shift, float X, float Y) {
  if (MouseMove) MouseMove(Button, Shift, X, Y);
  if (HWND h = hWnd()) {
    win::SetTimer(h, kTimerCursor, kFastTimerMs, nullptr);
    // Where the pointer is changes only with input: the hover poll rests while idle.
    win::SetTimerRests(h, kTimerCursor, true);
    // Each move sets this timer again and so restarts its wait: the hint is due only after the
    // pointer has been still for hintDelay_ milliseconds.
    win::SetTimer(h, kTimerHint, static_cast<UINT>(hintDelay_), nullptr);
  }
}

void ucAlphaScrollbar::UserControl_MouseUp(int Button, int Shift, float X, float Y) {
  if (MouseUp) MouseUp(Button, Shift, X, Y);
}

LRESULT ucAlphaScrollbar::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd != hWnd()) return UserControl::WindowProc(hwnd, msg, wParam, lParam);
  // Before the window's own handling.
  switch (msg) {
    case win::WM_SIZE:
      return 0;
    default:
      break;
  }
  const LRESULT result = UserControl::WindowProc(hwnd, msg, wParam, lParam);
  // After it.
  switch (msg) {
    case win::WM_SYSCOLORCHANGE:
      DrawScrollBar();
      fitThickness();
      break;
    case win::WM_CANCELMODE:
    case win::WM_LBUTTONUP:
      endPress();
      wakeStates();
      break;
    case win::WM_TIMER:
      onTimer(static_cast<UINT_PTR>(wParam));
      break;
    case win::WM_MOUSEMOVE:
      onMouseMove(wParam, lParam);
      wakeStates();
      break;
    case win::WM_LBUTTONDOWN:
      onLeftButtonDown(wParam, lParam);
      wakeStates();
      break;
    case win::WM_LBUTTONDBLCLK:
      // The second press of a double click steps like the first one.
      win::mouse_event(win::MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
      break;
    default:
      break;
  }
  return result;
}

// Draws before raising the change, so a handler sees the bar at its new place. forceRedraw is for
// a press that alters the look even if the value is already at its limit; `changed` tells the
// repeat timer whether the value still moves.
void ucAlphaScrollbar::step(bool up, int32_t amount, bool forceRedraw, bool* changed) {
  const bool moved = up ? model_.Increase(amount) : model_.Decrease(amount);
  if (moved || forceRedraw) DrawScrollBar();
  if (moved) raiseChange();
  if (changed) *changed = moved;
}

void ucAlphaScrollbar::setTrackFlag(std::array<bool, 6>& flags, ScrollBarPart part, bool value) {
  // Repeat ticks set the same flag again and again; leaving here spares a redraw for each of them.
  if (flags[static_cast<size_t>(part)] == value) return;
  flags[static_cast<size_t>(part)] = value;
  // Tracks have no fade layers: their look changes at once.
  DrawScrollBar();
}

void ucAlphaScrollbar::makeOnlyHot(ScrollBarPart part) {
  // The old track flags are saved because the loop overwrites them. Only a change on a track needs
  // a redraw here; the arrows and the thumb change through the fade. The loop relies on the parts
  // from PartArrow1 to PartThumb being numbered without gaps.
  const bool track1 = hot_[PartTrack1], track2 = hot_[PartTrack2];
  for (int p = PartArrow1; p <= PartThumb; ++p) hot_[static_cast<size_t>(p)] = p == part;
  if (track1 != hot_[PartTrack1] || track2 != hot_[PartTrack2]) DrawScrollBar();
  win::KillTimer(hWnd(), kTimerHoverPart);
  win::SetTimer(hWnd(), kTimerHoverPart, kHoverPartMs, nullptr);
}

void ucAlphaScrollbar::wakeStates() {
  // Setting a running timer again would start its interval afresh and hold the fade back.
  if (!running_ || statesTimerOn_ || !hWnd()) return;
  // The flag records success, so if the timer could not be set the next call tries again.
  statesTimerOn_ = win::SetTimer(hWnd(), kTimerStates, kFastTimerMs, nullptr) != 0;
}

void ucAlphaScrollbar::restStates() {
  if (!statesTimerOn_) return;
  statesTimerOn_ = false;
  if (HWND h = hWnd()) win::KillTimer(h, kTimerStates);
}

// The first stage of auto-repeat: onTimer stops this timer at its first tick and starts
// kTimerRepeat at the model's faster or slower pace.
void ucAlphaScrollbar::startDelay() {
  win::KillTimer(hWnd(), kTimerDelay);
  win::SetTimer(hWnd(), kTimerDelay, static_cast<UINT>(model_.ChangeDelay()), nullptr);
}

void ucAlphaScrollbar::onLeftButtonDown(WPARAM keys, LPARAM point) {
  if ((keys & 0xFFFF) == 0) return;
  lastMousePos_ = PointOf(point);
  // The part stays fixed until endPress, so a drag or a repeat goes on with it even when the
  // pointer leaves it.
  pressedPart_ = model_.HitTest(lastMousePos_);
  switch (pressedPart_) {
    case PartArrow1:
    case PartArrow2:
      pressed_[pressedPart_] = true;
      hot_[pressedPart_] = false;
      step(pressedPart_ == PartArrow2, model_.SmallChange(), true);
      startDelay();
      break;
    case PartTrack1:
    case PartTrack2:
      setTrackFlag(pressed_, pressedPart_, true);
      setTrackFlag(hot_, pressedPart_, false);
      step(pressedPart_ == PartTrack2, model_.LargeChange(), false);
      startDelay();
      break;
    case PartThumb:
      // The distance from the pointer to the thumb's top, zero or negative: top 40 and pointer 47
      // give -7, so a pointer at 60 means a top of 53.
      grabOffset_ = model_.Thumb().top - lastMousePos_.y;
      pressed_[PartThumb] = true;
      hot_[PartThumb] = false;
      // Kept for DragTo, and for endPress to tell whether the drag changed the value.
      dragStartValue_ = model_.Value();
      DrawScrollBar();
      break;
    case PartNone:
      break;
  }
}

void ucAlphaScrollbar::onMouseMove(WPARAM keys, LPARAM point) {
  lastMousePos_ = PointOf(point);
  if ((keys & 0xFFFF) != 0) {
    switch (pressedPart_) {
      case PartThumb: {
        const int32_t oldValue = model_.Value();
        const int32_t oldPos = model_.ThumbPos();
        model_.DragTo(lastMousePos_, grabOffset_, dragStartValue_);
        raiseChange();
        // Position and value are compared separately: the thumb can move a few pixels without
        // reaching another value, which needs a redraw but no Scroll event.
        if (model_.ThumbPos() == oldPos) return;
        DrawScrollBar();
        if (model_.Value() != oldValue && Scroll) Scroll();
        break;
      }
      case PartArrow1:
        // Only the pressed look follows the pointer; pressedPart_ stays, so coming back onto the
        // arrow resumes the repeat. Held tracks are left to the repeat timer.
        pressed_[PartArrow1] = Contains(model_.Arrow1(), lastMousePos_);
        break;
      case PartArrow2:
        pressed_[PartArrow2] = Contains(model_.Arrow2(), lastMousePos_);
        break;
      default:
        break;
    }
    return;
  }
  const ScrollBarPart part = model_.HitTest(lastMousePos_);
  // A part that is already hot is skipped, or every move would restart the hover timer and put off
  // its check.
  if (part != PartNone && !hot_[part]) makeOnlyHot(part);
}

void ucAlphaScrollbar::endPress() {
  if (HWND h = hWnd())
    for (UINT_PTR id : {kTimerHoverPart, kTimerDelay, kTimerRepeat}) win::KillTimer(h, id);
  // This test must come before pressedPart_ is reset. It also makes the call harmless when no
  // press is under way: no event is raised then.
  if (pressedPart_ == PartThumb && model_.Value() != dragStartValue_) raiseChange();
  pressedPart_ = PartNone;
  pressed_[PartArrow1] = pressed_[PartArrow2] = pressed_[PartThumb] = false;
  setTrackFlag(pressed_, PartTrack1, false);
  setTrackFlag(pressed_, PartTrack2, false);
  // After a drag the thumb snaps to the exact place of its value.
  model_.PlaceThumb();
}

void ucAlphaScrollbar::onTimer(UINT_PTR id) {
  const HWND h = hWnd();
  switch (id) {
    case kTimerDelay:
      win::KillTimer(h, kTimerDelay);
      win::SetTimer(h, kTimerRepeat, static_cast<UINT>(model_.ChangeFrequency()), nullptr);
      break;
    case kTimerRepeat:
      switch (pressedPart_) {
        case PartArrow1:
        case PartArrow2: {
          const win::RECT& arrow = pressedPart_ == PartArrow1 ? model_.Arrow1() : model_.Arrow2();
          if (!Contains(arrow, lastMousePos_)) break;  // paused until the cursor comes back
          bool changed = false;
          step(pressedPart_ == PartArrow2, model_.SmallChange(), false, &changed);
          // At the end of the range the value no longer moves, so the repeat ends until another
          // press.
          if (!changed) win::KillTimer(h, kTimerRepeat);
          break;
        }
        case PartTrack1:
          // Pages towards the pointer and halts once the thumb reaches it: with the pointer at 20,
          // a thumb at 60 goes on up until its position is 20 or less. The timer keeps running, so
          // moving the pointer further up resumes the paging.
          if (lastMousePos_.y < model_.ThumbPos()) {
            setTrackFlag(pressed_, PartTrack1, true);
            step(false, model_.LargeChange(), false);
          } else {
            setTrackFlag(pressed_, PartTrack1, false);
          }
          break;
        case PartTrack2:
          // Measured from the thumb's lower edge: position 60 and size 30 give 90, so a pointer at
          // 120 pages down and one at 90 does not.
          if (lastMousePos_.y > model_.ThumbPos() + model_.ThumbSize()) {
            setTrackFlag(pressed_, PartTrack2, true);
            step(true, model_.LargeChange(), false);
          } else {
            setTrackFlag(pressed_, PartTrack2, false);
          }
          break;
        default:
          break;
      }
      break;
    case kTimerHoverPart: {
      // The position is asked for afresh, since lastMousePos_ stops changing once the pointer has
      // left the window.
      win::POINT pt{};
      win::GetCursorPos(&pt);
      win::ScreenToClient(h, &pt);
      const ScrollBarPart order[] = {PartArrow1, PartArrow2, PartThumb};
      for (ScrollBarPart p : order) {
        if (!hot_[p]) continue;
        const win::RECT& r = p == PartArrow1   ? model_.Arrow1()
                             : p == PartArrow2 ? model_.Arrow2()
                                               : model_.Thumb();
        if (!Contains(r, pt)) {
          hot_[p] = false;
          win::KillTimer(h, kTimerHoverPart);
        }
        // makeOnlyHot leaves one part hot at most, so the first hot one found settles the check.
        return;
      }
      for (ScrollBarPart p : {PartTrack1, PartTrack2}) {
        if (!hot_[p]) continue;
        if (!Contains(p == PartTrack1 ? model_.Track1() : model_.Track2(), pt)) {
          win::KillTimer(h, kTimerHoverPart);
          setTrackFlag(hot_, p, false);
        }
        return;
      }
      break;
    }
    case kTimerStates:
      FadeTick();
      break;
    case kTimerCursor:
      cursorPoll();
      break;
    case kTimerHint:
      hintTick();
      break;
    default:
      break;
  }
}

// ---- Hover and hint -------------------------------------------------------------------

void ucAlphaScrollbar::cursorPoll() {
  win::POINT pt{};
  win::GetCursorPos(&pt);
  // WindowFromPoint names the window actually under the pointer, so a bar covered by another
  // window does not count as hovered.
  const bool over = win::WindowFromPoint(pt) == hWnd();
  if (over != mouseOver_) win::WakeRestingTimers();  // for the timers that look at the hover
  if (over && !mouseOver_) {
    mouseOver_ = true;
    if (&Container() == &Parent()) ClearOtherMouseOver(Parent(), *this);
  } else if (!over && mouseOver_) {
    mouseOver_ = false;
  }
  // The poll ends itself once the pointer is gone; UserControl_MouseMove starts it again.
  if (!over) win::KillTimer(hWnd(), kTimerCursor);
}

void ucAlphaScrollbar::hintTick() {
  // Fires once per rest of the pointer. The hint then appears only if the bar's direct parent is
  // the active window and the pointer is still over the bar.
  win::KillTimer(hWnd(), kTimerHint);
  win::POINT pt{};
  win::GetCursorPos(&pt);
  if (win::GetActiveWindow() != win::GetParent(hWnd())) return;
  if (win::WindowFromPoint(pt) != hWnd()) return;
  ShowFormHint(Parent(), hintDC_.Get());
}

}  // namespace inputs
