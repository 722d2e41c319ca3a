// Surfaces, mask merges, premultiplication and rectangles of the master bitmap.
#include "graphics/mBuildCopy24to32.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "graphics/DrawPieces.h"
#include "graphics/PixelMath.h"
#include "graphics/ScopedDC.h"
#include "graphics/SurfaceAccess.h"
#include "graphics/mAsmGraphicFilters.h"
#include "platform/BmpDecoder.h"
#include "platform/Picture.h"
#include "platform/SysColor.h"

namespace mBuildCopy24to32 {

namespace {

using drawpieces::RectHeight;
using drawpieces::RectWidth;
using drawpieces::SurfaceSizeAllowed;
using pixelmath::PremultiplyNative;
using pixelmath::PremultiplyRounded;

std::atomic<int64_t> g_surfacePixelsMade{0};

// Counts a surface made with its pixels.
void counted(int width, int height) {
  g_surfacePixelsMade.fetch_add(int64_t{width} * height, std::memory_order_relaxed);
}

// A memory DC holding `bitmap`, which it owns from now on; 0 (and the bitmap freed) when
// either fails.
win::HDC dcOwning(win::HBITMAP bitmap) {
  win::HDC dc = bitmap ? win::CreateCompatibleDC(0) : 0;
  if (!dc || !win::SelectObject(dc, bitmap)) {
    if (dc) win::DeleteDC(dc);
    if (bitmap) win::DeleteObject(bitmap);
    return 0;
  }
  return dc;
}

// A surface whose every pixel its maker writes next: the same bottom-up DIB section as
// Create32BitDC and Create24BitDC make, left uncleared. 0 for a size without pixels or
// beyond the surface limits.
win::HDC createUncleared(int width, int height, int bitsPerPixel) {
  win::Surface s;
  if (!s.createUncleared(width, height, bitsPerPixel)) return 0;
  win::HDC dc = dcOwning(win::CreateBitmapFromSurface(std::move(s)));
  if (dc) counted(width, height);
  return dc;
}

win::HDC createSurface(int width, int height, int bitsPerPixel) {
  win::HDC dc = win::CreateCompatibleDC(0);
  if (!dc) return 0;
  // Without pixels the DC keeps its default bitmap, as a failed bitmap leaves it.
  if (width < 1 || height < 1) return dc;
  win::BITMAPINFO info;
  info.bmiHeader.biSize = sizeof(win::BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // positive: bottom-up rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<win::WORD>(bitsPerPixel);
  info.bmiHeader.biCompression = win::BI_RGB;
  info.bmiHeader.biSizeImage =
      static_cast<win::DWORD>(win::Surface::strideFor(width, bitsPerPixel) * size_t(height));
  void* bits = nullptr;
  win::HBITMAP bitmap = win::CreateDIBSection(dc, &info, win::DIB_RGB_COLORS, &bits, 0, 0);
  if (!bitmap || !win::SelectObject(dc, bitmap)) {
    if (bitmap) win::DeleteObject(bitmap);
    win::DeleteDC(dc);
    return 0;
  }
  counted(width, height);
  return dc;
}

// Every pixel as the per-pixel rule premultiplies it: (c * a + 127) / 255 per channel.
// Blue and red share one 32-bit word (each 16-bit field stays below 65536 throughout),
// and x / 255 is (x + 1 + (x >> 8)) >> 8, exact for every x up to 255 * 255 + 127; the
// loop has no branches, so the compiler vectorises it.
PIXEL_PASS void premultiplyRounded(uint8_t* bits, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    uint32_t p;
    std::memcpy(&p, bits + 4 * i, 4);
    const uint32_t a = p >> 24;
    uint32_t rb = (p & 0x00FF00FFu) * a + 0x007F007Fu;
    rb = ((rb + 0x00010001u + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t g = ((p >> 8) & 0xFFu) * a + 0x7Fu;
    g = ((g + 1 + (g >> 8)) >> 8) & 0xFFu;
    p = rb | (g << 8) | (p & 0xFF000000u);
    std::memcpy(bits + 4 * i, &p, 4);
  }
}

size_t pixelCount(const win::Surface& s) {
  return size_t(s.width) * size_t(s.height);
}

// Sizes of an inclusive rectangle as surface dimensions; false when they cannot be.
bool rectSize(const SkinRect& r, int& w, int& h) {
  int64_t w64 = RectWidth(r), h64 = RectHeight(r);
  if (!SurfaceSizeAllowed(w64, h64)) return false;
  w = static_cast<int>(w64);
  h = static_cast<int>(h64);
  return true;
}

// A new 32-bit surface with (x, y, w, h) of the source copied into it; what lies outside
// the source stays transparent black.
ScopedDC copyRegion32(win::HDC src, int x, int y, int w, int h) {
  const win::Surface* source = surfaceaccess::BitmapSurface(src);
  const bool inside = source && x >= 0 && y >= 0 && int64_t{x} + w <= source->width &&
                      int64_t{y} + h <= source->height;
  ScopedDC dc(inside ? createUncleared(w, h, 32) : Create32BitDC(w, h));
  if (dc) drawpieces::Copy(dc.get(), 0, 0, w, h, src, x, y, w, h);
  return dc;
}

// The upper half of a rectangle with the lower half as its green mask, premultiplied by
// the native rule. `half` is the height of each half.
win::HDC cutWithLowerMask(win::HDC src, const SkinRect& r, int w, int half) {
  ScopedDC picture = copyRegion32(src, r.X1, r.Y1, w, half);
  ScopedDC mask = copyRegion32(src, r.X1, r.Y1 + half, w, half);
  win::Surface* p = surfaceaccess::Surface32(picture.get());
  win::Surface* m = surfaceaccess::Surface32(mask.get());
  if (!p || !m) return 0;
  mAsmGraphicFilters::AddAlphaChannel(p->bits.data(), m->bits.data(), pixelCount(*p));
  mAsmGraphicFilters::PremultiplyPixels(p->bits.data(), pixelCount(*p));
  return picture.release();
}

// The colour-key rule by the whole-surface routines: every pixel opaque, then magenta
// transparent black.
void colorKeyNative(win::Surface& s) {
  mAsmGraphicFilters::MakeNonTransparentAlpha(s.bits.data(), pixelCount(s));
  mAsmGraphicFilters::MakeTransparentPixelColor(s.bits.data(), pixelCount(s));
}

// The colour-key rule on 32-bit pixels read from an opaque copy: magenta transparent
// black, everything else opaque with its colour (the per-pixel rule at alpha 0 or 255).
void colorKeyRounded(uint8_t* bits, size_t count, bool keepOpaque) {
  for (size_t i = 0; i < count; ++i) {
    uint8_t* p = bits + 4 * i;
    bool key = p[0] == 255 && p[1] == 0 && p[2] == 255;
    p[3] = key && !keepOpaque ? 0 : 255;
  }
  premultiplyRounded(bits, count);
}

// The colour-key cut by the per-pixel passes: the rectangle through a 24-bit copy, read
// as 32-bit pixels, keyed and premultiplied, written into a new 32-bit surface.
win::HDC cutColorKeyRounded(win::HDC src, const SkinRect& r, int w, int h, bool keepOpaque) {
  ScopedDC copy24(Create24BitDC(w, h));
  ScopedDC result(Create32BitDC(w, h));
  if (!copy24 || !result) return 0;
  drawpieces::Copy(copy24.get(), 0, 0, w, h, src, r.X1, r.Y1, w, h);
  // A copy from 24 to 32 bits reads every pixel as opaque.
  win::BitBlt(result.get(), 0, 0, w, h, copy24.get(), 0, 0, win::SRCCOPY);
  win::Surface* s = surfaceaccess::Surface32(result.get());
  if (!s) return 0;
  colorKeyRounded(s->bits.data(), pixelCount(*s), keepOpaque);
  return result.release();
}

// Two 32-bit surfaces of the same size, or false.
bool samePair(win::HDC a, win::HDC b, win::Surface*& sa, win::Surface*& sb) {
  sa = surfaceaccess::Surface32(a);
  sb = surfaceaccess::Surface32(b);
  return sa && sb && sa->width == sb->width && sa->height == sb->height;
}

// A copy of a picture surface (blended at full opacity onto a transparent surface, which
// copies the pixels as they are).
ScopedDC copyOf(const win::Surface& s, win::HDC dc) {
  ScopedDC copy(Create32BitDC(s.width, s.height));
  if (copy)
    drawpieces::Blend(copy.get(), 0, 0, s.width, s.height, dc, 0, 0, s.width, s.height, 255);
  return copy;
}

// A copy of the picture whose alpha is the mask's red where that is not 0, premultiplied
// by the per-pixel rule (and by the native rule after it with alsoNative).
win::HDC mergeRedMask(win::HDC pictureDC, win::HDC maskDC, bool alsoNative) {
  win::Surface *picture, *mask;
  if (!samePair(pictureDC, maskDC, picture, mask)) return 0;
  ScopedDC result = copyOf(*picture, pictureDC);
  win::Surface* r = surfaceaccess::Surface32(result.get());
  if (!r) return 0;
  for (size_t i = 0; i < pixelCount(*r); ++i)
    if (uint8_t red = mask->bits[4 * i + 2]) r->bits[4 * i + 3] = red;
  premultiplyRounded(r->bits.data(), pixelCount(*r));
  if (alsoNative) mAsmGraphicFilters::PremultiplyPixels(r->bits.data(), pixelCount(*r));
  return result.release();
}

// The picture of a file, or nullptr when the path is empty or the loader refuses it.
std::shared_ptr<win::Picture> loadPicture(const std::string& path) {
  if (path.empty()) return nullptr;
  return win::Picture::Load(path);
}

// Draws the whole picture 1:1 with its top-left corner at (x, y) of the surface.
void renderAt(const win::Picture& picture, win::HDC dc, int x, int y) {
  picture.render(dc, x, y, picture.width(), picture.height(), 0, 0, picture.widthHimetric(),
                 picture.heightHimetric());
}

// Whether the picture drawn 1:1 at (x, y) writes every pixel of a w x h surface: it is
// opaque (a transparent colour leaves pixels out) and covers the surface.
bool pictureCovers(const win::Picture& picture, int w, int h, int x, int y) {
  return !picture.transparent() && x <= 0 && y <= 0 && int64_t{x} + picture.width() >= w &&
         int64_t{y} + picture.height() >= h;
}

// A new surface w x h of 32 or 24 bits with the picture drawn at (x, y): transparent
// black where the picture leaves pixels out, uncleared where it writes them all.
ScopedDC pictureSurface(const win::Picture& picture, int w, int h, int x, int y,
                        int bitsPerPixel = 32) {
  ScopedDC dc(pictureCovers(picture, w, h, x, y) ? createUncleared(w, h, bitsPerPixel)
                                                 : createSurface(w, h, bitsPerPixel));
  if (surfaceaccess::BitmapSurface(dc.get())) renderAt(picture, dc.get(), x, y);
  return dc;
}

// The picture split into a picture half and a mask half (lower or right); empty guards
// for an odd size.
bool splitHalves(const win::Picture& picture, bool maskOnRight, ScopedDC& first, ScopedDC& second) {
  const int w = picture.width(), h = picture.height();
  if (maskOnRight ? w % 2 != 0 : h % 2 != 0) return false;
  const int hw = maskOnRight ? w / 2 : w, hh = maskOnRight ? h : h / 2;
  first = pictureSurface(picture, hw, hh, 0, 0);
  second = pictureSurface(picture, hw, hh, maskOnRight ? -hw : 0, maskOnRight ? 0 : -hh);
  return first && second;
}

}  // namespace

win::HDC CreateDCFromPicture(const std::shared_ptr<win::Picture>& Picture) {
  if (!Picture || Picture->handle() == 0 || Picture->bitsPerPixel() == 0) return 0;
  ScopedDC dc = pictureSurface(*Picture, Picture->width(), Picture->height(), 0, 0);
  // Opaque after drawing: a 32-bit picture copies its own alpha bytes, and the result is
  // the picture's pixels at full opacity.
  mAsmGraphicFilters::ASM_MakeNonTransparentAlphaDC(dc.get());
  return dc.release();
}

bool IsLoadablePicture(const std::string& Path) {
  return loadPicture(Path) != nullptr;
}

// A picture file as a new bottom-up surface of the depth holding its picture 1:1: a BMP
// file is decoded straight into it, any other picture (GIF) drawn into it from its
// picture object. Empty when the loader refuses the file.
ScopedDC fileSurface(const std::string& path, int bitsPerPixel) {
  std::vector<uint8_t> bytes;
  if (path.empty() || !win::ReadImageFile(path, bytes)) return {};
  win::Surface decoded;
  if (win::DecodeBmpToSurface(bytes.data(), bytes.size(), bitsPerPixel, decoded)) {
    const int w = decoded.width, h = decoded.height;
    ScopedDC dc(dcOwning(win::CreateBitmapFromSurface(std::move(decoded))));
    if (dc) counted(w, h);
    return dc;
  }
  std::shared_ptr<win::Picture> picture = win::Picture::FromBytes(bytes.data(), bytes.size());
  if (!picture) return {};
  return pictureSurface(*picture, picture->width(), picture->height(), 0, 0, bitsPerPixel);
}

win::HDC LoadPictureTo24BitDC(const std::string& Path) {
  return fileSurface(Path, 24).release();
}

win::HDC LoadAlphaBitmapFile(const std::string& Path) {
  if (Path.empty()) return 0;
  win::HBITMAP bitmap = win::LoadImage(0, Path, win::IMAGE_BITMAP, 0, 0,
                                       win::LR_CREATEDIBSECTION | win::LR_LOADFROMFILE);
  const win::Surface* loaded = win::SurfaceFromBitmap(bitmap);
  // Only a 32-bit file carries alpha.
  if (!loaded || loaded->bitsPerPixel != 32) {
    if (bitmap) win::DeleteObject(bitmap);
    return 0;
  }
  ScopedDC dc;
  if (!loaded->topDown) {
    // Stored bottom-up like every surface: the loaded bitmap becomes the surface.
    counted(loaded->width, loaded->height);
    dc.reset(dcOwning(bitmap));
  } else {
    // Its rows go into a bottom-up surface like every other.
    dc.reset(createUncleared(loaded->width, loaded->height, 32));
    if (win::Surface* s = surfaceaccess::Surface32(dc.get()))
      for (int y = 0; y < s->height; ++y) std::memcpy(s->row(y), loaded->row(y), s->stride());
    win::DeleteObject(bitmap);
  }
  if (win::Surface* s = surfaceaccess::Surface32(dc.get()))
    premultiplyRounded(s->bits.data(), pixelCount(*s));
  return dc.release();
}

win::HDC LoadPictureFileToAlphaDC(const std::string& Path, int AlphaMode, bool UseAsmRoutines) {
  switch (AlphaMode) {
    case SkinAlphaMode::ColorKey: {
      ScopedDC dc = fileSurface(Path, 32);
      win::Surface* s = surfaceaccess::Surface32(dc.get());
      if (!s) return 0;
      if (UseAsmRoutines)
        colorKeyNative(*s);
      else
        colorKeyRounded(s->bits.data(), pixelCount(*s), false);
      return dc.release();
    }
    case SkinAlphaMode::MaskLowerHalf:
    case SkinAlphaMode::MaskRightHalf: {
      std::shared_ptr<win::Picture> picture = loadPicture(Path);
      ScopedDC first, second;
      if (!picture ||
          !splitHalves(*picture, AlphaMode == SkinAlphaMode::MaskRightHalf, first, second))
        return 0;
      win::Surface* p = surfaceaccess::Surface32(first.get());
      win::Surface* m = surfaceaccess::Surface32(second.get());
      if (!p || !m) return 0;
      mAsmGraphicFilters::AddAlphaChannel(p->bits.data(), m->bits.data(), pixelCount(*p));
      mAsmGraphicFilters::PremultiplyPixels(p->bits.data(), pixelCount(*p));
      return first.release();
    }
    case SkinAlphaMode::OwnAlpha: {
      // Only the depth is asked of the picture here; the file is decoded once, as the
      // bitmap it becomes.
      win::PictureFileInfo info;
      return win::ReadPictureFileInfo(Path, info) && info.bitsPerPixel == 32
                 ? LoadAlphaBitmapFile(Path)
                 : 0;
    }
    default:
      return 0;
  }
}

std::shared_ptr<win::Picture> CreatePictureFromDC(win::HDC DC, int X, int Y, int Width,
                                                  int Height) {
  // The display has no palette, so the copy needs none.
  ScopedDC memory(win::CreateCompatibleDC(DC));
  win::HBITMAP bitmap = win::CreateCompatibleBitmap(DC, Width, Height);
  if (!memory || !bitmap) {
    if (bitmap) win::DeleteObject(bitmap);
    return nullptr;
  }
  win::HGDIOBJ previous = win::SelectObject(memory.get(), bitmap);
  drawpieces::Copy(memory.get(), 0, 0, Width, Height, DC, X, Y, Width, Height);
  win::SelectObject(memory.get(), previous);
  win::PICTDESC desc;
  desc.picType = win::PICTYPE_BITMAP;
  desc.hbitmap = bitmap;
  std::shared_ptr<win::Picture> picture;
  if (win::OleCreatePictureIndirect(&desc, true, &picture) != win::S_OK) {
    win::DeleteObject(bitmap);
    return nullptr;
  }
  return picture;
}

win::HDC LoadPictureOpaque32(const std::string& Path) {
  std::shared_ptr<win::Picture> picture = loadPicture(Path);
  return picture ? CreateDCFromPicture(picture) : 0;
}

win::HDC MergeRedMaskPictures(const std::shared_ptr<win::Picture>& Picture,
                              const std::shared_ptr<win::Picture>& MaskPicture) {
  ScopedDC picture(CreateDCFromPicture(Picture));
  ScopedDC mask(CreateDCFromPicture(MaskPicture));
  return mergeRedMask(picture.get(), mask.get(), false);
}

win::HDC LoadPictureFileRedMask(const std::string& Path, bool MaskOnRight) {
  std::shared_ptr<win::Picture> picture = loadPicture(Path);
  ScopedDC first, second;
  if (!picture || !splitHalves(*picture, MaskOnRight, first, second)) return 0;
  return mergeRedMask(first.get(), second.get(), false);
}

win::HDC Create32BitDC(int Width, int Height) {
  return createSurface(Width, Height, 32);
}

win::HDC Create24BitDC(int Width, int Height) {
  return createSurface(Width, Height, 24);
}

int64_t SurfacePixelsMade() {
  return g_surfacePixelsMade.load(std::memory_order_relaxed);
}

BitmapSize GetDCBitmapSize(win::HDC DC) {
  win::Surface* s = surfaceaccess::BitmapSurface(DC);
  if (!s) return {};
  return {s->width, s->height};
}

win::HDC CreateSolidColorDC(int Width, int Height, uint32_t Color) {
  win::COLORREF rgb = 0;
  if (win::OleTranslateColor(Color, 0, &rgb) != win::S_OK) rgb = 0;
  ScopedDC dc(Create32BitDC(Width, Height));
  win::Surface* s = surfaceaccess::Surface32(dc.get());
  if (!s) return dc.release();
  // An opaque colour merged with a white mask: each channel by the native rule.
  const uint32_t pixel = PremultiplyNative(win::GetBValue(rgb), 255) |
                         (PremultiplyNative(win::GetGValue(rgb), 255) << 8) |
                         (PremultiplyNative(win::GetRValue(rgb), 255) << 16) | 0xFF000000u;
  uint32_t* px = reinterpret_cast<uint32_t*>(s->bits.data());
  std::fill(px, px + pixelCount(*s), pixel);
  return dc.release();
}

win::HDC ApplyAlphaMask(win::HDC PictureDC, win::HDC MaskDC, bool UseAsmRoutines) {
  win::Surface *picture, *mask;
  if (!samePair(PictureDC, MaskDC, picture, mask)) return 0;
  mAsmGraphicFilters::AddAlphaChannel(picture->bits.data(), mask->bits.data(),
                                      pixelCount(*picture));
  ScopedDC result = copyOf(*picture, PictureDC);
  win::Surface* r = surfaceaccess::Surface32(result.get());
  if (!r) return 0;
  if (UseAsmRoutines)
    mAsmGraphicFilters::PremultiplyPixels(r->bits.data(), pixelCount(*r));
  else
    premultiplyRounded(r->bits.data(), pixelCount(*r));
  return result.release();
}

void PremultiplyPixel(uint8_t* pixel) {
  if (pixel) premultiplyRounded(pixel, 1);
}

void PremultiplyDC(win::HDC DC) {
  if (win::Surface* s = surfaceaccess::Surface32(DC))
    premultiplyRounded(s->bits.data(), pixelCount(*s));
}

void PremultiplyDCByCopy(win::HDC DC) {
  win::Surface* s = surfaceaccess::Surface32(DC);
  if (!s) return;
  win::PixelBytes copy(s->bits);
  premultiplyRounded(copy.data(), pixelCount(*s));
  std::memcpy(s->bits.data(), copy.data(), copy.size());
}

win::HDC CutPictureFromDC(win::HDC SourceDC, const SkinRect& Rect, bool MaskInLowerHalf,
                          bool UseAsmRoutines) {
  int w, h;
  if (!rectSize(Rect, w, h)) return 0;
  if (MaskInLowerHalf) {
    if (h % 2 != 0) return 0;
    return cutWithLowerMask(SourceDC, Rect, w, h / 2);
  }
  if (!UseAsmRoutines) return cutColorKeyRounded(SourceDC, Rect, w, h, false);
  ScopedDC result = copyRegion32(SourceDC, Rect.X1, Rect.Y1, w, h);
  win::Surface* s = surfaceaccess::Surface32(result.get());
  if (!s) return 0;
  colorKeyNative(*s);
  return result.release();
}

win::HDC CutRectTo24BitDC(win::HDC SourceDC, const SkinRect& Rect) {
  const int64_t w = RectWidth(Rect), h = RectHeight(Rect);
  // An empty or inverted rectangle still gives a surface, one without pixels.
  if (w < 1 || h < 1) return Create24BitDC(0, 0);
  if (!SurfaceSizeAllowed(w, h)) return 0;
  win::HDC dc = Create24BitDC(int(w), int(h));
  if (dc) drawpieces::Copy(dc, 0, 0, w, h, SourceDC, Rect.X1, Rect.Y1, w, h);
  return dc;
}

win::HDC CutPictureLowerHalfMask(win::HDC SourceDC, const SkinRect& Rect) {
  int w, h;
  if (!rectSize(Rect, w, h)) return 0;
  const int half = static_cast<int>(pixelmath::HalfRoundedEven(h));
  if (half < 1) return 0;
  return cutWithLowerMask(SourceDC, Rect, w, half);
}

win::HDC CutPictureByTransparentBlt(win::HDC SourceDC, const SkinRect& Rect) {
  int w, h;
  if (!rectSize(Rect, w, h)) return 0;
  ScopedDC result(Create32BitDC(w, h));
  if (result)
    win::TransparentBlt(result.get(), 0, 0, w, h, SourceDC, Rect.X1, Rect.Y1, w, h, SkinColorKey);
  return result.release();
}

win::HDC CutPictureColorKeyLoop(win::HDC SourceDC, const SkinRect& Rect, bool KeepOpaque) {
  int w, h;
  if (!rectSize(Rect, w, h)) return 0;
  return cutColorKeyRounded(SourceDC, Rect, w, h, KeepOpaque);
}

win::HDC CutPictureLowerHalfRedMask(win::HDC SourceDC, const SkinRect& Rect) {
  int w, h;
  if (!rectSize(Rect, w, h) || h % 2 != 0) return 0;
  ScopedDC picture = copyRegion32(SourceDC, Rect.X1, Rect.Y1, w, h / 2);
  ScopedDC mask = copyRegion32(SourceDC, Rect.X1, Rect.Y1 + h / 2, w, h / 2);
  return mergeRedMask(picture.get(), mask.get(), false);
}

win::HDC MergeBlueMask(win::HDC PictureDC, win::HDC MaskDC) {
  win::Surface *picture, *mask;
  if (!samePair(PictureDC, MaskDC, picture, mask)) return 0;
  ScopedDC result = copyOf(*picture, PictureDC);
  win::Surface* r = surfaceaccess::Surface32(result.get());
  if (!r) return 0;
  for (size_t i = 0; i < pixelCount(*r); ++i) r->bits[4 * i + 3] = mask->bits[4 * i];
  return result.release();
}

win::HDC MergeRedMask(win::HDC PictureDC, win::HDC MaskDC) {
  return mergeRedMask(PictureDC, MaskDC, true);
}

void FillTiled(win::HDC SourceDC, win::HDC DestDC, int Width, int Height) {
  const BitmapSize tile = GetDCBitmapSize(SourceDC);
  if (tile.Width == 0 || tile.Height == 0 || Width < 0 || Height < 0) return;
  // Copies start at 0, w, 2w, ... up to Width (and likewise down to Height), so they
  // cover whole tiles up to the first tile edge beyond Width, cut at the target's edge.
  const int64_t coverW = (int64_t{Width} / tile.Width + 1) * tile.Width;
  const int64_t coverH = (int64_t{Height} / tile.Height + 1) * tile.Height;
  const BitmapSize dest = GetDCBitmapSize(DestDC);
  win::Surface* source = surfaceaccess::BitmapSurface(SourceDC);
  if (dest.Width > 0 && source) {
    // Into a surface: repeat the tile in memory and copy the result once.
    const int w = int(std::min<int64_t>(coverW, dest.Width));
    const int h = int(std::min<int64_t>(coverH, dest.Height));
    ScopedDC tiled(source->bitsPerPixel == 32 ? Create32BitDC(w, h) : Create24BitDC(w, h));
    if (win::Surface* t = surfaceaccess::BitmapSurface(tiled.get())) {
      drawpieces::TileFill(*t, *source);
      win::BitBlt(DestDC, 0, 0, w, h, tiled.get(), 0, 0, win::SRCCOPY);
    }
    return;
  }
  // Into a window: copy by copy, as far as its surface reaches.
  drawpieces::Visible v;
  if (!drawpieces::VisiblePart(DestDC, 0, 0, coverW, coverH, v)) return;
  const int64_t right = std::min<int64_t>(Width, v.w);
  const int64_t bottom = std::min<int64_t>(Height, v.h);
  for (int64_t y = 0; y <= bottom; y += tile.Height)
    for (int64_t x = 0; x <= right; x += tile.Width)
      drawpieces::Copy(DestDC, x, y, tile.Width, tile.Height, SourceDC, 0, 0, tile.Width,
                       tile.Height);
}

void FlipVertically(win::HDC DC) {
  win::Surface* s = surfaceaccess::Surface32(DC);
  if (!s) return;
  const size_t stride = s->stride();
  std::vector<uint8_t> row(stride);
  for (int top = 0, bottom = s->height - 1; top < bottom; ++top, --bottom) {
    std::memcpy(row.data(), s->row(top), stride);
    std::memcpy(s->row(top), s->row(bottom), stride);
    std::memcpy(s->row(bottom), row.data(), stride);
  }
}

}  // namespace mBuildCopy24to32
