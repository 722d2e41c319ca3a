// A reference for the grapher's curves, written apart from the program's plot code: the
// plot's points computed by its loop with the formulas as plain C++ functions, their
// lines joined as the curve is, rasterised into an area of pixels, and a comparison of
// that reference with the pixels a plot drew, within a few pixels both ways.
//
// Used by the unit tests (on the area's picture) and by the display test's helper (on a
// shot of the screen); it needs nothing of the program.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace grapher_reference {

// ---- Formulas ----------------------------------------------------------------------------
// A formula the grapher is given, and its value as plain C++ (radians; the evaluator's
// hyperbolic sine is (e^x - e^-x) / 2, its factorial the gamma function of x + 1).
struct Formula {
  const char* text;
  double (*value)(double);
};

inline const Formula kFormulas[] = {
    {"sin(x)*5", [](double x) { return std::sin(x) * 5; }},
    {"x^9", [](double x) { return std::pow(x, 9); }},
    {"hsin(x)", [](double x) { return (std::exp(x) - std::exp(-x)) / 2; }},
    {"exp(-x)", [](double x) { return std::exp(-x); }},
    {"tan(x)", [](double x) { return std::tan(x); }},
    {"1/x", [](double x) { return 1 / x; }},
    {"ln(x)", [](double x) { return std::log(x); }},
    {"x*x", [](double x) { return x * x; }},
    {"fact(x)", [](double x) { return std::tgamma(x + 1); }},
};

inline const Formula* FindFormula(const std::string& text) {
  for (const Formula& f : kFormulas)
    if (text == f.text) return &f;
  return nullptr;
}

// The value the grapher gives at x: the abscissa is written into the formula with eleven
// decimals, so the formula sees that number; a failed evaluation (an infinity or no
// number) gives 0.
inline double ValueAt(const Formula& f, double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.11f", x);
  const double y = f.value(std::strtod(text, nullptr));
  return std::isfinite(y) ? y : 0;
}

// ---- The plot ----------------------------------------------------------------------------
struct Point {
  double x, y;
};

// The points of a plot of scale S with the accuracy box's step (a single-precision
// number): first (-S, f(-S)), then for a from -5S upwards by the step while a <= 5S the
// point (a / 5, f(a / 5)).
inline std::vector<Point> PlotPoints(const Formula& f, int scale, float step) {
  std::vector<Point> points{{-double(scale), ValueAt(f, -scale)}};
  const double s = step;
  for (double a = -5.0 * scale; a <= 5.0 * scale; a += s)
    points.push_back({a / 5, ValueAt(f, a / 5)});
  return points;
}

// A W x H area showing -S..S on both axes, y upwards: a point's place in pixels.
struct Area {
  int width, height, scale;
  double px(double x) const { return (x + scale) * width / (2.0 * scale); }
  double py(double y) const { return (scale - y) * height / (2.0 * scale); }
  // The drawing coordinates reach 2^27 - 1 pixels either way; a point beyond is too large
  // to draw and is left out of the curve.
  bool drawable(const Point& p) const {
    constexpr double kLimit = 134217727;
    return std::abs(px(p.x)) <= kLimit && std::abs(py(p.y)) <= kLimit;
  }
};

// A mask of an area's pixels.
struct Mask {
  int width = 0, height = 0;
  std::vector<char> on;
  Mask(int w, int h) : width(w), height(h), on(size_t(w) * size_t(h), 0) {}
  bool at(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && on[size_t(y) * size_t(width) + size_t(x)];
  }
  void set(int x, int y) {
    if (x >= 0 && y >= 0 && x < width && y < height) on[size_t(y) * size_t(width) + size_t(x)] = 1;
  }
};

// Marks the pixels a segment between two places (in pixels) passes, clipped to the area
// with a margin first so that strokes millions of pixels long cost what they show.
inline void MarkSegment(Mask& m, double x0, double y0, double x1, double y1) {
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const double lows[] = {-2, -2}, highs[] = {m.width + 1.0, m.height + 1.0};
  const double starts[] = {x0, y0}, deltas[] = {dx, dy};
  for (int axis = 0; axis < 2; ++axis) {
    const double d = deltas[axis], p = starts[axis];
    if (d == 0) {
      if (p < lows[axis] || p > highs[axis]) return;
      continue;
    }
    double a = (lows[axis] - p) / d, b = (highs[axis] - p) / d;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return;
  }
  const double ax = x0 + t0 * dx, ay = y0 + t0 * dy, bx = x0 + t1 * dx, by = y0 + t1 * dy;
  const int steps = int(std::ceil(std::max(std::abs(bx - ax), std::abs(by - ay)) * 2)) + 1;
  for (int i = 0; i <= steps; ++i) {
    const double t = double(i) / steps;
    m.set(int(std::floor(ax + t * (bx - ax) + 0.5)), int(std::floor(ay + t * (by - ay) + 0.5)));
  }
}

// The reference curve of a plot in an area: each drawable point joined to the last
// drawable one before it.
inline Mask ReferenceCurve(const Area& area, const std::vector<Point>& points) {
  Mask m(area.width, area.height);
  const Point* last = nullptr;
  for (const Point& p : points) {
    if (!area.drawable(p)) continue;
    if (last) MarkSegment(m, area.px(last->x), area.py(last->y), area.px(p.x), area.py(p.y));
    last = &p;
  }
  return m;
}

// ---- Comparison --------------------------------------------------------------------------
// How far two masks lie apart: the pixels of each with no pixel of the other within
// `reach` pixels, with the first few of them for a failure's report.
struct Difference {
  int drawnAway = 0;  // drawn, but far from the reference
  int missing = 0;    // in the reference, but nothing drawn near
  int drawn = 0, reference = 0;
  std::string examples;
  bool same() const { return drawnAway == 0 && missing == 0; }
  std::string text() const {
    return std::to_string(drawn) + " pixels drawn, " + std::to_string(reference) +
           " in the reference; " + std::to_string(drawnAway) + " drawn away from it, " +
           std::to_string(missing) + " of it not drawn near;" + examples;
  }
};

inline bool Near(const Mask& m, int x, int y, int reach) {
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx)
      if (dx * dx + dy * dy <= reach * reach && m.at(x + dx, y + dy)) return true;
  return false;
}

inline Difference Compare(const Mask& drawn, const Mask& reference, int reach = 3) {
  Difference d;
  for (int y = 0; y < drawn.height; ++y) {
    for (int x = 0; x < drawn.width; ++x) {
      const auto note = [&](int& count, const char* what) {
        if (++count <= 5)
          d.examples +=
              " " + std::string(what) + " (" + std::to_string(x) + "," + std::to_string(y) + ")";
      };
      if (drawn.at(x, y)) {
        ++d.drawn;
        if (!Near(reference, x, y, reach)) note(d.drawnAway, "drawn");
      }
      if (reference.at(x, y)) {
        ++d.reference;
        if (!Near(drawn, x, y, reach)) note(d.missing, "missing");
      }
    }
  }
  return d;
}

}  // namespace grapher_reference
