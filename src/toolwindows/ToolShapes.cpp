/*
 * Draws straight lines, rectangle outlines and single-line text with GDI. Setters store their
 * value and then call Refresh; DrawContent paints from the stored fields alone. Lines and outlines
 * share one pen routine, which makes up for the end pixel that a thin GDI line leaves out. The
 * label also measures its text and resizes itself before repainting, and it builds its font the
 * same way for measuring and painting so that the two agree.
 */
#include "toolwindows/ToolShapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "runtime/MemberTable.h"

namespace {

// Room around a line for its widest pen: half the width, rounded up.
constexpr int kLineMargin = (LineShape::kMaxBorderWidth + 1) / 2;

// A line of the pen from one pixel to another, both ends drawn.
void DrawLineBothEnds(vb::HDC dc, int style, int width, win::COLORREF color, int x1, int y1, int x2,
                      int y2) {
  win::HPEN pen = win::CreatePen(style, width, color);
  win::HGDIOBJ old = win::SelectObject(dc, pen);
  auto sign = [](int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; };
  // The signs give the direction of the extra pixel: a thin line from (0,0) to (10,3) is drawn to
  // (11,3), because x is the longer axis.
  int dx = sign(x2 - x1), dy = sign(y2 - y1);
  // Two equal ends give no direction; a step to the right makes the thin pen draw that one pixel
  // instead of nothing.
  if (dx == 0 && dy == 0) dx = 1;
  win::MoveToEx(dc, x1, y1, nullptr);
  // A wide pen draws both ends itself; the one-pixel pen leaves the end out.
  if (width > 1)
    win::LineTo(dc, x2, y2);
  else
    win::LineTo(dc, x2 + (std::abs(x2 - x1) >= std::abs(y2 - y1) ? dx : 0),
                y2 + (std::abs(x2 - x1) >= std::abs(y2 - y1) ? 0 : dy));
  // The old pen goes back first, since a pen still selected into a device context must not be
  // deleted.
  win::SelectObject(dc, old);
  win::DeleteObject(pen);
}

}  // namespace

// ---- LineShape ------------------------------------------------------------------------------

LineShape::LineShape(vb::Form& form, std::string name) : SkinnedStatic(form, std::move(name)) {
  // A line takes no input: the mouse goes to what lies beneath it.
  set_Enabled(false);
  members_.property(this, "BorderWidth", &LineShape::BorderWidth, &LineShape::set_BorderWidth);
  members_.property(this, "BorderColor", &LineShape::BorderColor, &LineShape::set_BorderColor);
}

// The margin of 5 pixels is the same for every pen width, so a later width change needs no move. A
// line from (10,20) to (50,20) puts the control at (5,15), 51 wide and 11 high. Refresh is needed
// even so: swapping a diagonal for its mirror image leaves the rectangle unchanged.
void LineShape::SetLine(int x1, int y1, int x2, int y2) {
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  const int left = std::min(x1, x2) - kLineMargin, top = std::min(y1, y2) - kLineMargin;
  Move(left, top, std::abs(x2 - x1) + 1 + 2 * kLineMargin, std::abs(y2 - y1) + 1 + 2 * kLineMargin);
  Refresh();
}

void LineShape::set_BorderWidth(int width) {
  borderWidth_ = std::clamp(width, 1, kMaxBorderWidth);
  Refresh();
}

void LineShape::set_BorderColor(win::COLORREF color) {
  borderColor_ = color & 0xFFFFFF;
  Refresh();
}

// The ends are kept in container pixels, so the control's own place is taken off to get drawing
// coordinates.
void LineShape::DrawContent(vb::HDC dc) {
  DrawLineBothEnds(dc, win::PS_SOLID, borderWidth_, borderColor_, x1_ - Left(), y1_ - Top(),
                   x2_ - Left(), y2_ - Top());
}

// ---- ShapeOutline ------------------------------------------------------------------------------

ShapeOutline::ShapeOutline(vb::Form& form, std::string name)
    : SkinnedStatic(form, std::move(name)) {
  set_Enabled(false);
}

void ShapeOutline::set_BorderColor(win::COLORREF color) {
  borderColor_ = color & 0xFFFFFF;
  Refresh();
}

// The last pixel lies at size less one: a 100 by 50 control has its corners at 0, 99 and 49. An
// empty control draws nothing.
void ShapeOutline::DrawContent(vb::HDC dc) {
  const int r = Width() - 1, b = Height() - 1;
  if (r < 0 || b < 0) return;
  DrawLineBothEnds(dc, win::PS_SOLID, 1, borderColor_, 0, 0, r, 0);
  DrawLineBothEnds(dc, win::PS_SOLID, 1, borderColor_, r, 0, r, b);
  DrawLineBothEnds(dc, win::PS_SOLID, 1, borderColor_, r, b, 0, b);
  DrawLineBothEnds(dc, win::PS_SOLID, 1, borderColor_, 0, b, 0, 0);
}

// ---- PlainLabel --------------------------------------------------------------------------------

PlainLabel::PlainLabel(vb::Form& form, std::string name) : SkinnedStatic(form, std::move(name)) {
  // Writing by name goes through set_Caption, so the control is resized there too.
  members_.add(
      "Caption", [this] { return caption_; },
      [this](std::string_view text) {
        set_Caption(text);
        return true;
      });
  autoSize();
}

void PlainLabel::set_Caption(std::string_view text) {
  caption_ = text;
  autoSize();
  Refresh();
}

void PlainLabel::set_ForeColor(win::COLORREF color) {
  foreColor_ = color & 0xFFFFFF;
  Refresh();
}

void PlainLabel::set_Font(const ControlFont& font) {
  font_ = font;
  autoSize();
  Refresh();
}

win::HFONT PlainLabel::createFont() const {
  // Points to pixels at 96 dpi, as the skinned controls take their fonts.
  constexpr double kPixelsPerPoint = 96.0 / 72.0;
  win::LOGFONTW lf;
  // A negative height asks for the character height rather than the cell height; 8 points give
  // 10.67, rounded to -11.
  lf.lfHeight = -static_cast<win::LONG>(std::lround(font_.Size * kPixelsPerPoint));
  lf.lfWeight = font_.Bold ? win::FW_BOLD : win::FW_NORMAL;
  lf.lfItalic = font_.Italic ? 1 : 0;
  lf.lfUnderline = font_.Underline ? 1 : 0;
  lf.lfStrikeOut = font_.Strikethrough ? 1 : 0;
  std::strncpy(lf.lfFaceName, font_.Name.c_str(), sizeof(lf.lfFaceName) - 1);
  return win::CreateFontIndirectW(&lf);
}

void PlainLabel::autoSize() {
  win::HDC dc = win::CreateCompatibleDC(0);
  win::HFONT font = createFont();
  win::HGDIOBJ old = win::SelectObject(dc, font);
  win::SIZE size{0, 0};
  // An empty caption is measured as a space, so the label keeps the height of a text line while
  // its width becomes 0.
  win::GetTextExtentPoint32W(dc, caption_.empty() ? std::string_view(" ") : caption_, -1, &size);
  if (caption_.empty()) size.cx = 0;
  win::SelectObject(dc, old);
  win::DeleteObject(font);
  win::DeleteDC(dc);
  // Moving only on a real change spares a needless resize; callers that change the look must still
  // call Refresh.
  if (size.cx != Width() || size.cy != Height()) Move(Left(), Top(), size.cx, size.cy);
}

void PlainLabel::DrawContent(vb::HDC dc) {
  win::HFONT font = createFont();
  win::HGDIOBJ old = win::SelectObject(dc, font);
  win::SetTextColor(dc, foreColor_);
  win::SetBkMode(dc, win::TRANSPARENT);
  win::RECT r{0, 0, Width(), Height()};
  // DT_NOPREFIX draws an ampersand as it is instead of underlining the next letter.
  win::DrawTextW(dc, caption_, -1, &r, win::DT_LEFT | win::DT_SINGLELINE | win::DT_NOPREFIX);
  win::SelectObject(dc, old);
  win::DeleteObject(font);
}
