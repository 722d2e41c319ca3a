// What the skinned buttons share in reading the skin: the size class (a button more than
// 20 pixels high takes its values from StandardButton, one of 20 pixels or less from
// MiniButton), the cutting of four-frame state strips, and the animation parameters,
// which always come from StandardButton.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "controls/buttons/ButtonLayers.h"
#include "graphics/SkinTypes.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"

namespace buttons {

// The tallest button of the mini size class, in pixels.
inline constexpr int kMiniButtonMaxHeight = 20;
// Frames of a button state strip: normal, mouse-over, pressed, disabled.
inline constexpr int kStateFrames = 4;

bool IsMiniHeight(int height);
// "StandardButton" or "MiniButton" by the button's height in pixels.
std::string_view SizeSection(int height);
mSkinModule::TextStyleGroup SizeTextGroup(int height);
// The size class's picture record of a key ("Image", "Glyph1", "Glow", "Texture", ...).
const mSkinModule::SkinPicture& SizePicture(int height, std::string_view key);
// The size class's picture value text.
const std::string& SizeValue(int height, std::string_view key);

// R(x): the nearest whole number, halves to the even one.
int32_t RoundEven(double x);

// Frame k (1..4) of a strip w pixels wide and h high, inclusive corners: frame k runs
// from R((k - 1) w / 4) to R(k w / 4 - 1) for k 1..3, and frame 4 ends at w - 1.
SkinRect StripFrame(int w, int h, int k);


// StandardButton's AnimationType and AnimateMouseDownEvent as they stand now.
AnimationParams CurrentAnimation();

// The six painting margins of a size class: left, top, right, bottom (with their sign),
// the centre mode and the tile-edges flag; nothing when the value lacks six fields.
struct PaintingMargins {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  int CenterMode = 0;
  bool TileEdges = false;
};
bool ReadPaintingMargins(int height, PaintingMargins& out);

}  // namespace buttons
