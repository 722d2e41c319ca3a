#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/BmpDecoder.h"
#include "platform/GdiTestUtil.h"
#include "platform/GifDecoder.h"
#include "platform/Picture.h"
#include "platform/Surface.h"
#include "platform/SysColor.h"

namespace win {
namespace {

using test::Bytes;
using test::put16;
using test::put32;

// A BMP file written field by field; `rows` are the pixel bytes exactly as stored.
struct Bmp {
  int32_t width = 1, height = 1;
  uint16_t bpp = 24;
  uint32_t compression = 0;
  std::vector<uint32_t> masks;    // bit fields after the 40-byte header
  std::vector<uint32_t> palette;  // 0x00RRGGBB entries
  Bytes rows;

  Bytes build() const {
    const uint32_t offBits = 14 + 40 + 4 * uint32_t(masks.size() + palette.size());
    Bytes b{'B', 'M'};                          // file type
    put32(b, offBits + uint32_t(rows.size()));  // file size
    put32(b, 0);                                // two reserved words
    put32(b, offBits);                          // offset of the pixels
    put32(b, 40);                               // info header size
    put32(b, uint32_t(width));                  // width
    put32(b, uint32_t(height));                 // height, negative for top-down
    put16(b, 1);                                // planes
    put16(b, bpp);                              // bits per pixel
    put32(b, compression);                      // 0 none, 3 bit fields
    put32(b, uint32_t(rows.size()));            // image size
    put32(b, 2835);                             // horizontal pixels per metre (72 dpi)
    put32(b, 2835);                             // vertical
    put32(b, uint32_t(palette.size()));         // colours used
    put32(b, 0);                                // important colours
    for (uint32_t m : masks) put32(b, m);
    for (uint32_t c : palette) put32(b, c);  // B, G, R, 0
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
  }
};

TEST(BmpDecoder, FormatsTable) {
  struct Case {
    const char* name;
    Bmp bmp;
    std::vector<uint32_t> want;  // 0xAARRGGBB, top row first
  } cases[] = {
      {"24-bit bottom-up, rows padded to 4 bytes",
       {2, 2, 24, 0, {}, {}, {1, 2, 3, 4, 5, 6, 0, 0, /* bottom row */ 7, 8, 9, 10, 11, 12, 0, 0}},
       {0xFF090807, 0xFF0C0B0A, 0xFF030201, 0xFF060504}},
      {"24-bit top-down",
       {1, -2, 24, 0, {}, {}, {1, 2, 3, 0, 4, 5, 6, 0}},
       {0xFF030201, 0xFF060504}},
      {"1-bit with a two-colour table, bits from the high end",
       {3, 1, 1, 0, {}, {0xFF0000, 0x0000FF}, {0b01000000, 0, 0, 0}},
       {0xFFFF0000, 0xFF0000FF, 0xFFFF0000}},
      {"4-bit, high nibble first",
       {3, 1, 4, 0, {}, {0x000000, 0x111111, 0x222222}, {0x21, 0x00, 0, 0}},
       {0xFF222222, 0xFF111111, 0xFF000000}},
      {"8-bit, an index past the table shows black",
       {2, 1, 8, 0, {}, {0x123456}, {0, 7, 0, 0}},
       {0xFF123456, 0xFF000000}},
      {"16-bit 5-5-5", {2, 1, 16, 0, {}, {}, {0x00, 0x7C, 0x1F, 0x00}}, {0xFFFF0000, 0xFF0000FF}},
      {"32-bit keeps its fourth byte as alpha",
       {1, 1, 32, 0, {}, {}, {0x10, 0x20, 0x30, 0x40}},
       {0x40302010}},
      {"32-bit bit fields in another order, no alpha mask",
       {1, 1, 32, 3, {0x0000FF00, 0x00FF0000, 0xFF000000}, {}, {0x99, 0x11, 0x22, 0x33}},
       {0xFF112233}},
  };
  for (const Case& c : cases) {
    Bytes file = c.bmp.build();
    DibImage img;
    ASSERT_TRUE(DecodeBmp(file.data(), file.size(), img)) << c.name;
    EXPECT_EQ(img.pixels, c.want) << c.name;
    Surface s;
    ASSERT_TRUE(BmpToSurface(img, s)) << c.name;
    EXPECT_EQ(s.bitsPerPixel, c.bmp.bpp == 32 ? 32 : 24) << c.name;
    EXPECT_EQ(s.topDown, c.bmp.height < 0) << c.name;
    // Straight into the surface, without the image between: the same surface.
    Surface direct;
    ASSERT_TRUE(DecodeBmpToSurface(file.data(), file.size(), direct)) << c.name;
    EXPECT_EQ(direct.bitsPerPixel, s.bitsPerPixel) << c.name;
    EXPECT_EQ(direct.topDown, s.topDown) << c.name;
    EXPECT_EQ(direct.bits, s.bits) << c.name;
    // In a given depth, bottom-up: the pixels (32 bits) or their colours (24 bits).
    for (int bpp : {32, 24}) {
      Surface given;
      ASSERT_TRUE(DecodeBmpToSurface(file.data(), file.size(), bpp, given)) << c.name;
      EXPECT_FALSE(given.topDown) << c.name;
      for (int x = 0; x < img.width; ++x) {
        const uint8_t* p = given.row(0) + size_t(x) * size_t(bpp / 8);
        const uint32_t got = p[0] | p[1] << 8 | p[2] << 16 | (bpp == 32 ? uint32_t(p[3]) << 24 : 0);
        EXPECT_EQ(got, bpp == 32 ? img.pixels[x] : img.pixels[x] & 0xFFFFFF)
            << c.name << " " << bpp;
      }
    }
    BmpInfo info;
    ASSERT_TRUE(ReadBmpInfo(file.data(), kBmpHeadBytes, file.size(), info)) << c.name;
    EXPECT_EQ(info.width, img.width) << c.name;
    EXPECT_EQ(info.height, img.height) << c.name;
    EXPECT_EQ(info.bitsPerPixel, c.bmp.bpp) << c.name;
  }
}

// Files written by another program (SDL2's BMP writer): a 24-bit file with padded rows
// and a 32-bit file with a 108-byte header and red, green, blue and alpha bit fields.
// Both hold the pattern red 50x, green 100y, blue 20(x + y); the 32-bit one alpha
// 255 - 40x.
TEST(BmpDecoder, FilesFromAnotherWriter) {
  for (bool alpha : {false, true}) {
    std::string path =
        std::string(ORVEL_TEST_DATA) + (alpha ? "/sdl-argb32-5x3.bmp" : "/sdl-rgb24-5x3.bmp");
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadImageFile(path, bytes)) << path;
    DibImage img;
    ASSERT_TRUE(DecodeBmp(bytes.data(), bytes.size(), img)) << path;
    ASSERT_EQ(img.width, 5);
    ASSERT_EQ(img.height, 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        uint32_t a = alpha ? 255 - 40 * x : 255;
        uint32_t want = (a << 24) | (50u * x << 16) | (100u * y << 8) | (20u * (x + y));
        EXPECT_EQ(img.pixels[size_t(y) * 5 + x], want) << path << " " << x << "," << y;
      }
  }
}

TEST(BmpDecoder, RefusesMalformedFiles) {
  Bmp good{2, 2, 24, 0, {}, {}, Bytes(16, 0)};
  ASSERT_TRUE([&] {
    Bytes f = good.build();
    DibImage i;
    return DecodeBmp(f.data(), f.size(), i);
  }());
  auto with = [&](auto change) {
    Bytes f = good.build();
    change(f);
    return f;
  };
  auto set32 = [](Bytes& f, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = uint8_t(v >> (8 * i));
  };
  struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      {"pixels cut short", with([](Bytes& f) { f.resize(f.size() - 3); })},
      {"no pixels at all", with([](Bytes& f) { f.resize(54); })},
      {"pixel offset past the end", with([&](Bytes& f) { set32(f, 10, 5000); })},
      {"pixel offset inside the header", with([&](Bytes& f) { set32(f, 10, 20); })},
      {"width 0", with([&](Bytes& f) { set32(f, 18, 0); })},
      {"negative width", with([&](Bytes& f) { set32(f, 18, uint32_t(-5)); })},
      {"height 0", with([&](Bytes& f) { set32(f, 22, 0); })},
      {"most negative height", with([&](Bytes& f) { set32(f, 22, 0x80000000u); })},
      {"sides past the limit", with([&](Bytes& f) {
         set32(f, 18, 70000);
         set32(f, 22, 70000);
       })},
      {"7 bits per pixel", with([](Bytes& f) { f[28] = 7; })},
      {"run-length compression", with([&](Bytes& f) {
         f[28] = 8;
         set32(f, 30, 1);
       })},
      {"unknown header size", with([&](Bytes& f) { set32(f, 14, 20); })},
      {"colour table missing", with([&](Bytes& f) {
         f[28] = 8;
         set32(f, 46, 1000);
       })},
      {"not a bitmap", with([](Bytes& f) { f[0] = 'X'; })},
      {"header cut short", with([](Bytes& f) { f.resize(30); })},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    DibImage img;
    EXPECT_FALSE(DecodeBmp(c.file.data(), c.file.size(), img)) << c.name;
    EXPECT_TRUE(img.pixels.empty()) << c.name;
    EXPECT_EQ(Picture::FromBytes(c.file.data(), c.file.size()), nullptr) << c.name;
    Surface s;
    EXPECT_FALSE(DecodeBmpToSurface(c.file.data(), c.file.size(), s)) << c.name;
    EXPECT_FALSE(DecodeBmpToSurface(c.file.data(), c.file.size(), 32, s)) << c.name;
    EXPECT_TRUE(s.bits.empty()) << c.name;
    // The headers tell the same from the file's size alone.
    BmpInfo info;
    EXPECT_FALSE(
        ReadBmpInfo(c.file.data(), std::min(c.file.size(), kBmpHeadBytes), c.file.size(), info))
        << c.name;
  }
  // The last row may come without its padding.
  Bytes f = good.build();
  f.resize(f.size() - 2);
  DibImage img;
  EXPECT_TRUE(DecodeBmp(f.data(), f.size(), img));
}

// A GIF written by giflib's encoder into memory.
Bytes makeGif(int w, int h, int transparentIndex, bool interlace,
              const std::vector<std::vector<uint8_t>>& rowsInFileOrder, int left = 0, int top = 0,
              int screenW = 0, int screenH = 0) {
  Bytes out;
  int err = 0;
  GifFileType* g = EGifOpen(
      &out,
      [](GifFileType* gif, const GifByteType* p, int n) {
        auto* o = static_cast<Bytes*>(gif->UserData);
        o->insert(o->end(), p, p + n);
        return n;
      },
      &err);
  const GifColorType colors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colors);
  EGifSetGifVersion(g, true);
  EGifPutScreenDesc(g, screenW ? screenW : w, screenH ? screenH : h, 2, 2, map);
  if (transparentIndex >= 0) {
    // Graphics control: flags (bit 0: transparent index given), delay, index.
    uint8_t gcb[4] = {1, 0, 0, uint8_t(transparentIndex)};
    EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, 4, gcb);
  }
  EGifPutImageDesc(g, left, top, w, h, interlace, nullptr);
  for (auto row : rowsInFileOrder) EGifPutLine(g, row.data(), w);
  EGifCloseFile(g, &err);
  GifFreeMapObject(map);
  return out;
}

TEST(GifDecoder, FirstFrameTransparencyAndInterlace) {
  Bytes gif = makeGif(3, 2, 3, false, {{1, 2, 3}, {3, 0, 1}});
  Surface s;
  bool transparent = false;
  ASSERT_TRUE(DecodeGif(gif.data(), gif.size(), s, transparent));
  EXPECT_TRUE(transparent);
  EXPECT_EQ(s.pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(s.pixel(1, 0), 0xFF00FF00u);
  EXPECT_EQ(s.pixel(2, 0), 0u) << "the transparent index";
  EXPECT_EQ(s.pixel(1, 1), 0xFF000000u);

  // Interlaced rows arrive in four passes: 0, 8 | 4 | 2, 6 | 1, 3, 5, 7.
  std::vector<std::vector<uint8_t>> rows;
  for (int r : {0, 8, 4, 2, 6, 1, 3, 5, 7}) rows.push_back({uint8_t(r % 3)});
  gif = makeGif(1, 9, -1, true, rows);
  ASSERT_TRUE(DecodeGif(gif.data(), gif.size(), s, transparent));
  EXPECT_FALSE(transparent);
  const uint32_t byIndex[] = {0xFF000000, 0xFFFF0000, 0xFF00FF00};
  for (int y = 0; y < 9; ++y) EXPECT_EQ(s.pixel(0, y), byIndex[y % 3]) << y;

  // A frame smaller than the picture: the rest is transparent when the frame is.
  gif = makeGif(1, 1, 0, false, {{1}}, 1, 1, 3, 3);
  ASSERT_TRUE(DecodeGif(gif.data(), gif.size(), s, transparent));
  EXPECT_EQ(s.width, 3);
  EXPECT_EQ(s.pixel(1, 1), 0xFFFF0000u);
  EXPECT_EQ(s.pixel(0, 0), 0u);

  // Cut anywhere, the file fails cleanly.
  Bytes whole = makeGif(3, 2, 3, false, {{1, 2, 3}, {3, 0, 1}});
  for (size_t n = 0; n + 1 < whole.size(); ++n) {
    Bytes cut(whole.begin(), whole.begin() + long(n));
    Surface t;
    bool tr;
    if (DecodeGif(cut.data(), cut.size(), t, tr)) {
      // giflib may finish a frame before its trailer; what it gives must be whole.
      EXPECT_EQ(t.width, 3);
      EXPECT_EQ(t.bits.size(), t.stride() * 2);
    }
  }
  Bytes junk = {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_FALSE(DecodeGif(junk.data(), junk.size(), s, transparent));
}

TEST(GifDecoder, OnlyAFrameReadToItsEndGetsItsLogicalScreen) {
  // One pixel on a 1000 x 1000 screen: the whole file gets the screen (the rest in the
  // background colour); cut anywhere before the frame's data ends, the file is refused
  // at the cost of what it holds, never of the screen it claims.
  Bytes whole = makeGif(1, 1, -1, false, {{1}}, 0, 0, 1000, 1000);
  Surface s;
  bool transparent;
  ASSERT_TRUE(DecodeGif(whole.data(), whole.size(), s, transparent));
  EXPECT_EQ(s.width, 1000);
  EXPECT_EQ(s.height, 1000);
  EXPECT_EQ(s.pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(s.pixel(999, 999), 0xFF00FF00u) << "background colour 2 of the global table";
  constexpr uint64_t kScreenBytes = 1000 * 1000 * 4;
  for (size_t n = 0; n < whole.size(); ++n) {
    Bytes cut(whole.begin(), whole.begin() + long(n));
    const uint64_t before = GifPixelBytesAllocated();
    if (DecodeGif(cut.data(), cut.size(), s, transparent)) {
      EXPECT_EQ(s.width, 1000) << n;  // giflib may finish the frame before its trailer
    } else {
      EXPECT_LT(GifPixelBytesAllocated() - before, kScreenBytes) << n;
    }
  }
}

TEST(GifDecoder, AScreenFarBeyondItsFrameIsRefusedAtTheCostOfTheFrame) {
  // A frame and the screen around it: with up to a million pixels beyond what the frame
  // covers the file gets its screen; a 4095 x 4095 screen around one pixel, wherever it
  // lies (16 million pixels, 64 MiB as a picture), is refused before any picture is made,
  // as is its size.
  struct Case {
    int frameW, frameH, left, top, screenW, screenH;
    bool taken;
  } cases[] = {
      {1, 1, 0, 0, 1000, 1000, true},          {1, 1, 0, 0, 4095, 4095, false},
      {1, 1, 4000, 4000, 4095, 4095, false},   {200, 100, 0, 0, 1000, 1000, true},
      {2000, 2000, 95, 95, 4095, 4095, false}, {1000, 1000, 24, 24, 1024, 1024, true},
  };
  for (const Case& c : cases) {
    const Bytes gif = makeGif(c.frameW, c.frameH, -1, false,
                              std::vector<std::vector<uint8_t>>(
                                  size_t(c.frameH), std::vector<uint8_t>(size_t(c.frameW), 1)),
                              c.left, c.top, c.screenW, c.screenH);
    const std::string name = std::to_string(c.frameW) + "x" + std::to_string(c.frameH) + " at " +
                             std::to_string(c.left) + " on " + std::to_string(c.screenW) + "x" +
                             std::to_string(c.screenH);
    PictureFileInfo info;
    EXPECT_EQ(ReadPictureInfo(gif.data(), gif.size(), info), c.taken) << name;
    Surface s;
    bool transparent = false;
    const uint64_t before = GifPixelBytesAllocated();
    EXPECT_EQ(DecodeGif(gif.data(), gif.size(), s, transparent), c.taken) << name;
    if (c.taken) {
      EXPECT_EQ(s.width, c.screenW) << name;
    } else {
      EXPECT_LE(GifPixelBytesAllocated() - before, uint64_t(c.frameW) * uint64_t(c.frameH) * 2)
          << name << ": more than the frame's indices";
    }
  }
}

TEST(Pictures, SizesFromTheHeadersAlone) {
  // What ReadPictureFileInfo and ReadPictureInfo say without decoding: the picture's size
  // and depth, and the largest width and height the decoder works on.
  Bmp mono{3000, -2, 1, 0, {}, {0, 0xFFFFFF}, Bytes(2 * 376, 0x55)};
  Bmp wide32{5, 4, 32, 0, {}, {}, Bytes(5 * 4 * 4, 7)};
  struct Case {
    const char* name;
    Bytes file;
    PictureFileInfo want;  // width, height, depth, decoded width and height
  } cases[] = {
      {"1-bit top-down BMP", mono.build(), {3000, 2, 24, 3000, 2}},
      {"32-bit BMP", wide32.build(), {5, 4, 32, 5, 4}},
      {"GIF", makeGif(3, 2, -1, false, {{1, 2, 3}, {3, 0, 1}}), {3, 2, 8, 3, 2}},
      // The frame's indices are read whole before the screen's picture is made.
      {"GIF frame larger than its screen",
       makeGif(40, 30, -1, false, std::vector<std::vector<uint8_t>>(30, std::vector<uint8_t>(40)),
               0, 0, 10, 5),
       {10, 5, 8, 40, 30}},
  };
  const std::string path =
      (std::filesystem::temp_directory_path() / ("orvel-info-" + std::to_string(getpid()) + ".pic"))
          .string();
  for (const Case& c : cases) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(c.file.data()), std::streamsize(c.file.size()));
    PictureFileInfo fromFile, fromMemory;
    ASSERT_TRUE(ReadPictureFileInfo(path, fromFile)) << c.name;
    ASSERT_TRUE(ReadPictureInfo(c.file.data(), c.file.size(), fromMemory)) << c.name;
    for (const PictureFileInfo& got : {fromFile, fromMemory}) {
      EXPECT_EQ(got.width, c.want.width) << c.name;
      EXPECT_EQ(got.height, c.want.height) << c.name;
      EXPECT_EQ(got.bitsPerPixel, c.want.bitsPerPixel) << c.name;
      EXPECT_EQ(got.decodeWidth, c.want.decodeWidth) << c.name;
      EXPECT_EQ(got.decodeHeight, c.want.decodeHeight) << c.name;
    }
    // The picture the loader makes has that size and depth.
    auto picture = Picture::FromBytes(c.file.data(), c.file.size());
    ASSERT_NE(picture, nullptr) << c.name;
    EXPECT_EQ(picture->width(), c.want.width) << c.name;
    EXPECT_EQ(picture->height(), c.want.height) << c.name;
    EXPECT_EQ(picture->bitsPerPixel(), c.want.bitsPerPixel) << c.name;
  }
  // A file the loader refuses tells nothing.
  Bytes cut = mono.build();
  cut.resize(cut.size() - 100);
  PictureFileInfo info;
  EXPECT_FALSE(ReadPictureInfo(cut.data(), cut.size(), info));
  Bytes text = {'[', 'G', 'l', 'o', 'b', 'a', 'l', ']'};
  EXPECT_FALSE(ReadPictureInfo(text.data(), text.size(), info));
  std::filesystem::remove(path);
  EXPECT_FALSE(ReadPictureFileInfo(path, info));
}

TEST(Pictures, DecodingWritesEachPixelOnceAndClearsNone) {
  // A 600 x 400 picture file into its picture object: one surface of the picture's
  // depth is allocated and none is cleared (every pixel is decoded into it).
  constexpr int kW = 600, kH = 400;
  Bmp mono{kW, kH, 1, 0, {}, {0, 0xFFFFFF}, Bytes(size_t(kH) * 76, 0xA5)};
  Bytes file = mono.build();
  const PixelMemoryStats before = GetPixelMemoryStats();
  auto picture = Picture::FromBytes(file.data(), file.size());
  ASSERT_NE(picture, nullptr);
  const PixelMemoryStats after = GetPixelMemoryStats();
  EXPECT_EQ(after.bytesAllocated - before.bytesAllocated, Surface::strideFor(kW, 24) * kH);
  EXPECT_EQ(after.bytesCleared, before.bytesCleared);
}

TEST(Pictures, RenderAndLoadImage) {
  // A GIF picture draws only its opaque pixels.
  Bytes gif = makeGif(2, 1, 3, false, {{3, 2}});
  auto pic = Picture::FromBytes(gif.data(), gif.size());
  ASSERT_NE(pic, nullptr);
  EXPECT_TRUE(pic->transparent());
  EXPECT_EQ(pic->bitsPerPixel(), 8);
  EXPECT_EQ(pic->widthHimetric(), PixelsToHimetric(2));
  EXPECT_EQ(PixelsToHimetric(96), 2540);
  test::MemDC dc(2, 1);
  dc.fill(0x11223344);
  ASSERT_TRUE(pic->render(dc, 0, 0, 2, 1, 0, 0, pic->widthHimetric(), pic->heightHimetric()));
  EXPECT_EQ(dc.at(0, 0), 0x11223344u);
  EXPECT_EQ(dc.at(1, 0), 0xFF00FF00u);

  // A 32-bit BMP file loads as a DIB section exactly as stored, alpha not applied.
  Bmp bmp{1, 1, 32, 0, {}, {}, {0xC0, 0xB0, 0xA0, 0x40}};
  Bytes file = bmp.build();
  std::string path =
      (std::filesystem::temp_directory_path() / ("orvel-gdi-" + std::to_string(getpid()) + ".bmp"))
          .string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  HBITMAP hbm = LoadImage(0, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  ASSERT_NE(hbm, 0u);
  BITMAP bm;
  ASSERT_EQ(GetObject(hbm, sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(*static_cast<uint32_t*>(bm.bmBits), 0x40A0B0C0u);
  auto loaded = Picture::Load(path);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->bitsPerPixel(), 32);
  // The same picture at 24 bits reports 24, which tells the 32-bit files apart.
  Bmp bmp24{1, 1, 24, 0, {}, {}, {1, 2, 3, 0}};
  Bytes file24 = bmp24.build();
  EXPECT_EQ(Picture::FromBytes(file24.data(), file24.size())->bitsPerPixel(), 24);
  std::filesystem::remove(path);
  DeleteObject(hbm);
  EXPECT_EQ(LoadImage(0, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), 0u);
  EXPECT_EQ(Picture::Load(path), nullptr);
  EXPECT_EQ(Picture::Load(""), nullptr);

  // A picture made from a bitmap it owns frees the bitmap when released.
  HBITMAP owned = CreateCompatibleBitmap(0, 3, 3);
  PICTDESC desc;
  desc.hbitmap = owned;
  std::shared_ptr<Picture> made;
  ASSERT_EQ(OleCreatePictureIndirect(&desc, true, &made), S_OK);
  EXPECT_EQ(made->width(), 3);
  made.reset();
  EXPECT_EQ(GetObject(owned, sizeof bm, &bm), 0);
}

TEST(SysColors, TranslationTable) {
  struct Case {
    OLE_COLOR in;
    HRESULT result;
    COLORREF out;
  } cases[] = {
      {0x00123456, S_OK, 0x00123456},
      {0x8000000F, S_OK, RGB(240, 240, 240)},  // button face
      {0x80000000 | COLOR_BTNTEXT, S_OK, RGB(0, 0, 0)},
      {0x80000000 | COLOR_WINDOW, S_OK, RGB(255, 255, 255)},
      {0x8000001F, E_INVALIDARG, 0xDEAD},  // past the table
      {0x01000000, E_INVALIDARG, 0xDEAD},  // palette index forms are not used
  };
  for (const Case& c : cases) {
    COLORREF out = 0xDEAD;
    EXPECT_EQ(OleTranslateColor(c.in, 0, &out), c.result) << std::hex << c.in;
    EXPECT_EQ(out, c.out) << std::hex << c.in;
  }
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face);
  DeleteObject(face);
  test::MemDC dc(1, 1);
  RECT r{0, 0, 1, 1};
  EXPECT_TRUE(FillRect(dc, &r, face)) << "system colour brushes survive DeleteObject";
}

}  // namespace
}  // namespace win
