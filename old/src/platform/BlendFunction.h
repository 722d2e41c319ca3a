// How a source is blended onto a target: shared by AlphaBlend (drawing) and
// UpdateLayeredWindow (the compositor), so that one structure serves both.
#pragma once

#include "platform/WinTypes.h"

namespace win {

constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;

struct BLENDFUNCTION {
  BYTE BlendOp = AC_SRC_OVER;
  BYTE BlendFlags = 0;
  BYTE SourceConstantAlpha = 255;
  // AC_SRC_ALPHA: the source carries premultiplied alpha; 0: it counts as opaque. The
  // program's pictures carry alpha, so that is what a default-made value says.
  BYTE AlphaFormat = AC_SRC_ALPHA;
};

}  // namespace win
