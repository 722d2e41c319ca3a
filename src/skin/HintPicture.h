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

// A control's hint picture, made when it is first asked for. A skin change restyles
// every control of every open window, while only the hints a person hovers over are
// ever shown, so a control keeps its hint text and builds the picture from the skin of
// the moment it is needed; the picture is the one CreateHintDC makes of that text.
class LazyHintDC {
 public:
  LazyHintDC() = default;
  ~LazyHintDC() { Clear(); }
  LazyHintDC(const LazyHintDC&) = delete;
  LazyHintDC& operator=(const LazyHintDC&) = delete;

  // Frees the picture and keeps the text for the next Get (after a change of the text or
  // of the skin).
  void Reset(std::string_view HintText);
  // Frees the picture and forgets the text: Get gives 0 until the next Reset.
  void Clear();
  // The picture of the text, built now when it is not there yet; 0 for an empty text.
  // The object keeps owning it.
  win::HDC Get();
  const std::string& Text() const { return text_; }
  // Whether the picture has been built since the last Reset.
  bool Built() const { return picture_ != 0; }

 private:
  std::string text_;
  win::HDC picture_ = 0;
};

}  // namespace mBuildCopy24to32
