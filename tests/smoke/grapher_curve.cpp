// The grapher display test's look at a curve on the screen: the part of a screen shot
// where the grapher's drawing area shows, its pixels of the curve's colour, against the
// points of the plot's loop computed apart from the program (tests/toolwindows/
// GrapherReference.h), within 3 pixels both ways.
//
//   grapher_curve SHOT.png X Y W H FORMULA SCALE ACCURACY RRGGBB
//
// X Y W H: the drawing area on the shot; FORMULA one of the reference's formulas; SCALE
// and ACCURACY as the grapher was given them; RRGGBB the curve's colour. Prints what it
// found; status 0 when the curve lies on the reference, 1 when not, 2 when the question
// cannot be asked (an unreadable shot, an unknown formula, an area beyond the shot).
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "toolwindows/GrapherReference.h"

namespace {

struct Shot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

bool ReadShot(const char* path, Shot& shot) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return false;
  image.format = PNG_FORMAT_RGB;
  shot.width = int(image.width);
  shot.height = int(image.height);
  shot.rgb.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, shot.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  namespace ref = grapher_reference;
  if (argc != 10) {
    std::fprintf(stderr, "usage: grapher_curve SHOT.png X Y W H FORMULA SCALE ACCURACY RRGGBB\n");
    return 2;
  }
  Shot shot;
  if (!ReadShot(argv[1], shot)) {
    std::fprintf(stderr, "unreadable shot %s\n", argv[1]);
    return 2;
  }
  const int x0 = std::atoi(argv[2]), y0 = std::atoi(argv[3]);
  const int w = std::atoi(argv[4]), h = std::atoi(argv[5]);
  const ref::Formula* formula = ref::FindFormula(argv[6]);
  const int scale = std::atoi(argv[7]);
  const float step = std::strtof(argv[8], nullptr);
  const unsigned long colour = std::strtoul(argv[9], nullptr, 16);
  if (!formula || w <= 0 || h <= 0 || x0 < 0 || y0 < 0 || x0 + w > shot.width ||
      y0 + h > shot.height || scale < 1 || !(step > 0)) {
    std::fprintf(stderr, "no such formula or area\n");
    return 2;
  }
  ref::Mask drawn(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &shot.rgb[(size_t(y0 + y) * size_t(shot.width) + size_t(x0 + x)) * 3];
      if ((unsigned long)(p[0] << 16 | p[1] << 8 | p[2]) == colour) drawn.set(x, y);
    }
  }
  const ref::Area area{w, h, scale};
  const ref::Difference d =
      ref::Compare(drawn, ref::ReferenceCurve(area, ref::PlotPoints(*formula, scale, step)));
  std::printf("%s\n", d.text().c_str());
  return d.same() && d.drawn > 0 ? 0 : 1;
}
