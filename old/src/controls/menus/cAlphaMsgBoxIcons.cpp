/*
 * Draws one of four message box icons from a single strip picture. Setting the clip cuts a masked
 * strip out of it and keeps that in a memory DC; setting the type only picks the quarter that the
 * next paint blends. Without a strip or a known type nothing is painted.
 */
#include "controls/menus/cAlphaMsgBoxIcons.h"

#include "controls/buttons/ButtonSkin.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/Gdi.h"

cAlphaMsgBoxIcons::cAlphaMsgBoxIcons(vb::Form& form, std::string name)
    : SkinnedStatic(form, std::move(name)) {}

cAlphaMsgBoxIcons::~cAlphaMsgBoxIcons() {
  freeStrip();
}

void cAlphaMsgBoxIcons::freeStrip() {
  if (stripDC_) win::DeleteDC(stripDC_);
  // Clearing the handle lets UserControl_Terminate and later the destructor both call this without
  // deleting the DC twice.
  stripDC_ = 0;
  stripW_ = stripH_ = 0;
}

void cAlphaMsgBoxIcons::set_IconType(int32_t value) {
  iconType_ = value;
  Refresh();
}

void cAlphaMsgBoxIcons::set_MsgboxIconsClip(std::shared_ptr<win::Picture> picture) {
  clip_ = std::move(picture);
  // The old strip goes first, so a failure further down leaves no icon instead of a stale one.
  freeStrip();
  if (!clip_) return;
  const win::HDC whole = mBuildCopy24to32::CreateDCFromPicture(clip_);
  if (!whole) return;
  const BitmapSize size = mBuildCopy24to32::GetDCBitmapSize(whole);
  if (size.Width > 0 && size.Height > 0) {
    // The lower half is the mask of the upper half; an odd height gives no strip.
    stripDC_ = mBuildCopy24to32::CutPictureFromDC(
        whole, SkinRect{0, 0, size.Width - 1, size.Height - 1}, true, true);
    if (stripDC_) {
      const BitmapSize strip = mBuildCopy24to32::GetDCBitmapSize(stripDC_);
      stripW_ = strip.Width;
      stripH_ = strip.Height;
    }
  }
  win::DeleteDC(whole);
  Refresh();
}

// Gives the left edge of a type's quarter: W = 128 yields 0, 32, 64 and 96. The last is counted
// from the right edge, so left plus quarter width never passes W.
std::optional<int32_t> cAlphaMsgBoxIcons::QuarterLeft(int32_t iconType, int32_t W) {
  const int32_t q = buttons::RoundEven(W / 4.0);
  switch (iconType) {
    case kIconInformation:
      return 0;
    case kIconExclamation:
      return q;
    case kIconQuestion:
      return buttons::RoundEven(W / 2.0);
    case kIconCritical:
      return W - q;
    default:
      return std::nullopt;
  }
}

void cAlphaMsgBoxIcons::DrawContent(vb::HDC dc) {
  if (!stripDC_) return;
  const std::optional<int32_t> left = QuarterLeft(iconType_, stripW_);
  if (!left) return;
  win::BLENDFUNCTION blend;
  blend.SourceConstantAlpha = 255;
  const int32_t q = buttons::RoundEven(stripW_ / 4.0);
  win::AlphaBlend(dc, 0, 0, q, stripH_, stripDC_, *left, 0, q, stripH_, blend);
}

void cAlphaMsgBoxIcons::UserControl_Terminate() {
  SkinnedStatic::UserControl_Terminate();
  clip_.reset();
  freeStrip();
}
