// Picture files into alpha surfaces by alpha mode, and pictures made from surfaces.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "SurfaceFixture.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/Surface.h"

namespace graphicstest {
namespace {

using namespace mBuildCopy24to32;

void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// An uncompressed bottom-up BMP file of 24 or 32 bits; pixels top row first, as Px().
std::vector<uint8_t> BmpFile(int w, int h, int bpp, const std::vector<uint32_t>& pixels) {
  const uint32_t stride = ((uint32_t(w) * uint32_t(bpp) / 8) + 3) & ~3u;
  const uint32_t image = stride * uint32_t(h);
  std::vector<uint8_t> b;
  b.push_back('B');  // file header: magic, file size, reserved, offset of the pixels
  b.push_back('M');
  Put32(b, 54 + image);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);  // info header: size, width, height (bottom-up), planes, depth
  Put32(b, uint32_t(w));
  Put32(b, uint32_t(h));
  Put16(b, 1);
  Put16(b, uint32_t(bpp));
  Put32(b, 0);  // no compression, image size, resolution x and y, colours used, important
  Put32(b, image);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, 0);
  Put32(b, 0);
  for (int y = h - 1; y >= 0; --y) {  // bottom row first
    size_t start = b.size();
    for (int x = 0; x < w; ++x) {
      uint32_t p = pixels[size_t(y) * size_t(w) + size_t(x)];
      for (int i = 0; i < bpp / 8; ++i) b.push_back(uint8_t(p >> (8 * i)));
    }
    while (b.size() - start < stride) b.push_back(0);
  }
  return b;
}

class PictureFiles : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("orvel-graphics-" + std::to_string(getpid()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  std::filesystem::path dir_;
};

const uint32_t kWhite = Px(255, 255, 255, 0), kColour = Px(200, 100, 50, 0),
               kMagenta = Px(255, 0, 255, 0);

TEST_F(PictureFiles, EachAlphaModeMakesItsSurface) {
  // Colour key: magenta transparent, the near-magenta pixel opaque.
  std::string keyed =
      Write("keyed.bmp", BmpFile(3, 1, 24, {kMagenta, Px(255, 0, 254, 0), kColour}));
  for (bool useAsm : {true, false}) {
    ScopedDC dc(LoadPictureFileToAlphaDC(keyed, SkinAlphaMode::ColorKey, useAsm));
    ASSERT_TRUE(dc);
    EXPECT_EQ(Pixels(dc.get()),
              (std::vector<uint32_t>{0, Px(255, 0, 254, 255), Px(200, 100, 50, 255)}));
  }
  // Lower half as mask: greens 255 and 128 (red and blue not read).
  std::string lower = Write("lower.bmp", BmpFile(2, 2, 24,
                                                 {kWhite, kColour,  //
                                                  Px(0, 255, 0, 0), Px(9, 128, 9, 0)}));
  ScopedDC l(LoadPictureFileToAlphaDC(lower, SkinAlphaMode::MaskLowerHalf, true));
  EXPECT_EQ(Pixels(l.get()), (std::vector<uint32_t>{Px(254, 254, 254, 255), Px(100, 50, 25, 128)}));
  // Right half as mask.
  std::string right =
      Write("right.bmp", BmpFile(4, 1, 24, {kWhite, kColour, Px(0, 255, 0, 0), Px(9, 128, 9, 0)}));
  ScopedDC r(LoadPictureFileToAlphaDC(right, SkinAlphaMode::MaskRightHalf, true));
  EXPECT_EQ(Pixels(r.get()), Pixels(l.get()));
  // Own alpha: the per-pixel rule keeps an opaque white white.
  std::string own =
      Write("own.bmp", BmpFile(2, 1, 32, {Px(255, 255, 255, 255), Px(200, 100, 50, 128)}));
  ScopedDC o(LoadPictureFileToAlphaDC(own, SkinAlphaMode::OwnAlpha, true));
  EXPECT_EQ(Pixels(o.get()), (std::vector<uint32_t>{Px(255, 255, 255, 255), Px(100, 50, 25, 128)}));
  EXPECT_FALSE(SurfaceOf(o.get()).topDown);
}

TEST_F(PictureFiles, RefusedFilesAndModesGiveNoSurface) {
  std::string oddHigh = Write("odd-high.bmp", BmpFile(2, 3, 24, std::vector<uint32_t>(6, kWhite)));
  std::string oddWide = Write("odd-wide.bmp", BmpFile(3, 2, 24, std::vector<uint32_t>(6, kWhite)));
  std::string garbage = Write("garbage.bmp", {'B', 'M', 1, 2, 3});
  EXPECT_EQ(LoadPictureFileToAlphaDC(oddHigh, SkinAlphaMode::MaskLowerHalf, true), 0u);
  EXPECT_EQ(LoadPictureFileToAlphaDC(oddWide, SkinAlphaMode::MaskRightHalf, true), 0u);
  EXPECT_EQ(LoadPictureFileToAlphaDC(oddHigh, SkinAlphaMode::OwnAlpha, true), 0u) << "24-bit";
  EXPECT_EQ(LoadAlphaBitmapFile(oddHigh), 0u) << "24-bit";
  EXPECT_EQ(LoadPictureFileToAlphaDC(oddWide, 4, true), 0u);
  EXPECT_EQ(LoadPictureFileToAlphaDC(oddWide, -1, true), 0u);
  EXPECT_EQ(LoadPictureFileToAlphaDC(garbage, SkinAlphaMode::ColorKey, true), 0u);
  EXPECT_EQ(LoadPictureFileToAlphaDC((dir_ / "missing.bmp").string(), 0, true), 0u);
  EXPECT_EQ(LoadPictureFileToAlphaDC("", 0, true), 0u);
  EXPECT_EQ(LoadPictureTo24BitDC(garbage), 0u);
  EXPECT_FALSE(IsLoadablePicture(garbage));
  EXPECT_TRUE(IsLoadablePicture(oddHigh));
}

TEST_F(PictureFiles, OpaqueLoadsAndPictureObjectsKeepThePixels) {
  std::string file = Write("p.bmp", BmpFile(2, 2, 32,
                                            {Px(1, 2, 3, 0), Px(4, 5, 6, 7),  //
                                             Px(7, 8, 9, 255), Px(255, 0, 128, 128)}));
  const std::vector<uint32_t> opaque = {Px(1, 2, 3, 255), Px(4, 5, 6, 255), Px(7, 8, 9, 255),
                                        Px(255, 0, 128, 255)};
  ScopedDC dc(LoadPictureOpaque32(file));
  EXPECT_EQ(Pixels(dc.get()), opaque) << "alpha 255 whatever the file's alpha";
  ScopedDC dc24(LoadPictureTo24BitDC(file));
  ASSERT_EQ(SurfaceOf(dc24.get()).bitsPerPixel, 24);
  EXPECT_EQ(At(dc24.get(), 1, 1), Px(255, 0, 128, 0));
  // A picture of a region, drawn back 1:1.
  std::shared_ptr<win::Picture> picture = CreatePictureFromDC(dc.get(), 1, 0, 1, 2);
  ASSERT_TRUE(picture);
  ScopedDC back(CreateDCFromPicture(picture));
  EXPECT_EQ(Pixels(back.get()), (std::vector<uint32_t>{opaque[1], opaque[3]}));
  EXPECT_EQ(CreateDCFromPicture(nullptr), 0u);
}

TEST_F(PictureFiles, RedMaskFilesAndPictures) {
  // Mask reds 0 (alpha stays opaque) and 128.
  std::string file = Write("red.bmp", BmpFile(2, 2, 24,
                                              {kColour, kColour,  //
                                               Px(0, 0, 0, 0), Px(0, 99, 128, 0)}));
  const std::vector<uint32_t> expected = {Px(200, 100, 50, 255), Px(100, 50, 25, 128)};
  ScopedDC lower(LoadPictureFileRedMask(file, false));
  EXPECT_EQ(Pixels(lower.get()), expected);
  ScopedDC pic = Make32(2, 1, {kColour, kColour});
  ScopedDC mask = Make32(2, 1, {0, Px(0, 99, 128, 0)});
  ScopedDC merged(MergeRedMaskPictures(CreatePictureFromDC(pic.get(), 0, 0, 2, 1),
                                       CreatePictureFromDC(mask.get(), 0, 0, 2, 1)));
  EXPECT_EQ(Pixels(merged.get()), expected);
}

TEST_F(PictureFiles, PicturesAreDecodedOnceAndNoSurfaceIsClearedToBeOverwritten) {
  // A 512 x 256 picture file in each way the skins load one. The pixel memory allocated
  // is the surfaces the way makes and, where it splits the picture into halves, the
  // decoded picture they are drawn from; nothing is cleared, since every pixel of each
  // surface is written.
  constexpr int kW = 512, kH = 256;
  constexpr uint64_t kPixels = uint64_t{kW} * kH;
  std::vector<uint32_t> pixels = Noise(kPixels, 5);
  for (uint32_t& p : pixels) p = (p & 0x00FFFFFE) | 0x80000000u;  // never magenta
  const std::string file24 = Write("p24.bmp", BmpFile(kW, kH, 24, pixels));
  const std::string file32 = Write("p32.bmp", BmpFile(kW, kH, 32, pixels));
  const uint64_t picture24 = win::Surface::strideFor(kW, 24) * kH;
  struct Case {
    const char* name;
    std::function<win::HDC()> load;
    uint64_t bytes;
  } cases[] = {
      {"colour key, 24-bit file",
       [&] { return LoadPictureFileToAlphaDC(file24, SkinAlphaMode::ColorKey, true); },
       4 * kPixels},
      {"colour key, 32-bit file",
       [&] { return LoadPictureFileToAlphaDC(file32, SkinAlphaMode::ColorKey, true); },
       4 * kPixels},
      {"mask in the lower half",
       [&] { return LoadPictureFileToAlphaDC(file24, SkinAlphaMode::MaskLowerHalf, true); },
       picture24 + 4 * kPixels},
      {"mask in the right half",
       [&] { return LoadPictureFileToAlphaDC(file24, SkinAlphaMode::MaskRightHalf, true); },
       picture24 + 4 * kPixels},
      {"own alpha", [&] { return LoadPictureFileToAlphaDC(file32, SkinAlphaMode::OwnAlpha, true); },
       4 * kPixels},
      {"24-bit", [&] { return LoadPictureTo24BitDC(file32); }, picture24},
  };
  for (const Case& c : cases) {
    const win::PixelMemoryStats before = win::GetPixelMemoryStats();
    ScopedDC dc(c.load());
    const win::PixelMemoryStats after = win::GetPixelMemoryStats();
    ASSERT_TRUE(dc) << c.name;
    EXPECT_EQ(after.bytesAllocated - before.bytesAllocated, c.bytes) << c.name;
    EXPECT_EQ(after.bytesCleared, before.bytesCleared) << c.name;
  }
  // The colour key's picture decoded straight into its surface has the pixels of the
  // picture drawn into one.
  ScopedDC keyed(LoadPictureFileToAlphaDC(file24, SkinAlphaMode::ColorKey, true));
  ScopedDC drawn(LoadPictureOpaque32(file24));
  EXPECT_EQ(Pixels(keyed.get()), Pixels(drawn.get()));
  ScopedDC opaque24(LoadPictureTo24BitDC(file32));
  for (int y : {0, kH - 1})
    for (int x : {0, 7, kW - 1})
      EXPECT_EQ(At(opaque24.get(), x, y), At(drawn.get(), x, y) & 0xFFFFFF) << x << "," << y;
}

}  // namespace
}  // namespace graphicstest
