/*
 * Keeps a drawing in a bitmap held by a memory DC, so that lines drawn once survive repaints, and
 * maps the scale's coordinates to that bitmap's pixels. Resize makes the DC and puts the current
 * pen into it; until then, or when the size is zero, drawing calls leave no pixels but still
 * report a change. Line draws into the bitmap, while Present copies it to a target and inverts the
 * mouse lines on top, so hiding them needs no redrawing.
 */
#include "toolwindows/GraphArea.h"

#include <algorithm>
#include <cmath>

#include "platform/Gdi.h"

GraphArea::GraphArea() {
  // Matches the initial pen fields (solid, width 1, colour 0), which SetPen compares against
  // before it has made any pen.
  pen_ = win::CreatePen(win::PS_SOLID, 1, 0);
}

GraphArea::~GraphArea() {
  if (dc_) win::DeleteDC(dc_);
  if (pen_) win::DeleteObject(pen_);
}

void GraphArea::changed() const {
  if (Changed) Changed();
}

// ---- Picture and coordinates ------------------------------------------------------------

void GraphArea::Resize(int width, int height) {
  if (dc_) win::DeleteDC(dc_);
  dc_ = 0;
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  if (width_ > 0 && height_ > 0) {
    dc_ = win::CreateCompatibleDC(0);
    win::HBITMAP bitmap = win::CreateCompatibleBitmap(0, width_, height_);
    if (!bitmap) {
      win::DeleteDC(dc_);
      dc_ = 0;
    } else {
      win::SelectObject(dc_, bitmap);
      // A new DC starts with a stock pen, so the one chosen by SetPen must be selected again after
      // each resize.
      win::SelectObject(dc_, pen_);
      // Dashes and dots leave their gaps as they are.
      win::SetBkMode(dc_, win::TRANSPARENT);
    }
  }
  Cls();
}

void GraphArea::SetScale(int scale) {
  scale_ = std::max(scale, 1);
}

std::optional<win::POINT> GraphArea::ToPixel(double x, double y) const {
  const double span = 2.0 * scale_;
  // Floor of the value plus a half rounds alike on both sides of zero: with S = 10 and a width of
  // 200, x = -10.08 gives -0.8 + 0.5 = -0.3, hence pixel -1, where a cast would give 0.
  const double px = std::floor((x + scale_) * width_ / span + 0.5);
  const double py = std::floor((scale_ - y) * height_ / span + 0.5);
  // (NaN fails both comparisons.)
  if (!(std::abs(px) <= kMaxPixelCoordinate && std::abs(py) <= kMaxPixelCoordinate))
    return std::nullopt;
  return win::POINT{static_cast<win::LONG>(px), static_cast<win::LONG>(py)};
}

double GraphArea::ToScaleX(double px) const {
  // Undoes ToPixel without its rounding: with S = 10 and a width of 200, pixel 150 gives -10 + 150
  // * 20 / 200 = 5.
  return width_ > 0 ? -scale_ + px * 2.0 * scale_ / width_ : 0;
}

double GraphArea::ToScaleY(double py) const {
  return height_ > 0 ? scale_ - py * 2.0 * scale_ / height_ : 0;
}

// ---- Drawing ---------------------------------------------------------------------------

void GraphArea::Cls() {
  if (dc_) {
    win::RECT all{0, 0, width_, height_};
    win::HBRUSH brush = win::CreateSolidBrush(backColor_);
    win::FillRect(dc_, &all, brush);
    win::DeleteObject(brush);
  }
  changed();
}

void GraphArea::SetPen(int style, int width, win::COLORREF color) {
  if (style == penStyle_ && width == penWidth_ && color == penColor_) return;
  win::HPEN pen = win::CreatePen(style, width, color);
  // On failure the old pen and its recorded values stay, so the same request is tried again next
  // time.
  if (!pen) return;
  penStyle_ = style;
  penWidth_ = width;
  penColor_ = color;
  // The new pen goes in first, because GDI must not delete a pen still selected into a DC.
  if (dc_) win::SelectObject(dc_, pen);
  win::DeleteObject(pen_);
  pen_ = pen;
}

bool GraphArea::Line(double x1, double y1, double x2, double y2) {
  const std::optional<win::POINT> from = ToPixel(x1, y1), to = ToPixel(x2, y2);
  if (!from || !to) return false;
  if (dc_) {
    win::MoveToEx(dc_, from->x, from->y, nullptr);
    win::LineTo(dc_, to->x, to->y);
  }
  changed();
  return true;
}

// ---- Mouse lines -------------------------------------------------------------------------

void GraphArea::ShowMouseLines(const MouseLine& horizontal, const MouseLine& vertical) {
  horizontal_ = horizontal;
  vertical_ = vertical;
  linesVisible_ = true;
  changed();
}

void GraphArea::HideMouseLines() {
  if (!linesVisible_) return;
  linesVisible_ = false;
  changed();
}

void GraphArea::drawMouseLine(win::HDC target, const MouseLine& line) const {
  const std::optional<win::POINT> from = ToPixel(line.x1, line.y1), to = ToPixel(line.x2, line.y2);
  if (!from || !to) return;
  // Both ends belong to a mouse line: one step more than the system's line draws.
  auto sign = [](win::LONG v) { return v > 0 ? 1 : v < 0 ? -1 : 0; };
  int dx = sign(to->x - from->x), dy = sign(to->y - from->y);
  // A line of one point has no direction; a step to the right still draws its single pixel.
  if (dx == 0 && dy == 0) dx = 1;
  win::HPEN pen = win::CreatePen(line.style, 1, 0);
  win::HGDIOBJ old = win::SelectObject(target, pen);
  win::MoveToEx(target, from->x, from->y, nullptr);
  win::LineTo(target, to->x + dx, to->y + dy);
  win::SelectObject(target, old);
  win::DeleteObject(pen);
}

// ---- Showing and copying -------------------------------------------------------------------

void GraphArea::Present(win::HDC target) const {
  if (!target || !dc_) return;
  win::BitBlt(target, 0, 0, width_, height_, dc_, 0, 0, win::SRCCOPY);
  if (!linesVisible_) return;
  // R2_NOT ignores the pen's colour; both modes are put back because the DC belongs to the caller.
  const int oldMix = win::SetROP2(target, win::R2_NOT);
  const int oldMode = win::SetBkMode(target, win::TRANSPARENT);
  drawMouseLine(target, horizontal_);
  drawMouseLine(target, vertical_);
  win::SetBkMode(target, oldMode);
  win::SetROP2(target, oldMix);
}

win::HBITMAP GraphArea::CopyPicture() const {
  if (!dc_) return 0;
  win::HBITMAP copy = win::CreateCompatibleBitmap(0, width_, height_);
  if (!copy) return 0;
  win::HDC dc = win::CreateCompatibleDC(0);
  win::HGDIOBJ old = win::SelectObject(dc, copy);
  win::BitBlt(dc, 0, 0, width_, height_, dc_, 0, 0, win::SRCCOPY);
  // Releases the copy from the temporary DC before returning it, since a bitmap can be selected
  // into only one DC at a time; the caller then owns it.
  win::SelectObject(dc, old);
  win::DeleteDC(dc);
  return copy;
}
