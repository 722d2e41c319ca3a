/*
 * Turns Canvas pictures into the bytes of image files and writes those bytes to disk. Numbers go
 * through Put16 and Put32, which append low byte first, so the order of the calls is the order of
 * the fields in the file. The 24-bit BMP forms share one row writer and differ only in the colour
 * function they pass to it. The cursor forms nest: a bitmap for each image, a directory with its
 * bitmaps for a cursor file, and one whole cursor file for each animation frame. GIF output goes
 * through giflib, which hands its bytes back through a callback.
 */
#include "ImageFiles.h"

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace skingen {

namespace {

// Appends the low 16 bits and drops the rest: 0x1234 becomes the bytes 34 12.
void Put16(Bytes& b, uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
void PutTag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

// Clamping comes first, because a value outside 0..1 would wrap in the cast to a byte. Rounding is
// to nearest, so 0.5 gives 128.
uint8_t Byte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// The pixel laid over an opaque matte colour, as 0xRRGGBB.
uint32_t OverMatte(const Rgba& p, uint32_t matte) {
  // The alpha is straight, so the colour is multiplied by it only here: black at alpha 0.5 over a
  // white matte gives 0x808080.
  const Rgba m = Hex(matte);
  const uint32_t r = Byte(p.r * p.a + m.r * (1 - p.a));
  const uint32_t g = Byte(p.g * p.a + m.g * (1 - p.a));
  const uint32_t b = Byte(p.b * p.a + m.b * (1 - p.a));
  return (r << 16) | (g << 8) | b;
}

// The 40-byte info header of a bottom-up, uncompressed DIB.
void PutInfoHeader(Bytes& b, int w, int h, int bits, uint32_t imageSize) {
  Put32(b, 40);
  Put32(b, static_cast<uint32_t>(w));
  Put32(b, static_cast<uint32_t>(h));
  Put16(b, 1);
  Put16(b, static_cast<uint32_t>(bits));
  Put32(b, 0);  // no compression
  Put32(b, imageSize);
  Put32(b, 2835);  // 72 dpi
  Put32(b, 2835);
  Put32(b, 0);
  Put32(b, 0);
}

// A 24-bit BMP whose pixel (x, y), top row first, is colour(x, y) as 0xRRGGBB.
template <typename ColourAt>
Bytes Bmp24(int w, int h, ColourAt colour) {
  // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and a stride of 16.
  const uint32_t stride = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
  const uint32_t imageSize = stride * static_cast<uint32_t>(h);
  Bytes b;
  b.push_back('B');
  b.push_back('M');
  Put32(b, 54 + imageSize);
  Put32(b, 0);
  // The pixels start right after the 14-byte file header and the 40-byte info header, as there is
  // no palette.
  Put32(b, 54);
  PutInfoHeader(b, w, h, 24, imageSize);
  // A positive height means the bottom row is stored first; the callback still counts y from the
  // top.
  for (int y = h - 1; y >= 0; --y) {
    const size_t rowStart = b.size();
    for (int x = 0; x < w; ++x) {
      const uint32_t c = colour(x, y);
      b.push_back(c & 0xFF);
      b.push_back((c >> 8) & 0xFF);
      b.push_back((c >> 16) & 0xFF);
    }
    while (b.size() - rowStart < stride) b.push_back(0);
  }
  return b;
}

uint32_t Grey(float a) {
  const uint32_t v = Byte(a);
  return (v << 16) | (v << 8) | v;
}

// The 32-bit DIB of a cursor or icon image: colour rows (bottom-up, straight alpha) and
// the 1-bit AND mask, the header's height counting both.
Bytes IconDib(const Canvas& c) {
  const int w = c.Width(), h = c.Height();
  // One bit per pixel, rounded up to whole 32-bit words: a width of 48 gives 8 bytes.
  const uint32_t maskStride = ((static_cast<uint32_t>(w) + 31) / 32) * 4;
  Bytes b;
  // A 32x32 image counts 4096 bytes of colour and 128 of mask.
  PutInfoHeader(b, w, h * 2, 32, static_cast<uint32_t>(w * h * 4) + maskStride * h);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const Rgba& p = c.At(x, y);
      b.push_back(Byte(p.b));
      b.push_back(Byte(p.g));
      b.push_back(Byte(p.r));
      b.push_back(Byte(p.a));
    }
  }
  for (int y = h - 1; y >= 0; --y) {
    Bytes row(maskStride, 0);
    for (int x = 0; x < w; ++x) {
      // A set bit means transparent, the leftmost pixel in the high bit: x = 10 sets 0x20 in byte
      // 1. The test uses the rounded alpha so that the mask agrees with the alpha byte stored
      // above.
      if (Byte(c.At(x, y).a) == 0) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

// The output callback of giflib. UserData is the vector given to EGifOpen, and returning the full
// size reports that everything was written.
int GifWrite(GifFileType* gif, const GifByteType* data, int size) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + size);
  return size;
}

}  // namespace

Bytes Bmp32(const Canvas& c) {
  const int w = c.Width(), h = c.Height();
  const uint32_t imageSize = static_cast<uint32_t>(w * h * 4);
  Bytes b;
  b.push_back('B');
  b.push_back('M');
  Put32(b, 54 + imageSize);
  Put32(b, 0);
  Put32(b, 54);
  PutInfoHeader(b, w, h, 32, imageSize);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const Rgba& p = c.At(x, y);
      // A pixel whose alpha rounds to 0 is stored as four zero bytes, so no hidden colour stays in
      // the file.
      const bool clear = Byte(p.a) == 0;
      b.push_back(clear ? 0 : Byte(p.b));
      b.push_back(clear ? 0 : Byte(p.g));
      b.push_back(clear ? 0 : Byte(p.r));
      b.push_back(Byte(p.a));
    }
  }
  return b;
}

Bytes Bmp24Keyed(const Canvas& c, uint32_t matte) {
  return Bmp24(c.Width(), c.Height(), [&](int x, int y) {
    const Rgba& p = c.At(x, y);
    // Exactly half opaque still counts as visible.
    if (p.a < 0.5f) return kColorKey;
    const uint32_t v = OverMatte(p, matte);
    return v == kColorKey ? 0xFE00FEu : v;  // never the key colour by accident
  });
}

Bytes Bmp24MaskBelow(const Canvas& c, uint32_t matte) {
  const int h = c.Height();
  // Rows from h on read the opacity of row y - h, so with h = 100 row 100 shows the mask of row 0.
  return Bmp24(c.Width(), h * 2, [&](int x, int y) {
    return y < h ? OverMatte(c.At(x, y), matte) : Grey(c.At(x, y - h).a);
  });
}

Bytes Bmp24Mask(const Canvas& c) {
  return Bmp24(c.Width(), c.Height(), [&](int x, int y) { return Grey(c.At(x, y).a); });
}

Bytes Bmp24Opaque(const Canvas& c, uint32_t matte) {
  return Bmp24(c.Width(), c.Height(), [&](int x, int y) { return OverMatte(c.At(x, y), matte); });
}

bool GifKeyed(const Canvas& c, uint32_t matte, Bytes& out) {
  // The 216 colours of the 6x6x6 cube (magenta, the key, among them) and black padding.
  GifColorType colours[256] = {};
  // Each channel has six levels 51 apart: index 47 is 1, 1, 5, the colour (51, 51, 255).
  for (int i = 0; i < 216; ++i) {
    colours[i].Red = static_cast<GifByteType>((i / 36) * 51);
    colours[i].Green = static_cast<GifByteType>(((i / 6) % 6) * 51);
    colours[i].Blue = static_cast<GifByteType>((i % 6) * 51);
  }
  const int keyIndex = 5 * 36 + 0 * 6 + 5;
  const int w = c.Width(), h = c.Height();
  std::vector<GifByteType> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgba& p = c.At(x, y);
      int index = keyIndex;
      if (p.a >= 0.5f) {
        const uint32_t v = OverMatte(p, matte);
        // Rounds each channel to the nearest level: 128 / 51 is about 2.51, so level 3, which is
        // 153.
        const int r = static_cast<int>(std::lround(((v >> 16) & 0xFF) / 51.0));
        const int g = static_cast<int>(std::lround(((v >> 8) & 0xFF) / 51.0));
        const int bl = static_cast<int>(std::lround((v & 0xFF) / 51.0));
        index = r * 36 + g * 6 + bl;
        if (index == keyIndex) index = 4 * 36 + 4;  // a dark magenta stays visible
      }
      pixels[static_cast<size_t>(y) * w + x] = static_cast<GifByteType>(index);
    }
  }
  // The callback only appends, so earlier content must go first. After a failure the vector may
  // hold part of a file.
  out.clear();
  int error = 0;
  GifFileType* gif = EGifOpen(&out, GifWrite, &error);
  if (!gif) return false;
  ColorMapObject* map = GifMakeMapObject(256, colours);
  // The null colour map makes the image use the palette of the screen descriptor. Each step runs
  // only if those before it succeeded.
  bool ok = map && EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < h; ++y) {
    ok = EGifPutLine(gif, &pixels[static_cast<size_t>(y) * w], w) == GIF_OK;
  }
  GifFreeMapObject(map);
  // Closing also finishes the file and releases the encoder, so it runs after a failed line too,
  // and its own failure counts.
  if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
  return ok;
}

Bytes CursorFile(const std::vector<CursorImage>& images, bool icon) {
  Bytes b;
  Put16(b, 0);
  Put16(b, icon ? 1 : 2);
  Put16(b, static_cast<uint32_t>(images.size()));
  std::vector<Bytes> dibs;
  // The bitmaps are built first because the directory before them needs their sizes.
  for (const CursorImage& i : images) dibs.push_back(IconDib(i.image));
  // The directory is 6 bytes plus 16 per image, so with two images the first bitmap starts at 38.
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    const Canvas& c = images[i].image;
    // The size field is one byte, in which 0 stands for 256.
    b.push_back(static_cast<uint8_t>(c.Width() >= 256 ? 0 : c.Width()));
    b.push_back(static_cast<uint8_t>(c.Height() >= 256 ? 0 : c.Height()));
    b.push_back(0);
    b.push_back(0);
    // These two fields hold the hot spot in a cursor, but planes and bits per pixel in an icon.
    Put16(b, icon ? 1 : static_cast<uint32_t>(images[i].hotX));
    Put16(b, icon ? 32 : static_cast<uint32_t>(images[i].hotY));
    Put32(b, static_cast<uint32_t>(dibs[i].size()));
    Put32(b, offset);
    offset += static_cast<uint32_t>(dibs[i].size());
  }
  for (const Bytes& d : dibs) b.insert(b.end(), d.begin(), d.end());
  return b;
}

Bytes AniFile(const std::vector<CursorImage>& frames, uint32_t rate) {
  Bytes body;
  PutTag(body, "ACON");
  PutTag(body, "anih");
  // The first 36 is the chunk's size, the second the size field that opens the header itself.
  Put32(body, 36);
  Put32(body, 36);
  Put32(body, static_cast<uint32_t>(frames.size()));  // frames
  Put32(body, static_cast<uint32_t>(frames.size()));  // steps
  Put32(body, 0);
  Put32(body, 0);
  Put32(body, 0);
  Put32(body, 0);
  Put32(body, rate);
  Put32(body, 1);  // frames are cursor files, shown in order
  Bytes list;
  PutTag(list, "fram");
  for (const CursorImage& f : frames) {
    const Bytes cur = CursorFile({f}, false);
    PutTag(list, "icon");
    Put32(list, static_cast<uint32_t>(cur.size()));
    list.insert(list.end(), cur.begin(), cur.end());
    // RIFF chunks start at even offsets; the padding byte is not counted in the chunk size written
    // above.
    if (cur.size() % 2) list.push_back(0);
  }
  PutTag(body, "LIST");
  // The size includes the "fram" tag, which is already in the list, just as the RIFF size below
  // includes "ACON".
  Put32(body, static_cast<uint32_t>(list.size()));
  body.insert(body.end(), list.begin(), list.end());
  Bytes b;
  PutTag(b, "RIFF");
  Put32(b, static_cast<uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

// Replaces an existing file. If the path can't be opened, the write does nothing and the result is
// false.
bool WriteFile(const std::string& path, const Bytes& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

}  // namespace skingen
