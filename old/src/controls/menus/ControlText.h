// The font of a skinned control and the rendering of its text in a skin text style:
// the style's look with the control's own font (fields 0 to 5 of the style replaced).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

// A control's font: what the font dialog and the window's font give a control.
struct ControlFont {
  std::string Name = "Tahoma";
  double Size = 8.25;  // points
  bool Bold = false;
  bool Italic = false;
  bool Strikethrough = false;
  bool Underline = false;
  friend bool operator==(const ControlFont&, const ControlFont&) = default;
};

// Renders the text in the text style with the control's font: a new surface holding the
// text with the renderer's margin on every side (see mDrawText), which the caller frees.
// Alignment replaces the style's field 7 when given. Wrap 0 x 0 renders one block.
// 0 when the style does not have exactly 31 fields.
win::HDC CreateControlTextDC(std::string_view Text, std::string_view Style, win::HDC TextPatternDC,
                             const ControlFont& Font, std::optional<int> Alignment, int WrapWidth,
                             int WrapHeight);

// The box that word-wrapped text takes in the font inside a square of BoxSide pixels
// (DrawTextW with word and edit-control breaking, measuring only).
win::SIZE MeasureWrappedText(std::string_view Text, const ControlFont& Font, int BoxSide);

// Nearest whole number, halves to the even neighbour.
int RoundHalfEven(double value);
