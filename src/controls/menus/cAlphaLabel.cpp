/*
 * Renders a caption into two pictures, one for the enabled and one for the disabled look, and
 * blends the fitting one when painting. Caption, font, alignment and wrapping go through Render,
 * which remakes both pictures and ends in LayOut; LayOut fits the control to the picture when
 * AutoSize or WordWrap asks for it. An anchor, the right edge or the centre, is remembered so that
 * a label which changes width stays put on its aligned side. It has to be taken before the width
 * changes.
 */
#include "controls/menus/cAlphaLabel.h"

#include <algorithm>

#include "graphics/DrawPieces.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/Gdi.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"

namespace {
// Indexes of the label's two styles in the skin's Label group.
constexpr int kStyleNormal = 0;
constexpr int kStyleDisabled = 1;
}  // namespace

cAlphaLabel::cAlphaLabel(vb::Form& form, std::string name)
    : SkinnedStatic(form, name), caption_(name) {
  members_.add(
      "Caption", [this] { return caption_; },
      [this](std::string_view text) {
        set_Caption(text);
        return true;
      });
  members_.property(this, "Alignment", &cAlphaLabel::Alignment, &cAlphaLabel::set_Alignment);
  members_.property(this, "AutoSize", &cAlphaLabel::AutoSize, &cAlphaLabel::set_AutoSize);
  members_.property(this, "WordWrap", &cAlphaLabel::WordWrap, &cAlphaLabel::set_WordWrap);
}

cAlphaLabel::~cAlphaLabel() {
  FreePictures();
}

// Zeroing the handles makes a second call harmless and lets DrawContent skip a missing picture.
void cAlphaLabel::FreePictures() {
  if (enabledDC_) win::DeleteDC(enabledDC_);
  if (disabledDC_) win::DeleteDC(disabledDC_);
  enabledDC_ = disabledDC_ = 0;
}

void cAlphaLabel::UserControl_ReadProperties() {
  // The properties are in force now: the anchor comes from the designed place, then
  // everything is rendered with them.
  TakeAnchor();
  UpdateControlStyle();
}

void cAlphaLabel::UpdateControlStyle() {
  Render();
  hint_.CreateToolTip();
}

void cAlphaLabel::set_Caption(std::string_view text) {
  caption_ = std::string(text);
  Render();
}

void cAlphaLabel::set_Font(const ControlFont& font) {
  font_ = font;
  Render();
}

void cAlphaLabel::set_Alignment(int alignment) {
  // Values outside the range are ignored and the old alignment stays.
  if (alignment < kAlignLeft || alignment > kAlignCenter) return;
  alignment_ = alignment;
  // Taken after the new alignment is stored, since that decides which edge counts, and before
  // Render, whose LayOut places the label by it.
  TakeAnchor();
  Render();
}

// The pictures do not depend on AutoSize, so laying out again is enough.
void cAlphaLabel::set_AutoSize(bool on) {
  autoSize_ = on;
  TakeAnchor();
  LayOut();
}

void cAlphaLabel::set_WordWrap(bool on) {
  wordWrap_ = on;
  Render();
}

void cAlphaLabel::FontParams(std::string_view sFontName, double lFontSize, int IsBold, int IsItalic,
                             int IsStrikethrough, int IsUnderLine) {
  // A blank name, a size of 0 or less and a negative flag each mean "leave as it is"; a call with
  // 0 for the size, 1 for bold and the rest blank or negative just turns bold on. The changes go
  // through one set_Font, so the label renders once.
  const bool blankName = sFontName.find_first_not_of(" \t") == std::string_view::npos;
  if (blankName && lFontSize <= 0 && IsBold < 0 && IsItalic < 0 && IsStrikethrough < 0 &&
      IsUnderLine < 0)
    return;
  ControlFont f = font_;
  if (!blankName) f.Name = std::string(sFontName);
  if (lFontSize > 0) f.Size = lFontSize;
  if (IsBold >= 0) f.Bold = IsBold != 0;
  if (IsItalic >= 0) f.Italic = IsItalic != 0;
  if (IsStrikethrough >= 0) f.Strikethrough = IsStrikethrough != 0;
  if (IsUnderLine >= 0) f.Underline = IsUnderLine != 0;
  set_Font(f);
}

void cAlphaLabel::Render() {
  FreePictures();
  ++renders_;
  // The style orders its alignments left, centre, right.
  const int styleAlignment = alignment_ == kAlignRight ? 2 : alignment_ == kAlignCenter ? 1 : 0;
  win::SIZE wrap{0, 0};
  // Wrapping is measured once, and both pictures get the same measure so that they break alike.
  if (wordWrap_) wrap = MeasureWrappedText(caption_, font_, Width() - kWrapInset);
  using mSkinModule::TextStyleGroup;
  enabledDC_ = CreateControlTextDC(
      caption_, mSkinModule::g_SkinStore.TextStyles(TextStyleGroup::Label, kStyleNormal),
      mSkinModule::g_TextPatternDCs(TextStyleGroup::Label, kStyleNormal), font_, styleAlignment,
      wrap.cx, wrap.cy);
  disabledDC_ = CreateControlTextDC(
      caption_, mSkinModule::g_SkinStore.TextStyles(TextStyleGroup::Label, kStyleDisabled),
      mSkinModule::g_TextPatternDCs(TextStyleGroup::Label, kStyleDisabled), font_, styleAlignment,
      wrap.cx, wrap.cy);
  // The enabled picture's size stands for both pictures in LayOut and DrawContent.
  const BitmapSize size = mBuildCopy24to32::GetDCBitmapSize(enabledDC_);
  pictureW_ = size.Width;
  pictureH_ = size.Height;
  LayOut();
}

// Left alignment needs no anchor, because the left edge stays where it is when the width changes.
void cAlphaLabel::TakeAnchor() {
  if (alignment_ == kAlignRight)
    anchor_ = Left() + Width();
  else if (alignment_ == kAlignCenter)
    anchor_ = Left() + RoundHalfEven(Width() / 2.0);
}

void cAlphaLabel::LayOut() {
  int left = Left(), width = Width(), height = Height();
  if (autoSize_) height = pictureH_ - kAutoSizeShrink;
  // WordWrap without AutoSize takes its width from the picture but keeps the control's height.
  if (autoSize_ || wordWrap_) {
    const int textW = pictureW_ - kAutoSizeShrink, textH = pictureH_ - kAutoSizeShrink;
    if (textW != width || textH != height) {
      width = textW;
      if (alignment_ == kAlignRight)
        left = anchor_ - textW;
      else if (alignment_ == kAlignCenter)
        left = anchor_ - RoundHalfEven(textW / 2.0);
    }
  }
  if (left != Left() || width != Width() || height != Height())
    Move(left, Top(), std::max(width, 0), std::max(height, 0));
  // Taking the anchor again does not make a centred label drift: anchor 100 and width 51 give left
  // 100 - 26 = 74, and 74 + 26 is 100 again.
  TakeAnchor();
  Refresh();
}

void cAlphaLabel::UserControl_Paint() {
  // The handler runs first, so a caption it sets is rendered before the picture is drawn.
  if (Paint) Paint();
  SkinnedStatic::UserControl_Paint();
}

void cAlphaLabel::DrawContent(vb::HDC dc) {
  const vb::HDC picture = Enabled() ? enabledDC_ : disabledDC_;
  if (!picture) return;
  // The picture reaches kPictureOverhang pixels past the control's aligned side and its top.
  // Centred, a picture of 130 in a control of 100 starts at -15 and sticks out equally on both
  // sides.
  int x = -kPictureOverhang;
  if (alignment_ == kAlignRight)
    x = Width() - pictureW_ + kPictureOverhang;
  else if (alignment_ == kAlignCenter)
    x = RoundHalfEven((Width() - pictureW_) / 2.0);
  drawpieces::Blend(dc, x, -kPictureOverhang, pictureW_, pictureH_, picture, 0, 0, pictureW_,
                    pictureH_, 255);
}
