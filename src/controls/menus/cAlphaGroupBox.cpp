/*
 * Composes a box frame into one 32-bit surface ahead of time and paints by blending that surface.
 * Changes of caption, font, size, enabled state and skin run Compose, which replaces the surface,
 * works out where border, header and text go, and then asks for a repaint of the box and of the
 * controls standing on it. DrawContent draws the finished surface and computes nothing, so a
 * change to something the frame depends on needs Compose; a plain Refresh would show the old
 * frame.
 */
#include "controls/menus/cAlphaGroupBox.h"

#include "controls/menus/SkinFields.h"

#include <optional>
#include <vector>

#include "graphics/DrawPieces.h"
#include "graphics/ScopedDC.h"
#include "graphics/SurfaceAccess.h"
#include "graphics/mBuildCopy24to32.h"
#include "graphics/mDrawText.h"
#include "platform/Gdi.h"
#include "platform/Window.h"
#include "runtime/Form.h"
#include "services/mSkinModule.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"

namespace {

// Indexes of the two header styles in the skin's group-box group.
constexpr int kStyleNormal = 0;
constexpr int kStyleDisabled = 1;
// Rows of the GroupBox parameter table.
constexpr int kRowTextLeft = 0;
// This row and the three around it are the header's padding around the caption text; top and
// bottom also enter the border's position.
constexpr int kRowTextTop = 1;
constexpr int kRowTextRight = 2;
constexpr int kRowTextBottom = 3;
// Gap between the box's side and a left- or right-aligned header; a centred header ignores it.
constexpr int kRowOffsetX = 4;
// Non-zero stretches the header over the box's whole width; the text keeps its own alignment.
constexpr int kRowTopWideHeader = 5;
// Draws the whole skin picture nine-slice into the inclusive rectangle.
void DrawSliced(const mSkinModule::SkinPicture& picture, const std::string& marginsValue,
                win::HDC dest, const win::RECT& rect) {
  // Unreadable margins or a missing picture leave the target untouched, so a skin without a header
  // image still gets a usable frame.
  const auto m = ReadPaintingMargins(marginsValue);
  const auto& p = picture.Column[0];
  if (!m || !p.DC) return;
  mBuildCopy24to32::DrawWithPaintingMargins(p.DC, dest, SkinRect{0, 0, p.Width - 1, p.Height - 1},
                                            rect, m->Left, m->Top, m->Right, m->Bottom,
                                            m->CenterMode, m->TileEdges, 255, true, true);
}

// Sets the inclusive rectangle of a 32-bit surface to transparent black.
void ClearRect(win::HDC dc, int x1, int y1, int x2, int y2) {
  // Bounds are clipped to the surface because a header wider than the box gives a negative left
  // edge or a right edge past the last column.
  win::Surface* s = surfaceaccess::Surface32(dc);
  if (!s) return;
  for (int y = std::max(y1, 0); y <= std::min(y2, s->height - 1); ++y)
    for (int x = std::max(x1, 0); x <= std::min(x2, s->width - 1); ++x) s->setPixel(x, y, 0);
}

}  // namespace

cAlphaGroupBox::cAlphaGroupBox(vb::Form& form, std::string name)
    : SkinnedStatic(form, name), caption_(name) {
  // Reaches the caption by name through the same setter, so a text set this way is trimmed and
  // composed too.
  members_.add(
      "Caption", [this] { return caption_; },
      [this](std::string_view text) {
        set_Caption(text);
        return true;
      });
}

cAlphaGroupBox::~cAlphaGroupBox() {
  if (userControlDC_) win::DeleteDC(userControlDC_);
}

void cAlphaGroupBox::set_Caption(std::string_view text) {
  // A text of nothing but blanks finds no first character and becomes the empty caption.
  const size_t first = text.find_first_not_of(" \t");
  caption_ = first == std::string_view::npos
                 ? std::string()
                 : std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
  Compose();
}

void cAlphaGroupBox::set_Font(const ControlFont& font) {
  font_ = font;
  Compose();
}

void cAlphaGroupBox::UpdateControlStyle() {
  Compose();
  hint_.CreateToolTip();
}

// The frame is composed for the new size before the base handles the resize, because DrawContent
// blends Width by Height pixels from it.
void cAlphaGroupBox::UserControl_Resize() {
  Compose();
  SkinnedStatic::UserControl_Resize();
}

void cAlphaGroupBox::Compose() {
  using namespace mSkinModule;
  // The handle is zeroed at once, so DrawContent finds no surface until the new one is made.
  if (userControlDC_) win::DeleteDC(userControlDC_);
  userControlDC_ = 0;
  const int W = Width(), H = Height();

  // The header text picture and its alignment (0 left, 1 centre, 2 right); a box without
  // a caption has no header.
  const int styleIndex = Enabled() ? kStyleNormal : kStyleDisabled;
  const std::string& style = g_SkinStore.TextStyles(TextStyleGroup::GroupBoxHeader, styleIndex);
  ScopedDC text(caption_.empty() ? 0
                                 : CreateControlTextDC(caption_, style,
                                                       g_TextPatternDCs(
                                                           TextStyleGroup::GroupBoxHeader, styleIndex),
                                                       font_, std::nullopt, 0, 0));
  int A = 0;
  // Field 7 of the style is the alignment; a style that does not split leaves the header at the
  // left.
  if (auto fields = mDrawText::SplitTextStyle(style)) A = StringToLong((*fields)[7]);
  const BitmapSize textSize = mBuildCopy24to32::GetDCBitmapSize(text.get());
  const int margin2 = 2 * mDrawText::kTextMargin;
  // The text picture carries a margin on both sides; w and h are the bare text, and both are 0
  // when no picture could be made.
  const int w = text ? textSize.Width - margin2 : 0;
  const int h = text ? textSize.Height - margin2 : 0;

  userControlDC_ = mBuildCopy24to32::Create32BitDC(W, H);
  const int L = g_SkinStore.GroupBoxParams.Long(kRowTextLeft),
            T = g_SkinStore.GroupBoxParams.Long(kRowTextTop);
  const int R = g_SkinStore.GroupBoxParams.Long(kRowTextRight),
            B = g_SkinStore.GroupBoxParams.Long(kRowTextBottom);
  const int X = g_SkinStore.GroupBoxParams.Long(kRowOffsetX);
  const bool topWide = g_SkinStore.GroupBoxParams.Long(kRowTopWideHeader) != 0;
  const int headerH = h + T + B;

  // The border starts level with the header's middle, moved down by the padding. With h = 14, T =
  // 2 and B = 3 it starts at row 7 + 5 = 12, while the header covers rows 0 to 18.
  borderTop_ = caption_.empty() ? 0 : RoundHalfEven(h / 2.0 + T + B);
  DrawSliced(g_SkinPictures("GroupBox", "BorderImage"),
             g_SkinStore.SkinValues("GroupBox", "BorderPaintingMargins"), userControlDC_,
             win::RECT{0, borderTop_, W - 1, H - 1});
  headerRect_ = {0, 0, -1, -1};
  textPlace_ = {0, 0};
  if (!caption_.empty()) {
    // Worked with W = 200, w = 60, L = R = 8 and X = 10: the left header covers columns 10 to 85,
    // the centred one (c = 70) 62 to 137, the right one 114 to 189, 76 columns in all three cases.
    const int c = RoundHalfEven((W - w) / 2.0);
    if (topWide)
      headerRect_ = {0, 0, W - 1, headerH - 1};
    else if (A == 1)
      headerRect_ = {c - L, 0, c + w + R - 1, headerH - 1};
    else if (A == 2)
      headerRect_ = {W - X - (R + L + w), 0, W - X - 1, headerH - 1};
    else
      headerRect_ = {X, 0, X + L + w + R - 1, headerH - 1};
    // The border under the header goes.
    ClearRect(userControlDC_, headerRect_.left, 0, headerRect_.right, headerH - 1);
    DrawSliced(g_SkinPictures("GroupBox", "HeaderImage"),
               g_SkinStore.SkinValues("GroupBox", "HeaderPaintingMargins"), userControlDC_,
               headerRect_);
    const int tm = mDrawText::kTextMargin;
    // The picture is moved back by its own margin so that the text itself, not the margin, starts
    // at the padding.
    textPlace_.y = T - tm;
    textPlace_.x = A == 1   ? RoundHalfEven((W - (w + margin2)) / 2.0)
                   : A == 2 ? W - X - R - w - tm
                            : X + L - tm;
    if (text)
      drawpieces::Blend(userControlDC_, textPlace_.x, textPlace_.y, textSize.Width, textSize.Height,
                        text.get(), 0, 0, textSize.Width, textSize.Height, 255);
  }
  Refresh();
  RepaintControlsStandingOnIt();
}

void cAlphaGroupBox::RepaintControlsStandingOnIt() {
  // The controls above the box in its container blend the composed frame under
  // themselves (BlendContainerControlsBeneath): they take the new one.
  bool above = false;
  // The list order stands for stacking: controls met after this one lie above it. Edges that
  // merely touch do not count as overlap, so a control starting at column 100 is left alone by a
  // box covering 0 to 99.
  for (vb::Control* c : Parent().Controls()) {
    if (c == this) {
      above = true;
      continue;
    }
    if (!above || !c->hWnd() || &c->Container() != &Container()) continue;
    const bool overlaps = c->Left() < Left() + Width() && Left() < c->Left() + c->Width() &&
                          c->Top() < Top() + Height() && Top() < c->Top() + c->Height();
    if (overlaps) win::InvalidateRect(c->hWnd(), nullptr, win::TRUE);
  }
}

void cAlphaGroupBox::DrawContent(vb::HDC dc) {
  if (!userControlDC_) return;
  drawpieces::Blend(dc, 0, 0, Width(), Height(), userControlDC_, 0, 0, Width(), Height(), 255);
}
