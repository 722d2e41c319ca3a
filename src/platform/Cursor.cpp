/*
 * Keeps cursors and icons in two handle tables and turns a handle, an elapsed time and a pointer
 * position into pixels blended on a surface. Both kinds are stored as the same object, so the
 * frame, timing and copy functions take either handle, while setting and destroying look in one
 * table. Standard shapes are rasterised from polygons on first request and then found again by id;
 * the rest come from the file parser or a given surface. Each way of creating an object stores at
 * least one frame and equally long sequence and rate lists, which the readers index without
 * checking.
 */
#include "platform/Cursor.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/CursorFile.h"
#include "platform/GdiInternal.h"
#include "platform/Handles.h"
#include "platform/Picture.h"

namespace win {

namespace {

// The standard shapes are drawn on a square of this side.
constexpr int kStandardSide = 32;
// Milliseconds per rate unit of animated cursors (1/60 s).
constexpr double kMsPerJiffy = 1000.0 / 60.0;

struct CursorObject {
  CursorData data;
  bool shared = false;
};

struct Cursors {
  HandleTable<CursorObject> cursors{HandleKind::Cursor};
  HandleTable<CursorObject> icons{HandleKind::Icon};
  // Standard id and its handle, filled by LoadCursor; entries are never removed, so these handles
  // must outlive every caller.
  std::vector<std::pair<int, HCURSOR>> standard;
  HCURSOR current = 0;
};

// Built on first use and never deleted, so it does not depend on the order in which static objects
// are constructed or destroyed.
Cursors& cursors() {
  static Cursors* c = new Cursors;
  return *c;
}

struct Pt {
  double x, y;
};
using Polygon = std::vector<Pt>;

// Even-odd test: each edge crossed by a ray going right from the point flips the result. A
// horizontal edge fails the first comparison, so the division never sees a zero height, and a
// vertex shared by two edges is not counted twice.
bool insidePolygon(const Polygon& poly, double x, double y) {
  bool in = false;
  // j trails i and starts at the last vertex, which brings in the closing edge.
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Pt &a = poly[i], &b = poly[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

Polygon rect(double l, double t, double r, double b) {
  return {{l, t}, {r, t}, {r, b}, {l, b}};
}

// Rotates about the centre (16,16), then scales, then shifts. As y grows downwards, a positive
// angle turns clockwise. With angle 0, scale 0.5 and shift 6,6 the point (9,4) becomes (-7,-12)
// from the centre, then (-3.5,-6), then (18.5,16).
Polygon transformed(const Polygon& p, double angle, double scale = 1, double dx = 0,
                    double dy = 0) {
  const double c = std::cos(angle), s = std::sin(angle), m = kStandardSide / 2.0;
  Polygon out;
  for (Pt q : p) {
    double x = q.x - m, y = q.y - m;
    out.push_back({(x * c - y * s) * scale + m + dx, (x * s + y * c) * scale + m + dy});
  }
  return out;
}

// The drawn area is the union of the polygons and whatever the extra test accepts. A negative hot
// spot x marks an unknown id.
struct Shape {
  std::vector<Polygon> polygons;
  bool darkFill = false;  // thin shapes are black with a white edge, the others white
  POINT hotspot{kStandardSide / 2, kStandardSide / 2};
  // Extra test for shapes that are not polygons (the "no" sign).
  bool (*extra)(double x, double y) = nullptr;
};

// Coordinates are pixels on the 32-pixel square; the tip at (1,1) is also the hot spot.
const Polygon kArrow = {{1, 1},       {1, 19},     {5.5, 14.8}, {8.7, 21.6},
                        {11.4, 20.4}, {8.3, 13.6}, {14, 13.6}};
const Polygon kDoubleArrow = {{2, 16},  {8, 10},  {8, 14},  {24, 14}, {24, 10},
                              {30, 16}, {24, 22}, {24, 18}, {8, 18},  {8, 22}};
const Polygon kHourglass = {{9, 4},   {23, 4}, {23, 8}, {17.5, 16}, {23, 24},
                            {23, 28}, {9, 28}, {9, 24}, {14.5, 16}, {9, 8}};

bool noSign(double x, double y) {
  double dx = x - 16, dy = y - 16, d = std::hypot(dx, dy);
  // The distance to the diagonal is measured at right angles, so the bar is 3.6 pixels wide.
  if (d >= 8.5 && d <= 12) return true;
  // The bar from top-left to bottom-right, inside the ring.
  return d < 12 && std::abs(dx - dy) / std::sqrt(2.0) <= 1.8;
}

Shape shapeFor(int id) {
  // An eighth of a full turn, 45 degrees: twice this makes the horizontal arrow vertical.
  const double quarter = std::acos(-1.0) / 4;
  Shape s;
  switch (id) {
    case IDC_ARROW:
    case IDC_UPARROW:
    case IDC_HELP:
      s.polygons = {kArrow};
      s.hotspot = {1, 1};
      break;
    case IDC_IBEAM:
      s.polygons = {rect(15, 5, 17, 27), rect(11, 4, 21, 6), rect(11, 26, 21, 28)};
      s.darkFill = true;
      break;
    case IDC_WAIT:
      s.polygons = {kHourglass};
      break;
    case IDC_APPSTARTING:
      s.polygons = {kArrow, transformed(kHourglass, 0, 0.5, 6, 6)};
      s.hotspot = {1, 1};
      break;
    case IDC_CROSS:
      s.polygons = {rect(15, 3, 17, 29), rect(3, 15, 29, 17)};
      s.darkFill = true;
      break;
    case IDC_SIZEWE:
      s.polygons = {kDoubleArrow};
      break;
    case IDC_SIZENS:
      s.polygons = {transformed(kDoubleArrow, 2 * quarter)};
      break;
    case IDC_SIZENWSE:
      s.polygons = {transformed(kDoubleArrow, quarter, 0.9)};
      break;
    case IDC_SIZENESW:
      s.polygons = {transformed(kDoubleArrow, -quarter, 0.9)};
      break;
    case IDC_SIZEALL:
      s.polygons = {kDoubleArrow, transformed(kDoubleArrow, 2 * quarter)};
      break;
    case IDC_NO:
      s.extra = noSign;
      s.darkFill = true;
      break;
    case IDC_HAND:
      s.polygons = {rect(11, 2, 15, 16),
                    rect(15, 10, 18, 16),
                    rect(18, 11, 21, 16),
                    rect(21, 12, 24, 17),
                    {{7, 15}, {11, 18}, {24, 16}, {24, 24}, {21, 29}, {12, 29}, {7, 19}}};
      s.hotspot = {13, 2};
      break;
    default:
      s.polygons.clear();
      // LoadCursor tests for this and returns 0 before anything is drawn or remembered.
      s.hotspot = {-1, -1};
  }
  return s;
}

// Draws a shape: its inside in the fill colour and a one-pixel edge around it.
Surface drawShape(const Shape& shape) {
  Surface img;
  img.create(kStandardSide, kStandardSide, 32, true);
  auto inside = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= kStandardSide || y >= kStandardSide) return false;
    // Samples the pixel's centre: pixel (1,1) is tested at (1.5,1.5).
    double px = x + 0.5, py = y + 0.5;
    if (shape.extra && shape.extra(px, py)) return true;
    for (const Polygon& p : shape.polygons)
      if (insidePolygon(p, px, py)) return true;
    return false;
  };
  const uint32_t fill = shape.darkFill ? 0xFF000000u : 0xFFFFFFFFu;
  const uint32_t edge = shape.darkFill ? 0xFFFFFFFFu : 0xFF000000u;
  for (int y = 0; y < kStandardSide; ++y)
    for (int x = 0; x < kStandardSide; ++x) {
      if (inside(x, y)) {
        img.setPixel(x, y, fill);
        continue;
      }
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (inside(x + dx, y + dy)) {
            img.setPixel(x, y, edge);
            // Ends both neighbour loops at once, since one touching pixel, diagonal ones included,
            // is enough for an edge.
            dy = dx = 2;
          }
    }
  return img;
}

// Tries the cursor table first, then the icons.
CursorObject* find(HANDLE h) {
  Cursors& c = cursors();
  if (CursorObject* o = c.cursors.get(h)) return o;
  return c.icons.get(h);
}

HCURSOR addCursor(CursorData&& data) {
  auto obj = std::make_unique<CursorObject>();
  obj->data = std::move(data);
  return cursors().cursors.add(std::move(obj));
}

// The animation step shown after `elapsedMs`.
size_t stepAt(const CursorData& d, uint32_t elapsedMs) {
  if (d.sequence.size() <= 1) return 0;
  double loop = 0;
  for (uint32_t r : d.rates) loop += r * kMsPerJiffy;
  // The loop length cannot be zero here: the parser replaces zero rates. With rates 6 and 3 the
  // steps last 100 and 50 ms; at 270 ms t is 120, then 20 after the first step and -30 after the
  // second, giving step 1.
  double t = std::fmod(double(elapsedMs), loop);
  for (size_t i = 0; i < d.rates.size(); ++i) {
    t -= d.rates[i] * kMsPerJiffy;
    if (t < 0) return i;
  }
  // Reached only when floating-point rounding leaves t at or just above zero after the last step.
  return d.rates.size() - 1;
}

}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, int id) {
  if (instance != 0) return 0;
  Cursors& c = cursors();
  for (auto& [known, handle] : c.standard)
    if (known == id) return handle;
  Shape shape = shapeFor(id);
  if (shape.hotspot.x < 0) return 0;
  CursorData data;
  data.frames.push_back({drawShape(shape), shape.hotspot});
  data.sequence = {0};
  data.rates = {1};
  HCURSOR h = addCursor(std::move(data));
  // Must be set, or DestroyCursor would free a handle that the standard list still gives out.
  c.cursors.get(h)->shared = true;
  c.standard.push_back({id, h});
  return h;
}

HCURSOR CreateCursorFromBytes(const uint8_t* data, size_t size) {
  CursorData parsed;
  if (!ParseCursorFile(data, size, parsed)) return 0;
  return addCursor(std::move(parsed));
}

HCURSOR LoadCursorFromFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!ReadImageFile(path, bytes)) return 0;
  return CreateCursorFromBytes(bytes.data(), bytes.size());
}

HCURSOR SetCursor(HCURSOR cursor) {
  Cursors& c = cursors();
  HCURSOR previous = c.current;
  // A handle that is not in the cursor table, such as a destroyed one, leaves no current cursor.
  c.current = c.cursors.contains(cursor) ? cursor : 0;
  return previous;
}

HCURSOR GetCursor() {
  return cursors().current;
}

BOOL DestroyCursor(HCURSOR cursor) {
  Cursors& c = cursors();
  CursorObject* o = c.cursors.get(cursor);
  if (!o || o->shared) return FALSE;
  // Cleared before the removal so that GetCursor never returns a freed handle.
  if (c.current == cursor) c.current = 0;
  c.cursors.remove(cursor);
  return TRUE;
}

// Also accepts an icon, and the result is then a cursor. A copy of a standard cursor is not
// shared, so DestroyCursor can free it.
HCURSOR CopyCursor(HCURSOR cursor) {
  CursorObject* o = find(cursor);
  if (!o) return 0;
  CursorData copy = o->data;
  return addCursor(std::move(copy));
}

HICON CreateIconFromSurface(const Surface& image) {
  if (image.empty() || image.bitsPerPixel != 32) return 0;
  auto obj = std::make_unique<CursorObject>();
  obj->data.frames.push_back({image, {image.width / 2, image.height / 2}});
  obj->data.sequence = {0};
  obj->data.rates = {1};
  return cursors().icons.add(std::move(obj));
}

HICON CreateIconFromBytes(const uint8_t* data, size_t size) {
  auto obj = std::make_unique<CursorObject>();
  if (!ParseIconImages(data, size, obj->data.frames)) return 0;
  // The single step shows frame 0, the size nearest 32 pixels; the other sizes are reached only
  // through GetIconImages.
  obj->data.sequence = {0};
  obj->data.rates = {1};
  return cursors().icons.add(std::move(obj));
}

BOOL DestroyIcon(HICON icon) {
  return cursors().icons.remove(icon) ? TRUE : FALSE;
}

// The pointer refers to the icon's own frame, so it must not be used after DestroyIcon.
const Surface* GetIconSurface(HICON icon) {
  CursorObject* o = cursors().icons.get(icon);
  return o ? &o->data.frames[0].image : nullptr;
}

std::vector<const Surface*> GetIconImages(HICON icon) {
  std::vector<const Surface*> images;
  if (CursorObject* o = cursors().icons.get(icon))
    for (const CursorFrame& f : o->data.frames) images.push_back(&f.image);
  return images;
}

int GetCursorStepCount(HCURSOR cursor) {
  CursorObject* o = find(cursor);
  // Counts steps, not frames: an icon holding five sizes gives 1.
  return o ? static_cast<int>(o->data.sequence.size()) : 0;
}

uint32_t GetCursorLoopMs(HCURSOR cursor) {
  CursorObject* o = find(cursor);
  if (!o || o->data.sequence.size() <= 1) return 0;
  double loop = 0;
  // Summed unrounded and rounded once at the end: three steps of rate 1 give 50 ms, where rounding
  // each would give 51.
  for (uint32_t r : o->data.rates) loop += r * kMsPerJiffy;
  return static_cast<uint32_t>(std::lround(loop));
}

const Surface* GetCursorFrame(HCURSOR cursor, uint32_t elapsedMs, POINT* hotspot) {
  CursorObject* o = find(cursor);
  if (!o) return nullptr;
  // Time picks a step, the step picks a frame index, which the parser has checked against the
  // frame count.
  const CursorFrame& f = o->data.frames[o->data.sequence[stepAt(o->data, elapsedMs)]];
  if (hotspot) *hotspot = f.hotspot;
  return &f.image;
}

void DrawCursor(Surface& screen, HCURSOR cursor, POINT pointer, uint32_t elapsedMs) {
  POINT hot;
  const Surface* img = GetCursorFrame(cursor, elapsedMs, &hot);
  if (!img || screen.bitsPerPixel != 32) return;
  // 64-bit, so a pointer near the limits of its type cannot overflow when the hot spot is
  // subtracted.
  const int64_t ox = int64_t{pointer.x} - hot.x, oy = int64_t{pointer.y} - hot.y;
  // The image columns that fall on the screen. Pointer x 5 with hot spot 16 gives ox -11, so a
  // 32-pixel image on a wide enough screen is drawn from column 11 to 31, starting at screen
  // column 0.
  const int64_t x0 = std::max<int64_t>(0, -ox),
                x1 = std::min<int64_t>(img->width, screen.width - ox);
  if (x0 >= x1) return;
  for (int y = 0; y < img->height; ++y) {
    int64_t sy = oy + y;
    if (sy < 0 || sy >= screen.height) continue;
    const auto* from = reinterpret_cast<const uint32_t*>(img->row(y)) + x0;
    auto* to = reinterpret_cast<uint32_t*>(screen.row(int(sy))) + (ox + x0);
    gdi::BlendRow(from, to, int(x1 - x0), 255, true);
  }
}

}  // namespace win
