/*
 * Draws a control's background and an optional bitmap through one device context, taken in Start
 * and held until Stop. Each paint clears first, then copies the picture to the top left corner at
 * its own size, and runs the Paint handler last so that its drawing lies on top.
 */
#include "runtime/PictureBox.h"

#include "platform/Gdi.h"
#include "platform/Window.h"

namespace vb {

PictureBox::PictureBox(Form& form, std::string name) : Control(form, std::move(name)) {
  members_.property(this, "BackColor", &PictureBox::BackColor, &PictureBox::set_BackColor);
  members_.add("hDC", [this] { return ToText(hdc_); });
  members_.method(this, "Cls", &PictureBox::Cls);
}

PictureBox::~PictureBox() {
  Stop();
}

void PictureBox::Start() {
  if (!hdc_) hdc_ = win::GetDC(hWnd());
}

// Zeroing the handle makes a repeated call harmless, as when the destructor follows an earlier
// Stop.
void PictureBox::Stop() {
  if (hdc_) win::ReleaseDC(hWnd(), hdc_);
  hdc_ = 0;
}

void PictureBox::set_BackColor(COLORREF color) {
  backColor_ = color;
  Refresh();
}

// Only the handle is stored; nothing here deletes the bitmap.
void PictureBox::set_Picture(win::HBITMAP bitmap) {
  picture_ = bitmap;
  Refresh();
}

void PictureBox::Cls() {
  if (!hdc_) return;
  RECT r{};
  win::GetClientRect(hWnd(), &r);
  win::HBRUSH brush = win::CreateSolidBrush(backColor_);
  win::FillRect(hdc_, &r, brush);
  win::DeleteObject(brush);
}

void PictureBox::OnPaint() {
  Cls();
  if (picture_ && hdc_) {
    win::BITMAP bm{};
    if (win::GetObject(picture_, sizeof(bm), &bm)) {
      HDC mem = win::CreateCompatibleDC(hdc_);
      win::HGDIOBJ old = win::SelectObject(mem, picture_);
      win::BitBlt(hdc_, 0, 0, bm.bmWidth, bm.bmHeight, mem, 0, 0, win::SRCCOPY);
      // The bitmap is taken out of the memory context before that context is deleted.
      win::SelectObject(mem, old);
      win::DeleteDC(mem);
    }
  }
  if (Paint) Paint();
}

}  // namespace vb
