// The scroll bar's numbers: the position within its range, the parts it is laid out in
// (two arrows, two tracks and the thumb) and the steps a press makes. No window is
// involved, so every rule here can be checked on its own; ucAlphaScrollbar owns one and
// adds the mouse, the timers and the drawing.
//
// The bar is always vertical. Rectangles are (left, top, right, bottom) in client
// pixels with right and bottom excluded. The top value the position can take is
// Max - LargeChange + 1: the thumb then reaches the second arrow.
#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

namespace inputs {

// The parts of the bar, as hit tests and presses name them.
enum ScrollBarPart : int {
  PartNone = 0,
  PartArrow1 = 1,  // top arrow
  PartArrow2 = 2,  // bottom arrow
  PartTrack1 = 3,  // track between the top arrow and the thumb
  PartTrack2 = 4,  // track between the thumb and the bottom arrow
  PartThumb = 5,
};

// The shortest thumb drawn, in pixels, however large the range.
constexpr int kMinThumbSize = 8;
// Room a track needs beyond the two arrows before it and a thumb are laid out.
constexpr int kMinTrackRoom = 8;
// How far a dragged thumb may stray from the bar before it snaps back to where the drag
// started: pixels to the left and right, and above and below.
constexpr int kDragSlackX = 150;
constexpr int kDragSlackY = 25;
// Slowest repeat rate of a held press, in milliseconds between steps.
constexpr int kMinChangeFrequency = 25;

// Whole number nearest to x, a half going to the even neighbour.
int32_t Nearest(double x);

class ScrollBarModel {
 public:
  // ---- Properties (the setters clamp as the control's properties do) ------------------
  int32_t Min() const { return min_; }
  int32_t Max() const { return max_; }
  int32_t Value() const { return value_; }
  int32_t SmallChange() const { return smallChange_; }
  int32_t LargeChange() const { return largeChange_; }
  int32_t ChangeDelay() const { return changeDelay_; }
  int32_t ChangeFrequency() const { return changeFrequency_; }
  int32_t ValueRange() const { return valueRange_; }
  bool ShowButtons() const { return showButtons_; }

  // Each renews the range, the thumb size, the thumb place and the part rectangles.
  void SetMin(int32_t v);
  void SetMax(int32_t v);
  // True when the stored value changed.
  bool SetValue(int32_t v);
  void SetSmallChange(int32_t v);
  void SetLargeChange(int32_t v);
  void SetChangeDelay(int32_t v) { changeDelay_ = v < 0 ? 0 : v; }
  void SetChangeFrequency(int32_t v) {
    changeFrequency_ = v < kMinChangeFrequency ? kMinChangeFrequency : v;
  }
  void SetShowButtons(bool show) { showButtons_ = show; }
  // Stored values taken as they are (a form's stored properties are not clamped).
  void LoadStored(int32_t min, int32_t max, int32_t value, int32_t smallChange,
                  int32_t largeChange);

  // ---- Layout -------------------------------------------------------------------------
  // Lays the parts out for a client area of width x height with arrows `arrowSize`
  // long (the system's scroll-bar size; ignored without buttons), then the thumb.
  void Layout(int width, int height, int arrowSize);
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool HasTrack() const { return hasTrack_; }
  const win::RECT& Arrow1() const { return arrow1_; }
  const win::RECT& Arrow2() const { return arrow2_; }
  const win::RECT& Track1() const { return track1_; }
  const win::RECT& Track2() const { return track2_; }
  const win::RECT& Thumb() const { return thumb_; }
  const win::RECT& DragLimit() const { return dragLimit_; }
  int32_t ThumbPos() const { return thumbPos_; }
  int32_t ThumbSize() const { return thumbSize_; }
  // Pixels between the two arrows.
  int32_t TrackLength() const { return arrow2_.top - arrow1_.bottom; }

  // The thumb's top for the current value (never above the first arrow's bottom).
  int32_t ThumbPositionFromValue() const;
  // The value the thumb's current top stands for; 0 when the thumb fills the track.
  int32_t ValueFromThumbPosition() const;
  // Recomputes the thumb's place from the value and sets the three thumb rectangles.
  void PlaceThumb();
  ScrollBarPart HitTest(win::POINT pt) const;

  // ---- Steps --------------------------------------------------------------------------
  // One step down or up; true when the value changed (the thumb then follows).
  bool Decrease(int32_t step);
  bool Increase(int32_t step);

  // ---- Dragging -----------------------------------------------------------------------
  // Moves the thumb to a cursor at y (grab offset added), kept between the arrows, and
  // takes the value it stands for; outside the drag limit the thumb and the value go
  // back to `startValue`. The value is set directly, not through SetValue.
  void DragTo(win::POINT pt, int32_t grabOffset, int32_t startValue);

 private:
  // Max - LargeChange + 1: the largest value the position takes.
  int32_t topValue() const;
  void calculateThumbSize();
  void setThumbRects();
  void renew();

  int32_t min_ = 0;
  int32_t max_ = 100;
  int32_t value_ = 0;
  int32_t smallChange_ = 1;
  int32_t largeChange_ = 10;
  int32_t changeDelay_ = 500;
  int32_t changeFrequency_ = 50;
  int32_t valueRange_ = 101;
  bool showButtons_ = true;

  int width_ = 0;
  int height_ = 0;
  bool hasTrack_ = false;
  win::RECT arrow1_{}, arrow2_{}, track1_{}, track2_{}, thumb_{}, dragLimit_{};
  int32_t thumbPos_ = 0;
  int32_t thumbSize_ = 0;
};

}  // namespace inputs
