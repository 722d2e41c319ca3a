// Sample skins for the picture-store tests: small BMP files written here, a Skin.ini
// text, both packed by the skin packer into <app>/Skins/<name>.ovskin, with the program
// folder pointed at a fresh temporary folder for the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/Gdi.h"
#include "platform/Surface.h"
#include "skin/SkinPacker.h"
#include "skin/TempFolder.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinUnpacker.h"

namespace skin_test {

// A pixel as blue, green, red, alpha bytes packed like a surface's 32-bit pixel.
constexpr uint32_t Px(uint32_t b, uint32_t g, uint32_t r, uint32_t a = 0) {
  return b | (g << 8) | (r << 16) | (a << 24);
}

inline void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// An uncompressed bottom-up BMP file of 24 or 32 bits; `pixel(x, y)` gives the pixel at
// column x of row y counted from the top, as Px() packs it.
template <typename PixelFn>
std::vector<uint8_t> BmpFile(int w, int h, int bpp, PixelFn pixel) {
  const uint32_t stride = ((uint32_t(w) * uint32_t(bpp) / 8) + 3) & ~3u;
  const uint32_t image = stride * uint32_t(h);
  std::vector<uint8_t> b = {'B', 'M'};  // file header: magic, size, reserved, pixel offset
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
  for (int y = h - 1; y >= 0; --y) {
    const size_t start = b.size();
    for (int x = 0; x < w; ++x) {
      const uint32_t p = pixel(x, y);
      for (int i = 0; i < bpp / 8; ++i) b.push_back(uint8_t(p >> (8 * i)));
    }
    while (b.size() - start < stride) b.push_back(0);
  }
  return b;
}

inline std::vector<uint8_t> SolidBmp(int w, int h, int bpp, uint32_t colour) {
  return BmpFile(w, h, bpp, [=](int, int) { return colour; });
}

// The surface behind a store cell, and its pixel at (x, y) from the top (alpha 0 for a
// 24-bit surface).
inline const win::Surface* SurfaceOf(win::HDC dc) {
  return win::SurfaceFromBitmap(win::GetCurrentObject(dc, win::OBJ_BITMAP));
}
inline uint32_t PixelAt(win::HDC dc, int x, int y) {
  const win::Surface& s = *SurfaceOf(dc);
  if (s.bitsPerPixel == 32) return s.pixel(x, y);
  const uint8_t* q = s.row(y) + 3 * x;
  return Px(q[0], q[1], q[2]);
}

// Points the program folder at a fresh folder with a Skins folder, and empties the
// picture store at the end.
class SkinFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = mSkinUnpacker::ProgramFolder();
    mSkinUnpacker::SetProgramFolder(app_.str());
    std::filesystem::create_directories(app_.path() / "Skins");
  }
  void TearDown() override {
    mSkinModule::FreeSkinGraphics();
    mSkinUnpacker::SetProgramFolder(saved_);
  }

  // Packs the files (name -> bytes) into Skins/<name>.ovskin.
  void WriteSkin(const std::string& name,
                 const std::map<std::string, std::vector<uint8_t>>& files) {
    std::vector<SkinPacker::PackFile> pack;
    for (const auto& [file, data] : files) pack.push_back({file, data});
    std::vector<uint8_t> archive;
    std::string error;
    ASSERT_TRUE(SkinPacker::Pack(pack, archive, error)) << error;
    app_.Write("Skins/" + name + ".ovskin", archive);
  }

  std::string TempPath(const std::string& name) const {
    return (app_.path() / "Temp" / name).string();
  }

  TempFolder app_;

 private:
  std::string saved_;
};

inline std::vector<uint8_t> Text(const std::string& s) {
  return {s.begin(), s.end()};
}

}  // namespace skin_test
