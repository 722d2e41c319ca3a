/*
 * Keeps the numbers of a vertical scroll bar (range, value, steps) and the pixel rectangles of its
 * arrows, tracks and thumb in step with each other. Changes to the properties or the layout run
 * through renew, which sizes the thumb and then places it from the value. Dragging goes the other
 * way: the thumb position is set first and the value is read from it.
 */
#include "controls/inputs/ScrollBarModel.h"

#include <cmath>
#include <cstdint>

#include "platform/GdiText.h"

namespace inputs {

int32_t Nearest(double x) {
  // The default rounding mode rounds halves to the even neighbour; values beyond the
  // 32-bit range are held at its ends.
  const double r = std::nearbyint(x);
  // Only NaN differs from itself; it must be caught here because converting it to an integer is
  // undefined.
  if (!(r == r)) return 0;
  if (r >= 2147483647.0) return INT32_MAX;
  if (r <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(r);
}

namespace {
// Sums of stored numbers are taken in 64 bits and brought back into the 32-bit range, so
// that absurd properties (a range from the most negative to the most positive value)
// give a usable bar instead of an overflow.
int32_t Clamp32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}
// The right and bottom edges are outside, so parts that share an edge never both claim a point.
bool Contains(const win::RECT& r, win::POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
}  // namespace

// ---- Properties ---------------------------------------------------------------------------

void ScrollBarModel::SetMin(int32_t v) {
  // A minimum above the maximum is held at the maximum, so the range keeps at least one value.
  // Both ends count: 0 to 100 is a range of 101.
  min_ = v > max_ ? max_ : v;
  valueRange_ = Clamp32(int64_t{max_} - min_ + 1);
  if (value_ < min_) value_ = min_;
  renew();
}

void ScrollBarModel::SetMax(int32_t v) {
  max_ = v < min_ ? min_ : v;
  valueRange_ = Clamp32(int64_t{max_} - min_ + 1);
  const int32_t top = topValue();
  if (value_ > top) value_ = top;
  renew();
}

bool ScrollBarModel::SetValue(int32_t v) {
  // The return value tells the caller whether the value really changed after clamping; the thumb
  // is placed again either way.
  const int32_t old = value_;
  const int32_t top = topValue();
  if (v < min_)
    v = min_;
  else if (v > top)
    v = top;
  value_ = v;
  PlaceThumb();
  return value_ != old;
}

void ScrollBarModel::SetSmallChange(int32_t v) {
  smallChange_ = v < 1 ? 1 : v;
  renew();
}

void ScrollBarModel::SetLargeChange(int32_t v) {
  largeChange_ = v < 1 ? 1 : v;
  renew();
}

void ScrollBarModel::LoadStored(int32_t min, int32_t max, int32_t value, int32_t smallChange,
                                int32_t largeChange) {
  // The stored numbers are taken as they stand. Going through SetMin and SetMax would clamp each
  // one against the other's old value.
  min_ = min;
  max_ = max;
  value_ = value;
  smallChange_ = smallChange;
  largeChange_ = largeChange;
  valueRange_ = Clamp32(int64_t{max_} - min_ + 1);
  renew();
}

// The highest value reachable by scrolling, where the last page ends at the maximum: a maximum of
// 100 with a large change of 10 gives 91.
int32_t ScrollBarModel::topValue() const {
  return Clamp32(int64_t{max_} - largeChange_ + 1);
}

// The size must come first, because the position is computed from the track length less the thumb
// size.
void ScrollBarModel::renew() {
  calculateThumbSize();
  PlaceThumb();
}

// ---- Layout -------------------------------------------------------------------------------

void ScrollBarModel::Layout(int width, int height, int arrowSize) {
  width_ = width;
  height_ = height;
  const int a = showButtons_ ? arrowSize : 0;
  hasTrack_ = false;
  if (height >= 2 * a + kMinTrackRoom) {
    hasTrack_ = true;
    arrow1_ = {0, 0, width, a};
    arrow2_ = {0, height - a, width, height};
  } else if (height > 2 * a) {
    // Arrows of full length with a gap between them that belongs to no part.
    arrow1_ = {0, 0, width, a};
    arrow2_ = {0, height - a, width, height};
  } else {
    // The arrows share the height; an odd middle row belongs to neither.
    arrow1_ = {0, 0, width, height / 2};
    // With a height of 25 and arrows of 17, the first arrow takes rows 0 to 11, the second 13 to
    // 24, and row 12 is left over.
    arrow2_ = {0, height / 2 + height % 2, width, height};
  }
  dragLimit_ = {-kDragSlackX, -kDragSlackY, width + kDragSlackX, height + kDragSlackY};
  // setThumbRects does nothing without a track, so rectangles from an earlier, taller layout would
  // otherwise still answer HitTest.
  if (!hasTrack_) track1_ = track2_ = thumb_ = win::RECT{0, 0, 0, 0};
  renew();
}

void ScrollBarModel::calculateThumbSize() {
  // The thumb's share of the track is the page's share of the range: a page of 10 in a range of
  // 101 on a track of 200 pixels gives 20, as MulDiv rounds to nearest.
  thumbSize_ = win::MulDiv(largeChange_, TrackLength(), valueRange_);
  if (thumbSize_ < kMinThumbSize) thumbSize_ = kMinThumbSize;
  // Content that fits shows no thumb.
  if (largeChange_ > max_) thumbSize_ = 0;
}

// Scales the value's distance from the minimum to the pixels the thumb can travel. With the first
// arrow ending at 17, a track of 200, a thumb of 20 and a range of 101 with pages of 10, value 45
// gives 17 + 45 * 180 / 91, rounded to 106.
int32_t ScrollBarModel::ThumbPositionFromValue() const {
  int32_t pos = arrow1_.bottom;
  if (largeChange_ <= max_)
    pos = arrow1_.bottom + win::MulDiv(Clamp32(int64_t{value_} - min_), TrackLength() - thumbSize_,
                                       Clamp32(int64_t{valueRange_} - largeChange_));
  // MulDiv's -1 for a zero divisor lands here too.
  return pos < arrow1_.bottom ? arrow1_.bottom : pos;
}

int32_t ScrollBarModel::ValueFromThumbPosition() const {
  const int32_t room = TrackLength() - thumbSize_;
  if (room == 0) return 0;
  // The inverse of ThumbPositionFromValue: position 106 in the same example gives 89 / 180 * 91,
  // about 44.99, and so value 45 again.
  return Nearest(min_ + static_cast<double>(thumbPos_ - arrow1_.bottom) / room *
                            (static_cast<double>(valueRange_) - largeChange_));
}

void ScrollBarModel::setThumbRects() {
  if (!hasTrack_) return;
  track1_ = {0, arrow1_.bottom, arrow1_.right, thumbPos_};
  track2_ = {0, thumbPos_ + thumbSize_, arrow2_.right, arrow2_.top};
  thumb_ = {0, thumbPos_, arrow2_.right, thumbPos_ + thumbSize_};
}

void ScrollBarModel::PlaceThumb() {
  thumbPos_ = ThumbPositionFromValue();
  setThumbRects();
}

// A point in the gap between arrows, or outside the bar, belongs to no part.
ScrollBarPart ScrollBarModel::HitTest(win::POINT pt) const {
  if (Contains(arrow1_, pt)) return PartArrow1;
  if (Contains(arrow2_, pt)) return PartArrow2;
  if (Contains(track1_, pt)) return PartTrack1;
  if (Contains(track2_, pt)) return PartTrack2;
  if (Contains(thumb_, pt)) return PartThumb;
  return PartNone;
}

// ---- Steps --------------------------------------------------------------------------------

bool ScrollBarModel::Decrease(int32_t step) {
  const int32_t old = value_;
  // 64 bits keep a large step from wrapping around before the clamp.
  int64_t v = int64_t{value_} - step;
  if (v < min_) v = min_;
  value_ = static_cast<int32_t>(v);
  if (value_ == old) return false;
  PlaceThumb();
  return true;
}

bool ScrollBarModel::Increase(int32_t step) {
  const int32_t old = value_;
  int64_t v = int64_t{value_} + step;
  const int32_t top = topValue();
  if (v > top) v = top;
  // Comes after the upper limit so that the minimum wins when a page larger than the range puts
  // the top below it.
  if (v < min_) v = min_;
  value_ = static_cast<int32_t>(v);
  if (value_ == old) return false;
  PlaceThumb();
  return true;
}

// ---- Dragging -----------------------------------------------------------------------------

void ScrollBarModel::DragTo(win::POINT pt, int32_t grabOffset, int32_t startValue) {
  if (Contains(dragLimit_, pt)) {
    // The offset keeps the grabbed spot under the pointer: a thumb at 106 grabbed at 110 has the
    // offset -4.
    int32_t pos = pt.y + grabOffset;
    if (pos < arrow1_.bottom) pos = arrow1_.bottom;
    if (pos + thumbSize_ > arrow2_.top) pos = arrow2_.top - thumbSize_;
    // The thumb stays at the pointer's pixel and is not moved back to the exact place of the
    // rounded value, so it does not jump while dragged.
    thumbPos_ = pos;
    value_ = ValueFromThumbPosition();
  } else {
    // Leaving the slack area around the bar puts back the value the caller passed as the start;
    // coming back inside resumes the drag.
    value_ = startValue;
    thumbPos_ = ThumbPositionFromValue();
  }
  setThumbRects();
}

}  // namespace inputs
