/*
 * Draws antialiased shapes and pixel text into a grid of floating-point RGBA pixels. The shape
 * methods visit the pixels near a shape, measure the distance from each pixel centre to its edge,
 * turn that into a coverage from 0 to 1 and hand it to Blend. Blend does the clipping and the
 * alpha mixing, so shapes may hang over the border, and later calls paint over earlier ones.
 * Paste, Cut and Mirrored copy pixels without mixing, and Fade changes the whole canvas in place.
 * Colours are not premultiplied by alpha, which Blend and Fade both rely on.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace skingen {

namespace {

float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

// Coverage of a pixel whose centre lies `d` pixels outside an edge (negative inside).
float Coverage(float d) {
  // The edge is a ramp one pixel wide: a centre on the edge (0) gives 0.5, one half a pixel inside
  // (-0.5) gives 1, and one half a pixel outside gives 0.
  return Clamp01(0.5f - d);
}

// The 5x7 pixel font: each glyph is 7 rows of 5 columns, '#' set.
struct Glyph {
  char ch;
  const char* rows[7];
};

// Each row must have exactly 5 characters, because Text reads columns 0 to 4 without looking for
// the end of the string. Only some lower-case letters are present, so a new caption may need new
// glyphs here.
constexpr Glyph kFont[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ####", "#    ", "#    ", "#  ##", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"}},
    {'J', {"  ###", "    #", "    #", "    #", "    #", "#   #", " ### "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#### ", "    #", "    #", " ### ", "    #", "    #", "#### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {" ### ", "#    ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "    #", " ### "}},
    {'a', {"     ", "     ", " ### ", "    #", " ####", "#   #", " ####"}},
    {'c', {"     ", "     ", " ####", "#    ", "#    ", "#    ", " ####"}},
    {'e', {"     ", "     ", " ### ", "#   #", "#####", "#    ", " ####"}},
    {'g', {"     ", " ####", "#   #", "#   #", " ####", "    #", " ### "}},
    {'i', {"  #  ", "     ", " ##  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'l', {" ##  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'n', {"     ", "     ", "#### ", "#   #", "#   #", "#   #", "#   #"}},
    {'o', {"     ", "     ", " ### ", "#   #", "#   #", "#   #", " ### "}},
    {'r', {"     ", "     ", "# ## ", "##   ", "#    ", "#    ", "#    "}},
    {'s', {"     ", "     ", " ####", "#    ", " ### ", "    #", "#### "}},
    {'t', {"  #  ", "  #  ", "#####", "  #  ", "  #  ", "  #  ", "   ##"}},
    {'u', {"     ", "     ", "#   #", "#   #", "#   #", "#   #", " ####"}},
    {'v', {"     ", "     ", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'x', {"     ", "     ", "#   #", " # # ", "  #  ", " # # ", "#   #"}},
    {'y', {"     ", "#   #", "#   #", "#   #", " ####", "    #", " ### "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {'-', {"     ", "     ", "     ", " ### ", "     ", "     ", "     "}},
    {'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
    {'/', {"    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    "}},
    {'?', {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},
    {'(', {"   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # "}},
    {')', {" #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   "}},
    {':', {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},
    {' ', {"     ", "     ", "     ", "     ", "     ", "     ", "     "}},
};

// Null means the font lacks the character; Text then leaves an empty cell.
const Glyph* FindGlyph(char c) {
  for (const Glyph& g : kFont) {
    if (g.ch == c) return &g;
  }
  return nullptr;
}

// Glyph cell: 5 columns and one column of spacing.
constexpr int kGlyphAdvance = 6;

}  // namespace

// Red is in the high byte: 0xFF8000 gives r = 1, g = 128/255 and b = 0.
Rgba Hex(uint32_t rgb, float alpha) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f,
          alpha};
}

// `t` = 0 gives `x` and `t` = 1 gives `y`, alpha included. `t` is not clamped here, so callers
// that compute it do so themselves.
Rgba Mix(const Rgba& x, const Rgba& y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
          x.a + (y.a - x.a) * t};
}

// Signed distance to the edge of a rounded box, negative inside. The box is shrunk by the radius
// to a core, the distance to the core is taken, and the radius is subtracted again, which rounds
// the corners. For a box from 0 to 10 both ways with radius 2, the half sizes are 3. The point
// (12, 5) gives qx = 4 and qy = -3, so the result is 4 + 0 - 2 = 2. The centre gives 0 - 3 - 2 =
// -5.
float RoundBoxDistance(float x, float y, const Box& b, float radius) {
  const float cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
  const float hx = (b.x1 - b.x0) / 2 - radius, hy = (b.y1 - b.y0) / 2 - radius;
  const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// The width is widened to size_t before the multiplication so that the product is not computed in
// int.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height), px_(static_cast<size_t>(width) * height) {}

// Puts `c` over the pixel, weighted by its alpha times the coverage. Pixels outside the canvas are
// ignored, which the drawing methods count on.
void Canvas::Blend(int x, int y, const Rgba& c, float coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const float sa = Clamp01(c.a * coverage);
  // Leaving here also keeps the divisor `oa` below above zero.
  if (sa <= 0) return;
  Rgba& d = At(x, y);
  const float oa = sa + d.a * (1 - sa);
  if (oa <= 0) return;
  // Each colour is weighted by its own alpha and divided by the new alpha, so the stored colour
  // stays unpremultiplied. Half-covered white over opaque black gives 0.5 with alpha 1; over a
  // clear pixel it stays pure white with alpha 0.5.
  d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
  d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
  d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
  d.a = oa;
}

// The colour runs from `top` to `bottom` and is sampled at the middle of each row: in a box 10
// high starting at 0, row 0 uses 0.05 and row 9 uses 0.95.
void Canvas::FillRound(const Box& b, float radius, const Rgba& top, const Rgba& bottom) {
  // At least 1, so that a flat box does not divide by zero.
  const float h = std::max(b.y1 - b.y0, 1.0f);
  for (int y = std::max(0, static_cast<int>(b.y0));
       y < std::min(height_, static_cast<int>(std::ceil(b.y1))); ++y) {
    const Rgba c = Mix(top, bottom, Clamp01((y + 0.5f - b.y0) / h));
    for (int x = std::max(0, static_cast<int>(b.x0));
         x < std::min(width_, static_cast<int>(std::ceil(b.x1))); ++x) {
      Blend(x, y, c, Coverage(RoundBoxDistance(x + 0.5f, y + 0.5f, b, radius)));
    }
  }
}

// The line lies wholly inside the box edge, so a stroke and a fill with the same box and radius
// share their outline.
void Canvas::StrokeRound(const Box& b, float radius, float width, const Rgba& c) {
  for (int y = std::max(0, static_cast<int>(b.y0));
       y < std::min(height_, static_cast<int>(std::ceil(b.y1))); ++y) {
    for (int x = std::max(0, static_cast<int>(b.x0));
         x < std::min(width_, static_cast<int>(std::ceil(b.x1))); ++x) {
      const float d = RoundBoxDistance(x + 0.5f, y + 0.5f, b, radius);
      // The first coverage cuts off what lies outside the box, the second what lies deeper than
      // `width`. With width 2, d = -1 gives 1 from both, while d = -3 gives 0 from the second.
      Blend(x, y, c, std::min(Coverage(d), Coverage(-d - width)));
    }
  }
}

// Scans the whole canvas, because the shadow reaches up to `blur` pixels beyond the box.
void Canvas::Shadow(const Box& b, float radius, float blur, float alpha, const Rgba& c) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const float d = RoundBoxDistance(x + 0.5f, y + 0.5f, b, radius);
      if (d >= blur) continue;
      // Full strength under the box, then a fall by the square of the distance left: with blur 8
      // and d = 4, t is 0.5 and the alpha a quarter. A blur of 0 never reaches the division, since
      // d is then below 0.
      const float t = d <= 0 ? 1.0f : 1.0f - d / blur;
      Blend(x, y, c, alpha * t * t);
    }
  }
}

// Lays a white gradient over `area`, but only where `clip` covers the pixel too. Taking the
// smaller coverage keeps the highlight from spilling over the rounded corners of the shape below
// it.
void Canvas::Gloss(const Box& clip, float radius, const Box& area, float alphaTop,
                   float alphaBottom) {
  const float h = std::max(area.y1 - area.y0, 1.0f);
  for (int y = std::max(0, static_cast<int>(area.y0));
       y < std::min(height_, static_cast<int>(std::ceil(area.y1))); ++y) {
    const float a = alphaTop + (alphaBottom - alphaTop) * Clamp01((y + 0.5f - area.y0) / h);
    for (int x = std::max(0, static_cast<int>(area.x0));
         x < std::min(width_, static_cast<int>(std::ceil(area.x1))); ++x) {
      const float cover = std::min(Coverage(RoundBoxDistance(x + 0.5f, y + 0.5f, clip, radius)),
                                   Coverage(RoundBoxDistance(x + 0.5f, y + 0.5f, area, radius)));
      Blend(x, y, Hex(0xFFFFFF, a), cover);
    }
  }
}

// Measures the distance from each pixel centre to the nearest point of the segment, which gives
// round ends.
void Canvas::Line(float x0, float y0, float x1, float y1, float width, const Rgba& c) {
  const float dx = x1 - x0, dy = y1 - y0;
  // The small minimum lets a line whose two ends coincide be drawn as a dot instead of dividing by
  // zero.
  const float len2 = std::max(dx * dx + dy * dy, 1e-6f);
  // The margin leaves room for the thickness and the soft edge.
  const int minX = std::max(0, static_cast<int>(std::min(x0, x1) - width - 1));
  const int maxX = std::min(width_ - 1, static_cast<int>(std::max(x0, x1) + width + 1));
  const int minY = std::max(0, static_cast<int>(std::min(y0, y1) - width - 1));
  const int maxY = std::min(height_ - 1, static_cast<int>(std::max(y0, y1) + width + 1));
  for (int y = minY; y <= maxY; ++y) {
    for (int x = minX; x <= maxX; ++x) {
      const float px = x + 0.5f - x0, py = y + 0.5f - y0;
      // Position of the nearest point along the line, clamped to its ends. For a line from (0, 0)
      // to (10, 0), a pixel at px = 15 gives 150/100, clamped to 1, so it is measured from the end
      // point.
      const float t = Clamp01((px * dx + py * dy) / len2);
      const float ex = px - t * dx, ey = py - t * dy;
      Blend(x, y, c, Coverage(std::sqrt(ex * ex + ey * ey) - width / 2));
    }
  }
}

void Canvas::Disc(float cx, float cy, float r, const Rgba& c) {
  for (int y = std::max(0, static_cast<int>(cy - r - 1));
       y <= std::min(height_ - 1, static_cast<int>(cy + r + 1)); ++y) {
    for (int x = std::max(0, static_cast<int>(cx - r - 1));
         x <= std::min(width_ - 1, static_cast<int>(cx + r + 1)); ++x) {
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      Blend(x, y, c, Coverage(std::sqrt(dx * dx + dy * dy) - r));
    }
  }
}

// Draws with (x, y) as the top left corner and returns how far the pen moved, so that a caller can
// go on behind the text. That distance includes the space after the last character: "AB" at scale
// 2 returns 24, while TextWidth gives 22.
int Canvas::Text(int x, int y, std::string_view text, const Rgba& c, int scale) {
  int pen = x;
  for (char ch : text) {
    if (const Glyph* g = FindGlyph(ch)) {
      for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 5; ++col) {
          if (g->rows[row][col] != '#') continue;
          for (int sy = 0; sy < scale; ++sy) {
            for (int sx = 0; sx < scale; ++sx) {
              Blend(pen + col * scale + sx, y + row * scale + sy, c, 1.0f);
            }
          }
        }
      }
    }
    // The pen moves even for a character without a glyph, which keeps the result in step with
    // TextWidth.
    pen += kGlyphAdvance * scale;
  }
  return pen - x;
}

// Leaves out the blank column after the last character, which suits centring. Without the test for
// empty text the result would be -scale.
int Canvas::TextWidth(std::string_view text, int scale) {
  return text.empty() ? 0 : (static_cast<int>(text.size()) * kGlyphAdvance - 1) * scale;
}

// Mixes `src` in by its own alpha, so clear source pixels leave this canvas as it was.
void Canvas::Over(const Canvas& src, int dx, int dy) {
  for (int y = 0; y < src.height_; ++y) {
    for (int x = 0; x < src.width_; ++x) Blend(x + dx, y + dy, src.At(x, y), 1.0f);
  }
}

// Replaces pixels, alpha included, so clear source pixels erase what was here. It writes past
// Blend and therefore needs its own bounds test.
void Canvas::Paste(const Canvas& src, int dx, int dy) {
  for (int y = 0; y < src.height_; ++y) {
    for (int x = 0; x < src.width_; ++x) {
      if (x + dx >= 0 && y + dy >= 0 && x + dx < width_ && y + dy < height_) {
        At(x + dx, y + dy) = src.At(x, y);
      }
    }
  }
}

// The result is always w by h. Where the requested area leaves this canvas, the new pixels keep
// their initial value.
Canvas Canvas::Cut(int x, int y, int w, int h) const {
  Canvas out(w, h);
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      if (x + i >= 0 && y + j >= 0 && x + i < width_ && y + j < height_) {
        out.At(i, j) = At(x + i, y + j);
      }
    }
  }
  return out;
}

// Swaps left and right into a new canvas: column 0 goes to column width - 1.
Canvas Canvas::Mirrored() const {
  Canvas out(width_, height_);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) out.At(width_ - 1 - x, y) = At(x, y);
  }
  return out;
}

void Canvas::Fade(float alpha, float desaturate) {
  for (Rgba& p : px_) {
    // The weights add up to 1, so pixels that are already grey do not change, and pure red becomes
    // 0.3. The value is taken before the channels are altered, since all three move towards the
    // same grey: not at all for `desaturate` 0, fully for 1.
    const float grey = 0.3f * p.r + 0.59f * p.g + 0.11f * p.b;
    p.r += (grey - p.r) * desaturate;
    p.g += (grey - p.g) * desaturate;
    p.b += (grey - p.b) * desaturate;
    p.a *= alpha;
  }
}

}  // namespace skingen
