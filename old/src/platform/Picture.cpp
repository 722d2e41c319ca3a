/*
 * Reads image files, decodes them into surfaces and wraps those as bitmap handles or shared
 * Picture objects that can draw themselves. Load passes the file's bytes to FromBytes, which ends
 * in FromBitmap, as does OleCreatePictureIndirect for a handle the caller already has. Source
 * rectangles for drawing arrive in HIMETRIC and are converted to pixels at a fixed 96 per inch.
 */
#include "platform/Picture.h"

#include <cstdio>
#include <memory>

#include "platform/BmpDecoder.h"
#include "platform/Cursor.h"
#include "platform/GdiInternal.h"
#include "platform/GdiText.h"
#include "platform/GifDecoder.h"

namespace win {

namespace {
constexpr int kHimetricPerInch = 2540;
constexpr int kPixelsPerInch = 96;
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
}  // namespace

LONG PixelsToHimetric(int pixels) {
  return MulDiv(pixels, kHimetricPerInch, kPixelsPerInch);
}
int HimetricToPixels(LONG himetric) {
  return MulDiv(himetric, kPixelsPerInch, kHimetricPerInch);
}

bool ReadImageFile(const std::string& path, std::vector<uint8_t>& out) {
  out.clear();
  if (path.empty()) return false;
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!f) return false;
  if (std::fseek(f.get(), 0, SEEK_END) != 0) return false;
  long size = std::ftell(f.get());
  // Checked before the resize, so an oversized file allocates nothing.
  if (size < 0 || static_cast<unsigned long>(size) > kMaxImageFileBytes) return false;
  std::rewind(f.get());
  out.resize(static_cast<size_t>(size));
  // An empty file succeeds with an empty vector; a short read fails and leaves no partial data.
  if (size > 0 && std::fread(out.data(), 1, out.size(), f.get()) != out.size()) {
    out.clear();
    return false;
  }
  return true;
}

// The requested width and height are ignored: a bitmap keeps the size stored in its file.
HANDLE LoadImage(HINSTANCE, const std::string& name, UINT type, int, int, UINT flags) {
  if (!(flags & LR_LOADFROMFILE)) return 0;
  if (type == IMAGE_CURSOR || type == IMAGE_ICON) return LoadCursorFromFile(name);
  if (type != IMAGE_BITMAP) return 0;
  std::vector<uint8_t> bytes;
  DibImage image;
  Surface surface;
  if (!ReadImageFile(name, bytes) || !DecodeBmp(bytes.data(), bytes.size(), image) ||
      !BmpToSurface(image, surface))
    return 0;
  return CreateBitmapFromSurface(std::move(surface));
}

Picture::~Picture() {
  // Without ownership the handle stays the caller's and has to outlive the picture.
  if (own_) DeleteObject(bitmap_);
}

bool Picture::render(HDC hdc, int x, int y, int cx, int cy, LONG xSrc, LONG ySrc, LONG cxSrc,
                     LONG cySrc) const {
  const Surface* s = SurfaceFromBitmap(bitmap_);
  if (!s) return false;
  int sx = HimetricToPixels(xSrc), sw = HimetricToPixels(cxSrc);
  int sy, sh;
  // A negative height means ySrc counts up from the bottom edge. For a picture 96 pixels high,
  // ySrc 2540 and cySrc -2540 give sh 96 and sy 0, the whole picture.
  if (cySrc < 0) {
    sh = HimetricToPixels(-cySrc);
    sy = height_ - HimetricToPixels(ySrc);
  } else {
    sh = HimetricToPixels(cySrc);
    sy = HimetricToPixels(ySrc);
  }
  return gdi::CopySurface(hdc, x, y, cx, cy, *s, sx, sy, sw, sh, transparent_);
}

std::shared_ptr<Picture> Picture::FromBytes(const uint8_t* data, size_t size) {
  Surface surface;
  bool transparent = false;
  DibImage image;
  // BMP is tried first; data that decodes as BMP but can't become a surface fails without a GIF
  // attempt.
  bool isBmp = DecodeBmp(data, size, image);
  if (isBmp) {
    if (!BmpToSurface(image, surface)) return nullptr;
  } else if (!DecodeGif(data, size, surface, transparent)) {
    return nullptr;
  }
  HBITMAP bm = CreateBitmapFromSurface(std::move(surface));
  if (!bm) return nullptr;
  auto p = FromBitmap(bm, true);
  p->transparent_ = transparent;
  if (!isBmp) p->depth_ = 8;  // GIF pictures are palette pictures
  return p;
}

std::shared_ptr<Picture> Picture::Load(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!ReadImageFile(path, bytes)) return nullptr;
  return FromBytes(bytes.data(), bytes.size());
}

// Size and depth are copied once from the surface. On nullptr the handle is not taken over, even
// with own set.
std::shared_ptr<Picture> Picture::FromBitmap(HBITMAP bitmap, bool own) {
  const Surface* s = SurfaceFromBitmap(bitmap);
  if (!s) return nullptr;
  std::shared_ptr<Picture> p(new Picture);
  p->bitmap_ = bitmap;
  p->own_ = own;
  p->width_ = s->width;
  p->height_ = s->height;
  p->depth_ = s->bitsPerPixel;
  return p;
}

HRESULT OleCreatePictureIndirect(const PICTDESC* desc, bool own, std::shared_ptr<Picture>* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!desc || desc->cbSizeofstruct < 20 || desc->picType != PICTYPE_BITMAP) return E_INVALIDARG;
  *out = Picture::FromBitmap(desc->hbitmap, own);
  return *out ? S_OK : E_INVALIDARG;
}

}  // namespace win
