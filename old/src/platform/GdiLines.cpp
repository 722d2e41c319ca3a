// Lines: the current position of a DC, its mix mode and the line its pen draws.
//
// Coordinates are whole pixels of the DC. A line from (x0, y0) to (x1, y1) covers:
//   - with the one-pixel pen: one pixel per step along the line's longer axis, from the
//     start up to but not including the end point, so lines joined end to start draw
//     each pixel once. At step i the other coordinate is the start's plus i * d / n
//     rounded to the nearest whole number, halves upwards (d the line's extent along the
//     shorter axis, n along the longer one). A dashed or dotted pen follows its pattern
//     from the line's start: the pixels of its "on" runs take the pen, those of its gaps
//     the background colour in OPAQUE mode and nothing in TRANSPARENT mode;
//   - with a wider pen: every pixel whose centre lies within half the pen's width of the
//     segment, both ends included (round ends), so the strokes of a polyline join
//     without gaps.
// A line of no length draws nothing; PS_NULL draws nothing.
//
// Mix modes: R2_COPYPEN puts the pen's colour (opaque), R2_NOT inverts the colour beneath
// (a 32-bit pixel keeps its alpha), R2_BLACK and R2_WHITE put black or white, R2_NOP
// leaves the pixel. Only the part of a line over the surface is walked, however far its
// ends lie.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <utility>

#include "platform/GdiInternal.h"

namespace win {

namespace gdi {
namespace {

// The dash patterns of the one-pixel pen: lengths of alternating "on" and "off" runs.
constexpr int kDash[] = {18, 6};
constexpr int kDot[] = {3, 3};
constexpr int kDashDot[] = {9, 6, 3, 6};
constexpr int kDashDotDot[] = {9, 3, 3, 3, 3, 3};

std::span<const int> patternOf(int style) {
  switch (style) {
    case PS_DASH:
      return kDash;
    case PS_DOT:
      return kDot;
    case PS_DASHDOT:
      return kDashDot;
    case PS_DASHDOTDOT:
      return kDashDotDot;
    default:
      return {};
  }
}

// Whether step i of a line lies on an "on" run of the pattern (always for no pattern).
bool patternOn(std::span<const int> pattern, int64_t i) {
  if (pattern.empty()) return true;
  int total = 0;
  for (int run : pattern) total += run;
  int at = static_cast<int>(i % total);
  for (size_t k = 0; k < pattern.size(); ++k) {
    if (at < pattern[k]) return k % 2 == 0;
    at -= pattern[k];
  }
  return true;
}

// floor(a / b) for b > 0.
int64_t floorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// One pixel mixed in: `color` is what the pen (or the gap's background) puts.
void mixPixel(Surface& s, int x, int y, int rop, COLORREF color) {
  if (rop == R2_NOP) return;
  if (rop == R2_BLACK) color = RGB(0, 0, 0);
  if (rop == R2_WHITE) color = RGB(255, 255, 255);
  const size_t bytes = static_cast<size_t>(s.bitsPerPixel / 8);
  uint8_t* p = s.row(y) + static_cast<size_t>(x) * bytes;
  if (rop == R2_NOT) {
    // Premultiplied: the inverse of a colour under alpha a is a - c.
    const uint8_t top = bytes == 4 ? p[3] : uint8_t{255};
    for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(top - std::min(p[c], top));
    return;
  }
  p[0] = GetBValue(color);
  p[1] = GetGValue(color);
  p[2] = GetRValue(color);
  if (bytes == 4) p[3] = 255;
}

// The steps i in [0, n) at which start + i * step lies in [0, size).
std::pair<int64_t, int64_t> stepsInside(int64_t start, int step, int64_t n, int size) {
  int64_t lo = 0, hi = n - 1;
  if (step > 0) {
    lo = std::max(lo, -start);
    hi = std::min(hi, int64_t{size} - 1 - start);
  } else {
    lo = std::max(lo, start - (int64_t{size} - 1));
    hi = std::min(hi, start);
  }
  return {lo, hi};
}

void thinLine(Surface& s, int64_t x0, int64_t y0, int64_t x1, int64_t y1, const PenObject& pen,
              const DeviceContext& dc) {
  const int64_t dx = x1 - x0, dy = y1 - y0;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t n = xMajor ? std::llabs(dx) : std::llabs(dy);
  if (n == 0) return;
  const int64_t major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
  const int64_t dMinor = xMajor ? dy : dx;
  const int majorStep = (xMajor ? dx : dy) > 0 ? 1 : -1;
  const int majorSize = xMajor ? s.width : s.height, minorSize = xMajor ? s.height : s.width;
  const std::span<const int> pattern = patternOf(pen.style);
  const auto [lo, hi] = stepsInside(major0, majorStep, n, majorSize);
  for (int64_t i = lo; i <= hi; ++i) {
    const int64_t minor = minor0 + floorDiv(2 * i * dMinor + n, 2 * n);
    if (minor < 0 || minor >= minorSize) continue;
    const int64_t major = major0 + i * majorStep;
    const int x = static_cast<int>(xMajor ? major : minor);
    const int y = static_cast<int>(xMajor ? minor : major);
    if (patternOn(pattern, i))
      mixPixel(s, x, y, dc.rop2, pen.color);
    else if (dc.bkMode == OPAQUE)
      mixPixel(s, x, y, dc.rop2, dc.bkColor);
  }
}

void wideLine(Surface& s, int64_t x0, int64_t y0, int64_t x1, int64_t y1, const PenObject& pen,
              const DeviceContext& dc) {
  if (x0 == x1 && y0 == y1) return;
  const double r = pen.width / 2.0;
  const int64_t reach = static_cast<int64_t>(std::ceil(r));
  const int64_t left = std::max<int64_t>(std::min(x0, x1) - reach, 0);
  const int64_t right = std::min<int64_t>(std::max(x0, x1) + reach, s.width - 1);
  const int64_t top = std::max<int64_t>(std::min(y0, y1) - reach, 0);
  const int64_t bottom = std::min<int64_t>(std::max(y0, y1) + reach, s.height - 1);
  const double ax = static_cast<double>(x0), ay = static_cast<double>(y0);
  const double vx = static_cast<double>(x1 - x0), vy = static_cast<double>(y1 - y0);
  const double length2 = vx * vx + vy * vy;
  const double limit = r * r;
  for (int64_t y = top; y <= bottom; ++y) {
    for (int64_t x = left; x <= right; ++x) {
      const double px = static_cast<double>(x) - ax, py = static_cast<double>(y) - ay;
      const double t = std::clamp((px * vx + py * vy) / length2, 0.0, 1.0);
      const double ex = px - t * vx, ey = py - t * vy;
      if (ex * ex + ey * ey <= limit)
        mixPixel(s, static_cast<int>(x), static_cast<int>(y), dc.rop2, pen.color);
    }
  }
}

}  // namespace
}  // namespace gdi

using namespace gdi;

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
  DeviceContext* dc = GetDeviceContext(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->position;
  dc->position = POINT{x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* position) {
  DeviceContext* dc = GetDeviceContext(hdc);
  if (!dc || !position) return FALSE;
  *position = dc->position;
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  DeviceContext* dc = GetDeviceContext(hdc);
  if (!dc) return FALSE;
  const POINT from = dc->position;
  dc->position = POINT{x, y};
  const PenObject* pen = GetPen(dc->pen);
  if (!pen || pen->style == PS_NULL) return TRUE;
  Canvas c;
  if (!CanvasForWrite(hdc, c)) return FALSE;
  const int64_t x0 = int64_t{from.x} + c.originX, y0 = int64_t{from.y} + c.originY;
  const int64_t x1 = int64_t{x} + c.originX, y1 = int64_t{y} + c.originY;
  if (c.surface->empty()) return TRUE;
  if (pen->width > 1)
    wideLine(*c.surface, x0, y0, x1, y1, *pen, *dc);
  else
    thinLine(*c.surface, x0, y0, x1, y1, *pen, *dc);
  FinishWrite(c);
  return TRUE;
}

int SetROP2(HDC hdc, int mode) {
  DeviceContext* dc = GetDeviceContext(hdc);
  const bool known = mode == R2_BLACK || mode == R2_NOT || mode == R2_NOP || mode == R2_COPYPEN ||
                     mode == R2_WHITE;
  if (!dc || !known) return 0;
  return std::exchange(dc->rop2, mode);
}

int GetROP2(HDC hdc) {
  DeviceContext* dc = GetDeviceContext(hdc);
  return dc ? dc->rop2 : 0;
}

}  // namespace win
