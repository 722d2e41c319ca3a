// How long the pointer rests on a control before its hint shows, in milliseconds: the
// HintDelay every control starts with and the range its HintDelay property takes. The
// frame's caption buttons wait the same time. (Tabs, the About window's links, the main
// window's display, the arithmetic mean's result box and the Roman numeral converter's
// boxes set their own, shorter delays where they are made.)
#pragma once

#include "runtime/Timer.h"

// The hint delay of a new control and of the caption buttons.
inline constexpr int kDefaultHintDelayMs = 1500;
// The largest hint delay a HintDelay property takes (the longest a timer waits); a larger
// or negative value is ignored and the control keeps its delay.
inline constexpr int kMaxHintDelayMs = vb::Timer::kMaxInterval;

// Whether a HintDelay property takes the value: 0 (never shown) to kMaxHintDelayMs.
constexpr bool IsHintDelay(int ms) {
  return ms >= 0 && ms <= kMaxHintDelayMs;
}
