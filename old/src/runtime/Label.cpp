/*
 * Draws a caption on a control's window and keeps the window's size and transparency in step with
 * the properties. Setters store their value and ask for a repaint; those that alter the text's
 * extent fit the window to it first. Steps that need a window do nothing while there is none, and
 * Start runs them again. Painting reads the stored fields afresh and builds its font and brush
 * each time, so no GDI object outlives a call.
 */
#include "runtime/Label.h"

#include <cstring>

#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/Surface.h"
#include "platform/Window.h"
#include "platform/WindowSurfaces.h"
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
  members_.property(this, "FontBold", &Label::FontBold, &Label::set_FontBold);
  members_.property(this, "FontItalic", &Label::FontItalic, &Label::set_FontItalic);
  members_.property(this, "FontUnderline", &Label::FontUnderline, &Label::set_FontUnderline);
  members_.property(this, "AutoSize", &Label::AutoSize, &Label::set_AutoSize);
}

void Label::set_Caption(std::string_view text) {
  // Setting the same text again neither repaints nor raises Change.
  if (caption_ == text) return;
  caption_ = text;
  fitToText();
  Refresh();
  // Raised last, so a handler already sees the new caption and the fitted size.
  if (Change) Change();
}
void Label::set_ForeColor(COLORREF color) {
  foreColor_ = color;
  Refresh();
}
void Label::set_BackColor(COLORREF color) {
  backColor_ = color;
  Refresh();
}
void Label::set_BackStyle(int style) {
  // Other values are ignored and the old style stays.
  if (style != 0 && style != 1) return;
  backStyle_ = style;
  applyBackStyle();
  Refresh();
}

void Label::applyBackStyle() {
  if (!hWnd()) return;
  // A transparent label lets the mouse and the container's picture through.
  auto ex = win::GetWindowLongPtr(hWnd(), win::GWL_EXSTYLE);
  // Only the transparency bit changes; the other extended style bits are written back as read.
  win::SetWindowLongPtr(
      hWnd(), win::GWL_EXSTYLE,
      backStyle_ == 0 ? (ex | win::WS_EX_TRANSPARENT) : (ex & ~win::WS_EX_TRANSPARENT));
}

// Picks up a BackStyle, caption or font that was set before the window existed, when the setters
// could not apply it.
void Label::Start() {
  applyBackStyle();
  fitToText();
}
void Label::set_Alignment(int alignment) {
  // An alignment out of range leaves the old one in place.
  if (alignment < kLeftJustify || alignment > kCenter) return;
  alignment_ = alignment;
  Refresh();
}
void Label::set_FontName(std::string_view name) {
  fontName_ = name;
  fontChanged();
}
void Label::set_FontSize(int points) {
  if (points <= 0) return;
  fontSize_ = points;
  fontChanged();
}
void Label::set_FontBold(bool bold) {
  fontBold_ = bold;
  fontChanged();
}
void Label::set_FontItalic(bool italic) {
  fontItalic_ = italic;
  fontChanged();
}
void Label::set_FontUnderline(bool underline) {
  fontUnderline_ = underline;
  fontChanged();
}
void Label::set_AutoSize(bool on) {
  autoSize_ = on;
  fitToText();
  Refresh();
}

void Label::fontChanged() {
  fitToText();
  Refresh();
}

// The caller owns the returned font and must delete it once it is no longer selected into a device
// context.
win::HFONT Label::createFont() const {
  win::LOGFONTW lf;
  // A negative height asks GDI for a character height instead of a cell height, which is how point
  // sizes are meant.
  lf.lfHeight = -win::PointsToPixels(fontSize_);
  lf.lfWeight = fontBold_ ? win::FW_BOLD : win::FW_NORMAL;
  lf.lfItalic = fontItalic_ ? 1 : 0;
  lf.lfUnderline = fontUnderline_ ? 1 : 0;
  std::strncpy(lf.lfFaceName, fontName_.c_str(), sizeof(lf.lfFaceName) - 1);
  return win::CreateFontIndirectW(&lf);
}

// Measures the caption in the label's own font and resizes the window around a fixed top left
// corner. Without AutoSize the size is left alone.
void Label::fitToText() {
  if (!autoSize_ || !hWnd()) return;
  HDC dc = win::GetDC(hWnd());
  if (!dc) return;
  win::HFONT font = createFont();
  win::HGDIOBJ old = win::SelectObject(dc, font);
  win::SIZE extent{0, 0};
  win::GetTextExtentPoint32W(dc, caption_, -1, &extent);
  if (caption_.empty()) {
    // An empty caption keeps the height of one line.
    win::GetTextExtentPoint32W(dc, " ", -1, &extent);
    // Only the height of the blank is wanted: an extent of 4 by 13 becomes 0 by 13.
    extent.cx = 0;
  }
  // The old font goes back in before the delete, since GDI objects must not be deleted while
  // selected.
  win::SelectObject(dc, old);
  win::DeleteObject(font);
  win::ReleaseDC(hWnd(), dc);
  if (extent.cx != Width() || extent.cy != Height()) Move(Left(), Top(), extent.cx, extent.cy);
}

// Writes straight into the window's backing surface instead of drawing through a device context,
// so the provider has to be told afterwards that the surface changed. Without a provider or
// surface the background stays as it is.
void Label::copyContainerPixels() {
  win::WindowSurfaceProvider* provider = win::GetWindowSurfaceProvider();
  win::Surface* own = provider ? provider->backingSurface(hWnd()) : nullptr;
  if (!own) return;
  CopyContainerPixels(*own);
  provider->surfaceChanged(hWnd());
}

// The background must come first, because both the fill and the container's pixels would cover the
// text.
void Label::OnPaint() {
  HWND hwnd = hWnd();
  HDC dc = win::GetDC(hwnd);
  RECT r{};
  win::GetClientRect(hwnd, &r);
  if (backStyle_ == 1) {
    win::HBRUSH brush = win::CreateSolidBrush(backColor_);
    win::FillRect(dc, &r, brush);
    win::DeleteObject(brush);
  } else {
    copyContainerPixels();
  }
  win::HFONT font = createFont();
  win::HGDIOBJ old = win::SelectObject(dc, font);
  win::SetTextColor(dc, foreColor_);
  // Keeps DrawTextW from filling the area behind the characters, which would hide the background
  // just painted.
  win::SetBkMode(dc, win::TRANSPARENT);
  UINT format = win::DT_WORDBREAK | (alignment_ == kCenter         ? win::DT_CENTER
                                     : alignment_ == kRightJustify ? win::DT_RIGHT
                                                                   : win::DT_LEFT);
  win::DrawTextW(dc, caption_, -1, &r, format);
  win::SelectObject(dc, old);
  win::DeleteObject(font);
  win::ReleaseDC(hwnd, dc);
}

}  // namespace vb
