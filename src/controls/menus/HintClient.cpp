#include "controls/menus/HintClient.h"

#include <cstdint>

#include "controls/menus/HintDelay.h"
#include "platform/Gdi.h"
#include "platform/Input.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "runtime/Control.h"
#include "runtime/Form.h"
#include "skin/HintPicture.h"

namespace {

// Blanks removed from both ends of a hint text.
std::string_view Trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

HintClient::HintClient(vb::Control& owner)
    : owner_(owner),
      TimerShowHint(owner.Parent(), owner.Name() + ".TimerShowHint", kDefaultHintDelayMs, false),
      TimerGetCursorPos(owner.Parent(), owner.Name() + ".TimerGetCursorPos", kPollInterval, false) {
  TimerShowHint.OnTimer = [this] { delayTick(); };
  TimerGetCursorPos.OnTimer = [this] { pollTick(); };
  // Where the pointer is changes only with input: the hover poll rests while idle.
  TimerGetCursorPos.set_RestsWhileIdle(true);
}

HintClient::~HintClient() = default;

vb::Form* HintClient::HintWindowOf(vb::Form& form) {
  vb::Control* skinner = form.Skinner();
  return skinner ? skinner->GetHintFormObj() : nullptr;
}

void HintClient::set_HintText(std::string_view text) {
  text_ = std::string(Trimmed(text));
  HideFormHint(true);
  CreateToolTip();
}

void HintClient::set_HintDelay(int dwMilliseconds) {
  if (!IsHintDelay(dwMilliseconds)) return;
  TimerShowHint.Interval = dwMilliseconds;
}

void HintClient::CreateToolTip() {
  picture_.Reset(text_);
}

void HintClient::ShowHint() {
  vb::Form* hints = HintWindowOf(owner_.Parent());
  if (!hints || hints->IsHintShowed().value_or(true)) return;
  hints->ShowHint(picture_.Get());
}

void HintClient::HideFormHint(bool NoFadeOut) {
  if (vb::Form* hints = HintWindowOf(owner_.Parent())) hints->HideHint(NoFadeOut);
}

void HintClient::MouseMoved() {
  TimerGetCursorPos.Enabled = true;
  TimerShowHint.Enabled = true;
}

bool HintClient::IsMouseOverTheControl() const {
  win::POINT cursor{};
  if (!win::GetCursorPos(&cursor)) return false;
  // The control's place on the screen. Taken from its own window, so that a control
  // inside a container control is found where it stands; the form's client origin plus
  // the control's place serves a control without a window.
  win::POINT origin{owner_.Left(), owner_.Top()};
  win::RECT rect{};
  if (owner_.hWnd() && win::GetWindowRect(owner_.hWnd(), &rect)) {
    origin = {rect.left, rect.top};
  } else {
    win::POINT client{0, 0};
    if (!win::ClientToScreen(owner_.Parent().hWnd(), &client)) return false;
    origin.x += client.x;
    origin.y += client.y;
  }
  // Both far edges count: the column right of the control and the row below it too.
  return cursor.x >= origin.x && cursor.y >= origin.y &&
         int64_t{cursor.x} <= int64_t{origin.x} + owner_.Width() &&
         int64_t{cursor.y} <= int64_t{origin.y} + owner_.Height();
}

void HintClient::set_MouseOver(bool is_over) {
  // The owner's states timer, and other controls' timers, may rest: the change wakes them.
  if (is_over != mouseOver_) win::WakeRestingTimers();
  mouseOver_ = is_over;
  HideFormHint(false);
  TimerShowHint.Enabled = false;
  if (!is_over) {
    TimerGetCursorPos.Enabled = false;
  } else {
    // One hovered control per form: every other control drops its hover (objects
    // without the property ignore the call).
    for (vb::Control* c : owner_.Parent().Controls()) {
      if (c != &owner_ && c->Name() != owner_.Name()) c->set_MouseOver(false);
    }
  }
  if (MouseOverChanged) MouseOverChanged(is_over);
}

void HintClient::pollTick() {
  if (owner_.Enabled()) {
    const bool over = HoverTest ? HoverTest() : IsMouseOverTheControl();
    if (over && !mouseOver_) {
      set_MouseOver(true);
    } else if (!over && mouseOver_) {
      set_MouseOver(false);
    }
  } else {
    set_MouseOver(false);
  }
  if (!mouseOver_) TimerGetCursorPos.Enabled = false;
}

void HintClient::delayTick() {
  TimerShowHint.Enabled = false;
  const bool over = ShowTest ? ShowTest() : IsMouseOverTheControl();
  if (win::GetActiveWindow() != owner_.Parent().hWnd() || !over) return;
  vb::Form* hints = HintWindowOf(owner_.Parent());
  if (!hints || hints->IsHintShowed().value_or(true)) return;
  hints->ShowHint(picture_.Get());
}
