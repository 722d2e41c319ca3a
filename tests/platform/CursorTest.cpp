#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/Cursor.h"
#include "platform/CursorFile.h"
#include "platform/GdiTestUtil.h"

namespace win {
namespace {

using test::Bytes;
using test::put16;
using test::put32;

void putTag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(tag[i]));
}

// The DIB of an icon image: info header with the height doubled, colour table, colour
// rows (bottom row first, as stored) and the 1-bit AND-mask rows.
Bytes iconDib(int w, int h, int bpp, std::vector<uint32_t> palette, Bytes colorRows,
              Bytes maskRows) {
  Bytes b;
  put32(b, 40);               // header size
  put32(b, uint32_t(w));      // width
  put32(b, uint32_t(2 * h));  // colour rows + mask rows
  put16(b, 1);                // planes
  put16(b, uint16_t(bpp));
  put32(b, 0);  // no compression
  put32(b, uint32_t(colorRows.size() + maskRows.size()));
  put32(b, 0);
  put32(b, 0);
  put32(b, uint32_t(palette.size()));
  put32(b, 0);
  for (uint32_t c : palette) put32(b, c);
  b.insert(b.end(), colorRows.begin(), colorRows.end());
  b.insert(b.end(), maskRows.begin(), maskRows.end());
  return b;
}

// A one-image .cur (type 2) or .ico (type 1) file.
Bytes iconFile(uint16_t type, int w, int h, int hotX, int hotY, const Bytes& dib) {
  Bytes b;
  put16(b, 0);     // reserved
  put16(b, type);  // 1 icon, 2 cursor
  put16(b, 1);     // image count
  b.push_back(uint8_t(w));
  b.push_back(uint8_t(h));
  b.push_back(0);            // colour count
  b.push_back(0);            // reserved
  put16(b, uint32_t(hotX));  // cursors: hot spot; icons: planes
  put16(b, uint32_t(hotY));  // cursors: hot spot; icons: bit count
  put32(b, uint32_t(dib.size()));
  put32(b, 6 + 16);  // offset of the image
  b.insert(b.end(), dib.begin(), dib.end());
  return b;
}

// 2 x 2, 32-bit with alpha. Stored bottom row first: red opaque, white at alpha 128;
// then the top row: transparent, (10, 20, 30) opaque. Mask rows all clear.
Bytes alphaCursor() {
  Bytes rows = {0, 0, 255, 255, 255, 255, 255, 128, /* top */ 0, 0, 0, 0, 30, 20, 10, 255};
  return iconFile(2, 2, 2, 1, 0, iconDib(2, 2, 32, {}, rows, Bytes(8, 0)));
}

// 2 x 1, 1-bit: colour bits 1, 0 (white, black); mask bits 0, 1 (second transparent).
Bytes maskCursor() {
  return iconFile(
      2, 2, 1, 0, 0,
      iconDib(2, 1, 1, {0x000000, 0xFFFFFF}, {0b10000000, 0, 0, 0}, {0b01000000, 0, 0, 0}));
}

// An animated cursor: two frames, steps 1, 0, 1 with rates 6, 12, 6 (1/60 s).
struct Ani {
  uint32_t frames = 2, steps = 3, flags = 3;
  std::vector<uint32_t> rates{6, 12, 6}, seq{1, 0, 1};
  std::vector<Bytes> icons{maskCursor(), alphaCursor()};
  Bytes build() const {
    Bytes body;
    putTag(body, "ACON");
    putTag(body, "anih");
    put32(body, 36);
    put32(body, 36);                             // header size
    put32(body, frames);                         // frame count
    put32(body, steps);                          // step count
    for (int i = 0; i < 4; ++i) put32(body, 0);  // width, height, bit count, planes
    put32(body, 6);                              // default rate
    put32(body, flags);                          // 1: icon frames, 2: sequence given
    if (!rates.empty()) {
      putTag(body, "rate");
      put32(body, uint32_t(4 * rates.size()));
      for (uint32_t r : rates) put32(body, r);
    }
    if (!seq.empty()) {
      putTag(body, "seq ");
      put32(body, uint32_t(4 * seq.size()));
      for (uint32_t s : seq) put32(body, s);
    }
    Bytes list;
    putTag(list, "fram");
    for (const Bytes& icon : icons) {
      putTag(list, "icon");
      put32(list, uint32_t(icon.size()));
      list.insert(list.end(), icon.begin(), icon.end());
      if (icon.size() & 1) list.push_back(0);  // chunks are padded to even sizes
    }
    putTag(body, "LIST");
    put32(body, uint32_t(list.size()));
    body.insert(body.end(), list.begin(), list.end());
    Bytes file;
    putTag(file, "RIFF");
    put32(file, uint32_t(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
  }
};

TEST(CursorFile, StillCursorsTheirPixelsAndHotSpots) {
  Bytes f = alphaCursor();
  CursorData d;
  ASSERT_TRUE(ParseCursorFile(f.data(), f.size(), d));
  ASSERT_EQ(d.frames.size(), 1u);
  const Surface& img = d.frames[0].image;
  EXPECT_EQ(d.frames[0].hotspot, (POINT{1, 0}));
  EXPECT_EQ(img.pixel(0, 0), 0u);
  EXPECT_EQ(img.pixel(1, 0), 0xFF0A141Eu);
  EXPECT_EQ(img.pixel(0, 1), 0xFFFF0000u);
  EXPECT_EQ(img.pixel(1, 1), 0x80808080u) << "premultiplied: 255 at alpha 128";

  f = maskCursor();
  ASSERT_TRUE(ParseCursorFile(f.data(), f.size(), d));
  EXPECT_EQ(d.frames[0].image.pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(d.frames[0].image.pixel(1, 0), 0u) << "AND mask set: transparent";

  // An icon's hot spot is its centre.
  Bytes ico = iconFile(1, 2, 2, 1, 32, iconDib(2, 2, 32, {}, Bytes(16, 0xFF), {}));
  ASSERT_TRUE(ParseCursorFile(ico.data(), ico.size(), d));
  EXPECT_EQ(d.frames[0].hotspot, (POINT{1, 1}));
}

// An .ico file of several images, each a 32-bit square of one opaque colour (0xRRGGBB),
// in the given order.
Bytes multiIconFile(const std::vector<std::pair<int, uint32_t>>& images) {
  Bytes dir, data;
  put16(dir, 0);  // reserved
  put16(dir, 1);  // icon
  put16(dir, uint16_t(images.size()));
  size_t offset = 6 + 16 * images.size();
  for (const auto& [side, colour] : images) {
    Bytes rows;
    for (int i = 0; i < side * side; ++i) put32(rows, 0xFF000000u | colour);  // B, G, R, A
    const Bytes dib = iconDib(side, side, 32, {}, rows, {});
    dir.push_back(uint8_t(side));
    dir.push_back(uint8_t(side));
    dir.push_back(0);  // colour count
    dir.push_back(0);  // reserved
    put16(dir, 1);     // planes
    put16(dir, 32);    // bit count
    put32(dir, uint32_t(dib.size()));
    put32(dir, uint32_t(offset));
    offset += dib.size();
    data.insert(data.end(), dib.begin(), dib.end());
  }
  dir.insert(dir.end(), data.begin(), data.end());
  return dir;
}

// An icon drawn at several sizes keeps them all: the one nearest 32 pixels is its picture
// (and a cursor's only one), the others follow in the file's order.
TEST(CursorFile, AnIconKeepsEverySizeItIsDrawnAt) {
  const Bytes f = multiIconFile({{16, 0x102030}, {48, 0x405060}, {32, 0x708090}});
  const HICON icon = CreateIconFromBytes(f.data(), f.size());
  ASSERT_NE(icon, 0u);
  std::vector<std::pair<int, uint32_t>> seen;
  for (const Surface* image : GetIconImages(icon))
    seen.emplace_back(image->width, image->pixel(0, 0));
  EXPECT_EQ(seen, (std::vector<std::pair<int, uint32_t>>{
                      {32, 0xFF708090u}, {16, 0xFF102030u}, {48, 0xFF405060u}}));
  ASSERT_NE(GetIconSurface(icon), nullptr);
  EXPECT_EQ(GetIconSurface(icon)->width, 32);
  CursorData d;
  ASSERT_TRUE(ParseCursorFile(f.data(), f.size(), d));
  ASSERT_EQ(d.frames.size(), 1u);
  EXPECT_EQ(d.frames[0].image.width, 32);
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_TRUE(GetIconImages(icon).empty());

  // A file cut inside its last image keeps the images that decode; one with none is no icon.
  Bytes cut = f;
  cut.resize(cut.size() - 8);
  const HICON partial = CreateIconFromBytes(cut.data(), cut.size());
  EXPECT_EQ(GetIconImages(partial).size(), 2u);
  DestroyIcon(partial);
  cut.resize(6 + 16 * 3);
  EXPECT_EQ(CreateIconFromBytes(cut.data(), cut.size()), 0u);
  EXPECT_EQ(CreateIconFromBytes(nullptr, 0), 0u);
}

TEST(CursorFile, AnimatedCursorKeepsFramesSequenceAndRates) {
  Bytes f = Ani{}.build();
  HCURSOR h = CreateCursorFromBytes(f.data(), f.size());
  ASSERT_NE(h, 0u);
  EXPECT_EQ(GetCursorStepCount(h), 3);
  EXPECT_EQ(GetCursorLoopMs(h), 400u);  // 24 sixtieths of a second
  // Frame 1 (2 x 2) for 100 ms, frame 0 (2 x 1) for 200 ms, frame 1 for 100 ms, again.
  struct {
    uint32_t ms;
    int height;
  } times[] = {{0, 2}, {99, 2}, {101, 1}, {299, 1}, {301, 2}, {450, 2}, {520, 1}};
  for (auto t : times) {
    POINT hot;
    const Surface* s = GetCursorFrame(h, t.ms, &hot);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->height, t.height) << t.ms << " ms";
  }
  EXPECT_TRUE(DestroyCursor(h));
  EXPECT_EQ(GetCursorFrame(h, 0, nullptr), nullptr);
}

TEST(CursorFile, RefusesMalformedFiles) {
  auto ani = [](auto change) {
    Ani a;
    change(a);
    return a.build();
  };
  auto cur = [](auto change) {
    Bytes f = alphaCursor();
    change(f);
    return f;
  };
  struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      {"sequence names a missing frame", ani([](Ani& a) {
         a.seq = {0, 2, 1};
       })},
      {"frame count disagrees", ani([](Ani& a) { a.frames = 3; })},
      {"fewer rates than steps", ani([](Ani& a) { a.rates = {6}; })},
      {"raw bitmap frames", ani([](Ani& a) { a.flags = 2; })},
      {"a frame that is not a cursor", ani([](Ani& a) { a.icons[1] = Bytes(20, 7); })},
      {"too many steps", ani([](Ani& a) { a.steps = kMaxAniSteps + 1; })},
      {"no frames", ani([](Ani& a) {
         a.icons.clear();
         a.frames = 0;
       })},
      {"RIFF size smaller than its form",
       [] {
         Bytes f = Ani{}.build();
         f[4] = f[5] = f[6] = f[7] = 0;
         return f;
       }()},
      {"image count 0", cur([](Bytes& f) { f[4] = 0; })},
      {"image count past the limit", cur([](Bytes& f) {
         f[4] = 0x2C;
         f[5] = 1;
       })},
      {"unknown type", cur([](Bytes& f) { f[2] = 3; })},
      {"reserved word set", cur([](Bytes& f) { f[0] = 1; })},
      {"image offset past the end", cur([](Bytes& f) {
         f[18] = 0xFF;
         f[19] = 0xFF;
       })},
      {"image size past the end", cur([](Bytes& f) { f[15] = 0x10; })},
      {"image cut short", cur([](Bytes& f) { f.resize(f.size() - 12); })},
      {"header only", cur([](Bytes& f) { f.resize(6); })},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    CursorData d;
    EXPECT_FALSE(ParseCursorFile(c.file.data(), c.file.size(), d)) << c.name;
    EXPECT_TRUE(d.frames.empty()) << c.name;
    EXPECT_EQ(CreateCursorFromBytes(c.file.data(), c.file.size()), 0u) << c.name;
  }
  // Every prefix of a good file is refused or read whole, never read past its end.
  Bytes whole = Ani{}.build();
  for (size_t n = 0; n < whole.size(); ++n) {
    Bytes cut(whole.begin(), whole.begin() + long(n));
    CursorData d;
    if (ParseCursorFile(cut.data(), cut.size(), d)) {
      EXPECT_FALSE(d.frames.empty());
    }
  }
  EXPECT_EQ(LoadCursorFromFile("/nonexistent/cursor.ani"), 0u);
}

TEST(Cursors, StandardShapesAndTheCurrentCursor) {
  const int ids[] = {IDC_ARROW,       IDC_HAND,    IDC_IBEAM,  IDC_WAIT,
                     IDC_APPSTARTING, IDC_SIZENS,  IDC_SIZEWE, IDC_SIZENWSE,
                     IDC_SIZENESW,    IDC_SIZEALL, IDC_NO,     IDC_CROSS};
  for (int id : ids) {
    HCURSOR h = LoadCursor(0, id);
    ASSERT_NE(h, 0u) << id;
    EXPECT_EQ(LoadCursor(0, id), h) << "shared";
    POINT hot;
    const Surface* img = GetCursorFrame(h, 0, &hot);
    ASSERT_NE(img, nullptr);
    int opaque = 0;
    for (int y = 0; y < img->height; ++y)
      for (int x = 0; x < img->width; ++x) opaque += (img->pixel(x, y) >> 24) == 255;
    EXPECT_GT(opaque, 20) << id;
    EXPECT_LT(opaque, img->width * img->height / 2) << id;
    EXPECT_FALSE(DestroyCursor(h)) << "shared cursors stay";
  }
  EXPECT_EQ(LoadCursor(0, 12345), 0u);
  POINT hot;
  GetCursorFrame(LoadCursor(0, IDC_ARROW), 0, &hot);
  EXPECT_EQ(hot, (POINT{1, 1}));

  Bytes f = alphaCursor();
  HCURSOR mine = CreateCursorFromBytes(f.data(), f.size());
  HCURSOR arrow = LoadCursor(0, IDC_ARROW);
  SetCursor(arrow);
  EXPECT_EQ(SetCursor(mine), arrow);
  EXPECT_EQ(GetCursor(), mine);
  // Drawn with its hot spot (1, 0) on the pointer.
  Surface screen;
  screen.create(8, 8, 32, true);
  DrawCursor(screen, mine, {5, 5}, 0);
  EXPECT_EQ(screen.pixel(5, 5), 0xFF0A141Eu);
  EXPECT_EQ(screen.pixel(4, 6), 0xFFFF0000u);
  EXPECT_EQ(screen.pixel(4, 5), 0u);
  HCURSOR copy = CopyCursor(mine);
  EXPECT_TRUE(DestroyCursor(mine));
  EXPECT_EQ(GetCursor(), 0u) << "a destroyed cursor stops being current";
  EXPECT_NE(GetCursorFrame(copy, 0, nullptr), nullptr);
  DestroyCursor(copy);

  Surface icon;
  icon.create(4, 4, 32);
  HICON hi = CreateIconFromSurface(icon);
  ASSERT_NE(hi, 0u);
  EXPECT_EQ(GetIconSurface(hi)->width, 4);
  EXPECT_TRUE(DestroyIcon(hi));
  EXPECT_EQ(GetIconSurface(hi), nullptr);
}

}  // namespace
}  // namespace win
