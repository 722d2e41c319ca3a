// A font resolved to an installed font file at one pixel size, with its metrics and a
// cache of rendered glyphs. Shared by every HFONT that asks for the same file, size and
// style.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/GdiText.h"

namespace win::gdi {

// A rendered glyph: 8-bit coverage rows (0 = empty, 255 = solid), placed relative to the
// pen position on the baseline.
struct Glyph {
  int left = 0;  // from the pen position to the first column
  int top = 0;   // from the baseline up to the first row
  int width = 0;
  int height = 0;
  int advance = 0;  // whole pixels, as the layout counts them
  std::vector<uint8_t> coverage;
};

struct FontMetrics {
  int ascent = 0;
  int descent = 0;
  int height = 0;  // ascent + descent: the line height
  int internalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  int underlinePosition = 0;  // rows below the baseline
  int underlineThickness = 1;
  int strikeoutPosition = 0;  // rows above the baseline
  int strikeoutThickness = 1;
};

class FontFace {
 public:
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // The face for a logical font; never null: when nothing matches, a built-in fallback
  // without glyphs (every character advances by half the height) keeps layout working.
  static std::shared_ptr<FontFace> Resolve(const LOGFONTW& font);

  const FontMetrics& metrics() const { return metrics_; }
  const std::string& file() const { return file_; }
  // The glyph of a character, rendered on first use and kept.
  const Glyph& glyph(char32_t c);

 private:
  struct Impl;
  FontFace();
  std::unique_ptr<Impl> impl_;
  std::string file_;
  FontMetrics metrics_;
  std::unordered_map<char32_t, Glyph> glyphs_;
};

}  // namespace win::gdi
