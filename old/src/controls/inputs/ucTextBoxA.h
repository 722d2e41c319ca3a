// The skinned single-line text box for short input (the equation solver's coefficients):
// the hosted text box edits by itself; the control draws the face, lays the text box out
// inside the skin's area margins and turns Text1's keys, characters and mouse into its
// events. Esc and Ctrl+A never change the text; ContextMenu False keeps the text box's
// menu shut.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "controls/inputs/PlainEditControl.h"

namespace inputs {

class ucTextBoxA : public PlainEditControl {
 public:
  ucTextBoxA(vb::Form& form, std::string name);
  ~ucTextBoxA() override;

  // ---- Events -------------------------------------------------------------------------
  std::function<void()> Change, MouseEnter, MouseLeave;
  std::function<void(int16_t Button)> Click, DblClick;
  // KeyCode and KeyAscii are in and out: 0 swallows the key or the character.
  std::function<void(int16_t& KeyCode, int16_t Shift)> KeyDown;
  std::function<void(int16_t& KeyAscii)> KeyPress;
  std::function<void(int16_t KeyCode, int16_t Shift)> KeyUp;
  std::function<void(int16_t Button, int16_t Shift, float X, float Y)> MouseDown, MouseMove,
      MouseUp;
  std::function<void(int32_t wDirection)> MouseWheel;

  // 1: Text1 sits inside the area margins; 0: it covers the whole control.
  int BorderStyle() const { return borderStyle_; }
  void set_BorderStyle(int v);

 protected:
  void UserControl_MouseDown(int Button, int Shift, float X, float Y) override;
  void UserControl_MouseMove(int Button, int Shift, float X, float Y) override;
  void UserControl_Click() override;
  void UserControl_DblClick() override;
  void UserControl_KeyDown(int& KeyCode, int Shift) override;
  void UserControl_GotFocus() override;
  void OnMouseEnter() override {
    if (MouseEnter) MouseEnter();
  }
  void OnMouseLeave() override {
    if (MouseLeave) MouseLeave();
  }
  void Layout() override;
  LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  int borderStyle_ = 1;
};

}  // namespace inputs
