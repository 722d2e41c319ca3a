#include "platform/GifDecoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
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

int readFileBytes(GifFileType* gif, GifByteType* buf, int n) {
  return static_cast<int>(
      std::fread(buf, 1, size_t(std::max(n, 0)), static_cast<std::FILE*>(gif->UserData)));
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

// Most pixels of the logical screen that the first frame does not cover: what a file may
// claim beyond the pixels it holds. A screen a little larger than its frame is common; one
// of thousands of pixels a side around a frame of a few would make a picture of many
// megabytes out of a file of a few bytes.
constexpr int64_t kMaxScreenBeyondFrame = int64_t{1} << 20;

void screenSize(const GifFileType* gif, int& width, int& height);

// Whether the logical screen has at most kMaxScreenBeyondFrame pixels that the first
// frame does not cover.
bool screenFitsFrame(const GifFileType* gif) {
  int screenW = 0, screenH = 0;
  screenSize(gif, screenW, screenH);
  const GifImageDesc& d = gif->Image;
  const int64_t coveredW = std::max<int64_t>(
      0, std::min<int64_t>(int64_t{d.Left} + d.Width, screenW) - std::min(d.Left, screenW));
  const int64_t coveredH = std::max<int64_t>(
      0, std::min<int64_t>(int64_t{d.Top} + d.Height, screenH) - std::min(d.Top, screenH));
  return int64_t{screenW} * screenH - coveredW * coveredH <= kMaxScreenBeyondFrame;
}

// Reads the records up to the first frame's descriptor (gif->Image), taking the
// transparent colour index of a graphics control block on the way; false for a file that
// ends or breaks before it, a frame that is empty, has no colour map or exceeds the
// surface limits, or a logical screen far beyond the frame (kMaxScreenBeyondFrame).
bool readFirstFrameDesc(GifFileType* gif, int& transparentIndex) {
  transparentIndex = -1;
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
    return int64_t{d.Width} * d.Height <= kMaxSurfacePixels && screenFitsFrame(gif);
  }
}

// The size of the picture made of the first frame: the logical screen, or the frame
// where the file gives no screen.
void screenSize(const GifFileType* gif, int& width, int& height) {
  width = gif->SWidth > 0 ? gif->SWidth : gif->Image.Width;
  height = gif->SHeight > 0 ? gif->SHeight : gif->Image.Height;
}

// Fails cleanly on anything but a well-formed first frame. The frame is read whole before
// the picture is made: a file that claims a large logical screen but ends early or holds
// broken data is refused at the cost of what it holds, and only a frame read to its end
// gets its screen.
bool decodeFirstFrame(GifFileType* gif, Surface& out, bool& transparent) {
  int transparentIndex = -1;
  if (!readFirstFrameDesc(gif, transparentIndex)) return false;
  const GifImageDesc& d = gif->Image;
  const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
  std::vector<GifPixelType> frame;
  for (int row = 0; row < d.Height; ++row) {
    addRow(frame, d.Width);
    if (DGifGetLine(gif, frame.data() + frame.size() - size_t(d.Width), d.Width) == GIF_ERROR)
      return false;
  }

  int screenW = 0, screenH = 0;
  screenSize(gif, screenW, screenH);
  transparent = transparentIndex >= 0;
  uint32_t background = 0;
  if (!transparent && gif->SColorMap && gif->SBackGroundColor >= 0 &&
      gif->SBackGroundColor < gif->SColorMap->ColorCount) {
    const GifColorType& c = gif->SColorMap->Colors[gif->SBackGroundColor];
    background = 0xFF000000u | (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
  }
  // The screen starts transparent black, unless the frame or an opaque background covers
  // it whole; the background is written a row at a time, from one row made first.
  const bool frameCovers = d.Left == 0 && d.Top == 0 && d.Width >= screenW && d.Height >= screenH;
  const bool covered = frameCovers || background != 0;
  if (!(covered ? out.createUncleared(screenW, screenH, 32) : out.create(screenW, screenH, 32)))
    return false;
  g_pixelBytesAllocated.fetch_add(out.bits.size(), std::memory_order_relaxed);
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

namespace {

bool readGifSize(void* source, InputFunc read, GifSize& out) {
  out = GifSize{};
  int err = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(source, read, &err));
  int transparentIndex = -1;
  if (!gif || !readFirstFrameDesc(gif.get(), transparentIndex)) return false;
  screenSize(gif.get(), out.width, out.height);
  out.frameWidth = gif->Image.Width;
  out.frameHeight = gif->Image.Height;
  return true;
}

}  // namespace

bool ReadGifSize(std::FILE* file, GifSize& out) {
  out = GifSize{};
  return file && readGifSize(file, readFileBytes, out);
}

bool ReadGifSize(const uint8_t* data, size_t size, GifSize& out) {
  out = GifSize{};
  if (!data || size < 6 || std::memcmp(data, "GIF", 3) != 0) return false;
  Reader reader{data, size};
  return readGifSize(&reader, readBytes, out);
}

uint64_t GifPixelBytesAllocated() {
  return g_pixelBytesAllocated.load(std::memory_order_relaxed);
}

}  // namespace win
