// The program's own pictures: the arrow cursors 101 to 109, the title and tray icons,
// the splash picture with its glow and the About picture.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "Art.h"
#include "ProductName.h"

namespace skingen {

namespace {

// The text in capitals (ASCII letters), as the splash writes the product's name.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

struct Pt {
  float x, y;
};

// Fills a polygon with 4 x 4 samples per pixel.
void FillPolygon(Canvas& c, const std::vector<Pt>& poly, const Rgba& colour) {
  constexpr int kSamples = 4;
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      int inside = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const float px = x + (sx + 0.5f) / kSamples, py = y + (sy + 0.5f) / kSamples;
          bool in = false;
          for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
            if ((poly[i].y > py) != (poly[j].y > py) &&
                px < (poly[j].x - poly[i].x) * (py - poly[i].y) / (poly[j].y - poly[i].y) +
                         poly[i].x) {
              in = !in;
            }
          }
          inside += in;
        }
      }
      if (inside) c.Blend(x, y, colour, inside / float(kSamples * kSamples));
    }
  }
}

// The arrow pointer outline at a scale, tip at (1, 1).
std::vector<Pt> Arrow(float s) {
  const Pt shape[] = {{0, 0},        {0, 16},       {4, 12.5f},    {6.8f, 18.5f},
                      {9.2f, 17.4f}, {6.5f, 11.5f}, {11.5f, 11.5f}};
  std::vector<Pt> out;
  for (const Pt& p : shape) out.push_back({1 + p.x * s, 1 + p.y * s});
  return out;
}

// The polygon grown by `d` pixels around its centroid (a cheap outline).
std::vector<Pt> Grown(const std::vector<Pt>& poly, float d) {
  Pt centre{0, 0};
  for (const Pt& p : poly) centre = {centre.x + p.x / poly.size(), centre.y + p.y / poly.size()};
  std::vector<Pt> out;
  for (const Pt& p : poly) {
    const float dx = p.x - centre.x, dy = p.y - centre.y, len = std::max(std::hypot(dx, dy), 1e-3f);
    out.push_back({p.x + dx / len * d, p.y + dy / len * d});
  }
  return out;
}

Canvas ArrowCursor(float scale, uint32_t fillTop, uint32_t fillBottom, uint32_t outline,
                   float glow) {
  Canvas c(32, 32);
  const std::vector<Pt> arrow = Arrow(scale);
  if (glow > 0) FillPolygon(c, Grown(arrow, 2.5f), Hex(0x5CC8F5, glow));
  FillPolygon(c, Grown(arrow, 1.0f), Hex(outline));
  // Body: the gradient is laid row by row through a mask of the arrow.
  Canvas body(32, 32);
  FillPolygon(body, arrow, Hex(0xFFFFFF));
  for (int y = 0; y < 32; ++y) {
    const Rgba col = Mix(Hex(fillTop), Hex(fillBottom), std::clamp(y / (20 * scale), 0.0f, 1.0f));
    for (int x = 0; x < 32; ++x) c.Blend(x, y, col, body.At(x, y).a);
  }
  return c;
}

// The program's emblem: a glossy aqua tile with a small calculator on it.
Canvas Emblem(int size) {
  Canvas c(size, size);
  const float s = float(size);
  const Box tile{s * 0.04f, s * 0.04f, s * 0.96f, s * 0.96f};
  c.FillRound(tile, s * 0.2f, Hex(0x9BE0FF), Hex(0x2C8FD0));
  c.StrokeRound(tile, s * 0.2f, std::max(1.0f, s / 24), Hex(0x1D6FA6));
  c.FillRound({s * 0.24f, s * 0.2f, s * 0.76f, s * 0.38f}, s * 0.04f, Hex(0xFFFFFF), Hex(0xE2F4FD));
  for (int k = 0; k < 4; ++k) {
    const float x = s * (0.24f + (k % 2) * 0.28f), y = s * (0.46f + (k / 2) * 0.2f);
    c.FillRound({x, y, x + s * 0.24f, y + s * 0.15f}, s * 0.04f, Hex(0xFFFFFF), Hex(0xCDEBFA));
  }
  c.Gloss(tile, s * 0.2f, {tile.x0, tile.y0, tile.x1, s * 0.5f}, 0.55f, 0.1f);
  return c;
}

}  // namespace

bool DrawProgramPictures(std::vector<OutFile>& files) {
  // Cursors 101 to 109: arrow pointers in several colours and sizes; 108 and 109 move.
  struct ArrowLook {
    float scale;
    uint32_t top, bottom, outline;
    float glow;
  };
  const ArrowLook looks[7] = {
      {1.0f, 0xFFFFFF, 0xE4F4FD, 0x10222E, 0},     {1.0f, 0x2A3A46, 0x0C1419, 0xFFFFFF, 0},
      {1.0f, 0xE9F8FF, 0x5BBDEA, 0x14507A, 0},     {1.0f, 0x7FD0F5, 0x1E6FA8, 0xFFFFFF, 0},
      {1.0f, 0xFFFFFF, 0xBFE6F9, 0x14507A, 0.35f}, {1.35f, 0xFFFFFF, 0xE4F4FD, 0x10222E, 0},
      {1.35f, 0xE9F8FF, 0x5BBDEA, 0x14507A, 0}};
  for (int i = 0; i < 7; ++i) {
    const ArrowLook& l = looks[i];
    files.push_back(
        {std::to_string(101 + i) + ".cur",
         CursorFile({{ArrowCursor(l.scale, l.top, l.bottom, l.outline, l.glow), 1, 1}}, false)});
  }
  {
    // 108: an aqua arrow whose glow breathes; 109: an arrow with a turning ring.
    std::vector<CursorImage> pulse, ring;
    for (int f = 0; f < 8; ++f) {
      const float phase = 0.5f - 0.5f * std::cos(f * 3.14159265f / 4);
      pulse.push_back({ArrowCursor(1.0f, 0xE9F8FF, 0x5BBDEA, 0x14507A, 0.1f + 0.5f * phase), 1, 1});
      Canvas c = ArrowCursor(1.0f, 0xFFFFFF, 0xE4F4FD, 0x10222E, 0);
      for (int k = 0; k < 8; ++k) {
        const float a = (k + f) * 3.14159265f / 4;
        const float shade = 0.25f + 0.75f * (k / 7.0f);
        c.Disc(23 + 5.5f * std::cos(a), 23 + 5.5f * std::sin(a), 1.6f, Hex(0x1E88C8, shade));
      }
      ring.push_back({c, 1, 1});
    }
    files.push_back({"108.ani", AniFile(pulse, 6)});
    files.push_back({"109.ani", AniFile(ring, 5)});
  }
  // Icons: the title icon the frame draws at 14 x 14 (with 16 and 32 for other uses) and
  // the tray icon.
  files.push_back({"title.ico", CursorFile({{Emblem(14)}, {Emblem(16)}, {Emblem(32)}}, true)});
  files.push_back({"tray.ico", CursorFile({{Emblem(16)}, {Emblem(24)}, {Emblem(32)}}, true)});
  // The program's icon, which the desktop shows for its windows in the taskbar and the
  // task switcher: the emblem at the sizes they draw.
  files.push_back({"program.ico", CursorFile({{Emblem(16)}, {Emblem(32)}, {Emblem(48)}}, true)});

  // Splash picture, 315 x 87 on white, and its glow 10 pixels larger on every side. The
  // glow window stands over the splash (it is the splash's owned window): its middle,
  // where the splash lies, is wholly transparent, so the glow shows around the splash and
  // never over its face.
  {
    Canvas splash(315, 87);
    splash.FillRound({0, 0, 315, 87}, 0, Hex(0xFFFFFF), Hex(0xD7EEFB));
    splash.Over(Emblem(48), 14, 12);
    splash.Text(76, 16, Upper(Product::kName), Hex(0x14507A), 2);
    splash.Text(78, 38, std::string("Version ") + Product::kVersion, Hex(0x4F7F9F));
    for (int x = 0; x < 315; ++x) splash.Blend(x, 86, Hex(0x8DBFE0), 1);
    files.push_back({"splash.bmp", Bmp24Opaque(splash, 0xFFFFFF)});
    Canvas glow(335, 107);
    glow.Shadow({10, 10, 325, 97}, 4, 10, 0.55f, Hex(0x4CB8F0));
    glow.Paste(Canvas(315, 87), 10, 10);
    files.push_back({"splashglow.bmp", Bmp24MaskBelow(glow, 0xFFFFFF)});
  }
  // About picture: the emblem on a tall soft panel, 48 x 90, mask in the lower half.
  {
    Canvas about(48, 90);
    about.Shadow({4, 4, 44, 86}, 8, 4, 0.3f, Hex(0x16324A));
    about.FillRound({4, 4, 44, 86}, 8, Hex(0xFFFFFF), Hex(0xCFEAFB));
    about.Over(Emblem(32), 8, 12);
    about.Text(12, 56, Product::kVersion, Hex(0x14507A));
    files.push_back({"about.bmp", Bmp24MaskBelow(about, 0xFFFFFF)});
  }
  return true;
}

bool DrawProgramIcons(std::vector<OutFile>& files) {
  for (int size : kThemeIconSizes) {
    OutFile file{std::to_string(size) + ".png", {}};
    if (!Png(Emblem(size), file.data)) return false;
    files.push_back(std::move(file));
  }
  return true;
}

}  // namespace skingen
