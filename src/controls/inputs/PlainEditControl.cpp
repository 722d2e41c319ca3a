#include "controls/inputs/PlainEditControl.h"

#include <algorithm>

#include "platform/Edit.h"
#include "platform/GdiText.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"
#include "runtime/Form.h"
#include "skin/mSkinStore.h"

namespace inputs {

namespace {
// Rows of the TextBox section's parameter table.
constexpr int kRowTextColor = 0;
constexpr int kRowBackgroundColor = 1;
// The smallest side of the text area in pixels, whatever the font.
constexpr int kMinTextSide = 5;
}  // namespace

PlainEditControl::PlainEditControl(vb::Form& form, std::string name)
    : InputControlBase(form, name, "TextBox") {
  text1_ = std::make_unique<HostedTextBox>(form, name + "_Text1");
  text1_->set_Container(this);
  text1_->set_BorderStyle(0);
  text1_->set_BackColor(backColor_);
  text1_->set_ForeColor(foreColor_);
  text1_->set_MaxLength(maxLength_);
}

PlainEditControl::~PlainEditControl() {
  binding_.Unbind();
  // Text1 goes first: its window is a child of this control's.
  text1_.reset();
}

// ---- Life -----------------------------------------------------------------------------

void PlainEditControl::UserControl_ReadProperties() {
  running_ = true;
  StartTimer(kTimerGlowingState, kGlowingStateMs);
  StartOwnTimers();
  text1_->create();
  ApplyStyle();
  binding_.Bind(text1_->hWnd(),
                [this](HWND h, UINT m, WPARAM w, LPARAM l) { return EditProc(h, m, w, l); });
  frame_.BuildGlowPicture(Width(), Height());
  frame_.BuildFacePictures(Width(), Height());
  ReloadGlowWindow();
}

void PlainEditControl::UserControl_Terminate() {
  for (UINT_PTR id : {kTimerShowHint, kTimerUpdateBackground, kTimerGlowingState,
                      kTimerGetScrollInfo, kTimerGetCursorPos})
    StopTimer(id);
  StopOwnTimers();
  binding_.Unbind();
  frame_.FreeAll();
  ReleaseGlowWindow();
  frame_.SetBackgroundControl(1, nullptr);
  frame_.SetBackgroundControl(2, nullptr);
  running_ = false;
}

win::COLORREF PlainEditControl::SkinBackgroundColor() {
  return static_cast<win::COLORREF>(
      mSkinModule::g_SkinStore.TextBoxParams.Long(kRowBackgroundColor));
}

void PlainEditControl::ApplyStyle() {
  if (running_) {
    // The skin's colours replace what the host set, at every restyle.
    foreColor_ =
        static_cast<win::COLORREF>(mSkinModule::g_SkinStore.TextBoxParams.Long(kRowTextColor));
    backColor_ = SkinBackgroundColor();
  } else {
    foreColor_ = 0;
    backColor_ = 0xFFFFFF;
  }
  text1_->set_ForeColor(foreColor_);
  text1_->set_BackColor(backColor_);
  UserControl::set_BackColor(backColor_);
  text1_->set_HideSelection(hideSelection_);
  text1_->set_Alignment(alignment_);
  applyFont();
  text1_->set_MaxLength(maxLength_);
  text1_->set_Locked(locked_);
  Layout();
  if (!Enabled()) text1_->set_Enabled(false);
}

void PlainEditControl::UpdateControlStyle() {
  frame_.BuildGlowPicture(Width(), Height());
  ReloadGlowWindow();
  frame_.ReadAreaMargins();
  CreateToolTip();
  ApplyStyle();
}

win::SIZE PlainEditControl::DigitExtent() {
  win::SIZE size{kMinTextSide, kMinTextSide};
  if (HDC dc = hDC()) {
    win::SIZE got{};
    if (win::GetTextExtentPoint32W(dc, "1", 1, &got)) {
      size.cx = std::max<int>(size.cx, got.cx);
      size.cy = std::max<int>(size.cy, got.cy);
    }
  }
  return size;
}

void PlainEditControl::UserControl_Paint() {
  HDC dc = hDC();
  if (!dc) return;
  InputControlFrame::ComposeOptions options;
  options.fillInner = true;
  options.innerColor = SkinBackgroundColor();
  options.hotFace = Enabled();
  frame_.Compose(dc, Width(), Height(), Parent(), Left(), Top(), options);
  PaintOver(dc);
}

bool PlainEditControl::IsOwnWindow(HWND hwnd) const {
  return hwnd == hWnd() || (text1_->hWnd() && hwnd == text1_->hWnd());
}

// ---- Text and font --------------------------------------------------------------------

void PlainEditControl::SelectText(int32_t lSelStart, int32_t lSelLength) {
  if (HWND edit = EditHWnd())
    win::SendMessage(edit, win::EM_SETSEL, static_cast<WPARAM>(lSelStart),
                     static_cast<LPARAM>(lSelStart + lSelLength));
  ScrollCaret();
}

void PlainEditControl::ScrollCaret() {
  if (HWND edit = EditHWnd()) win::SendMessage(edit, win::EM_SCROLLCARET, 0, 0);
}

void PlainEditControl::FontParams(const std::string& sFontName, int32_t lFontSize, bool IsBold,
                                  bool IsItalic) {
  text1_->set_FontName(sFontName);
  text1_->set_FontSize(lFontSize);
  text1_->set_FontBold(IsBold);
  text1_->set_FontItalic(IsItalic);
}

void PlainEditControl::applyFont() {
  // The text box holds the font; setting its name again makes its window take it.
  text1_->set_FontName(text1_->FontName());
}

void PlainEditControl::SetReadOnly(bool readOnly) {
  if (HWND edit = EditHWnd())
    win::SendMessage(edit, win::EM_SETREADONLY, readOnly ? win::TRUE : win::FALSE, 0);
}

// ---- Properties -----------------------------------------------------------------------

void PlainEditControl::set_HideSelection(bool v) {
  hideSelection_ = v;
  text1_->set_HideSelection(v);
}

void PlainEditControl::set_BackColor(win::COLORREF c) {
  backColor_ = c;
  text1_->set_BackColor(c);
}

void PlainEditControl::set_ForeColor(win::COLORREF c) {
  foreColor_ = c;
  text1_->set_ForeColor(c);
}

void PlainEditControl::set_MaxLength(int32_t v) {
  maxLength_ = (v >= 1 && v <= kMaxLengthKept) ? v : kMaxLengthOther;
  text1_->set_MaxLength(maxLength_);
}

void PlainEditControl::set_Alignment(int v) {
  alignment_ = v;
  text1_->set_Alignment(v);
}

void PlainEditControl::set_Locked(bool v) {
  locked_ = v;
  text1_->set_Locked(v);
}

void PlainEditControl::set_Enabled(bool enabled) {
  InputControlBase::set_Enabled(enabled);
  text1_->set_Enabled(enabled);
  if (!enabled) RenderGlow(0);
  Refresh();
}

}  // namespace inputs
