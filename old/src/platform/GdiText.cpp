// Logical fonts, text layout (DrawTextW) and glyph drawing.
#include "platform/GdiText.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/FontFace.h"
#include "platform/GdiInternal.h"
#include "platform/PixelMath.h"

namespace win {

namespace gdi {
namespace {

// Characters of the tab stops that DT_EXPANDTABS uses, in average character widths.
constexpr int kTabStopChars = 8;
// Longest text laid out in one call, in characters; the rest is ignored.
constexpr size_t kMaxTextChars = 1 << 20;
// Largest coordinate of a layout rectangle taken as it is (far beyond any surface).
constexpr LONG kMaxTextCoordinate = 1 << 24;

// Decodes UTF-8 into code points; a malformed sequence gives U+FFFD for its first byte.
std::u32string decodeUtf8(std::string_view s, int count) {
  // Decoding stops at the end of the string or after limit code points, so a count beyond the
  // string is harmless. Zero gives an empty result, and a negative count takes everything up to
  // kMaxTextChars.
  std::u32string out;
  size_t limit = count < 0 ? kMaxTextChars : std::min<size_t>(size_t(count), kMaxTextChars);
  size_t i = 0;
  while (i < s.size() && out.size() < limit) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte fixes the length; 0 marks a byte that cannot start a sequence. For C3 A9 the
    // length is 2, the lead leaves 3, and (3 << 6) | 0x29 gives U+00E9.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = len > 0 && i + len <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      auto c = static_cast<unsigned char>(s[i + k]);
      ok = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // Overlong forms, surrogates and values past U+10FFFF are refused although their bits are well
    // formed: C0 80 decodes to 0, below the minimum 0x80 for two bytes. The test of ok comes
    // first, so kMin is not consulted for length 0.
    if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back(0xFFFD);
      // Only one byte is skipped, so decoding picks up again at the next byte. E2 82 at the end of
      // the string therefore gives two U+FFFD, one for each byte.
      ++i;
    } else {
      out.push_back(cp);
      i += len;
    }
  }
  return out;
}

// One laid-out line: its characters, which of them carry a prefix underline, its width.
struct Line {
  std::u32string text;
  // Runs parallel to text, one entry per character. Whatever adds or removes characters must do
  // the same here, because drawLine indexes both with the same i.
  std::vector<bool> underlined;
  int width = 0;
};

// Measures characters for both wrapping and drawing, so that the two agree on where each character
// falls. It holds a reference to the face, which must outlive it.
class Layout {
 public:
  Layout(FontFace& face, UINT format) : face_(face), format_(format) {}

  // x is the distance from the left edge of the line, not a surface coordinate, since a tab's
  // width depends on where it starts. Line breaks that stay in the text, as under DT_SINGLELINE,
  // take no room.
  int advance(char32_t c, int x) {
    if (c == U'\t' && (format_ & DT_EXPANDTABS)) {
      int stop = std::max(1, kTabStopChars * face_.metrics().aveCharWidth);
      // With an average width of 7 a stop comes every 56 pixels: a tab at 60 advances 52 to reach
      // 112, and one at 56 goes a full 56 to the next stop. The max above keeps the division away
      // from zero.
      return (x / stop + 1) * stop - x;
    }
    if (c == U'\r' || c == U'\n') return 0;
    return face_.glyph(c).advance;
  }
  // Measures as if the string began the line, so with tabs the widths of two pieces need not add
  // up to the width of the whole. Callers measure the joined text instead.
  int width(const std::u32string& s) {
    int x = 0;
    for (char32_t c : s) x += advance(c, x);
    return x;
  }

 private:
  FontFace& face_;
  UINT format_;
};

// Removes the '&' prefix marks: "&x" underlines x, "&&" is one '&'.
void stripPrefixes(const std::u32string& in, std::u32string& text, std::vector<bool>& marks) {
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == U'&') {
      // A lone '&' at the very end has nothing to mark and is dropped.
      if (i + 1 >= in.size()) break;
      ++i;
      text.push_back(in[i]);
      marks.push_back(in[i] != U'&');
      continue;
    }
    text.push_back(in[i]);
    marks.push_back(false);
  }
}

// Splits at line breaks and wraps at the width when asked.
std::vector<Line> layoutLines(Layout& layout, const std::u32string& text,
                              const std::vector<bool>& marks, UINT format, int maxWidth) {
  std::vector<Line> lines;
  bool single = format & DT_SINGLELINE;
  bool wrap = !single && (format & DT_WORDBREAK);
  Line cur;
  // Measures and stores the current line, then replaces it with a fresh one, since the moved-from
  // strings must not be relied on to be empty.
  auto finish = [&] {
    cur.width = layout.width(cur.text);
    lines.push_back(std::move(cur));
    cur = Line{};
  };
  // Paragraphs first: CR LF, CR and LF each end a line.
  std::vector<std::pair<size_t, size_t>> paragraphs;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (single || (text[i] != U'\r' && text[i] != U'\n')) continue;
    paragraphs.push_back({start, i});
    // Steps over the LF of a CR LF pair, which would otherwise end a second, empty line. In
    // "a\r\nb" the paragraphs are {0, 1} and {3, 4}.
    if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
    start = i + 1;
  }
  // The last paragraph is added even when empty, so empty text still gives one line, and text
  // ending in a break gives an empty line after it.
  paragraphs.push_back({start, text.size()});
  for (auto [from, to] : paragraphs) {
    if (!wrap) {
      cur.text = text.substr(from, to - from);
      cur.underlined.assign(marks.begin() + from, marks.begin() + to);
      finish();
      continue;
    }
    // Greedy wrapping by words; the blanks where a line breaks are dropped.
    size_t i = from;
    while (i < to) {
      size_t wordEnd = i;
      while (wordEnd < to && text[wordEnd] != U' ') ++wordEnd;
      size_t blanksEnd = wordEnd;
      while (blanksEnd < to && text[blanksEnd] == U' ') ++blanksEnd;
      std::u32string word = text.substr(i, wordEnd - i);
      // The trial holds the blanks before the word but not those after it, so trailing blanks
      // alone do not push a word to the next line.
      std::u32string trial = cur.text + word;
      if (!cur.text.empty() && layout.width(trial) > maxWidth) {
        while (!cur.text.empty() && cur.text.back() == U' ') {
          cur.text.pop_back();
          cur.underlined.pop_back();
        }
        finish();
        // i has not moved and cur is now empty, so the next pass cannot take this branch again and
        // the loop goes forward.
        continue;  // the word starts the next line
      }
      // Reached only at the start of a line: a long word after other text is first moved down by
      // the branch above, and broken on the next pass. The remainder goes round the loop again and
      // can share its line with later words.
      if (cur.text.empty() && (format & DT_EDITCONTROL) && layout.width(word) > maxWidth) {
        // A word longer than the line is broken between characters, at least one each.
        size_t k = i + 1;
        while (k < wordEnd && layout.width(text.substr(i, k + 1 - i)) <= maxWidth) ++k;
        cur.text = text.substr(i, k - i);
        cur.underlined.assign(marks.begin() + i, marks.begin() + k);
        finish();
        i = k;
        continue;
      }
      cur.text += text.substr(i, blanksEnd - i);
      cur.underlined.insert(cur.underlined.end(), marks.begin() + i, marks.begin() + blanksEnd);
      i = blanksEnd;
    }
    while (!cur.text.empty() && cur.text.back() == U' ') {
      cur.text.pop_back();
      cur.underlined.pop_back();
    }
    finish();
  }
  return lines;
}

// Cuts a line to the width and ends it with "...".
void addEllipsis(Layout& layout, Line& line, int maxWidth) {
  // Relies on line.width being current, as layoutLines leaves it. When even the dots are too wide,
  // the loop ends with no text left and the dots are kept, so the result can still exceed
  // maxWidth.
  if (line.width <= maxWidth) return;
  const std::u32string dots = U"...";
  while (!line.text.empty() && layout.width(line.text + dots) > maxWidth) {
    line.text.pop_back();
    line.underlined.pop_back();
  }
  line.text += dots;
  // The dots need entries of their own in underlined to keep it as long as the text.
  line.underlined.resize(line.text.size(), false);
  line.width = layout.width(line.text);
}

// Blends coverage `cov` of an opaque colour into a pixel.
inline void plot(Surface& s, int x, int y, const RECT& clip, uint32_t cov, COLORREF color) {
  if (cov == 0 || x < clip.left || y < clip.top || x >= clip.right || y >= clip.bottom) return;
  const bool alpha = s.bitsPerPixel == 32;
  uint8_t* p = s.row(y) + size_t(x) * (alpha ? 4 : 3);
  // Bytes lie in memory as blue, green, red, then alpha on 32-bit surfaces. Alpha blends towards
  // 255 like a colour channel: coverage 128 over alpha 0 leaves 128.
  const uint8_t c[4] = {GetBValue(color), GetGValue(color), GetRValue(color), 255};
  for (int ch = 0; ch < (alpha ? 4 : 3); ++ch)
    p[ch] = static_cast<uint8_t>(Div255(c[ch] * cov + p[ch] * (255 - cov)));
}

// Fills the half-open box from (x0, y0) to (x1, y1). Cutting it to the clip first keeps the loops
// short for huge boxes, and an inverted or outside box runs no loop at all.
void fillSpan(Surface& s, int x0, int x1, int y0, int y1, const RECT& clip, COLORREF color) {
  x0 = std::max<int>(x0, clip.left);
  x1 = std::min<int>(x1, clip.right);
  y0 = std::max<int>(y0, clip.top);
  y1 = std::min<int>(y1, clip.bottom);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) plot(s, x, y, clip, 255, color);
}

// What drawLine needs from the device context and its font. underline here is the font's own and
// covers the whole line, unlike the marks for single characters in Line.
struct TextPaint {
  COLORREF color = 0;
  bool opaque = false;
  COLORREF background = 0;
  bool underline = false;
  bool strikeOut = false;
};

// Draws one line with its top-left corner at (x, y) in surface pixels.
void drawLine(Surface& s, FontFace& face, Layout& layout, const Line& line, int x, int y,
              const RECT& clip, const TextPaint& paint) {
  const FontMetrics& m = face.metrics();
  // The background goes down before any glyph, because it would cover them otherwise. It spans the
  // measured line width and the full cell height, not the layout rectangle.
  if (paint.opaque) fillSpan(s, x, x + line.width, y, y + m.height, clip, paint.background);
  int baseline = y + m.ascent;
  int pen = x;
  for (size_t i = 0; i < line.text.size(); ++i) {
    char32_t c = line.text[i];
    // pen - x turns the surface position back into a distance from the line's start, so tabs land
    // where Layout::width measured them.
    int adv = layout.advance(c, pen - x);
    if (c != U'\t' && c != U'\r' && c != U'\n') {
      const Glyph& g = face.glyph(c);
      // left counts rightwards from the pen and top upwards from the baseline, while y grows
      // downwards, hence the minus sign.
      int gx = pen + g.left, gy = baseline - g.top;
      // Skip glyphs wholly outside the clip.
      if (gx < clip.right && gy < clip.bottom && gx + g.width > clip.left &&
          gy + g.height > clip.top) {
        for (int row = 0; row < g.height; ++row) {
          const uint8_t* cov = g.coverage.data() + size_t(row) * g.width;
          for (int col = 0; col < g.width; ++col)
            plot(s, gx + col, gy + row, clip, cov[col], paint.color);
        }
      }
    }
    // A '&' mark is skipped when the font underlines, as the full-width line below covers the same
    // pixels.
    if (line.underlined[i] && !paint.underline) {
      int uy = baseline + m.underlinePosition;
      fillSpan(s, pen, pen + adv, uy, uy + m.underlineThickness, clip, paint.color);
    }
    pen += adv;
  }
  if (paint.underline) {
    int uy = baseline + m.underlinePosition;
    fillSpan(s, x, x + line.width, uy, uy + m.underlineThickness, clip, paint.color);
  }
  if (paint.strikeOut) {
    // The strike-out position is measured upwards from the baseline, the underline position
    // downwards.
    int sy = baseline - m.strikeoutPosition;
    fillSpan(s, x, x + line.width, sy, sy + m.strikeoutThickness, clip, paint.color);
  }
}

// Resolves the face on first use and keeps it in the font object, so later changes to logFont
// would not reach it. The pointer belongs to that object. Null means there is no font or no face
// was found; a failed search is tried again on the next call.
FontFace* faceOf(DeviceContext& dc) {
  FontObject* f = FontOfDC(dc);
  if (!f) return nullptr;
  if (!f->face) f->face = FontFace::Resolve(f->logFont);
  return f->face.get();
}

TextPaint paintOf(DeviceContext& dc) {
  TextPaint p;
  p.color = dc.textColor;
  p.opaque = dc.bkMode == OPAQUE;
  p.background = dc.bkColor;
  FontObject* f = FontOfDC(dc);
  p.underline = f && f->logFont.lfUnderline;
  p.strikeOut = f && f->logFont.lfStrikeOut;
  return p;
}

}  // namespace
}  // namespace gdi

using namespace gdi;

// Works on a copy, so the caller's structure stays as it was. The last byte is set to NUL before
// strlen, which could otherwise run past the array.
HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) return 0;
  auto f = std::make_unique<FontObject>();
  f->logFont = *font;
  // Keep at most LF_FACESIZE - 1 characters of the name, whole UTF-8 sequences only.
  char* name = f->logFont.lfFaceName;
  name[sizeof f->logFont.lfFaceName - 1] = 0;
  size_t len = strlen(name), chars = 0, i = 0;
  while (i < len) {
    if (chars == LF_FACESIZE - 1) break;
    ++i;
    while (i < len && (static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) ++i;
    ++chars;
  }
  // Clears everything after the kept part, which also ends the string. Forty two-byte letters are
  // cut to 31, so 62 bytes stay and the rest become zero.
  std::memset(name + i, 0, sizeof f->logFont.lfFaceName - i);
  return AddFont(std::move(f));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, std::string_view face) {
  LOGFONTW lf;
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = italic ? 1 : 0;
  lf.lfUnderline = underline ? 1 : 0;
  lf.lfStrikeOut = strikeOut ? 1 : 0;
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // One byte is left for the NUL, which is already there because lfFaceName starts zeroed. The cut
  // may split a character, but 31 valid ones take at most 124 of the 127 bytes, so
  // CreateFontIndirectW drops the split one.
  size_t n = std::min(face.size(), sizeof lf.lfFaceName - 1);
  std::memcpy(lf.lfFaceName, face.data(), n);
  return CreateFontIndirectW(&lf);
}

// Decodes, strips prefixes, breaks into lines, shortens them, and only then measures or draws, so
// DT_CALCRECT reports the same lines that drawing would show.
int DrawTextW(HDC hdc, std::string_view text, int count, RECT* rectArg, UINT format) {
  DeviceContext* dc = GetDeviceContext(hdc);
  if (!dc || !rectArg) return 0;
  // Coordinates far outside any surface are pulled in so that the layout's sums stay in
  // range; such a rectangle shows nothing either way.
  auto limit = [](LONG v) { return std::clamp<LONG>(v, -kMaxTextCoordinate, kMaxTextCoordinate); };
  RECT clamped{limit(rectArg->left), limit(rectArg->top), limit(rectArg->right),
               limit(rectArg->bottom)};
  RECT* rect = &clamped;
  FontFace* face = faceOf(*dc);
  if (!face) return 0;
  std::u32string chars = decodeUtf8(text, count), visible;
  std::vector<bool> marks;
  if (format & DT_NOPREFIX) {
    visible = chars;
    marks.assign(chars.size(), false);
  } else {
    stripPrefixes(chars, visible, marks);
    // The '&' characters are still removed from the text; only their underlines go.
    if (format & DT_HIDEPREFIX) marks.assign(marks.size(), false);
  }
  Layout layout(*face, format);
  const int rectWidth = rect->right - rect->left, rectHeight = rect->bottom - rect->top;
  std::vector<Line> lines = layoutLines(layout, visible, marks, format, rectWidth);
  if (format & DT_END_ELLIPSIS)
    for (Line& l : lines) addEllipsis(layout, l, rectWidth);
  const FontMetrics& m = face->metrics();
  int height = m.height * static_cast<int>(lines.size());
  int widest = 0;
  for (const Line& l : lines) widest = std::max(widest, l.width);
  // Measuring returns before the canvas is requested, so it does not depend on a writable one.
  // Left and top of the caller's rectangle are not written, and the wrapped or shortened widths
  // count.
  if (format & DT_CALCRECT) {
    rectArg->right = rect->left + widest;
    rectArg->bottom = rect->top + height;
    return height;
  }
  int y = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = rect->top + (rectHeight - m.height) / 2;
    else if (format & DT_BOTTOM)
      y = rect->bottom - m.height;
  }
  Canvas c;
  if (!CanvasForWrite(hdc, c)) return 0;
  Surface& s = *c.surface;
  // The clip is in surface pixels, so the rectangle is shifted by the canvas origin before the two
  // are intersected. DT_NOCLIP lifts the rectangle's limit but not the surface's, which plot needs
  // to stay inside the pixels.
  RECT clip{0, 0, s.width, s.height};
  if (!(format & DT_NOCLIP)) {
    clip.left = std::max<LONG>(clip.left, rect->left + c.originX);
    clip.top = std::max<LONG>(clip.top, rect->top + c.originY);
    clip.right = std::min<LONG>(clip.right, rect->right + c.originX);
    clip.bottom = std::min<LONG>(clip.bottom, rect->bottom + c.originY);
  }
  TextPaint paint = paintOf(*dc);
  // Kept for the return value, as the loop moves y.
  int top = y;
  for (const Line& l : lines) {
    int x = rect->left;
    if (format & DT_CENTER)
      x = rect->left + (rectWidth - l.width) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - l.width;
    if (clip.left < clip.right && clip.top < clip.bottom)
      drawLine(s, *face, layout, l, x + c.originX, y + c.originY, clip, paint);
    y += m.height;
  }
  FinishWrite(c);
  // For a single line placed by DT_VCENTER or DT_BOTTOM the result runs from the rectangle's top
  // to the bottom of the text. A 16-pixel line centred in 40 pixels starts at 12 and returns 28.
  return (format & (DT_VCENTER | DT_BOTTOM)) && (format & DT_SINGLELINE) ? top - rect->top + height
                                                                         : height;
}

// Draws one line with its top-left corner at (x, y), clipped to the surface alone. Format 0 and
// the absence of stripPrefixes mean that tabs are not expanded and '&' is drawn as it is; line
// breaks take no room.
BOOL TextOutW(HDC hdc, int x, int y, std::string_view text, int count) {
  DeviceContext* dc = GetDeviceContext(hdc);
  if (!dc) return FALSE;
  FontFace* face = faceOf(*dc);
  Canvas c;
  if (!face || !CanvasForWrite(hdc, c)) return FALSE;
  Layout layout(*face, 0);
  Line line;
  line.text = decodeUtf8(text, count);
  line.underlined.assign(line.text.size(), false);
  line.width = layout.width(line.text);
  RECT clip{0, 0, c.surface->width, c.surface->height};
  drawLine(*c.surface, *face, layout, line, x + c.originX, y + c.originY, clip, paintOf(*dc));
  FinishWrite(c);
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC hdc, std::string_view text, int count, SIZE* size) {
  DeviceContext* dc = GetDeviceContext(hdc);
  if (!dc || !size) return FALSE;
  FontFace* face = faceOf(*dc);
  if (!face) return FALSE;
  Layout layout(*face, 0);
  size->cx = layout.width(decodeUtf8(text, count));
  // The height is that of one line, even for empty text or text with line breaks.
  size->cy = face->metrics().height;
  return TRUE;
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* tm) {
  DeviceContext* dc = GetDeviceContext(hdc);
  if (!dc || !tm) return FALSE;
  FontFace* face = faceOf(*dc);
  if (!face) return FALSE;
  const FontMetrics& m = face->metrics();
  // Not null here: faceOf has just succeeded through the same font. Weight and style below are
  // those requested in logFont, while the sizes come from the resolved face.
  FontObject* f = FontOfDC(*dc);
  *tm = TEXTMETRICW{};
  tm->tmHeight = m.height;
  tm->tmAscent = m.ascent;
  tm->tmDescent = m.descent;
  tm->tmInternalLeading = m.internalLeading;
  tm->tmAveCharWidth = m.aveCharWidth;
  tm->tmMaxCharWidth = m.maxCharWidth;
  tm->tmWeight = f->logFont.lfWeight;
  tm->tmItalic = f->logFont.lfItalic;
  tm->tmUnderlined = f->logFont.lfUnderline;
  tm->tmStruckOut = f->logFont.lfStrikeOut;
  return TRUE;
}

}  // namespace win
