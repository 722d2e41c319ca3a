// The scroll bar's pictures and drawing, from the skin's ScrollBar section:
// - VertScrollBarBackgroundImage: 4 columns (normal, hot, pressed, disabled) by 2 rows
//   (upper half for the first track, lower half for the second);
// - VertScrollBarArrowsImage (and its optional Glyph): 8 columns, the first arrow in the
//   four states, then the second; the rows nearest the track form the arrow's fixed
//   part, VertScrollBarArrowsAdvancedPartHeight rows high;
// - VertScrollBarSliderImage (and its optional Glyph and Texture): 4 columns for the
//   thumb in the four states.
#include <algorithm>

#include "controls/inputs/InputControlFrame.h"
#include "controls/inputs/ucAlphaScrollbar.h"
#include "graphics/mBuildCopy24to32.h"
#include "graphics/mDrawText.h"
#include "platform/Gdi.h"
#include "platform/Messages.h"
#include "platform/Metrics.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"

namespace inputs {

namespace {

constexpr std::string_view kSection = "ScrollBar";
// Columns of the pictures and the cell of each state.
constexpr int kStateColumns = 4;
constexpr int kArrowColumns = 8;
constexpr int kStateDisabled = 3;
// Layer alphas move by this much per fade tick.
constexpr int kLayerStep = 17;

const mSkinModule::SkinPictureColumn& Pic(std::string_view key, int column = 0) {
  return mSkinModule::g_SkinPictures(kSection, key).Column[static_cast<size_t>(column)];
}

// A margins value; with a wrong field count all six fields count as 0.
PaintingMargins Margins(std::string_view key) {
  return ParseMargins(mSkinModule::g_SkinStore.SkinValues(kSection, key));
}

int AnimationType() {
  return std::clamp(mSkinModule::g_SkinStore.ScrollBarParams.Long(0), 0, 2);
}

int AdvancedPartHeight() {
  const int32_t v = mSkinModule::g_SkinStore.ScrollBarArrowParams.Long(0);
  return v < 0 ? -v : v;
}

// Nine-slice of a source rectangle into an inclusive target, alpha 255.
void Slice(win::HDC src, win::HDC dst, const SkinRect& from, const win::RECT& to,
           const PaintingMargins& m, int top, int bottom) {
  mBuildCopy24to32::DrawWithPaintingMargins(src, dst, from, to, m.Left, top, m.Right, bottom,
                                            m.CenterMode, m.TileEdges, 255, true, true);
}

void Blend(win::HDC dst, int x, int y, int w, int h, win::HDC src, int sx, int sy, int alpha) {
  if (!src || alpha <= 0 || w <= 0 || h <= 0) return;
  win::BLENDFUNCTION b;
  b.SourceConstantAlpha = static_cast<win::BYTE>(std::min(alpha, 255));
  win::AlphaBlend(dst, x, y, w, h, src, sx, sy, w, h, b);
}

int RectHeight(const win::RECT& r) {
  return r.bottom - r.top;
}

}  // namespace

void ucAlphaScrollbar::freePictures() {
  for (win::HDC* dc : {&arrows_, &slider_, &fixed1_, &fixed2_}) {
    if (*dc) win::DeleteDC(*dc);
    *dc = 0;
  }
}

void ucAlphaScrollbar::BuildPartPictures() {
  freePictures();
  sliderGlyphDrawn_ = false;
  if (!running_) return;
  const ScrollBarModel& m = model_;
  const int W = m.Width();
  const int S = win::GetSystemMetrics(win::SM_CYVSCROLL);
  const int Wt = m.HasTrack() ? W : 0;
  const int thumb = m.ThumbSize();
  arrows_ = mBuildCopy24to32::Create32BitDC(kArrowColumns * W, S);
  slider_ = mBuildCopy24to32::Create32BitDC(kStateColumns * Wt, thumb);

  const auto& arrowsImage = Pic("VertScrollBarArrowsImage");
  const PaintingMargins am = Margins("VertScrollBarArrowsPaintingMargins");
  const int advH = AdvancedPartHeight();
  const int Ha = arrowsImage.Height;
  fixedPartHeight_ = 0;
  if (advH != 0) {
    const int L = m.TrackLength();
    const int d = L - 1 >= 2 * advH ? advH : (L - 1) / 2;
    fixedPartHeight_ = d;
    fixed1_ = mBuildCopy24to32::Create32BitDC(kStateColumns * W, d);
    fixed2_ = mBuildCopy24to32::Create32BitDC(kStateColumns * W, d);
    // The fixed parts split their height margin in two; the larger half on top.
    const int top = advH - advH / 2, bottom = advH / 2;
    for (int k = 0; k < kStateColumns; ++k) {
      const win::RECT cell{k * W, 0, k * W + W - 1, d - 1};
      SkinRect from1 = Cell(k, kArrowColumns, arrowsImage.Width, Ha);
      from1.Y1 = Ha - advH;
      const bool plain = k == 0;  // the first arrow's normal cell keeps no height margins
      Slice(arrowsImage.DC, fixed1_, from1, cell, am, plain ? 0 : top, plain ? 0 : bottom);
      SkinRect from2 = Cell(kStateColumns + k, kArrowColumns, arrowsImage.Width, Ha);
      from2.Y2 = advH - 1;
      Slice(arrowsImage.DC, fixed2_, from2, cell, am, top, bottom);
    }
  }
  // Arrows without their fixed parts.
  for (int k = 0; k < kArrowColumns; ++k) {
    SkinRect from = Cell(k, kArrowColumns, arrowsImage.Width, Ha);
    const bool first = k < kStateColumns;
    if (first)
      from.Y2 = Ha - advH - 1;
    else
      from.Y1 = advH;
    const int h = RectHeight(first ? m.Arrow1() : m.Arrow2());
    Slice(arrowsImage.DC, arrows_, from, win::RECT{k * W, 0, k * W + W - 1, h - 1}, am, am.Top,
          am.Bottom);
  }
  // Thumb, its glyph, then its texture over both.
  const auto& sliderImage = Pic("VertScrollBarSliderImage");
  const PaintingMargins sm = Margins("VertScrollBarSliderPaintingMargins");
  for (int k = 0; k < kStateColumns; ++k)
    Slice(sliderImage.DC, slider_, Cell(k, kStateColumns, sliderImage.Width, sliderImage.Height),
          win::RECT{k * Wt, 0, k * Wt + Wt - 1, thumb - 1}, sm, sm.Top, sm.Bottom);
  const auto& glyph = Pic("VertScrollBarSliderGlyph");
  if (glyph.DC && thumb >= glyph.Height && Wt > 0) {
    const int gw = Nearest(glyph.Width / 4.0);
    for (int k = 0; k < kStateColumns; ++k)
      Blend(slider_, k * Wt + Nearest((Wt - glyph.Width / 4.0) / 2),
            Nearest((thumb - glyph.Height) / 2.0), gw, glyph.Height, glyph.DC,
            Nearest(k * glyph.Width / 4.0), 0, 255);
    sliderGlyphDrawn_ = true;
  }
  const auto& texture = Pic("VertScrollBarSliderTexture", 0);
  const auto& mask = Pic("VertScrollBarSliderTexture", 1);
  if (texture.DC && mask.DC && sm.valid && Wt > 0)
    for (int k = 0; k < kStateColumns; ++k)
      mBuildCopy24to32::DrawMaskedTexture(texture.DC, mask.DC, slider_,
                                          Cell(k, kStateColumns, mask.Width, mask.Height),
                                          Cell(k, kStateColumns, texture.Width, texture.Height),
                                          win::RECT{k * Wt, 0, k * Wt + Wt - 1, thumb - 1}, sm.Left,
                                          sm.Top, sm.Right, sm.Bottom, sm.CenterMode, sm.TileEdges);
  DrawScrollBar();
}

void ucAlphaScrollbar::FadeTick() {
  if (!running_) return;
  const int T = AnimationType();
  struct PartState {
    bool hot, pressed;
  };
  const PartState states[3] = {
      {hot_[PartArrow1], pressed_[PartArrow1]},
      {hot_[PartArrow2], pressed_[PartArrow2]},
      // The thumb looks hot while hovered or pressed, not both.
      {hot_[PartThumb] != pressed_[PartThumb], pressed_[PartThumb]},
  };
  const auto rise = [](int& a) { a = std::min(255, a + kLayerStep); };
  const auto fall = [](int& a) { a = std::max(0, a - kLayerStep); };
  for (int i = 0; i < 3; ++i) {
    Layers& l = layers_[static_cast<size_t>(i)];
    // Normal layer, from the alphas the previous tick left.
    if (T == 2) {
      if (l.Hh == 0)
        l.N = 255 - l.P;
      else if (l.P == 0)
        l.N = 255 - l.Hh;
    } else if (T == 1) {
      l.N = 255;
    } else {
      l.N = (l.Hh == 0 && l.P == 0) ? 255 : 0;
    }
    // Hot layer.
    if (states[i].hot) {
      if (T == 2)
        states[i].pressed ? fall(l.Hh) : rise(l.Hh);
      else if (T == 1)
        rise(l.Hh);
      else
        l.Hh = 255;
    } else if (T == 0) {
      l.Hh = 0;
      l.N = 255;
    } else {
      fall(l.Hh);
    }
    // Pressed layer.
    if (states[i].pressed) {
      if (T == 0) {
        l.P = 255;
        l.Hh = 0;
      } else {
        rise(l.P);
      }
    } else if (T == 0) {
      l.P = 0;
    } else {
      fall(l.P);
    }
  }
  bool draw = false;
  for (bool r : atRest_) draw = draw || !r;
  for (size_t i = 0; i < 3; ++i) {
    const Layers& l = layers_[i];
    atRest_[i * 3 + 0] = T == 0 ? l.N == 255 : (l.N == 0 || l.N == 255);
    atRest_[i * 3 + 1] = T == 0 ? l.Hh == 0 : (l.Hh == 0 || l.Hh == 255);
    atRest_[i * 3 + 2] = l.P == 0 || l.P == 255;
  }
  if (draw) DrawScrollBar();
  // With no part hovered or pressed and every layer at Normal and at rest, further ticks
  // change nothing in any animation style: the timer sleeps until the mouse wakes it.
  bool resting = true;
  for (size_t i = 0; i < 3; ++i) {
    const Layers& l = layers_[i];
    resting = resting && !states[i].hot && !states[i].pressed && l.N == 255 && l.Hh == 0 &&
              l.P == 0;
  }
  for (bool r : atRest_) resting = resting && r;
  if (resting) restStates();
}

void ucAlphaScrollbar::DrawScrollBar() {
  const win::HDC dc = hDC();
  if (!dc) return;
  const ScrollBarModel& m = model_;
  const int W = Width(), H = Height();
  mDrawText::FillRectWithColor(dc, win::RECT{0, 0, W, H}, BackColor());
  const win::RECT& a1 = m.Arrow1();
  const win::RECT& a2 = m.Arrow2();
  const int thumbH = m.ThumbSize();
  const int Wt = m.HasTrack() ? W : 0;
  const bool fits = m.Max() < m.LargeChange();
  const int s = fits ? Nearest(H / 2.0) : Nearest(m.Thumb().top + RectHeight(m.Thumb()) / 2.0);
  const bool enabled = Enabled();

  // Track backgrounds: upper half of the picture over the first track, lower half over
  // the second, in the column of the track's state.
  const auto& bg = Pic("VertScrollBarBackgroundImage");
  const PaintingMargins bm = Margins("VertScrollBarBackgroundPaintingMargins");
  const auto trackColumn = [&](ScrollBarPart track) {
    if (!enabled) return kStateDisabled;
    if (fits) return 0;
    if (pressed_[track]) return 2;
    if (hot_[track]) return 1;
    return 0;
  };
  SkinRect upper = Cell(trackColumn(PartTrack1), kStateColumns, bg.Width, bg.Height);
  upper.Y2 = Nearest(bg.Height / 2.0 - 1);
  Slice(bg.DC, dc, upper, win::RECT{0, a1.bottom, W - 1, s - 1}, bm, bm.Top, bm.Bottom);
  SkinRect lower = Cell(trackColumn(PartTrack2), kStateColumns, bg.Width, bg.Height);
  lower.Y1 = Nearest(bg.Height / 2.0);
  Slice(bg.DC, dc, lower, win::RECT{0, s, W - 1, H - RectHeight(a2) - 1}, bm, bm.Top, bm.Bottom);

  // The layers of a part: cells 0, 1, 2 at their alphas, or the disabled cell opaque.
  const auto layered = [&](win::HDC src, int x, int y, int w, int h, int cellW, int firstCell,
                           const Layers& l, int disabledCell) {
    if (!enabled) {
      Blend(dc, x, y, w, h, src, disabledCell * cellW, 0, 255);
      return;
    }
    Blend(dc, x, y, w, h, src, firstCell * cellW, 0, l.N);
    Blend(dc, x, y, w, h, src, (firstCell + 1) * cellW, 0, l.Hh);
    Blend(dc, x, y, w, h, src, (firstCell + 2) * cellW, 0, l.P);
  };
  const Layers& l1 = layers_[0];
  const Layers& l2 = layers_[1];
  const Layers& lt = layers_[2];
  const int d = fixedPartHeight_;
  if (fixed1_) layered(fixed1_, 0, a1.bottom, W, d, W, 0, l1, kStateDisabled);
  if (fixed2_) layered(fixed2_, 0, a2.top - d, W, d, W, 0, l2, kStateDisabled);
  layered(slider_, 0, m.Thumb().top, Wt, thumbH, Wt, 0, lt, kStateDisabled);

  const auto& glyph = Pic("VertScrollBarArrowsGlyph");
  const int gw = Nearest(glyph.Width / 8.0);
  const int gx = Nearest((W - glyph.Width / 8.0) / 2);
  const auto glyphLayers = [&](int firstColumn, int y, const Layers& l, int disabledColumn) {
    if (!glyph.DC) return;
    const auto col = [&](int k) { return Nearest(k * glyph.Width / 8.0); };
    if (!enabled) {
      Blend(dc, gx, y, gw, glyph.Height, glyph.DC, col(disabledColumn), 0, 255);
      return;
    }
    Blend(dc, gx, y, gw, glyph.Height, glyph.DC, col(firstColumn), 0, l.N);
    Blend(dc, gx, y, gw, glyph.Height, glyph.DC, col(firstColumn + 1), 0, l.Hh);
    Blend(dc, gx, y, gw, glyph.Height, glyph.DC, col(firstColumn + 2), 0, l.P);
  };
  layered(arrows_, 0, 0, W, RectHeight(a1), W, 0, l1, kStateDisabled);
  glyphLayers(0, Nearest((a1.bottom - glyph.Height) / 2.0), l1, kStateDisabled);
  layered(arrows_, 0, a2.top, W, RectHeight(a2), W, 4, l2, 4 + kStateDisabled);
  glyphLayers(4, Nearest(H - (RectHeight(a2) - glyph.Height) / 2.0 - glyph.Height), l2,
              4 + kStateDisabled);
}

}  // namespace inputs
