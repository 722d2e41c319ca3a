// The skinned group box: a border drawn nine-slice from the skin's GroupBox section and,
// with a caption, a header picture carrying the caption. The whole frame is composed
// once into UserControlDC, a 32-bit surface of the control's size, which the control
// blends over what lies beneath it and which the controls standing on the group box
// blend under themselves. The surface is replaced on every composition, so readers take
// the handle anew each time they draw.
#pragma once

#include <string>
#include <string_view>

#include "controls/menus/ControlText.h"
#include "controls/menus/SkinnedStatic.h"

class cAlphaGroupBox : public SkinnedStatic {
 public:
  cAlphaGroupBox(vb::Form& form, std::string name);
  ~cAlphaGroupBox() override;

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
  void DrawContent(vb::HDC dc) override;
  void EnabledChanged() override { Compose(); }
  void UserControl_ReadProperties() override { UpdateControlStyle(); }
  void UserControl_Resize() override;

 private:
  void Compose();

  std::string caption_;
  ControlFont font_;
  vb::HDC userControlDC_ = 0;
  int borderTop_ = 0;
  win::RECT headerRect_{0, 0, -1, -1};
  win::POINT textPlace_{0, 0};
};
