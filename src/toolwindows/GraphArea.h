// The grapher's drawing area: the persistent picture behind the picture box Picture1 and
// the coordinate system it is drawn in.
//
// Everything drawn goes into the picture, which keeps it until it is cleared; the
// picture box shows the picture when it paints, and every drawing call tells it to
// repaint (so a long run of drawing shows at the next processing of messages, not line by
// line). The coordinate system is left -S, top S, right S, bottom -S: y grows upwards
// and both axes span -S to S whatever the area's proportions. The point (x, y) lies at
// the pixel ((x + S) * W / 2S, (S - y) * H / 2S), taken to the nearest whole pixel, so
// the axes cross at the area's centre and x = S falls just beyond the last column.
//
// The two mouse lines are not part of the picture: they are drawn over it when it is
// shown, each inverting the pixels it covers, so they show on any colour.
#pragma once

#include <functional>
#include <optional>

#include "platform/WinTypes.h"

class GraphArea {
 public:
  // The farthest from the area a point may lie, in pixels, and still be drawn: the range
  // of the system's drawing coordinates. A point beyond it is too large to draw.
  static constexpr double kMaxPixelCoordinate = 134217727.0;

  GraphArea();
  ~GraphArea();
  GraphArea(const GraphArea&) = delete;
  GraphArea& operator=(const GraphArea&) = delete;

  // Called after every change of what the area shows; the picture box repaints.
  std::function<void()> Changed;

  // ---- Picture and coordinates --------------------------------------------------------
  // A new picture of that size in pixels, cleared to the background colour.
  void Resize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The scale S (at least 1).
  void SetScale(int scale);
  int Scale() const { return scale_; }
  win::COLORREF BackColor() const { return backColor_; }
  void SetBackColor(win::COLORREF color) { backColor_ = color & 0xFFFFFF; }
  // The pixel of a point; empty when the point is too large to draw.
  std::optional<win::POINT> ToPixel(double x, double y) const;
  // The area's coordinates of a position in pixels (the mouse's).
  double ToScaleX(double px) const;
  double ToScaleY(double py) const;

  // ---- Drawing ------------------------------------------------------------------------
  // Clears the picture to the background colour.
  void Cls();
  // The pen of the lines drawn next: a system pen style, a width in pixels, a colour.
  void SetPen(int style, int width, win::COLORREF color);
  // A line from one point to another, the end point left out as the system draws lines;
  // false, drawing nothing, when either point is too large to draw.
  bool Line(double x1, double y1, double x2, double y2);

  // ---- Mouse lines --------------------------------------------------------------------
  struct MouseLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // ends in the area's coordinates, both drawn
    int style = 0;                          // system pen style
  };
  void ShowMouseLines(const MouseLine& horizontal, const MouseLine& vertical);
  void HideMouseLines();
  bool MouseLinesVisible() const { return linesVisible_; }

  // ---- Showing and copying --------------------------------------------------------------
  // Shows the picture with the mouse lines over it in `target` (the picture box's DC).
  void Present(win::HDC target) const;
  // A new bitmap holding a copy of the picture (without the mouse lines), for the
  // clipboard; 0 when there is no picture.
  win::HBITMAP CopyPicture() const;
  // The picture's DC (for reading pixels); 0 before the first Resize.
  win::HDC PictureDC() const { return dc_; }

 private:
  void changed() const;
  void drawMouseLine(win::HDC target, const MouseLine& line) const;

  win::HDC dc_ = 0;
  win::HPEN pen_ = 0;
  int penStyle_ = 0, penWidth_ = 1;
  win::COLORREF penColor_ = 0;
  int width_ = 0, height_ = 0;
  int scale_ = 1;
  win::COLORREF backColor_ = 0;
  bool linesVisible_ = false;
  MouseLine horizontal_, vertical_;
};
