// The mouse-button word a control keeps to report the button of its Click and DblClick:
// presses collect their buttons in the low four bits (never cleared by a press); a
// release keeps only the low bits and, when they hold the released button, stores that
// button times 16 in the high bits. Click reports the high bits divided by 16 (1 left,
// 2 right, 4 middle; 0 when the release did not follow a press on the control).
#pragma once

#include <cstdint>

namespace vb {

class ButtonMemory {
 public:
  void Press(int Button) { state_ = static_cast<int16_t>(state_ | (Button & 0x0F)); }
  void Release(int Button) {
    state_ &= 0x0F;
    if ((state_ & Button) == Button) state_ = static_cast<int16_t>(state_ + Button * 16);
  }
  // The button Click and DblClick report.
  int16_t ClickButton() const { return static_cast<int16_t>(state_ / 16); }
  int16_t Value() const { return state_; }

 private:
  int16_t state_ = 0;
};

}  // namespace vb
