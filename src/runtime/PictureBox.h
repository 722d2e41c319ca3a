// The picture box: a child window with its own device context that the program draws
// into, a background colour, an optional picture drawn at its top-left corner, and room
// for other controls (a container).
#pragma once

#include <functional>

#include "platform/SysColor.h"
#include "runtime/Control.h"
#include "runtime/ControlEvents.h"

namespace vb {

class PictureBox : public Control, public MouseEvents {
 public:
  PictureBox(Form& form, std::string name);
  ~PictureBox() override;

  std::function<void()> Paint;
  std::function<void()> Resize;
  std::function<void(int& KeyCode, int Shift)> KeyDown;
  std::function<void(int& KeyAscii)> KeyPress;
  std::function<void(int& KeyCode, int Shift)> KeyUp;

  // The window's device context, valid while the control's window exists.
  HDC hDC() const { return hdc_; }
  COLORREF BackColor() const { return backColor_; }
  void set_BackColor(COLORREF color);
  // A bitmap drawn at the top-left corner under the Paint event; not owned.
  win::HBITMAP Picture() const { return picture_; }
  void set_Picture(win::HBITMAP bitmap);
  // Fills the control with its background colour.
  void Cls();

  bool IsContainer() const override { return true; }

 protected:
  void Start() override;
  void Stop() override;
  void OnPaint() override;
  void OnResize() override {
    if (Resize) Resize();
  }
  void OnClick() override {
    if (Click) Click();
  }
  void OnDblClick() override {
    if (DblClick) DblClick();
  }
  void OnMouseDown(int b, int s, float x, float y) override {
    if (MouseDown) MouseDown(b, s, x, y);
  }
  void OnMouseMove(int b, int s, float x, float y) override {
    if (MouseMove) MouseMove(b, s, x, y);
  }
  void OnMouseUp(int b, int s, float x, float y) override {
    if (MouseUp) MouseUp(b, s, x, y);
  }
  void OnKeyDown(int& k, int s) override {
    if (KeyDown) KeyDown(k, s);
  }
  void OnKeyPress(int& a) override {
    if (KeyPress) KeyPress(a);
  }
  void OnKeyUp(int& k, int s) override {
    if (KeyUp) KeyUp(k, s);
  }

 private:
  HDC hdc_ = 0;
  COLORREF backColor_ = win::kButtonFaceGrey;
  win::HBITMAP picture_ = 0;
};

}  // namespace vb
