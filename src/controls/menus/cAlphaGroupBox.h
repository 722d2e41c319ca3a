// The skinned group box: a border drawn nine-slice from the skin's GroupBox section and,
// with a caption, a header picture carrying the caption. The whole frame is composed
// once into UserControlDC, a 32-bit surface of the control's size, which the control
// blends over what lies beneath it and which the controls standing on the group box
// blend under themselves. The surface is replaced on every composition, so readers take
// the handle anew each time they draw.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "controls/menus/ControlText.h"
#include "controls/menus/SkinnedStatic.h"

class cAlphaGroupBox : public SkinnedStatic {
 public:
  cAlphaGroupBox(vb::Form& form, std::string name);
  ~cAlphaGroupBox() override;

  // Keys that reach the control, passed on unchanged; it has no keyboard handling of
  // its own.
  std::function<void(int& KeyCode, int16_t Shift)> KeyDown;
  std::function<void(int& KeyAscii)> KeyPress;
  std::function<void(int& KeyCode, int16_t Shift)> KeyUp;

  const std::string& Caption() const { return caption_; }
  // Stores the text without outer blanks; an empty caption means no header.
  void set_Caption(std::string_view text);
  const ControlFont& Font() const { return font_; }
  void set_Font(const ControlFont& font);
  vb::HDC hdc() const { return hDC(); }

  // The composed frame; 0 before the first composition.
  vb::HDC UserControlDC() const override { return userControlDC_; }

  // Composes again and rebuilds the hint picture (after a skin change).
  void UpdateControlStyle() override;

  // Where the last composition put its parts, in control pixels (for the owner and for
  // tests): the border's top row, the header rectangle (inclusive corners; empty without
  // a caption) and the text picture's top-left corner.
  int BorderTop() const { return borderTop_; }
  win::RECT HeaderRect() const { return headerRect_; }
  win::POINT TextPicturePlace() const { return textPlace_; }

 protected:
  void UserControl_KeyDown(int& KeyCode, int Shift) override {
    if (KeyDown) KeyDown(KeyCode, static_cast<int16_t>(Shift));
  }
  void UserControl_KeyPress(int& KeyAscii) override {
    if (KeyPress) KeyPress(KeyAscii);
  }
  void UserControl_KeyUp(int& KeyCode, int Shift) override {
    if (KeyUp) KeyUp(KeyCode, static_cast<int16_t>(Shift));
  }
  void DrawContent(vb::HDC dc) override;
  void EnabledChanged() override { Compose(); }
  void UserControl_ReadProperties() override { UpdateControlStyle(); }
  void UserControl_Resize() override;

 private:
  void Compose();
  void RepaintControlsStandingOnIt();

  std::string caption_;
  ControlFont font_;
  vb::HDC userControlDC_ = 0;
  int borderTop_ = 0;
  win::RECT headerRect_{0, 0, -1, -1};
  win::POINT textPlace_{0, 0};
};
