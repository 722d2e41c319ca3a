// The skinned numeric spin box: a hosted single-line text box holding a number that the
// change filter keeps between Min and Max, and two spin buttons (up above, down below)
// in an 18-pixel column at the right edge, drawn from the skin's SpinEdit strip of eight
// frames: up normal, hover, pressed, disabled, then the same for down.
//
// The value steps by 1 with the Up and Down keys, the buttons (again every 100 ms after
// a held button's first half second), a double click on a button and the wheel; every
// step goes through one key-down path, so the host sees KeyDown 38 or 40 for each.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "controls/StatesTimer.h"
#include "controls/inputs/PlainEditControl.h"

namespace inputs {

class ucSpinEdit : public PlainEditControl {
 public:
  static constexpr UINT_PTR kTimerUserControlStates = 40;
  static constexpr UINT_PTR kTimerAutoChangeValue = 41;
  static constexpr UINT kUserControlStatesMs = controls::kStatesIntervalMs;
  static constexpr UINT kAutoChangeValueMs = 100;
  // The auto-repeat counter climbs by this much per tick until it reaches the top, from
  // which on every tick steps.
  static constexpr int kRepeatCounterStep = 10;
  static constexpr int kRepeatCounterTop = 50;
  // Geometry in pixels: Text1's place, the control's fixed height, the button column.
  static constexpr int kTextInset = 3;
  static constexpr int kTextHeight = 14;
  static constexpr int kControlHeight = 20;
  static constexpr int kButtonWidth = 18;
  static constexpr int kButtonHeight = 10;
  // Text1 is this much narrower than the control (inset, gap and button column).
  static constexpr int kTextWidthLess = 22;
  // Step of a button layer's alpha per tick (15 ticks from 0 to 255).
  static constexpr int kLayerStep = 17;
  // Frames of the skin strip.
  static constexpr int kFrameCount = 8;
  // Nested runs of the change filter (a replaced text runs it again) stop replacing past
  // this depth, so that bounds that contradict each other cannot recurse without end.
  static constexpr int kMaxFilterDepth = 4;

  ucSpinEdit(vb::Form& form, std::string name);
  ~ucSpinEdit() override;

  // ---- Events -------------------------------------------------------------------------
  std::function<void()> Change, MouseEnter, MouseLeave;
  std::function<void(int16_t Button)> Click, DblClick;
  std::function<void(int16_t& KeyCode, int16_t Shift)> KeyDown;
  std::function<void(int16_t& KeyAscii, int16_t Shift)> KeyPress;
  std::function<void(int16_t KeyCode, int16_t Shift)> KeyUp;
  std::function<void(int16_t Button, int16_t Shift, float X, float Y)> MouseDown, MouseMove,
      MouseUp;
  std::function<void(int32_t wDirection)> MouseWheel;

  // ---- Value --------------------------------------------------------------------------
  // Setting a bound changes no text; the next change of the text is kept within it.
  int32_t Max() const { return max_; }
  void set_Max(int32_t v) { max_ = v; }
  int32_t Min() const { return min_; }
  void set_Min(int32_t v) { min_ = v; }

  void set_MouseOver(bool value) override;

  // ---- State of the buttons (0 up, 1 down) a test or a host reads -----------------------
  struct SpinButton {
    bool hover = false;
    bool pressed = false;
    int normal = 255, hot = 0, down = 0;  // layer alphas
    bool settled[3] = {false, false, false};
  };
  const SpinButton& Button(int which) const { return buttons_[which & 1]; }
  // Left of the button column in the control's pixels.
  int ColumnLeft() const { return Width() - kButtonWidth; }

 protected:
  void UserControl_ReadProperties() override;
  void UserControl_MouseDown(int Button, int Shift, float X, float Y) override;
  void UserControl_MouseMove(int Button, int Shift, float X, float Y) override;
  void UserControl_MouseUp(int Button, int Shift, float X, float Y) override;
  void UserControl_Click() override;
  void UserControl_DblClick() override;
  void UserControl_KeyDown(int& KeyCode, int Shift) override;
  void UserControl_KeyUp(int& KeyCode, int Shift) override;
  void UserControl_GotFocus() override;
  void OnMouseEnter() override {
    if (MouseEnter) MouseEnter();
  }
  void OnMouseLeave() override {
    if (MouseLeave) MouseLeave();
  }
  void OnCursorPoll(const win::POINT& cursor, bool over) override;
  bool OnControlTimer(UINT_PTR id) override;
  void StartOwnTimers() override;
  void StopOwnTimers() override;
  void Layout() override;
  LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
  void PaintOver(HDC dc) override;

 private:
  // The key-down path every step takes; KeyCode as the host's handler left it decides.
  void keyDownPath(int& KeyCode, int Shift);
  void step(int KeyCode) {
    int code = KeyCode;
    keyDownPath(code, 0);
  }
  void changeFilter();
  void replaceText(const std::string& text);
  double value() const;
  bool animated() const;
  void clearHover();
  void layersTick();
  void repeatTick();
  void drawFrame(HDC dc, int frame, int y, int alpha) const;
  LRESULT onButton(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  int32_t max_ = 100;
  int32_t min_ = 0;
  SpinButton buttons_[2];
  int repeatCounter_ = 0;
  int filterDepth_ = 0;
};

}  // namespace inputs
