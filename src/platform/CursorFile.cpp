#include "platform/CursorFile.h"

#include <png.h>

#include <algorithm>
#include <cstring>

#include "platform/BmpDecoder.h"
#include "platform/PixelMath.h"

namespace win {

namespace {

constexpr size_t kDirHeaderSize = 6;
constexpr size_t kDirEntrySize = 16;
constexpr size_t kAniHeaderSize = 36;
constexpr uint32_t kAniIconFrames = 1;  // anih flag: frames are icon files
// The size an icon is drawn at; the directory image closest to it is chosen.
constexpr int kPreferredSide = 32;
// Rate of a step when the file gives none, in 1/60 s.
constexpr uint32_t kDefaultRate = 10;
// Largest cursor or icon image side; the formats cannot describe more than 256.
constexpr uint32_t kMaxImageSide = 256;

using gdi::ReadLE16;
using gdi::ReadLE32;

// Premultiplies 0xAARRGGBB pixels (top row first) into a 32-bit surface.
bool toSurface(const std::vector<uint32_t>& px, int w, int h, Surface& out) {
  if (!out.create(w, h, 32, true)) return false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t v = px[size_t(y) * w + x], a = v >> 24;
      auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
      out.setPixel(
          x, y,
          (a << 24) | (mul((v >> 16) & 0xFF) << 16) | (mul((v >> 8) & 0xFF) << 8) | mul(v & 0xFF));
    }
  return true;
}

bool decodePng(const uint8_t* data, size_t size, Surface& out) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data, size)) return false;
  if (img.width == 0 || img.height == 0 || img.width > kMaxImageSide ||
      img.height > kMaxImageSide) {
    png_image_free(&img);
    return false;
  }
  img.format = PNG_FORMAT_BGRA;
  std::vector<uint32_t> px(size_t(img.width) * img.height);
  if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) {
    png_image_free(&img);
    return false;
  }
  return toSurface(px, int(img.width), int(img.height), out);
}

// An icon DIB as a premultiplied surface: the image's own alpha when it has any,
// otherwise opaque where the AND mask is clear. Mask-set pixels with colour (which would
// invert the screen) show as black.
bool decodeDib(const uint8_t* data, size_t size, Surface& out) {
  DibImage img;
  if (!DecodeIconDib(data, size, img)) return false;
  if (uint32_t(img.width) > kMaxImageSide || uint32_t(img.height) > kMaxImageSide) return false;
  bool ownAlpha = false;
  if (img.bitsPerPixel == 32)
    for (uint32_t v : img.pixels) ownAlpha = ownAlpha || (v >> 24) != 0;
  std::vector<uint32_t> px(img.pixels);
  if (!ownAlpha) {
    for (size_t i = 0; i < px.size(); ++i) {
      bool clear = img.mask.empty() || img.mask[i] == 0;
      if (clear)
        px[i] |= 0xFF000000u;
      else
        px[i] = (px[i] & 0xFFFFFF) ? 0xFF000000u : 0;
    }
  }
  return toSurface(px, img.width, img.height, out);
}

// The directory of a .cur/.ico file: its type (1 icon, 2 cursor) and image count; false
// when the header or the entries do not fit.
bool readIconDir(const uint8_t* data, size_t size, uint16_t& type, uint16_t& count) {
  if (size < kDirHeaderSize || ReadLE16(data) != 0) return false;
  type = ReadLE16(data + 2);
  count = ReadLE16(data + 4);
  if ((type != 1 && type != 2) || count == 0 || count > kMaxIconImages) return false;
  return kDirHeaderSize + kDirEntrySize * count <= size;
}

// Decodes image i of a directory read by readIconDir; false when it does not decode.
bool decodeIconDirImage(const uint8_t* data, size_t size, uint16_t type, int i, CursorFrame& out) {
  const uint8_t* e = data + kDirEntrySize * i + kDirHeaderSize;
  uint32_t bytes = ReadLE32(e + 8), offset = ReadLE32(e + 12);
  if (offset > size || bytes > size - offset || bytes == 0) return false;
  const uint8_t* img = data + offset;
  bool ok = bytes >= 8 && std::memcmp(img, "\x89PNG", 4) == 0 ? decodePng(img, bytes, out.image)
                                                              : decodeDib(img, bytes, out.image);
  if (!ok) return false;
  if (type == 2) {
    out.hotspot.x = std::min<LONG>(ReadLE16(e + 4), out.image.width - 1);
    out.hotspot.y = std::min<LONG>(ReadLE16(e + 6), out.image.height - 1);
  } else {
    out.hotspot = {out.image.width / 2, out.image.height / 2};
  }
  return true;
}

// The directory's images that decode, the one nearest the preferred size first, then the
// others in their order; `all` false stops at the first.
bool parseIconDir(const uint8_t* data, size_t size, bool all, std::vector<CursorFrame>& out) {
  uint16_t type = 0, count = 0;
  if (!readIconDir(data, size, type, count)) return false;
  std::vector<int> order(count);
  for (int i = 0; i < count; ++i) order[i] = i;
  auto side = [&](int i) {
    int w = data[kDirHeaderSize + kDirEntrySize * i];
    return w == 0 ? 256 : w;
  };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return std::abs(side(a) - kPreferredSide) < std::abs(side(b) - kPreferredSide);
  });
  for (int i : order) {
    CursorFrame frame;
    if (!decodeIconDirImage(data, size, type, i, frame)) continue;
    out.push_back(std::move(frame));
    if (!all) break;
  }
  return !out.empty();
}

struct Chunk {
  const uint8_t* id;
  const uint8_t* data;
  size_t size;
};

// Walks the chunks of a RIFF body; false when one runs past the end.
template <typename Fn>
bool forEachChunk(const uint8_t* p, size_t n, Fn&& fn) {
  size_t pos = 0;
  while (pos + 8 <= n) {
    Chunk c{p + pos, p + pos + 8, ReadLE32(p + pos + 4)};
    if (c.size > n - pos - 8) return false;
    if (!fn(c)) return false;
    pos += 8 + c.size + (c.size & 1);
  }
  return true;
}

bool parseAni(const uint8_t* data, size_t size, CursorData& out) {
  // The RIFF size counts the bytes after its own field; a file may end sooner.
  size_t riffSize = ReadLE32(data + 4);
  size_t end = riffSize > size - 8 ? size : riffSize + 8;
  if (end < 12) return false;
  bool haveHeader = false;
  uint32_t nFrames = 0, nSteps = 0, rate = 0, flags = 0;
  std::vector<uint32_t> rates, seq;
  bool ok = forEachChunk(data + 12, end - 12, [&](const Chunk& c) {
    if (std::memcmp(c.id, "anih", 4) == 0) {
      if (c.size < kAniHeaderSize) return false;
      nFrames = ReadLE32(c.data + 4);
      nSteps = ReadLE32(c.data + 8);
      rate = ReadLE32(c.data + 28);
      flags = ReadLE32(c.data + 32);
      haveHeader = true;
      return true;
    }
    if (std::memcmp(c.id, "rate", 4) == 0 || std::memcmp(c.id, "seq ", 4) == 0) {
      auto& list = c.id[0] == 'r' ? rates : seq;
      size_t n = std::min<size_t>(c.size / 4, kMaxAniSteps);
      list.resize(n);
      for (size_t i = 0; i < n; ++i) list[i] = ReadLE32(c.data + 4 * i);
      return true;
    }
    if (std::memcmp(c.id, "LIST", 4) == 0 && c.size >= 4 && std::memcmp(c.data, "fram", 4) == 0) {
      return forEachChunk(c.data + 4, c.size - 4, [&](const Chunk& f) {
        if (std::memcmp(f.id, "icon", 4) != 0) return true;
        if (out.frames.size() >= size_t(kMaxAniFrames)) return false;
        return parseIconDir(f.data, f.size, false, out.frames);
      });
    }
    return true;  // other chunks (titles, authors) are skipped
  });
  if (!ok || !haveHeader || !(flags & kAniIconFrames) || out.frames.empty()) return false;
  if (nFrames != out.frames.size() || nSteps > uint32_t(kMaxAniSteps)) return false;
  if (nSteps == 0) nSteps = nFrames;
  if (!seq.empty()) {
    if (seq.size() < nSteps) return false;
    seq.resize(nSteps);
    for (uint32_t f : seq)
      if (f >= nFrames) return false;
  } else {
    if (nSteps > nFrames) return false;
    for (uint32_t i = 0; i < nSteps; ++i) seq.push_back(i);
  }
  if (!rates.empty() && rates.size() < nSteps) return false;
  rates.resize(nSteps, rate);
  for (uint32_t& r : rates)
    if (r == 0) r = rate ? rate : kDefaultRate;
  out.sequence = std::move(seq);
  out.rates = std::move(rates);
  return true;
}

}  // namespace

bool ParseCursorFile(const uint8_t* data, size_t size, CursorData& out) {
  out = CursorData{};
  if (!data) return false;
  bool ok;
  if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "ACON", 4) == 0) {
    ok = parseAni(data, size, out);
  } else {
    ok = parseIconDir(data, size, false, out.frames);
    if (ok) {
      out.sequence = {0};
      out.rates = {kDefaultRate};
    }
  }
  if (!ok) out = CursorData{};
  return ok;
}

bool ParseIconImages(const uint8_t* data, size_t size, std::vector<CursorFrame>& out) {
  out.clear();
  if (!data || !parseIconDir(data, size, true, out)) {
    out.clear();
    return false;
  }
  return true;
}

}  // namespace win
