// Skin numbers and texts driving the drawing primitives: an effects list, a glyph
// value, and nine-slice / tiled / glyph geometry, all on small fixed surfaces. Whatever
// rectangles the numbers give, the drawing costs what it draws: every working surface
// is at most as large as the target or the source, so the pixels of all the surfaces
// the operations make stay within a fixed number of such surfaces.
//
// Input: the first byte picks the use of the rest.
//   'E' effects list text          'G' glyph value text
//   'N' nine-slice geometry: up to 14 little-endian 32-bit numbers (source rectangle,
//       target rectangle, four margins, centre mode, tile flag, alpha, alignment); the
//       same numbers also drive the tiled, aligned, texture and 24-bit operations.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/DrawPieces.h"
#include "graphics/ScopedDC.h"
#include "graphics/mBuildCopy24to32.h"
#include "graphics/mGraphicFilters.h"

namespace {

constexpr int kSide = 24;  // the fixed surfaces are this big each way
// Working surfaces the drawing operations below may make in all: a nine-slice makes a
// source copy, a working surface and two for each of its five tiled pieces, and the
// masked texture one nine-slice and four more; six operations need fewer than 50.
constexpr int64_t kMaxWorkingSurfaces = 64;
// Largest rectangle cut into a surface of its own.
constexpr int64_t kMaxCutPixels = 1 << 16;

void fillPattern(win::HDC dc) {
  win::BITMAP bm;
  win::GetObject(win::GetCurrentObject(dc, win::OBJ_BITMAP), sizeof bm, &bm);
  auto* p = static_cast<uint8_t*>(bm.bmBits);
  for (int i = 0; i < bm.bmWidthBytes * bm.bmHeight; ++i) p[i] = static_cast<uint8_t>(i * 29);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  mGraphicFilters::SetRandomSource([] { return 0.37; });
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  ScopedDC picture(mBuildCopy24to32::Create32BitDC(kSide, kSide));
  ScopedDC target(mBuildCopy24to32::Create32BitDC(kSide, kSide));
  ScopedDC mask(mBuildCopy24to32::Create24BitDC(kSide, kSide));
  fillPattern(picture.get());
  fillPattern(mask.get());
  switch (data[0]) {
    case 'E':
      mBuildCopy24to32::ApplyEffects(picture.get(), text);
      break;
    case 'G': {
      std::vector<std::string> result;
      mBuildCopy24to32::ParseGlyphPlacement(result, text);
      break;
    }
    case 'N': {
      int32_t v[14] = {0, 0, kSide - 1, kSide - 1, 0, 0, kSide - 1, kSide - 1, 4, 4, 4, 4, 0, 0};
      std::memcpy(v, data + 1, std::min(size - 1, sizeof v));
      const SkinRect source{v[0], v[1], v[2], v[3]};
      const win::RECT dest{v[4], v[5], v[6], v[7]};
      const int64_t before = mBuildCopy24to32::SurfacePixelsMade();
      mBuildCopy24to32::DrawWithPaintingMargins(picture.get(), target.get(), source, dest, v[8],
                                                v[9], v[10], v[11], v[12] & 7, v[13] & 1,
                                                (v[13] >> 8) & 0xFF, true, true);
      mBuildCopy24to32::DrawWithPaintingMargins24(mask.get(), target.get(), source, dest, v[8],
                                                  v[9], v[10], v[11], v[12] & 7, v[13] & 1);
      mBuildCopy24to32::DrawTiled(picture.get(), target.get(), source, dest, 200);
      mBuildCopy24to32::DrawTiledVertically24(mask.get(), target.get(), source, dest);
      mBuildCopy24to32::DrawAlignedGlyph(picture.get(), target.get(), source, dest,
                                         (v[13] >> 16) % 10, 255);
      mBuildCopy24to32::DrawMaskedTexture(picture.get(), mask.get(), target.get(), source,
                                          source, dest, v[8], v[9], v[10], v[11], v[12] & 7,
                                          v[13] & 1);
      const int64_t made = mBuildCopy24to32::SurfacePixelsMade() - before;
      if (made > kMaxWorkingSurfaces * kSide * kSide) {
        std::fprintf(stderr, "drawing on %d x %d surfaces made %lld pixels of surfaces\n", kSide,
                     kSide, static_cast<long long>(made));
        std::abort();
      }
      // The cut is a new surface of the rectangle's size, whatever it holds: a large one
      // costs its size by design, so it is left out (one beyond the surface limits is
      // refused at once and stays in), which keeps the fuzzing fast.
      const int64_t cw = drawpieces::RectWidth(source), ch = drawpieces::RectHeight(source);
      if (drawpieces::SurfaceSizeAllowed(cw, ch) && cw * ch > kMaxCutPixels) break;
      ScopedDC cut(mBuildCopy24to32::CutPictureFromDC(mask.get(), source, v[13] & 1, true));
      break;
    }
    default:
      break;
  }
  mGraphicFilters::SetRandomSource({});
  return 0;
}
