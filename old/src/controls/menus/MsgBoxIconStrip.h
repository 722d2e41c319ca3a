// The message box's built-in icon strip: four round icons, 50 x 45 pixels each, side by
// side (information, exclamation, question, critical), drawn by the program. The picture
// is 200 x 90 pixels at 24 bits: the icons in the upper half, their alpha mask (white
// opaque, black transparent, with smoothed edges) in the lower half.
#pragma once

#include <memory>

#include "platform/Picture.h"

namespace msgbox_icons {

// One icon's size, and the strip's (the mask doubles its height).
inline constexpr int kIconWidth = 50;
inline constexpr int kIconHeight = 45;
inline constexpr int kIconCount = 4;

// A new picture of the strip; null when the bitmap cannot be made.
std::shared_ptr<win::Picture> BuiltinStrip();

}  // namespace msgbox_icons
