// A small straight-alpha RGBA canvas with the few anti-aliased shapes the generated
// pictures are made of: rounded rectangles filled with vertical gradients, soft
// shadows, strokes, lines and a pixel font. Every shape is evaluated per pixel centre
// from its exact geometry, so edges are crisp at 1:1 and aligned to whole pixels.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace skingen {

// Colour with straight (not premultiplied) alpha, channels 0..1.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

// 0xRRGGBB with an opacity.
Rgba Hex(uint32_t rgb, float alpha = 1.0f);
Rgba Mix(const Rgba& x, const Rgba& y, float t);

// A rectangle in pixel edges: covers x0 <= x < x1, y0 <= y < y1 (floats for sub-pixel
// shapes; pictures use whole numbers).
struct Box {
  float x0, y0, x1, y1;
};

class Canvas {
 public:
  Canvas() = default;
  Canvas(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  Rgba& At(int x, int y) { return px_[static_cast<size_t>(y) * width_ + x]; }
  const Rgba& At(int x, int y) const { return px_[static_cast<size_t>(y) * width_ + x]; }

  // Blends `c` with extra coverage over the pixel (source over destination).
  void Blend(int x, int y, const Rgba& c, float coverage);

  // Rounded rectangle filled with a gradient from `top` to `bottom` over its height.
  void FillRound(const Box& b, float radius, const Rgba& top, const Rgba& bottom);
  // A ring of `width` pixels along the inside of the rounded rectangle's edge.
  void StrokeRound(const Box& b, float radius, float width, const Rgba& c);
  // Soft shadow of a rounded rectangle: opacity falls from `alpha` at the edge to 0 at
  // `blur` pixels outside it; inside it is `alpha`.
  void Shadow(const Box& b, float radius, float blur, float alpha, const Rgba& c);
  // Gloss: white from `alphaTop` to `alphaBottom` over the box, clipped to the rounded box.
  void Gloss(const Box& clip, float radius, const Box& area, float alphaTop, float alphaBottom);
  // Anti-aliased line of the given width between two points.
  void Line(float x0, float y0, float x1, float y1, float width, const Rgba& c);
  // Filled disc.
  void Disc(float cx, float cy, float r, const Rgba& c);
  // Text in the built-in 5x7 pixel font at an integer scale; returns the advance.
  int Text(int x, int y, std::string_view text, const Rgba& c, int scale = 1);
  static int TextWidth(std::string_view text, int scale = 1);

  // Draws `src` over this canvas at (dx, dy).
  void Over(const Canvas& src, int dx, int dy);
  // Copies `src` into this canvas at (dx, dy), replacing the pixels.
  void Paste(const Canvas& src, int dx, int dy);
  // The part (x, y, w, h) of this canvas.
  Canvas Cut(int x, int y, int w, int h) const;
  // Mirror image left to right.
  Canvas Mirrored() const;
  // Every pixel with its opacity scaled and its colour moved toward grey.
  void Fade(float alpha, float desaturate);

 private:
  int width_ = 0, height_ = 0;
  std::vector<Rgba> px_;
};

// Signed distance from (x, y) to a rounded rectangle: negative inside.
float RoundBoxDistance(float x, float y, const Box& b, float radius);

}  // namespace skingen
