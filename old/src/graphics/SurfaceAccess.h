// Direct access to the pixel memory of a surface (a memory device context holding a
// bitmap of its own), for the passes that walk the pixels themselves.
#pragma once

#include "platform/Gdi.h"
#include "platform/Surface.h"

namespace surfaceaccess {

// The bitmap of a memory device context, or nullptr for 0, a window or screen DC, and a
// DC that still holds its default bitmap (a surface without pixels).
inline win::Surface* BitmapSurface(win::HDC dc) {
  if (dc == 0) return nullptr;
  win::HBITMAP bitmap = win::GetCurrentObject(dc, win::OBJ_BITMAP);
  win::BITMAP bm;
  if (!bitmap || win::GetObject(bitmap, sizeof bm, &bm) == 0 || !bm.bmBits) return nullptr;
  win::Surface* s = win::SurfaceFromBitmap(bitmap);
  return s && !s->empty() ? s : nullptr;
}

// The same, only for 32-bit bitmaps.
inline win::Surface* Surface32(win::HDC dc) {
  win::Surface* s = BitmapSurface(dc);
  return s && s->bitsPerPixel == 32 ? s : nullptr;
}

}  // namespace surfaceaccess
