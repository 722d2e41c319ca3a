#include "graphics/mDrawText.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "graphics/DrawPieces.h"
#include "services/mSkinModule.h"
#include "graphics/PixelMath.h"
#include "graphics/ScopedDC.h"
#include "graphics/SurfaceAccess.h"
#include "graphics/mAsmGraphicFilters.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/GdiText.h"
#include "platform/PixelMath.h"
#include "platform/SysColor.h"

namespace mDrawText {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kMaxColor = 0xFFFFFF;

int Clamp(int64_t v, int lo, int hi) {
  return v < lo ? lo : v > hi ? hi : static_cast<int>(v);
}

int32_t Field(const std::vector<std::string>& f, size_t i) {
  return i < f.size() ? mSkinModule::StringToLong(f[i]) : 0;
}

uint32_t ColorField(const std::vector<std::string>& f, size_t i) {
  return static_cast<uint32_t>(Clamp(Field(f, i), 0, kMaxColor));
}

// Edge and outline colours: negative means none, above white is white.
int32_t OptionalColorField(const std::vector<std::string>& f, size_t i) {
  const int32_t v = Field(f, i);
  return v < 0 ? -1 : std::min<int32_t>(v, kMaxColor);
}

size_t CodePoints(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t p; (p = text.find("\r\n", start)) != std::string_view::npos; start = p + 2)
    lines.push_back(text.substr(start, p - start));
  lines.push_back(text.substr(start));
  return lines;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The rectangle of a live 32-bit surface that a custom text names, or nothing.
struct CustomSource {
  win::HDC dc = 0;
  int x = 0, y = 0, w = 0, h = 0;
};

std::optional<CustomSource> ParseCustomSource(std::string_view text) {
  text = Trim(text);
  if (text.size() <= kCustomTextPrefix.size() || !text.starts_with(kCustomTextPrefix)) return {};
  text.remove_prefix(kCustomTextPrefix.size());
  std::vector<int32_t> v;
  for (size_t start = 0;;) {
    const size_t p = text.find(';', start);
    v.push_back(mSkinModule::StringToLong(text.substr(start, p - start)));
    if (p == std::string_view::npos) break;
    start = p + 1;
  }
  if (v.size() != 5 || v[0] <= 0) return {};
  // Only a surface that the platform holds is read, so that a number in a caption can
  // never make the renderer read memory it does not own.
  const win::HDC dc = static_cast<win::HDC>(v[0]);
  if (!win::SurfaceFromDC(dc)) return {};
  const win::Surface* s = surfaceaccess::Surface32(dc);
  if (!s) return {};
  const int32_t x1 = v[1], y1 = v[2], x2 = v[3], y2 = v[4];
  if (x1 < 0 || y1 < 0 || x2 > s->width - 1 || y2 > s->height - 1 || x1 >= x2 || y1 >= y2)
    return {};
  return CustomSource{dc, x1, y1, x2 - x1 + 1, y2 - y1 + 1};
}

// The shape that every layer is drawn from: for a text, the coverage of its glyphs drawn
// once at the layout rectangle; for a custom source, full coverage wherever the picture
// is not transparent. Stamping the shape at a shift puts exactly the pixels that drawing
// the text there (or blending its silhouette there) would put, so the many shifted copies
// of glow, edges and outline need the glyphs rasterised only once.
class Shape {
 public:
  Shape(int w, int h) : w_(w), h_(h), cov_(size_t(w) * size_t(h), 0) {}

  void TakeCoverage(const win::Surface& s, bool silhouette) {
    for (int y = 0; y < h_; ++y) {
      const uint8_t* row = s.row(y);
      for (int x = 0; x < w_; ++x) {
        const uint8_t a = row[size_t(x) * 4 + 3];
        cov_[size_t(y) * w_ + x] = silhouette ? (a ? 255 : 0) : a;
      }
    }
  }

  // Draws the shape in an opaque colour (red in the low byte) at the shift; pixels at or right of
  // clipRight (in unshifted columns) are left out.
  void Stamp(win::Surface& s, uint32_t color, int dx, int dy, int clipRight = INT_MAX) const {
    const uint8_t c[4] = {uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color), 255};
    const int right = std::min(w_, clipRight);
    for (int y = std::max(0, dy); y < std::min(h_, h_ + dy); ++y) {
      const uint8_t* cov = cov_.data() + size_t(y - dy) * w_;
      uint8_t* row = s.row(y);
      const int x0 = std::max(0, dx), x1 = std::min(w_, right + dx);
      for (int x = x0; x < x1; ++x) {
        const uint32_t k = cov[x - dx];
        if (!k) continue;
        uint8_t* p = row + size_t(x) * 4;
        for (int ch = 0; ch < 4; ++ch)
          p[ch] = uint8_t(win::gdi::Div255(c[ch] * k + p[ch] * (255 - k)));
      }
    }
  }

 private:
  int w_, h_;
  std::vector<uint8_t> cov_;
};

void FillSurface(win::Surface& s, uint32_t pixel) {
  uint32_t* p = reinterpret_cast<uint32_t*>(s.bits.data());
  std::fill(p, p + size_t(s.width) * size_t(s.height), pixel);
}

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// A new working surface of the image's size, transparent or opaque black.
ScopedDC NewLayer(int w, int h, bool opaqueBlack = false) {
  ScopedDC dc(mBuildCopy24to32::Create32BitDC(w, h));
  if (opaqueBlack) {
    if (win::Surface* s = surfaceaccess::Surface32(dc.get())) FillSurface(*s, kOpaqueBlack);
  }
  return dc;
}

win::Surface& Pixels(const ScopedDC& dc) {
  return *surfaceaccess::Surface32(dc.get());
}

void BlendWhole(win::HDC dst, win::HDC src, int w, int h, int alpha, int y = 0) {
  drawpieces::Blend(dst, 0, y, w, h, src, 0, 0, w, h, alpha);
}

// The picture takes its alpha from the mask's green and is premultiplied by the native
// rule, in place (the merge of the alpha-mask routine without its copy).
void MergeMask(win::Surface& picture, const win::Surface& mask) {
  const size_t n = size_t(picture.width) * size_t(picture.height);
  uint8_t* p = picture.bits.data();
  const uint8_t* m = mask.bits.data();
  for (size_t i = 0; i < n; ++i, p += 4, m += 4) {
    const uint32_t a = m[1];
    p[0] = uint8_t(pixelmath::PremultiplyNative(p[0], a));
    p[1] = uint8_t(pixelmath::PremultiplyNative(p[1], a));
    p[2] = uint8_t(pixelmath::PremultiplyNative(p[2], a));
    p[3] = uint8_t(a);
  }
}

// Working surfaces are kept between calls and reused, resized to each image, so that
// rendering a text allocates (and the allocator returns to the system) no pixel memory
// once the first texts are done. Only the user-interface thread renders.
// Spare surfaces kept, and the largest one kept (in pixels, 4 MiB of memory).
constexpr size_t kMaxSpareLayers = 8;
constexpr size_t kMaxSpareLayerPixels = size_t{1} << 20;

std::vector<ScopedDC>& SpareLayers() {
  // Never destroyed: the surfaces must not outlive the handle table at exit.
  static auto* spare = new std::vector<ScopedDC>;
  return *spare;
}

// A working surface of w x h, transparent or opaque black, that goes back to the spare
// surfaces when it is done.
class Layer {
 public:
  Layer(int w, int h, bool opaqueBlack = false) {
    auto& spare = SpareLayers();
    while (!spare.empty() && !dc_) {
      ScopedDC dc = std::move(spare.back());
      spare.pop_back();
      win::Surface* s = surfaceaccess::Surface32(dc.get());
      if (s && s->create(w, h, 32)) dc_ = std::move(dc);
    }
    if (!dc_) dc_ = NewLayer(w, h);
    if (win::Surface* s = surfaceaccess::Surface32(dc_.get()))
      FillSurface(*s, opaqueBlack ? kOpaqueBlack : 0);
  }
  ~Layer() {
    win::Surface* s = surfaceaccess::Surface32(dc_.get());
    auto& spare = SpareLayers();
    if (s && s->bits.capacity() / 4 <= kMaxSpareLayerPixels && spare.size() < kMaxSpareLayers)
      spare.push_back(std::move(dc_));
  }
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  win::HDC get() const { return dc_.get(); }
  explicit operator bool() const { return bool(dc_); }

 private:
  ScopedDC dc_;
};

win::Surface& Pixels(const Layer& layer) {
  return *surfaceaccess::Surface32(layer.get());
}

// The same as merging a solid colour surface with the mask, done in the mask itself: the
// colour stored by the native rule, then premultiplied by the mask's green (native rule),
// which becomes the alpha.
void ColorizeInPlace(win::Surface& mask, win::COLORREF color) {
  const uint32_t c[3] = {pixelmath::PremultiplyNative(win::GetBValue(color), 255),
                         pixelmath::PremultiplyNative(win::GetGValue(color), 255),
                         pixelmath::PremultiplyNative(win::GetRValue(color), 255)};
  const size_t n = size_t(mask.width) * size_t(mask.height);
  uint8_t* p = mask.bits.data();
  for (size_t i = 0; i < n; ++i, p += 4) {
    const uint32_t a = p[1];
    p[0] = uint8_t(pixelmath::PremultiplyNative(c[0], a));
    p[1] = uint8_t(pixelmath::PremultiplyNative(c[1], a));
    p[2] = uint8_t(pixelmath::PremultiplyNative(c[2], a));
    p[3] = uint8_t(a);
  }
}

struct Shift {
  int dx, dy;
};

}  // namespace

std::optional<std::vector<std::string>> SplitTextStyle(std::string_view style) {
  std::vector<std::string> fields;
  for (size_t start = 0;;) {
    const size_t p = style.find(';', start);
    fields.emplace_back(style.substr(start, p - start));
    if (fields.size() > size_t(kTextStyleFieldCount)) return {};
    if (p == std::string_view::npos) break;
    start = p + 1;
  }
  if (fields.size() != size_t(kTextStyleFieldCount)) return {};
  return fields;
}

TextStyle ReadTextStyle(const std::vector<std::string>& f) {
  TextStyle s;
  if (!f.empty() && CodePoints(f[0]) <= size_t(kMaxFaceNameChars)) s.FaceName = f[0];
  s.SizePoints = Field(f, 1);
  s.Bold = Field(f, 2) != 0;
  s.Italic = Field(f, 3) != 0;
  s.StrikeOut = Field(f, 4) != 0;
  s.Underline = Field(f, 5) != 0;
  s.Color = ColorField(f, 6);
  s.Alignment = Clamp(Field(f, 7), 0, 2);
  s.Opacity = Clamp(Field(f, 10), 0, 255);
  s.Glow = Field(f, 11) != 0;
  s.GlowColor = ColorField(f, 12);
  s.GlowSize = Clamp(Field(f, 13), 0, kMaxGlowSize);
  s.GlowOpacity = Clamp(Field(f, 14), 0, 255);
  s.GlowOffsetX = Field(f, 15);
  s.GlowOffsetY = Field(f, 16);
  s.Edges = Field(f, 17) != 0;
  for (int i = 0; i < 4; ++i) s.EdgeColors[i] = OptionalColorField(f, 18 + i);
  s.FillMode = Clamp(Field(f, 22), 0, 2);
  s.FillUpperColor = ColorField(f, 23);
  s.FillLowerColor = ColorField(f, 24);
  s.FillOffset = Field(f, 25);
  s.OutlineColor = OptionalColorField(f, 27);
  s.ReflectionHeight = Clamp(Field(f, 28), 0, 100);
  s.ReflectionOffset = Field(f, 29);
  s.ReflectionOpacity = Clamp(Field(f, 30), 0, 255);
  return s;
}

win::HFONT CreateStyleFont(const TextStyle& style) {
  win::LOGFONTW lf;
  win::HDC screen = win::GetDC(0);
  const int dpi = win::GetDeviceCaps(screen, win::LOGPIXELSY);
  win::ReleaseDC(0, screen);
  lf.lfHeight = -win::MulDiv(style.SizePoints, dpi > 0 ? dpi : 96, 72);
  lf.lfWeight = style.Bold ? win::FW_BOLD : win::FW_NORMAL;
  lf.lfItalic = style.Italic;
  lf.lfUnderline = style.Underline;
  lf.lfStrikeOut = style.StrikeOut;
  lf.lfCharSet = win::DEFAULT_CHARSET;
  const size_t n = std::min(style.FaceName.size(), sizeof lf.lfFaceName - 1);
  std::memcpy(lf.lfFaceName, style.FaceName.data(), n);
  return win::CreateFontIndirectW(&lf);
}

int GetTextWidth(std::string_view text, win::HDC dc) {
  win::SIZE size{};
  win::GetTextExtentPoint32W(dc, text, -1, &size);
  return size.cx;
}

int GetWidestLineWidth(std::string_view text, win::HDC dc) {
  int widest = 0;
  for (std::string_view line : SplitLines(text)) widest = std::max(widest, GetTextWidth(line, dc));
  return widest;
}

TextSize MeasureText(win::HDC dc, std::string_view text) {
  const auto lines = SplitLines(text);
  TextSize size;
  win::SIZE whole{};
  win::GetTextExtentPoint32W(dc, text, -1, &whole);
  size.Width = lines.size() > 1 ? GetWidestLineWidth(text, dc) : whole.cx;
  size.Height = int(lines.size()) * whole.cy;
  if (size.Height == 0) {
    win::SIZE x{};
    win::GetTextExtentPoint32W(dc, "x", -1, &x);
    size.Height = x.cy;
  }
  return size;
}

void FillRectWithColor(win::HDC dc, const win::RECT& rect, uint32_t color) {
  win::COLORREF rgb = 0;
  if (win::OleTranslateColor(color, 0, &rgb) != win::S_OK) return;
  win::HBRUSH brush = win::CreateSolidBrush(rgb);
  if (!brush) return;
  win::FillRect(dc, &rect, brush);
  win::DeleteObject(brush);
}

void FillGradientMask(win::HDC dc, bool reverse, int x1, int y1, int x2, int y2, bool vertical) {
  // 0xFF00 is full intensity in the 16-bit channels of a gradient corner.
  const uint16_t from = reverse ? 0xFF00 : 0, to = reverse ? 0 : 0xFF00;
  win::TRIVERTEX v[2];
  v[0].x = x1;
  v[0].y = y1;
  v[0].Red = v[0].Green = v[0].Blue = from;
  v[1].x = x2;
  v[1].y = y2;
  v[1].Red = v[1].Green = v[1].Blue = to;
  win::GRADIENT_RECT r{0, 1};
  win::GradientFill(dc, v, 2, &r, 1,
                    vertical ? win::GRADIENT_FILL_RECT_V : win::GRADIENT_FILL_RECT_H);
}

void CopyColorWhereSet(win::HDC destDC, win::HDC sourceDC) {
  win::Surface* d = surfaceaccess::Surface32(destDC);
  const win::Surface* s = surfaceaccess::Surface32(sourceDC);
  if (!d || !s || d == s || d->width != s->width || d->height != s->height) return;
  const size_t n = d->bits.size();
  for (size_t i = 0; i < n; ++i)
    if ((i & 3) != 3 && d->bits[i] != 0) d->bits[i] = s->bits[i];
}

void DrawSilhouette(win::HDC sourceDC, win::HDC destDC, int x, int y, uint32_t color) {
  const win::Surface* s = surfaceaccess::Surface32(sourceDC);
  if (!s) return;
  Shape shape(s->width, s->height);
  shape.TakeCoverage(*s, true);
  ScopedDC layer = NewLayer(s->width, s->height);
  if (!layer) return;
  win::COLORREF rgb = 0;
  if (win::OleTranslateColor(color, 0, &rgb) != win::S_OK) return;
  shape.Stamp(Pixels(layer), rgb, 0, 0);
  drawpieces::Blend(destDC, x, y, s->width, s->height, layer.get(), 0, 0, s->width, s->height, 255);
}

win::HDC CreateTextDC(std::string_view text, const std::vector<std::string>& fields,
                      win::HDC textPatternDC, int wrapWidth, int wrapHeight) {
  return CreateTextDC(text, ReadTextStyle(fields), textPatternDC, wrapWidth, wrapHeight);
}

namespace {

// The block a text is drawn in, without its margins, and how DrawText lays it out.
struct TextBlock {
  int64_t w = 0, h = 0;
  win::UINT flags = win::DT_NOPREFIX;
  bool singleLine = true;
};

// The block's size: the custom picture's, the wrapping size, or the measured text's.
TextBlock MeasureBlock(std::string_view text, const TextStyle& st,
                       const std::optional<CustomSource>& custom, win::HFONT font, int wrapWidth,
                       int wrapHeight) {
  TextBlock b;
  b.singleLine = !HasLineBreak(text);
  // Single lines are always left-aligned; wrapped text counts as multi-line.
  const win::UINT align = st.Alignment == 1   ? win::DT_CENTER
                          : st.Alignment == 2 ? win::DT_RIGHT
                                              : win::DT_LEFT;
  if (custom) {
    b.w = custom->w;
    b.h = custom->h;
  } else if (wrapWidth > 0 && wrapHeight > 0) {
    b.w = wrapWidth;
    b.h = wrapHeight;
    b.flags |= win::DT_WORDBREAK | win::DT_EDITCONTROL;
    b.singleLine = false;
  } else {
    ScopedDC measure(mBuildCopy24to32::Create32BitDC(1, 1));
    win::SelectObject(measure.get(), font);
    const TextSize size = MeasureText(measure.get(), text);
    b.w = size.Width;
    b.h = size.Height;
  }
  if (!b.singleLine) b.flags |= align;
  return b;
}

// A text picture while it is built: R, the result; O, the text with its rims and fills at
// full opacity, and M, the shape that the reflection fades out, kept only for a
// reflection; and the shape of the text (or of the custom picture).
struct TextPicture {
  TextPicture(const TextStyle& style, int blockWidth, int blockHeight, bool withReflection)
      : st(style),
        W(blockWidth + 2 * kTextMargin),
        H(blockHeight + 2 * kTextMargin),
        iw(blockWidth),
        ih(blockHeight),
        reflect(withReflection),
        result(NewLayer(W, H)),
        shape(W, H) {
    if (reflect) {
      opaque.emplace(W, H);
      reflectionMask.emplace(W, H);
    }
  }
  bool ok() const { return result && (!reflect || (*opaque && *reflectionMask)); }
  void toOpaque(win::HDC layer) {
    if (reflect) BlendWhole(opaque->get(), layer, W, H, 255);
  }
  void toReflectionMask(win::HDC layer) {
    if (reflect) BlendWhole(reflectionMask->get(), layer, W, H, 255);
  }

  const TextStyle& st;
  const int W, H;    // the picture, margins included
  const int iw, ih;  // the block
  const bool reflect;
  ScopedDC result;
  std::optional<Layer> opaque, reflectionMask;
  Shape shape;
};

// Takes the shape from the custom picture, copied into customImage, or from the text drawn
// in white into glyphs; the text is clipped at the block's right edge for the outline's
// cut-out. False when a layer could not be made.
bool TakeShape(TextPicture& p, std::string_view text, const std::optional<CustomSource>& custom,
               win::HFONT font, const TextBlock& block, std::optional<Layer>& customImage,
               std::optional<Layer>& glyphs) {
  const int W = p.W, H = p.H, iw = p.iw, ih = p.ih;
  if (custom) {
    customImage.emplace(W, H);
    if (!*customImage) return false;
    drawpieces::Blend(customImage->get(), kTextMargin, kTextMargin, iw, ih, custom->dc, custom->x,
                      custom->y, iw, ih, 255);
    p.shape.TakeCoverage(Pixels(*customImage), true);
    return true;
  }
  glyphs.emplace(W, H);
  if (!*glyphs) return false;
  win::SelectObject(glyphs->get(), font);
  win::SetBkMode(glyphs->get(), win::TRANSPARENT);
  win::SetTextColor(glyphs->get(), win::RGB(255, 255, 255));
  win::RECT layout{kTextMargin, kTextMargin, block.singleLine ? W : iw + kTextMargin,
                   ih + kTextMargin};
  win::DrawTextW(glyphs->get(), text, -1, &layout, block.flags);
  win::SelectObject(glyphs->get(), win::GetStockObject(win::SYSTEM_FONT));
  p.shape.TakeCoverage(Pixels(*glyphs), false);
  return true;
}

// Glow: the shape in white, spread by the glow size and blurred, gives the alpha of a
// surface in the glow colour. False when its layer could not be made.
bool DrawGlow(TextPicture& p) {
  const TextStyle& st = p.st;
  Layer mask(p.W, p.H, true);
  if (!mask) return false;
  const int s = st.GlowSize, gx = st.GlowOffsetX, gy = st.GlowOffsetY;
  p.shape.Stamp(Pixels(mask), kWhite, gx, gy);
  if (s > 0) {
    for (Shift d : {Shift{gx - s, gy}, Shift{gx, gy - s}, Shift{gx + s, gy}, Shift{gx, gy + s}})
      p.shape.Stamp(Pixels(mask), kWhite, d.dx, d.dy);
    // The colouring below reads the green byte alone, so that channel alone is blurred.
    win::Surface& m = Pixels(mask);
    const size_t n = size_t(m.width) * size_t(m.height);
    std::vector<uint8_t> green(n);
    for (size_t i = 0; i < n; ++i) green[i] = m.bits[4 * i + 1];
    for (int i = 0; i < 2 * s; ++i) mAsmGraphicFilters::BlurPlane(green.data(), m.width, m.height);
    for (size_t i = 0; i < n; ++i) m.bits[4 * i + 1] = green[i];
  }
  ColorizeInPlace(Pixels(mask), st.GlowColor);
  BlendWhole(p.result.get(), mask.get(), p.W, p.H, st.GlowOpacity);
  return true;
}

// A one-pixel rim (edges or outline): white copies of the shape at the shifts minus the
// shape itself, left of cut, give the mask; the coloured copies give the colours.
void DrawRim(TextPicture& p, const std::vector<std::pair<Shift, uint32_t>>& copies, int cut) {
  Layer mask(p.W, p.H, true);
  Layer color(p.W, p.H);
  if (!mask || !color) return;
  if (!copies.empty()) {
    for (const auto& [d, c] : copies) p.shape.Stamp(Pixels(mask), kWhite, d.dx, d.dy);
    p.shape.Stamp(Pixels(mask), 0, 0, 0, cut);
  }
  for (const auto& [d, c] : copies) p.shape.Stamp(Pixels(color), c, d.dx, d.dy);
  MergeMask(Pixels(color), Pixels(mask));
  BlendWhole(p.result.get(), color.get(), p.W, p.H, 255);
  p.toOpaque(color.get());
  p.toReflectionMask(mask.get());
}

// The edges, then the outline, cut out from the column cutRight on.
void DrawRims(TextPicture& p, int cutRight) {
  const TextStyle& st = p.st;
  if (st.Edges) {
    // Left, right, top, bottom: later ones cover earlier ones.
    const std::pair<int, Shift> order[4] = {{0, {-1, 0}}, {2, {1, 0}}, {1, {0, -1}}, {3, {0, 1}}};
    std::vector<std::pair<Shift, uint32_t>> copies;
    for (const auto& [i, d] : order)
      if (st.EdgeColors[i] >= 0) copies.push_back({d, uint32_t(st.EdgeColors[i])});
    DrawRim(p, copies, INT_MAX);
  }
  if (st.OutlineColor >= 0) {
    std::vector<std::pair<Shift, uint32_t>> copies;
    for (Shift d : {Shift{-1, -1}, Shift{1, -1}, Shift{1, 1}, Shift{-1, 1}, Shift{-1, 0},
                    Shift{0, -1}, Shift{1, 0}, Shift{0, 1}})
      copies.push_back({d, uint32_t(st.OutlineColor)});
    DrawRim(p, copies, cutRight);
  }
}

// The text itself: the custom picture as it is, or the glyphs in the text's colour.
void DrawBody(TextPicture& p, std::optional<Layer>& customImage, std::optional<Layer>& glyphs) {
  if (customImage) {
    BlendWhole(p.result.get(), customImage->get(), p.W, p.H, p.st.Opacity);
    p.toOpaque(customImage->get());
    p.toReflectionMask(customImage->get());
    return;
  }
  // The glyph surface holds the text in white on transparent black: the text's mask.
  p.toReflectionMask(glyphs->get());
  ColorizeInPlace(Pixels(*glyphs), p.st.Color);
  BlendWhole(p.result.get(), glyphs->get(), p.W, p.H, p.st.Opacity);
  p.toOpaque(glyphs->get());
}

// Fills replace the text's colour inside its shape: two colours split at the middle (a
// single line only) or the text pattern. False when a layer could not be made.
bool DrawFill(TextPicture& p, bool singleLine, win::HDC textPatternDC) {
  const TextStyle& st = p.st;
  const int W = p.W, H = p.H;
  std::optional<Layer> fill;
  if (st.FillMode == 1 && singleLine) {
    fill.emplace(W, H);
    if (!*fill) return false;
    const int64_t half = pixelmath::HalfRoundedEven(H);
    const int64_t upperEnd = half + st.FillOffset + (H % 2);  // exclusive
    const int64_t lowerStart = H - half + st.FillOffset;
    win::RECT upper{0, 0, W, int(std::clamp<int64_t>(upperEnd, 0, H))};
    win::RECT lower{0, int(std::clamp<int64_t>(lowerStart, 0, H)), W, H};
    if (upper.bottom > 0) FillRectWithColor(fill->get(), upper, st.FillUpperColor);
    if (lower.top < H) FillRectWithColor(fill->get(), lower, st.FillLowerColor);
  } else if (st.FillMode == 2) {
    fill.emplace(W, H);
    if (!*fill) return false;
    if (textPatternDC) mBuildCopy24to32::FillTiled(textPatternDC, fill->get(), W, H);
  }
  if (!fill) return true;
  Layer mask(W, H, true);
  if (!mask) return false;
  p.shape.Stamp(Pixels(mask), kWhite, 0, 0);
  MergeMask(Pixels(*fill), Pixels(mask));
  BlendWhole(p.result.get(), fill->get(), W, H, st.Opacity);
  p.toOpaque(fill->get());
  return true;
}

// Reflection: the opaque picture mirrored below the text, fading out downwards. False
// when its layer could not be made.
bool DrawReflection(TextPicture& p) {
  const TextStyle& st = p.st;
  const int W = p.W, H = p.H, iw = p.iw, ih = p.ih;
  Layer gradient(W, H);
  if (!gradient) return false;
  const int y0 = int(pixelmath::RoundHalfEven(
      double(ih) - double(ih) * st.ReflectionHeight / 100.0 + kTextMargin));
  FillGradientMask(gradient.get(), false, kTextMargin, y0, iw + kTextMargin, ih + kTextMargin,
                   true);
  CopyColorWhereSet(p.reflectionMask->get(), gradient.get());
  mBuildCopy24to32::FlipVertically(p.reflectionMask->get());
  mBuildCopy24to32::FlipVertically(p.opaque->get());
  MergeMask(Pixels(*p.opaque), Pixels(*p.reflectionMask));
  const int64_t y = int64_t{ih} + st.ReflectionOffset;
  if (y > -H && y < H)
    BlendWhole(p.result.get(), p.opaque->get(), W, H, st.ReflectionOpacity, int(y));
  return true;
}

}  // namespace

win::HDC CreateTextDC(std::string_view text, const TextStyle& st, win::HDC textPatternDC,
                      int wrapWidth, int wrapHeight) {
  const std::optional<CustomSource> custom = ParseCustomSource(text);
  const bool reflectable = !HasLineBreak(text);

  win::HFONT font = CreateStyleFont(st);
  struct FontGuard {
    win::HFONT f;
    ~FontGuard() {
      if (f) win::DeleteObject(f);
    }
  } fontGuard{font};

  const TextBlock block = MeasureBlock(text, st, custom, font, wrapWidth, wrapHeight);
  if (!drawpieces::SurfaceSizeAllowed(block.w + 2 * kTextMargin, block.h + 2 * kTextMargin))
    return 0;
  TextPicture p(st, int(block.w), int(block.h), st.ReflectionHeight > 0 && reflectable);
  if (!p.ok()) return 0;
  std::optional<Layer> customImage, glyphs;
  if (!TakeShape(p, text, custom, font, block, customImage, glyphs)) return 0;
  // Columns from here on are outside the block for the outline's cut-out.
  const int cutRight = custom ? INT_MAX : p.iw + kTextMargin;
  if (st.Glow && !DrawGlow(p)) return 0;
  DrawRims(p, cutRight);
  DrawBody(p, customImage, glyphs);
  if (!DrawFill(p, block.singleLine, textPatternDC)) return 0;
  if (p.reflect && !DrawReflection(p)) return 0;
  return p.result.release();
}

}  // namespace mDrawText
