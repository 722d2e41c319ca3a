#include "runtime/Timer.h"

#include "platform/Timer.h"
#include "runtime/Form.h"

namespace vb {

namespace {
// Window timer ids of the runtime's timers, unique within the process so that a form's
// WM_TIMER finds its timer. Start well away from ids the program picks by hand.
UINT_PTR NextTimerId() {
  static UINT_PTR next = 0x7B000;
  return ++next;
}
}  // namespace

Timer::Timer(Form& form, std::string name, int interval, bool enabled)
    : Control(form, std::move(name)), id_(NextTimerId()), interval_(interval) {
  Control::set_Enabled(enabled);
  set_TabStop(false);
  members_.property(this, "Enabled", &Control::Enabled, &Timer::set_Enabled);
  members_.add(
      "Interval", [this] { return ToText(interval_); },
      [this](std::string_view text) {
        std::optional<int> v = FromText<int>(text);
        if (!v || *v < 0 || *v > kMaxInterval) return false;
        set_Interval(*v);
        return true;
      });
  arm();  // a timer made on a loaded form starts at once
}

Timer::~Timer() {
  disarm();
}

void Timer::set_Enabled(bool enabled) {
  if (enabled == Control::Enabled()) return;  // enabling a running timer keeps its phase
  Control::set_Enabled(enabled);
  if (enabled)
    arm();
  else
    disarm();
}

void Timer::set_Interval(int ms) {
  if (ms < 0 || ms > kMaxInterval || ms == interval_) return;
  interval_ = ms;
  disarm();
  arm();
}

void Timer::set_RestsWhileIdle(bool rests) {
  if (rests == rests_) return;
  rests_ = rests;
  if (running_) win::SetTimerRests(Parent().hWnd(), id_, rests);
}

void Timer::set_WatchesOutside(bool watches) {
  if (watches == watches_) return;
  watches_ = watches;
  if (running_) win::SetTimerWatches(Parent().hWnd(), id_, watches);
}

void Timer::arm() {
  if (running_ || !Control::Enabled() || interval_ == 0 || !Parent().hWnd()) return;
  running_ = win::SetTimer(Parent().hWnd(), id_, static_cast<UINT>(interval_), nullptr) != 0;
  if (!running_) return;
  Parent().timers_[id_] = this;
  if (rests_) win::SetTimerRests(Parent().hWnd(), id_, true);
  if (watches_) win::SetTimerWatches(Parent().hWnd(), id_, true);
}

void Timer::disarm() {
  if (!running_) return;
  running_ = false;
  Parent().timers_.erase(id_);
  win::KillTimer(Parent().hWnd(), id_);
}

bool Timer::OnFormTimer(UINT_PTR id) {
  if (id != id_) return false;
  if (running_ && OnTimer) OnTimer();
  return true;
}

}  // namespace vb
