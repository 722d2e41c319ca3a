/*
 * Keeps a label's text, colours and font and draws them. The constructor binds each property name
 * to its getter and setter, so access by name passes the same checks as a direct call. A setter
 * stores its value and then calls Refresh, while OnPaint reads the fields anew and frees the brush
 * and font it made.
 */
#include "runtime/Label.h"

#include <cstring>

#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/Window.h"
#include "runtime/Form.h"

namespace vb {

Label::Label(Form& form, std::string name) : Control(form, std::move(name)) {
  set_TabStop(false);
  members_.property(this, "Caption", &Label::Caption, &Label::set_Caption);
  members_.property(this, "ForeColor", &Label::ForeColor, &Label::set_ForeColor);
  members_.property(this, "BackColor", &Label::BackColor, &Label::set_BackColor);
  members_.property(this, "BackStyle", &Label::BackStyle, &Label::set_BackStyle);
  members_.property(this, "Alignment", &Label::Alignment, &Label::set_Alignment);
  members_.property(this, "FontName", &Label::FontName, &Label::set_FontName);
  members_.property(this, "FontSize", &Label::FontSize, &Label::set_FontSize);
}

void Label::set_Caption(std::string_view text) {
  caption_ = text;
  Refresh();
}
void Label::set_ForeColor(COLORREF color) {
  foreColor_ = color;
  Refresh();
}
void Label::set_BackColor(COLORREF color) {
  backColor_ = color;
  Refresh();
}
// Any style but 0 or 1 leaves the label unchanged. Without a window only the field is set.
void Label::set_BackStyle(int style) {
  if (style != 0 && style != 1) return;
  backStyle_ = style;
  if (hWnd()) {
    // A transparent label lets the mouse and the container's picture through.
    auto ex = win::GetWindowLongPtr(hWnd(), win::GWL_EXSTYLE);
    // Only the transparent bit changes; the other extended styles are kept.
    win::SetWindowLongPtr(
        hWnd(), win::GWL_EXSTYLE,
        style == 0 ? (ex | win::WS_EX_TRANSPARENT) : (ex & ~win::WS_EX_TRANSPARENT));
  }
  Refresh();
}
void Label::set_Alignment(int alignment) {
  if (alignment < kLeftJustify || alignment > kCenter) return;
  alignment_ = alignment;
  Refresh();
}
void Label::set_FontName(std::string_view name) {
  fontName_ = name;
  Refresh();
}
// Zero must stay out, since a font height of 0 asks GDI for its default size.
void Label::set_FontSize(int points) {
  if (points <= 0) return;
  fontSize_ = points;
  Refresh();
}

void Label::OnPaint() {
  HWND hwnd = hWnd();
  HDC dc = win::GetDC(hwnd);
  RECT r{};
  win::GetClientRect(hwnd, &r);
  if (backStyle_ == 1) {
    win::HBRUSH brush = win::CreateSolidBrush(backColor_);
    win::FillRect(dc, &r, brush);
    win::DeleteObject(brush);
  }
  win::LOGFONTW lf;
  // A negative height selects by character height, a positive one by cell height.
  lf.lfHeight = -win::PointsToPixels(fontSize_);
  std::strncpy(lf.lfFaceName, fontName_.c_str(), sizeof(lf.lfFaceName) - 1);
  win::HFONT font = win::CreateFontIndirectW(&lf);
  win::HGDIOBJ old = win::SelectObject(dc, font);
  win::SetTextColor(dc, foreColor_);
  win::SetBkMode(dc, win::TRANSPARENT);
  // The values cannot be passed straight on: right is 1 and centre 2 here, but DT_CENTER is 1 and
  // DT_RIGHT 2.
  UINT format = win::DT_WORDBREAK | (alignment_ == kCenter         ? win::DT_CENTER
                                     : alignment_ == kRightJustify ? win::DT_RIGHT
                                                                   : win::DT_LEFT);
  win::DrawTextW(dc, caption_, -1, &r, format);
  // The font must leave the device context before it is deleted.
  win::SelectObject(dc, old);
  win::DeleteObject(font);
  win::ReleaseDC(hwnd, dc);
}

}  // namespace vb
