// How a satellite of the main window (the log window, the scientific keypad) comes away
// from its side when the user undocks it: a pause, so that the user sees it let go, then a
// shift away from the main window (right for the log, down for the keypad).
#pragma once

namespace Undocking {
inline constexpr int kPauseMs = 200;
inline constexpr int kShiftTwips = 120;
}  // namespace Undocking
