// The label control: a caption drawn in its font and colour over its background (opaque
// or transparent), aligned left, right or centred and wrapped at words. With AutoSize
// the label takes the size of its text in one line. It never takes the focus, and it
// raises Change whenever its caption is set to another text.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/SysColor.h"
#include "runtime/Control.h"
#include "runtime/ControlEvents.h"

namespace vb {

class Label : public Control, public MouseEvents {
 public:
  // Alignment values.
  static constexpr int kLeftJustify = 0;
  static constexpr int kRightJustify = 1;
  static constexpr int kCenter = 2;

  Label(Form& form, std::string name);

  const std::string& Caption() const { return caption_; }
  void set_Caption(std::string_view text);
  COLORREF ForeColor() const { return foreColor_; }
  void set_ForeColor(COLORREF color);
  COLORREF BackColor() const { return backColor_; }
  void set_BackColor(COLORREF color);
  // 0 transparent (the container shows through), 1 opaque.
  int BackStyle() const { return backStyle_; }
  void set_BackStyle(int style);
  int Alignment() const { return alignment_; }
  void set_Alignment(int alignment);
  const std::string& FontName() const { return fontName_; }
  void set_FontName(std::string_view name);
  int FontSize() const { return fontSize_; }  // points
  void set_FontSize(int points);
  bool FontBold() const { return fontBold_; }
  void set_FontBold(bool bold);
  bool FontItalic() const { return fontItalic_; }
  void set_FontItalic(bool italic);
  bool FontUnderline() const { return fontUnderline_; }
  void set_FontUnderline(bool underline);
  bool AutoSize() const { return autoSize_; }
  void set_AutoSize(bool on);

  // The caption was set to another text.
  std::function<void()> Change;

  bool CanTakeFocus() const override { return false; }
  // The window's skin changed: a transparent label shows the new background.
  void UpdateControlStyle() override;

 protected:
  void OnPaint() override;
  void Start() override;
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

 private:
  // The label's font as a window-system font; the caller deletes it.
  win::HFONT createFont() const;
  // With AutoSize, resizes the label to its text (kept at its left and top).
  void fitToText();
  void fontChanged();
  void copyContainerPixels();
  void applyBackStyle();

  std::string caption_;
  COLORREF foreColor_ = 0x00000000;
  COLORREF backColor_ = win::kButtonFaceGrey;
  int backStyle_ = 1;
  int alignment_ = kLeftJustify;
  std::string fontName_ = "MS Sans Serif";
  int fontSize_ = 8;
  bool fontBold_ = false;
  bool fontItalic_ = false;
  bool fontUnderline_ = false;
  bool autoSize_ = false;
};

}  // namespace vb
