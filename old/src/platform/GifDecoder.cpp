#include "platform/GifDecoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

namespace win {

namespace {

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
};

int readBytes(GifFileType* gif, GifByteType* buf, int n) {
  auto* r = static_cast<Reader*>(gif->UserData);
  size_t k = std::min(size_t(std::max(n, 0)), r->size - r->pos);
  std::memcpy(buf, r->data + r->pos, k);
  r->pos += k;
  return static_cast<int>(k);
}

struct GifCloser {
  void operator()(GifFileType* g) const {
    int err;
    DGifCloseFile(g, &err);
  }
};

std::atomic<uint64_t> g_pixelBytesAllocated{0};

// Colour indices of the frame's rows in file order, grown a row at a time as the rows
// arrive, so that it never holds more than the file has given.
void addRow(std::vector<GifPixelType>& frame, int width) {
  const size_t capacity = frame.capacity();
  frame.resize(frame.size() + size_t(width));
  if (frame.capacity() != capacity)
    g_pixelBytesAllocated.fetch_add(frame.capacity(), std::memory_order_relaxed);
}

// Fails cleanly on anything but a well-formed first frame. The frame is read whole before
// the picture is made: a file that claims a large logical screen but ends early or holds
// broken data is refused at the cost of what it holds, and only a frame read to its end
// gets its screen.
bool decodeFirstFrame(GifFileType* gif, Surface& out, bool& transparent) {
  int transparentIndex = -1;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
    if (type == TERMINATE_RECORD_TYPE) return false;  // no image at all
    if (type == EXTENSION_RECORD_TYPE) {
      int code;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) return false;
      // Graphics control: a 4-byte block whose bit 0 of byte 1 flags the index in byte 4.
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4 && (ext[1] & 1))
        transparentIndex = ext[4];
      while (ext)
        if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) return false;
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
    const GifImageDesc& d = gif->Image;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || d.Width <= 0 || d.Height <= 0 || d.Left < 0 || d.Top < 0) return false;
    if (d.Width > kMaxSurfaceSide || d.Height > kMaxSurfaceSide) return false;
    if (int64_t{d.Width} * d.Height > kMaxSurfacePixels) return false;
    std::vector<GifPixelType> frame;
    for (int row = 0; row < d.Height; ++row) {
      addRow(frame, d.Width);
      if (DGifGetLine(gif, frame.data() + frame.size() - size_t(d.Width), d.Width) == GIF_ERROR)
        return false;
    }

    const int screenW = gif->SWidth > 0 ? gif->SWidth : d.Width;
    const int screenH = gif->SHeight > 0 ? gif->SHeight : d.Height;
    if (!out.create(screenW, screenH, 32)) return false;
    g_pixelBytesAllocated.fetch_add(out.bits.size(), std::memory_order_relaxed);
    transparent = transparentIndex >= 0;
    uint32_t background = 0;
    if (!transparent && gif->SColorMap && gif->SBackGroundColor >= 0 &&
        gif->SBackGroundColor < gif->SColorMap->ColorCount) {
      const GifColorType& c = gif->SColorMap->Colors[gif->SBackGroundColor];
      background = 0xFF000000u | (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
    }
    // The screen starts transparent black; an opaque background is written a row at a
    // time, from one row made first.
    bool frameCovers = d.Left == 0 && d.Top == 0 && d.Width >= screenW && d.Height >= screenH;
    if (!frameCovers && background != 0) {
      for (int x = 0; x < screenW; ++x) out.setPixel(x, 0, background);
      for (int y = 1; y < screenH; ++y) std::memcpy(out.row(y), out.row(0), out.stride());
    }
    // Interlaced frames store rows in four passes.
    static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    const int passes = d.Interlace ? 4 : 1;
    const GifPixelType* line = frame.data();
    for (int pass = 0; pass < passes; ++pass) {
      const int start = d.Interlace ? kStart[pass] : 0, step = d.Interlace ? kStep[pass] : 1;
      for (int row = start; row < d.Height; row += step, line += d.Width) {
        const int y = d.Top + row;
        if (y >= screenH) continue;
        for (int x = 0; x < d.Width && d.Left + x < screenW; ++x) {
          const int index = line[x];
          uint32_t v = 0;
          if (index != transparentIndex) {
            v = 0xFF000000u;  // an index past the colour map shows black
            if (index < map->ColorCount) {
              const GifColorType& c = map->Colors[index];
              v |= (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
            }
          }
          out.setPixel(d.Left + x, y, v);
        }
      }
    }
    return true;
  }
}

}  // namespace

bool DecodeGif(const uint8_t* data, size_t size, Surface& out, bool& transparent) {
  out = Surface{};
  transparent = false;
  if (!data || size < 6 || std::memcmp(data, "GIF", 3) != 0) return false;
  Reader reader{data, size};
  int err = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, readBytes, &err));
  if (!gif) return false;
  if (!decodeFirstFrame(gif.get(), out, transparent)) {
    out = Surface{};
    transparent = false;
    return false;
  }
  return true;
}

uint64_t GifPixelBytesAllocated() {
  return g_pixelBytesAllocated.load(std::memory_order_relaxed);
}

}  // namespace win
