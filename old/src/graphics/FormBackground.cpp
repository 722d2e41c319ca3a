/*
 * Composes a window background back to front on one temporary 24-bit surface, each layer drawn
 * over the one before, then makes a picture of it and hands that to the form.
 */
#include "graphics/FormBackground.h"

#include "graphics/DrawPieces.h"
#include "graphics/ScopedDC.h"
#include "graphics/mBuildCopy24to32.h"
#include "graphics/mDrawText.h"

namespace mBuildCopy24to32 {

std::shared_ptr<win::Picture> CreateFormBackgroundPicture(win::HDC imageDC, win::HDC textureDC,
                                                          uint32_t backColor, int clientWidth,
                                                          int clientHeight, bool tileImage) {
  const BitmapSize image = GetDCBitmapSize(imageDC);
  const BitmapSize texture = GetDCBitmapSize(textureDC);
  if (image.Width == 0 && texture.Width == 0) return nullptr;

  win::HDC screen = win::GetDC(0);
  const int sw = win::GetDeviceCaps(screen, win::HORZRES);
  const int sh = win::GetDeviceCaps(screen, win::VERTRES);
  win::ReleaseDC(0, screen);
  // Screen metrics of 0 or beyond the surface limits end here with no picture.
  if (!drawpieces::SurfaceSizeAllowed(sw, sh)) return nullptr;
  ScopedDC background(Create24BitDC(sw, sh));
  if (!background) return nullptr;
  mDrawText::FillRectWithColor(background.get(), win::RECT{0, 0, sw, sh}, backColor);

  if (texture.Width > 0) FillTiled(textureDC, background.get(), sw, sh);
  if (image.Width > 0) {
    if (!tileImage) {
      // With an 800 x 600 client on a 1920 x 1080 screen, only that corner gets the image; the
      // rest keeps texture or colour. An empty client area skips just this layer.
      if (clientWidth > 0 && clientHeight > 0)
        drawpieces::Blend(background.get(), 0, 0, clientWidth, clientHeight, imageDC, 0, 0,
                          image.Width, image.Height, 255);
    } else {
      const drawpieces::Target target{background.get(), 0, 0, drawpieces::Target::Put::Blend, 255};
      // A 500-pixel-wide image on a 1920-pixel screen starts at 0, 500, 1000 and 1500, the last
      // copy cut to 420.
      drawpieces::Tile(target, imageDC, 0, 0, image.Width, image.Height, 0, 0, sw, sh,
                       drawpieces::Tiling::Both);
    }
  }
  return CreatePictureFromDC(background.get(), 0, 0, sw, sh);
}

void SetFormBackgroundPicture(win::HDC imageDC, win::HDC textureDC, vb::Form& form,
                              bool tileImage) {
  // The old picture goes first, so that two screen-sized pictures are never held at once.
  form.set_Picture(nullptr);
  // The old picture is already gone, so a null result, even from a failed surface, leaves the form
  // without one.
  form.set_Picture(CreateFormBackgroundPicture(imageDC, textureDC, form.BackColor(),
                                               form.ScaleWidth(), form.ScaleHeight(), tileImage));
}

}  // namespace mBuildCopy24to32
