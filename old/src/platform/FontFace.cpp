// Font resolution with fontconfig and glyph rendering with FreeType.
//
// A logical font names a face, a height, a weight and a slant. The common desktop faces
// are mapped to installed look-alikes with the same metrics where there are some (the
// sans faces to a sans, the typewriter face to a monospaced one, the book face to a
// serif); fontconfig then picks the file. Bold and italic come from the family's own
// styles when it has them and are synthesised otherwise.
//
// Heights follow the logical-font convention: a negative height is the em size in
// pixels, a positive one the cell height (ascent + descent from the font's Windows
// metrics), which is turned into the em size that gives that cell.
#include "platform/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <tuple>

namespace win::gdi {

namespace {

// Em size used when a logical font gives height 0.
constexpr int kDefaultEmPixels = 13;
// Largest em size rendered; larger requests are drawn at this size.
constexpr int kMaxEmPixels = 1024;
// Faces kept open at once; the cache starts over beyond this.
constexpr size_t kMaxCachedFaces = 128;
// Glyphs kept per face; the cache starts over beyond this (a text of many scripts).
constexpr size_t kMaxGlyphsPerFace = 4096;
// Largest glyph bitmap side kept in the cache.
constexpr int kMaxGlyphSide = 2048;

FT_Library library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The installed family that stands in for a requested face.
std::string familyFor(const std::string& face) {
  static const std::map<std::string, std::string> aliases = {
      {"", "Liberation Sans"},
      {"ms sans serif", "Liberation Sans"},
      {"tahoma", "Liberation Sans"},
      {"arial", "Liberation Sans"},
      {"verdana", "DejaVu Sans"},
      {"helvetica", "Liberation Sans"},
      {"courier new", "Liberation Mono"},
      {"courier", "Liberation Mono"},
      {"times new roman", "Liberation Serif"},
      {"times", "Liberation Serif"},
  };
  auto it = aliases.find(lower(face));
  return it != aliases.end() ? it->second : face;
}

struct Match {
  std::string file;
  int index = 0;
  bool bold = false;    // the file itself is bold
  bool italic = false;  // the file itself is slanted
};

bool matchFont(const std::string& family, bool bold, bool italic, Match& out) {
  static FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return false;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* found = FcFontMatch(config, pat, &result);
  FcPatternDestroy(pat);
  if (!found) return false;
  FcChar8* file = nullptr;
  bool ok = FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file;
  if (ok) {
    out.file = reinterpret_cast<const char*>(file);
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(found, FC_INDEX, 0, &index);
    FcPatternGetInteger(found, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(found, FC_SLANT, 0, &slant);
    out.index = index;
    out.bold = weight >= FC_WEIGHT_DEMIBOLD;
    out.italic = slant != FC_SLANT_ROMAN;
  }
  FcPatternDestroy(found);
  return ok;
}

int roundPx(double v) {
  return static_cast<int>(std::lround(v));
}

}  // namespace

struct FontFace::Impl {
  FT_Face face = nullptr;
  bool emboldened = false;
  bool slanted = false;
  int em = kDefaultEmPixels;
  ~Impl() {
    if (face) FT_Done_Face(face);
  }
};

FontFace::FontFace() : impl_(std::make_unique<Impl>()) {}
FontFace::~FontFace() = default;

std::shared_ptr<FontFace> FontFace::Resolve(const LOGFONTW& lf) {
  bool bold = lf.lfWeight >= 600;
  bool italic = lf.lfItalic != 0;
  std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName));
  using Key = std::tuple<std::string, LONG, bool, bool>;
  static std::map<Key, std::shared_ptr<FontFace>> cache;
  Key key{lower(face), lf.lfHeight, bold, italic};
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  if (cache.size() >= kMaxCachedFaces) cache.clear();

  std::shared_ptr<FontFace> f(new FontFace);
  Match m;
  FT_Library lib = library();
  if (lib && matchFont(familyFor(face), bold, italic, m) &&
      FT_New_Face(lib, m.file.c_str(), m.index, &f->impl_->face) == 0) {
    FT_Face ft = f->impl_->face;
    f->file_ = m.file;
    f->impl_->emboldened = bold && !m.bold;
    f->impl_->slanted = italic && !m.italic;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(ft, FT_SFNT_POST));
    double upem = ft->units_per_EM ? ft->units_per_EM : 2048;
    double winAscent = os2 ? os2->usWinAscent : ft->ascender;
    double winDescent = os2 ? os2->usWinDescent : -ft->descender;
    int em = kDefaultEmPixels;
    if (lf.lfHeight < 0)
      em = lf.lfHeight == INT32_MIN ? kMaxEmPixels : -lf.lfHeight;
    else if (lf.lfHeight > 0)
      em = roundPx(lf.lfHeight * upem / (winAscent + winDescent));
    em = std::clamp(em, 1, kMaxEmPixels);
    f->impl_->em = em;
    FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(em));
    double scale = em / upem;
    FontMetrics& mt = f->metrics_;
    mt.ascent = roundPx(winAscent * scale);
    mt.descent = roundPx(winDescent * scale);
    mt.height = mt.ascent + mt.descent;
    mt.internalLeading = std::max(0, mt.height - em);
    mt.aveCharWidth = os2 ? roundPx(os2->xAvgCharWidth * scale) : em / 2;
    mt.maxCharWidth = roundPx((ft->bbox.xMax - ft->bbox.xMin) * scale);
    mt.underlinePosition = post ? std::max(1, roundPx(-post->underlinePosition * scale)) : 1;
    mt.underlineThickness = post ? std::max(1, roundPx(post->underlineThickness * scale)) : 1;
    mt.strikeoutPosition = os2 ? roundPx(os2->yStrikeoutPosition * scale) : mt.ascent / 3;
    mt.strikeoutThickness = os2 ? std::max(1, roundPx(os2->yStrikeoutSize * scale)) : 1;
  } else {
    int em = lf.lfHeight < 0 && lf.lfHeight != INT32_MIN ? -lf.lfHeight : kDefaultEmPixels;
    em = std::clamp(em, 1, kMaxEmPixels);
    f->impl_->em = em;
    f->metrics_.ascent = em;
    f->metrics_.descent = em / 4;
    f->metrics_.height = em + em / 4;
    f->metrics_.aveCharWidth = f->metrics_.maxCharWidth = em / 2;
  }
  cache[key] = f;
  return f;
}

const Glyph& FontFace::glyph(char32_t c) {
  auto it = glyphs_.find(c);
  if (it != glyphs_.end()) return it->second;
  // References handed out earlier are only used within one call, so clearing is safe.
  if (glyphs_.size() >= kMaxGlyphsPerFace) glyphs_.clear();
  Glyph& g = glyphs_[c];
  FT_Face ft = impl_->face;
  if (!ft) {
    g.advance = metrics_.aveCharWidth;
    return g;
  }
  FT_UInt index = FT_Get_Char_Index(ft, c);
  if (FT_Load_Glyph(ft, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) return g;
  FT_GlyphSlot slot = ft->glyph;
  if (impl_->emboldened) FT_GlyphSlot_Embolden(slot);
  if (impl_->slanted) FT_GlyphSlot_Oblique(slot);
  g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || static_cast<int>(bm.width) > kMaxGlyphSide ||
      static_cast<int>(bm.rows) > kMaxGlyphSide)
    return g;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = static_cast<int>(bm.width);
  g.height = static_cast<int>(bm.rows);
  g.coverage.resize(size_t(g.width) * g.height);
  for (int y = 0; y < g.height; ++y) {
    const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    std::copy(src, src + g.width, g.coverage.begin() + ptrdiff_t(y) * g.width);
  }
  return g;
}

}  // namespace win::gdi

// fontconfig keeps a few bytes from parsing its configuration files without a pointer to
// them; that is the library's own, once per process, and not a leak of ours.
#if defined(__SANITIZE_ADDRESS__)
#define ORVEL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVEL_ASAN 1
#endif
#endif
#ifdef ORVEL_ASAN
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
#endif
