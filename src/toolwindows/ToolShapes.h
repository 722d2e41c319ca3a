// Small drawn controls of the grapher's windows, each painted over what lies beneath it
// (the window's background and the group boxes under it), as the skinned labels are:
//   - LineShape: a straight line between two points of the window, both ends drawn, in
//     a colour and a width; it lets the mouse through;
//   - ShapeOutline: a one-pixel rectangle outline filling the control; it lets the mouse
//     through;
//   - PlainLabel: one line of text in a plain font (MS Sans Serif at 8 points unless
//     given another) and colour on a transparent background, always sized to its text.
#pragma once

#include <string>
#include <string_view>

#include "controls/menus/ControlText.h"
#include "controls/menus/SkinnedStatic.h"

class LineShape : public SkinnedStatic {
 public:
  // The widest line drawn, in pixels; the control leaves room for it around the line.
  static constexpr int kMaxBorderWidth = 9;

  LineShape(vb::Form& form, std::string name);

  // The ends in pixels of the container; the control places itself around them.
  void SetLine(int x1, int y1, int x2, int y2);
  int BorderWidth() const { return borderWidth_; }
  void set_BorderWidth(int width);
  win::COLORREF BorderColor() const { return borderColor_; }
  void set_BorderColor(win::COLORREF color);

  void UpdateControlStyle() override { Refresh(); }

 protected:
  void DrawContent(vb::HDC dc) override;

 private:
  int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  int borderWidth_ = 1;
  win::COLORREF borderColor_ = 0;
};

class ShapeOutline : public SkinnedStatic {
 public:
  ShapeOutline(vb::Form& form, std::string name);

  win::COLORREF BorderColor() const { return borderColor_; }
  void set_BorderColor(win::COLORREF color);

  void UpdateControlStyle() override { Refresh(); }

 protected:
  void DrawContent(vb::HDC dc) override;

 private:
  win::COLORREF borderColor_ = 0;
};

class PlainLabel : public SkinnedStatic {
 public:
  // The tools' plain font: MS Sans Serif at 8 points (11 pixels).
  static constexpr const char* kFontName = "MS Sans Serif";
  static constexpr int kFontPoints = 8;

  PlainLabel(vb::Form& form, std::string name);

  const std::string& Caption() const { return caption_; }
  // Sets the text, sizes the control to it (raising Resize) and repaints.
  void set_Caption(std::string_view text);
  win::COLORREF ForeColor() const { return foreColor_; }
  void set_ForeColor(win::COLORREF color);
  const ControlFont& Font() const { return font_; }
  // Sets the font (name, points, bold, italic, underline), sizes the control to its text
  // in it and repaints.
  void set_Font(const ControlFont& font);

  void UpdateControlStyle() override { Refresh(); }

 protected:
  void DrawContent(vb::HDC dc) override;

 private:
  void autoSize();
  win::HFONT createFont() const;

  std::string caption_;
  win::COLORREF foreColor_ = 0;
  ControlFont font_{kFontName, kFontPoints};
};
