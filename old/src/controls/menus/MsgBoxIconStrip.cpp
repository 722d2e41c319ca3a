#include "controls/menus/MsgBoxIconStrip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/Gdi.h"
#include "platform/Surface.h"

namespace msgbox_icons {

namespace {

// Each pixel is sampled this many times along each axis to smooth the edges.
constexpr int kSamples = 4;
// The disc of every icon: centre and radius, in pixels of the icon.
constexpr double kCentreX = 25.0, kCentreY = 22.5, kRadius = 20.0;
// Half the width of the glyphs' strokes, and the radius of their dots.
constexpr double kStroke = 2.6, kDot = 3.0;

struct Rgb {
  uint8_t r, g, b;
};
// The disc colours: information, exclamation, question, critical.
constexpr std::array<Rgb, kIconCount> kDiscColour{
    {{30, 100, 210}, {230, 165, 0}, {40, 130, 190}, {205, 35, 35}}};

bool InDisc(double x, double y) {
  return std::hypot(x - kCentreX, y - kCentreY) <= kRadius;
}
bool InDot(double x, double y, double cx, double cy) {
  return std::hypot(x - cx, y - cy) <= kDot;
}
bool InBar(double x, double y, double top, double bottom) {
  return std::abs(x - kCentreX) <= kStroke && y >= top && y <= bottom;
}

// Whether (x, y) of icon k lies on its white glyph: i, !, ? or a cross.
bool InGlyph(int k, double x, double y) {
  switch (k) {
    case 0:
      return InDot(x, y, kCentreX, 12.5) || InBar(x, y, 18.0, 33.0);
    case 1:
      return InBar(x, y, 9.0, 26.0) || InDot(x, y, kCentreX, 32.0);
    case 2: {
      // The hook: the upper half of a ring and its right quarter, then the stem.
      const double d = std::hypot(x - kCentreX, y - 15.0);
      const bool ring = d >= 7.0 - kStroke && d <= 7.0 + kStroke && (y <= 15.0 || x >= kCentreX);
      return ring || InBar(x, y, 19.0, 25.5) || InDot(x, y, kCentreX, 32.0);
    }
    default: {
      const double dx = x - kCentreX, dy = y - kCentreY;
      const bool inside = std::abs(dx) <= 9.0 && std::abs(dy) <= 9.0;
      return inside && (std::abs(dx - dy) <= kStroke * 1.4 || std::abs(dx + dy) <= kStroke * 1.4);
    }
  }
}

}  // namespace

std::shared_ptr<win::Picture> BuiltinStrip() {
  win::Surface s;
  if (!s.create(kIconWidth * kIconCount, kIconHeight * 2, 24)) return nullptr;
  for (int k = 0; k < kIconCount; ++k) {
    const Rgb base = kDiscColour[static_cast<size_t>(k)];
    for (int y = 0; y < kIconHeight; ++y) {
      for (int x = 0; x < kIconWidth; ++x) {
        int disc = 0, glyph = 0;
        for (int sy = 0; sy < kSamples; ++sy)
          for (int sx = 0; sx < kSamples; ++sx) {
            const double px = x + (sx + 0.5) / kSamples, py = y + (sy + 0.5) / kSamples;
            if (!InDisc(px, py)) continue;
            ++disc;
            glyph += InGlyph(k, px, py);
          }
        if (disc == 0) continue;
        // Lighter towards the top; the glyph white over it.
        const double shade = 1.15 - 0.3 * y / kIconHeight;
        const double white = static_cast<double>(glyph) / disc;
        auto channel = [&](uint8_t c) {
          const double lit = std::min(255.0, c * shade);
          return static_cast<uint8_t>(std::lround(lit + (255.0 - lit) * white));
        };
        uint8_t* picture = s.row(y) + static_cast<size_t>(k * kIconWidth + x) * 3;
        picture[0] = channel(base.b);
        picture[1] = channel(base.g);
        picture[2] = channel(base.r);
        const auto alpha = static_cast<uint8_t>(std::lround(255.0 * disc / (kSamples * kSamples)));
        uint8_t* mask = s.row(y + kIconHeight) + static_cast<size_t>(k * kIconWidth + x) * 3;
        mask[0] = mask[1] = mask[2] = alpha;
      }
    }
  }
  const win::HBITMAP bitmap = win::CreateBitmapFromSurface(std::move(s));
  return bitmap ? win::Picture::FromBitmap(bitmap, true) : nullptr;
}

}  // namespace msgbox_icons
