#include "graphics/cAlphaImage.h"

#include <utility>

#include "graphics/DrawPieces.h"
#include "graphics/mBuildCopy24to32.h"

cAlphaImage::cAlphaImage(vb::Form& form, std::string name)
    : vb::UserControl(form, std::move(name)) {
  set_CanGetFocus(false);
}

cAlphaImage::~cAlphaImage() = default;

void cAlphaImage::set_Picture(std::shared_ptr<win::Picture> picture) {
  picture_ = std::move(picture);
  if (started_) CreatePicture();
}

void cAlphaImage::set_MaskIsUsed(bool used) {
  maskIsUsed_ = used;
  if (started_) CreatePicture();
}

void cAlphaImage::UserControl_ReadProperties() {
  // "MaskIsUsed" first: it only needs to be in force when the picture is prepared.
  started_ = true;
  // "Picture": prepares the picture with the mask flag read above.
  CreatePicture();
  // "Stretch": read by every paint; nothing to prepare.
}

void cAlphaImage::set_Stretch(bool stretch) {
  stretch_ = stretch;
  Refresh();
}

void cAlphaImage::CreatePicture() {
  prepared_.reset();
  width_ = height_ = 0;
  if (!picture_) return;
  ScopedDC opaque(mBuildCopy24to32::CreateDCFromPicture(picture_));
  const BitmapSize size = mBuildCopy24to32::GetDCBitmapSize(opaque.get());
  if (size.Width > 0 && size.Height > 0) {
    // Magenta becomes transparent, or the lower half is the mask (an odd height gives
    // no picture).
    prepared_.reset(mBuildCopy24to32::CutPictureFromDC(
        opaque.get(), SkinRect{0, 0, size.Width - 1, size.Height - 1}, maskIsUsed_, true));
    const BitmapSize prepared = mBuildCopy24to32::GetDCBitmapSize(prepared_.get());
    width_ = prepared.Width;
    height_ = prepared.Height;
  }
  Refresh();
}

void cAlphaImage::PaintTo(win::HDC dc, int width, int height) const {
  if (!prepared_ || width_ <= 0 || height_ <= 0) return;
  if (stretch_)
    drawpieces::Blend(dc, 0, 0, width, height, prepared_.get(), 0, 0, width_, height_, 255);
  else
    drawpieces::Blend(dc, 0, 0, width_, height_, prepared_.get(), 0, 0, width_, height_, 255);
}

void cAlphaImage::UserControl_Paint() {
  if (Paint) Paint();
  // The picture's transparent parts show the container beneath the control.
  if (win::Surface* own = win::SurfaceFromDC(hDC())) CopyContainerPixels(*own);
  PaintTo(hDC(), Width(), Height());
}

void cAlphaImage::UserControl_Click() {
  if (Click) Click(ButtonState.ClickButton());
}

void cAlphaImage::UserControl_DblClick() {
  if (DblClick) DblClick(ButtonState.ClickButton());
}

void cAlphaImage::UserControl_MouseDown(int button, int shift, float x, float y) {
  if (MouseDown) MouseDown(button, shift, x, y);
}

void cAlphaImage::UserControl_MouseMove(int button, int shift, float x, float y) {
  if (MouseMove) MouseMove(button, shift, x, y);
}

void cAlphaImage::UserControl_MouseUp(int button, int shift, float x, float y) {
  if (MouseUp) MouseUp(button, shift, x, y);
}
