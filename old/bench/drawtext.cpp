// DrawTextW of a 30-character line in a 13-pixel face onto a 32-bit surface, glyphs
// cached after the first call (goal: under 50 microseconds). The reference is FreeType
// itself rendering the same 30 characters without a cache, the work the cache saves.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <string>

#include "platform/FontFace.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"

namespace {

const std::string kLine = "Orvel Calculator 1234567890 +-";  // 30 characters

void BM_DrawTextW(benchmark::State& state) {
  win::BITMAPINFO bi{};
  bi.bmiHeader.biWidth = 400;
  bi.bmiHeader.biHeight = 40;
  bi.bmiHeader.biBitCount = 32;
  void* bits;
  win::HDC dc = win::CreateCompatibleDC(0);
  win::SelectObject(dc, win::CreateDIBSection(dc, &bi, win::DIB_RGB_COLORS, &bits, 0, 0));
  win::LOGFONTW lf;
  lf.lfHeight = -13;
  std::strcpy(lf.lfFaceName, "Tahoma");
  win::HFONT font = win::CreateFontIndirectW(&lf);
  win::SelectObject(dc, font);
  win::SetBkMode(dc, win::TRANSPARENT);
  win::SetTextColor(dc, win::RGB(20, 40, 60));
  for (auto _ : state) {
    win::RECT r{0, 0, 400, 40};
    benchmark::DoNotOptimize(
        win::DrawTextW(dc, kLine, -1, &r, win::DT_SINGLELINE | win::DT_NOPREFIX | win::DT_VCENTER));
  }
  win::DeleteDC(dc);
  win::DeleteObject(font);
}
BENCHMARK(BM_DrawTextW)->Unit(benchmark::kMicrosecond);

void BM_FreeTypeRenderUncached(benchmark::State& state) {
  win::LOGFONTW lf;
  lf.lfHeight = -13;
  std::strcpy(lf.lfFaceName, "Tahoma");
  std::string file = win::gdi::FontFace::Resolve(lf)->file();
  FT_Library lib;
  FT_Init_FreeType(&lib);
  FT_Face face;
  if (FT_New_Face(lib, file.c_str(), 0, &face) != 0) {
    state.SkipWithError("no font file");
    return;
  }
  FT_Set_Pixel_Sizes(face, 0, 13);
  for (auto _ : state) {
    for (char c : kLine) {
      FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT);
      benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}
BENCHMARK(BM_FreeTypeRenderUncached)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
