// The styled text renderer: a text (or a rectangle of a picture) in a skin text style
// becomes a premultiplied 32-bit surface holding the text with its glow, one-pixel edges,
// outline, two-colour or patterned fill and reflection.
//
// A text style is one text of 31 fields separated by ";":
//    0 face name (at most 31 characters, else the default face)   1 size in points
//    2 bold   3 italic   4 strike-out   5 underline (each: non-zero is on)
//    6 text colour   7 alignment of multi-line text (0 left, 1 centre, 2 right)
//    8, 9 offset of the image (applied by the control that places it, not here)
//   10 opacity of the text
//   11 glow on   12 glow colour   13 glow size 0..5   14 glow opacity   15, 16 glow offset
//   17 edges on   18..21 colour of the left, top, right and bottom edge (negative: none)
//   22 fill mode (0 plain, 1 two colours, 2 text pattern)   23, 24 upper and lower colour
//   25 offset of the boundary between the two colours, positive downwards
//   26 text pattern picture (the caller passes its prepared 24-bit surface instead)
//   27 outline colour (negative: none)
//   28 reflection height in per cent of the text   29 reflection offset y
//   30 reflection opacity
// Numbers are read leniently (an unreadable field is 0) and clamped to their ranges.
// Colours are red in the low byte.
//
// The image is the text block plus a margin of kTextMargin pixels on every side, the
// block starting at (kTextMargin, kTextMargin), so that glow, edges, outline and
// reflection fit around the text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Gdi.h"

namespace mDrawText {

// Pixels around the text block on each side of a text image.
constexpr int kTextMargin = 15;
// Fields of a text style.
constexpr int kTextStyleFieldCount = 31;
// Longest face name used, in characters; a longer one gives the default face.
constexpr int kMaxFaceNameChars = 31;
// Largest glow size (pixels of spread; each step also adds two blur passes).
constexpr int kMaxGlowSize = 5;
// The prefix of the text form that renders a rectangle of a surface in the style.
constexpr std::string_view kCustomTextPrefix = "-CustomTextDC:";

// The style split at ";" when it has exactly 31 fields; otherwise nothing (callers render
// no text then).
std::optional<std::vector<std::string>> SplitTextStyle(std::string_view style);

// The style as the renderer reads it, every field read and clamped.
struct TextStyle {
  std::string FaceName;  // empty: the default face
  int SizePoints = 0;
  bool Bold = false, Italic = false, StrikeOut = false, Underline = false;
  uint32_t Color = 0;
  int Alignment = 0;
  int Opacity = 0;
  bool Glow = false;
  uint32_t GlowColor = 0;
  int GlowSize = 0;
  int GlowOpacity = 0;
  int GlowOffsetX = 0, GlowOffsetY = 0;
  bool Edges = false;
  int32_t EdgeColors[4] = {0, 0, 0, 0};  // left, top, right, bottom; negative: none
  int FillMode = 0;
  uint32_t FillUpperColor = 0, FillLowerColor = 0;
  int FillOffset = 0;
  int32_t OutlineColor = -1;  // negative: none
  int ReflectionHeight = 0;   // per cent, 0 none
  int ReflectionOffset = 0;
  int ReflectionOpacity = 0;
};

// Reads the 31 fields (fields 8, 9 and 26 are not read). Fewer fields read as empty.
TextStyle ReadTextStyle(const std::vector<std::string>& fields);

// Renders Text in the style into a new text image the caller frees (0 when no surface
// could be made). TextPatternDC stands for field 26 (0 for none). With WrapWidth and
// WrapHeight both above 0 the text is word-wrapped into a block of exactly that size;
// otherwise the block is measured from the text (lines break at CR LF).
//
// Text of the form "-CustomTextDC:<surface>;X1;Y1;X2;Y2" renders that rectangle (inclusive
// corners) of a live 32-bit surface in the style instead of a text, its picture in place
// of the text's colour. Only a device context that the platform knows as a surface with
// the rectangle inside it (and at least two pixels each way) is taken; any other text
// of this form is rendered as plain text.
win::HDC CreateTextDC(std::string_view Text, const TextStyle& Style, win::HDC TextPatternDC,
                      int WrapWidth, int WrapHeight);
// The same with the style's fields as texts (fields 8, 9 and 26 are ignored).
win::HDC CreateTextDC(std::string_view Text, const std::vector<std::string>& StyleFields,
                      win::HDC TextPatternDC, int WrapWidth, int WrapHeight);

// The font of a style; the caller deletes it.
win::HFONT CreateStyleFont(const TextStyle& Style);

// ---- Supporting operations ----

struct TextSize {
  int Width = 0;
  int Height = 0;
};
// The block of a text in the DC's font: the width of the widest CR LF-separated line
// (the whole text when it has no CR LF); the height is the number of lines times the
// height of the whole text measured as one line, or the height of "x" when that is 0.
TextSize MeasureText(win::HDC DC, std::string_view Text);
// Width of the text as one line in the DC's font.
int GetTextWidth(std::string_view Text, win::HDC DC);
// The largest width among the CR LF-separated lines.
int GetWidestLineWidth(std::string_view Text, win::HDC DC);
// Fills the rectangle with the colour (a system colour is translated first).
void FillRectWithColor(win::HDC DC, const win::RECT& Rect, uint32_t Color);
// A black-to-white (Reverse false) or white-to-black gradient over (X1, Y1)-(X2, Y2),
// right and bottom exclusive, with alpha 0 at both ends; Vertical runs it downwards.
void FillGradientMask(win::HDC DC, bool Reverse, int X1, int Y1, int X2, int Y2, bool Vertical);
// For two 32-bit surfaces of equal size: every blue, green or red byte of DestDC that is
// not 0 takes SourceDC's byte at the same place.
void CopyColorWhereSet(win::HDC DestDC, win::HDC SourceDC);
// Blends onto DestDC at (X, Y) the silhouette of SourceDC: Color, opaque, wherever the
// source's alpha is not 0.
void DrawSilhouette(win::HDC SourceDC, win::HDC DestDC, int X, int Y, uint32_t Color);

}  // namespace mDrawText
