// The timer control: raises its event every Interval milliseconds while Enabled and its
// form is loaded, over a window timer of the form's window.
//
// Enabling a timer that already runs does not restart it; a restart is a stop followed by
// a start. A new Interval restarts a running timer with it. An interval of 0 never fires.
// Intervals below the window system's minimum (10 ms) are raised to it.
#pragma once

#include <functional>

#include "runtime/Control.h"
#include "runtime/Property.h"

namespace vb {

class Timer : public Control {
 public:
  // Longest interval a timer takes; a longer one is refused and the old one kept.
  static constexpr int kMaxInterval = 65535;

  Timer(Form& form, std::string name, int interval = 0, bool enabled = true);
  ~Timer() override;

  // The Timer event. (A member may not share its class's name, so the event is OnTimer.)
  std::function<void()> OnTimer;

  Property<bool> Enabled{[this] { return Control::Enabled(); }, [this](bool v) { set_Enabled(v); }};
  Property<int> Interval{[this] { return interval_; }, [this](int v) { set_Interval(v); }};

  void set_Enabled(bool enabled) override;
  void set_Interval(int ms);
  // Whether a window timer runs for it now.
  bool Running() const { return running_; }
  // A timer that only polls what input and window messages can change rests while the
  // program is idle (win::SetTimerRests); it stays Enabled and keeps its interval.
  void set_RestsWhileIdle(bool rests);
  bool RestsWhileIdle() const { return rests_; }
  // A timer that watches what changes outside the program (the desktop under a window)
  // ticks while the program is idle, but its ticks wake none of the resting timers
  // (win::SetTimerWatches); it stays Enabled and keeps its interval.
  void set_WatchesOutside(bool watches);
  bool WatchesOutside() const { return watches_; }

  bool IsWindowed() const override { return false; }
  bool CanTakeFocus() const override { return false; }

 protected:
  void Start() override { arm(); }
  void Stop() override { disarm(); }
  bool OnFormTimer(UINT_PTR id) override;

 private:
  void arm();
  void disarm();

  UINT_PTR id_;
  int interval_;
  bool running_ = false;
  bool rests_ = false;
  bool watches_ = false;
};

}  // namespace vb
