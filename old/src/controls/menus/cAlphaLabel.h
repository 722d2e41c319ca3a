// The skinned label: its caption rendered once into two pictures (the skin's Label
// TextNormal and TextDisabled styles, in the label's own font) and blended over what lies
// beneath the control. It can size itself to its text, keeping its left edge, right edge
// or centre where they were (by Alignment), wrap its text at its width, and show a
// skinned hint.
//
// The pictures carry the text renderer's 15-pixel margin on each side; the label paints
// its picture 7 pixels out of its top-left corner (or right corner, or centred), so an
// auto-sized label, 16 pixels smaller than its picture, has its text 8 pixels inside.
#pragma once

#include <string>
#include <string_view>

#include "controls/menus/ControlText.h"
#include "controls/menus/SkinnedStatic.h"

class cAlphaLabel : public SkinnedStatic {
 public:
  // Alignment values.
  static constexpr int kAlignLeft = 0;
  static constexpr int kAlignRight = 1;
  static constexpr int kAlignCenter = 2;
  // How far the picture reaches beyond the control on each side when it is painted.
  static constexpr int kPictureOverhang = 7;
  // Picture size minus control size of an auto-sized label.
  static constexpr int kAutoSizeShrink = 16;
  // The wrap box is the control's width less this many pixels, in both directions.
  static constexpr int kWrapInset = 14;

  cAlphaLabel(vb::Form& form, std::string name);
  ~cAlphaLabel() override;

  // Raised first in every repaint.
  std::function<void()> Paint;

  const std::string& Caption() const { return caption_; }
  void set_Caption(std::string_view text);
  const ControlFont& Font() const { return font_; }
  void set_Font(const ControlFont& font);
  int Alignment() const { return alignment_; }
  void set_Alignment(int alignment);
  bool AutoSize() const { return autoSize_; }
  void set_AutoSize(bool on);
  bool WordWrap() const { return wordWrap_; }
  void set_WordWrap(bool on);
  vb::HDC hdc() const { return hDC(); }

  // Several font attributes at once: a blank name, a size not above 0 and a negative
  // flag keep that attribute; a flag of 0 turns it off, any other value on. When every
  // argument keeps its attribute nothing happens.
  void FontParams(std::string_view sFontName, double lFontSize, int IsBold, int IsItalic,
                  int IsStrikethrough, int IsUnderLine);
  // Renders and lays out again and rebuilds the hint picture (after a skin change).
  void UpdateControlStyle() override;

  // The pictures and their size (the enabled picture's), for the owner and for tests.
  vb::HDC EnabledPicture() const { return enabledDC_; }
  vb::HDC DisabledPicture() const { return disabledDC_; }
  int PictureWidth() const { return pictureW_; }
  int PictureHeight() const { return pictureH_; }
  // How many times the pictures were rendered.
  int RenderCount() const { return renders_; }

 protected:
  void DrawContent(vb::HDC dc) override;
  void UserControl_Paint() override;
  void UserControl_ReadProperties() override;

 private:
  void Render();
  void LayOut();
  void TakeAnchor();
  void FreePictures();

  std::string caption_;
  ControlFont font_;
  int alignment_ = kAlignLeft;
  bool autoSize_ = false;
  bool wordWrap_ = false;
  vb::HDC enabledDC_ = 0;
  vb::HDC disabledDC_ = 0;
  int pictureW_ = 0;
  int pictureH_ = 0;
  int anchor_ = 0;
  int renders_ = 0;
};
