// The picture of a hint: the text in the skin's hint style, framed by the hint text
// margins, on the hint background painted nine-slice, with the hint texture and up to
// four glyphs.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/Gdi.h"

namespace mBuildCopy24to32 {

// What a hint is built from: values of the skin's Hints section and their prepared
// surfaces (0 where the skin has none).
struct HintSkin {
  std::string TextStyle;                   // the Hints text style, 31 fields
  win::HDC TextPatternDC = 0;              // its text pattern (24-bit)
  win::HDC ImageDC = 0;                    // the background picture (32-bit)
  win::HDC TextureDC = 0;                  // the texture
  win::HDC TextureMaskDC = 0;              // the texture's mask (24-bit)
  std::array<win::HDC, 4> GlyphDCs{};      // Glyph1..Glyph4 pictures (32-bit)
  std::string PaintingMargins;             // Left;Top;Right;Bottom;CenterMode;TileEdges
  std::array<std::string, 4> GlyphValues;  // Glyph1..Glyph4 values (their placements)
  // Distances from the hint's edges to the text block.
  int TextMarginLeft = 0, TextMarginTop = 0, TextMarginRight = 0, TextMarginBottom = 0;
};

// A new 32-bit premultiplied hint picture of the text that the caller owns, or 0 for an
// empty text (and when the margins leave no pixels). A style without 31 fields gives a
// hint without text; margins without six fields give one without background and texture;
// glyphs are drawn only when the skin has a Glyph1 picture.
win::HDC CreateHintDC(std::string_view HintText, const HintSkin& Skin);

// The surfaces of the current skin's Hints pictures, set by the picture store whenever
// it builds them (it keeps owning them).
struct HintPictures {
  win::HDC TextPatternDC = 0;
  win::HDC ImageDC = 0;
  win::HDC TextureDC = 0;
  win::HDC TextureMaskDC = 0;
  std::array<win::HDC, 4> GlyphDCs{};
};
void SetHintPictures(const HintPictures& Pictures);
// The current skin's hint inputs: values and margins from the parameter store, the
// surfaces last set with SetHintPictures.
HintSkin CurrentHintSkin();
// CreateHintDC with the current skin.
win::HDC CreateHintDC(std::string_view HintText);

}  // namespace mBuildCopy24to32
