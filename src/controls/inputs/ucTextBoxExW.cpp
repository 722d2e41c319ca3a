#include "controls/inputs/ucTextBoxExW.h"

#include <algorithm>

#include "controls/inputs/ucAlphaScrollbar.h"
#include "platform/Edit.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Sound.h"
#include "platform/SystemClasses.h"
#include "platform/WindowQueue.h"
#include "runtime/App.h"
#include "services/modDisableLowLevelKeys.h"
#include "runtime/Form.h"
#include "skin/mSkinStore.h"

namespace inputs {

std::function<void(int vk)> g_SetKeyToSwallowOnce = [](int vk) {
  modDisableLowLevelKeys::g_KeyToSwallowOnce = vk;
};

namespace {

// Rows of the TextBox section's parameter table.
constexpr int kRowTextColor = 0;
constexpr int kRowBackgroundColor = 1;
// The Edit's inset inside a framed control before the skin's margins are known.
constexpr int kDefaultInset = 3;
// The smallest inner size in pixels, whatever the font.
constexpr int kMinInnerSize = 5;
// Style bits of a new Edit that do not depend on the properties: child, visible, clips
// its siblings, a tab stop (0x54010000).
constexpr win::DWORD kEditBaseStyle =
    win::WS_CHILD | win::WS_VISIBLE | win::WS_CLIPSIBLINGS | win::WS_TABSTOP;

win::POINT PointOf(LPARAM lParam) {
  return {static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
}

}  // namespace

ucTextBoxExW::ucTextBoxExW(vb::Form& form, std::string name)
    : InputControlBase(form, name, "TextBox") {
  scrollBar_ = std::make_unique<ucAlphaScrollbar>(form, name + "_ucAlphaScrollbarVert");
  scrollBar_->set_Container(this);
  scrollBar_->set_Visible(false);
  scrollBar_->Move(0, 0, 17, 40);
  scrollBar_->Change = [this] {
    if (!edit_) return;
    win::SCROLLINFO si;
    si.fMask = win::SIF_POS;
    win::GetScrollInfo(edit_, win::SB_VERT, &si);
    scrollLines(scrollBar_->Value() - si.nPos);
  };
  scrollBar_->MouseDown = [this](int, int, float, float) {
    HideFormHint(true);
    scrollDelay_ = kScrollStopped;
  };
  scrollBar_->MouseMove = [this](int, int, float, float) { StartHoverPoll(false); };
  members_.add("Text", [this] { return Text(); });
  // Where the own scroll bar stands: the first line shown, as the user sees it.
  members_.add("ScrollBarValue", [this] { return vb::ToText(scrollBar_->Value()); });
}

ucTextBoxExW::~ucTextBoxExW() {
  // The scroll bar goes first: its window is a child of this control's. The end of the
  // control runs here, while this class's members still live.
  scrollBar_.reset();
  if (running_) UserControl_Terminate();
  if (brush_) win::DeleteObject(brush_);
  if (font_) win::DeleteObject(font_);
}

// ---- Life -----------------------------------------------------------------------------

void ucTextBoxExW::UserControl_Initialize() {
  running_ = true;
  hook_.Init(Parent(), [this](const win::MSG& m) {
    return TextBoxTranslateAccelerator(m, edit_, {multiLine_, trapTabKey_, locked_},
                                       [this] { startSync(); });
  });
  scrollerOn_ = false;
  wakeScroller();
}

void ucTextBoxExW::wakeScroller() {
  // Starting running timers again would move their ticks: only a resting pair starts.
  if (!running_ || scrollerOn_ || !hWnd()) return;
  StartTimer(kTimerScroller, kFastTimerMs);
  StartTimer(kTimerFadeScroll, kFadeScrollMs);
  scrollerOn_ = true;
}

void ucTextBoxExW::UserControl_ReadProperties() {
  StartTimer(kTimerGlowingState, kGlowingStateMs);
  applyFont();
  set_MaxLength(maxLength_);
  scrollBar_->set_Visible(multiLine_);
  createEditWindow();
  frame_.BuildGlowPicture(Width(), Height());
  frame_.BuildFacePictures(Width(), Height());
  ReloadGlowWindow();
}

void ucTextBoxExW::UserControl_Terminate() {
  hook_.Terminate();
  for (UINT_PTR id : {kTimerShowHint, kTimerUpdateBackground, kTimerGlowingState,
                      kTimerGetScrollInfo, kTimerGetCursorPos, kTimerTextChange,
                      kTimerAllowDoEvents, kTimerScroller, kTimerFadeScroll})
    StopTimer(id);
  scrollerOn_ = false;
  binding_.Unbind();
  modDisableLowLevelKeys::RemoveSystemKeyWindow(edit_);
  if (edit_) win::DestroyWindow(edit_);
  edit_ = 0;
  frame_.FreeAll();
  ReleaseGlowWindow();
  frame_.SetBackgroundControl(1, nullptr);
  frame_.SetBackgroundControl(2, nullptr);
  running_ = false;
}

void ucTextBoxExW::takeSkinColours() {
  if (!running_) return;
  set_ForeColor(
      static_cast<win::COLORREF>(mSkinModule::g_SkinStore.TextBoxParams.Long(kRowTextColor)));
  set_BackColor(
      static_cast<win::COLORREF>(mSkinModule::g_SkinStore.TextBoxParams.Long(kRowBackgroundColor)));
}

void ucTextBoxExW::createEditWindow() {
  takeSkinColours();
  std::string saved;
  if (edit_) {
    // The text moves to the new Edit as it is, without a copy.
    saved = win::TakeEditText(edit_);
    binding_.Unbind();
    modDisableLowLevelKeys::RemoveSystemKeyWindow(edit_);
    win::DestroyWindow(edit_);
    edit_ = 0;
  }
  win::RegisterSystemClasses();
  win::DWORD style = kEditBaseStyle | win::ES_AUTOVSCROLL | win::ES_WANTRETURN;
  if (alignment_ == 1) style |= win::ES_RIGHT;
  if (alignment_ == 2) style |= win::ES_CENTER;
  if (!hideSelection_) style |= win::ES_NOHIDESEL;
  style |= multiLine_ ? (win::ES_MULTILINE | win::WS_VSCROLL) : win::ES_AUTOHSCROLL;
  const bool framed = borderStyle_ == 1;
  edit_ = win::CreateWindowEx(
      0, "Edit", "", style, framed ? kDefaultInset : 0, framed ? kDefaultInset : 0,
      framed ? Width() - 2 * kDefaultInset : Width(),
      framed ? Height() - 2 * kDefaultInset : Height(), hWnd(), 0, 0, nullptr);
  if (!edit_) return;
  binding_.Bind(edit_, [this](HWND h, UINT m, WPARAM w, LPARAM l) { return editProc(h, m, w, l); });
  if (takesSystemKeys_) modDisableLowLevelKeys::AddSystemKeyWindow(edit_);
  win::SendMessage(edit_, win::WM_SETFONT, static_cast<WPARAM>(font_), 1);
  win::SendMessage(edit_, win::EM_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
  if (locked_) win::SendMessage(edit_, win::EM_SETREADONLY, 1, 0);
  win::SendMessage(edit_, win::EM_SETTABSTOPS, 0, 0);
  win::SetEditTextOwned(edit_, std::move(saved));
  UserControl_Resize();
  win::ShowWindow(edit_, win::SW_SHOW);
  if (!Enabled()) win::EnableWindow(edit_, win::FALSE);
  placeScrollBar();
  startSync();
  StartTimer(kTimerAllowDoEvents, kAllowDoEventsMs);
}

void ucTextBoxExW::UserControl_Resize() {
  // The smallest inner size: the extent of "1" in the font, at least 5 pixels each way.
  int minW = kMinInnerSize, minH = kMinInnerSize;
  if (HDC dc = hDC()) {
    const win::HGDIOBJ old = win::SelectObject(dc, font_);
    win::SIZE size{};
    if (win::GetTextExtentPoint32W(dc, "1", 1, &size)) {
      minW = std::max<int>(minW, size.cx);
      minH = std::max<int>(minH, size.cy);
    }
    win::SelectObject(dc, old);
  }
  if (borderStyle_ == 1) {
    minW += frame_.AreaLeft() + frame_.AreaRight();
    minH += frame_.AreaTop() + frame_.AreaBottom();
  }
  if (Width() < minW || Height() < minH) {
    Move(Left(), Top(), std::max(Width(), minW), std::max(Height(), minH));
    return;  // the move runs the resize again
  }
  moveEditIntoMargins();
  frame_.BuildGlowPicture(Width(), Height());
  frame_.BuildFacePictures(Width(), Height());
  Refresh();
}

void ucTextBoxExW::moveEditIntoMargins() {
  if (!edit_) return;
  if (borderStyle_ == 1)
    win::MoveWindow(edit_, frame_.AreaLeft(), frame_.AreaTop(),
                    Width() - frame_.AreaLeft() - frame_.AreaRight(),
                    Height() - frame_.AreaTop() - frame_.AreaBottom(), win::TRUE);
  else
    win::MoveWindow(edit_, 0, 0, Width(), Height(), win::TRUE);
}

void ucTextBoxExW::UpdateControlStyle() {
  frame_.BuildGlowPicture(Width(), Height());
  ReloadGlowWindow();
  frame_.ReadAreaMargins();
  if (borderStyle_ == 1) moveEditIntoMargins();
  CreateToolTip();
  takeSkinColours();
  if (multiLine_) scrollBar_->UpdateControlStyle();
  frame_.BuildFacePictures(Width(), Height());
  Refresh();
}

// ---- Scroll bar -----------------------------------------------------------------------

bool ucTextBoxExW::IsTextBoxVScrollBarAtTheLeft() const {
  return edit_ && (win::GetWindowLongPtr(edit_, win::GWL_EXSTYLE) & win::WS_EX_LEFTSCROLLBAR);
}

int ucTextBoxExW::GetTextBoxVScrollBarLeft() const {
  if (!edit_ || IsTextBoxVScrollBarAtTheLeft()) return 0;
  win::RECT client{};
  win::GetClientRect(edit_, &client);
  // The system Edit draws its scroll bar inside its client area, along the right edge.
  return client.right - win::kSystemScrollBarWidth;
}

HWND ucTextBoxExW::ScrollerHWnd() const {
  return scrollBar_->hWnd();
}

void ucTextBoxExW::placeScrollBar() {
  if (!multiLine_ || placingScrollBar_) return;
  placingScrollBar_ = true;
  const bool framed = borderStyle_ == 1;
  const int left = GetTextBoxVScrollBarLeft() + (framed ? frame_.AreaLeft() : 0);
  const int top = framed ? frame_.AreaTop() : 0;
  const int height = framed ? Height() - frame_.AreaTop() - frame_.AreaBottom() : Height();
  scrollBar_->Move(left, top, scrollBar_->Width(), height);
  placingScrollBar_ = false;
  // The host's handlers may run here.
  if (allowPumping_) vb::DoEvents();
}

void ucTextBoxExW::syncScrollBar() {
  if (!edit_) return;
  win::SCROLLINFO si;
  si.fMask = win::SIF_ALL;
  win::GetScrollInfo(edit_, win::SB_VERT, &si);
  scrollBar_->set_Max(si.nMax);
  scrollBar_->set_Value(si.nPos);
  scrollBar_->set_LargeChange(static_cast<int32_t>(si.nPage));
  scrollBar_->set_Enabled(si.nMax >= static_cast<int>(si.nPage) && Enabled());
}

void ucTextBoxExW::scrollLines(int lines) {
  if (edit_ && lines != 0) win::SendMessage(edit_, win::EM_LINESCROLL, 0, lines);
}

// ---- Fade scrolling -------------------------------------------------------------------

void ucTextBoxExW::ScrollText(int32_t lScrollDirection, bool bFadeScrolling) {
  if (lScrollDirection == 0) return;
  const int step = lScrollDirection > 0 ? -1 : 1;
  if (bFadeScrolling) {
    // A reversal stops the running fade first.
    if (step != lastScrollStep_) scrollDelay_ = kScrollStopped;
    scrollStep_ = step;
    scrollDelay_ = std::max(0, scrollDelay_ - 15);
  }
  lastScrollStep_ = step;
  if (scrollDelay_ >= 30) scrollLines(step);
  if (scrollDelay_ < kScrollStopped) wakeScroller();
}

bool ucTextBoxExW::OnControlTimer(UINT_PTR id) {
  switch (id) {
    case kTimerGetScrollInfo:
      StopTimer(kTimerGetScrollInfo);
      syncScrollBar();
      return true;
    case kTimerTextChange:
      StopTimer(kTimerTextChange);
      startSync();
      return true;
    case kTimerAllowDoEvents:
      StopTimer(kTimerAllowDoEvents);
      allowPumping_ = true;
      return true;
    case kTimerScroller:
      if (scrollDelay_ < kScrollStopped) {
        ++scrollTicks_;
        if (scrollTicks_ >= scrollDelay_) {
          scrollTicks_ = 0;
          scrollLines(scrollStep_);
        }
      }
      return true;
    case kTimerFadeScroll:
      if (scrollDelay_ >= kScrollStopped) {
        scrollDelay_ = kScrollStopped;
        // Stopped, both timers would tick for nothing: they rest until the next fade.
        StopTimer(kTimerScroller);
        StopTimer(kTimerFadeScroll);
        scrollerOn_ = false;
        return true;
      }
      // The slower the scroll already is, the faster it slows down further.
      if (scrollDelay_ >= 40 && scrollDelay_ <= 50) scrollDelay_ += 5;
      if (scrollDelay_ >= 30 && scrollDelay_ <= 40) scrollDelay_ += 4;
      if (scrollDelay_ >= 20 && scrollDelay_ <= 30) scrollDelay_ += 3;
      if (scrollDelay_ >= 10 && scrollDelay_ <= 20) scrollDelay_ += 2;
      if (scrollDelay_ >= 0 && scrollDelay_ <= 10) scrollDelay_ += 1;
      return true;
    default:
      return false;
  }
}

// ---- Text members ---------------------------------------------------------------------

std::string ucTextBoxExW::Text() const {
  return edit_ ? win::GetWindowText(edit_) : std::string();
}

void ucTextBoxExW::set_Text(const std::string& sText) {
  if (!edit_) return;
  win::SetWindowText(edit_, sText);
  startSync();
}

int32_t ucTextBoxExW::TextLength() const {
  if (!edit_) return 0;
  // Characters, not bytes (the Edit's text length counts bytes of UTF-8): where the last
  // line starts and how long it is, as no line break follows it. A long log is not copied
  // to be counted.
  const auto send = [this](UINT msg, WPARAM wParam) {
    return win::SendMessage(edit_, msg, wParam, 0);
  };
  const LRESULT lastLine = std::max<LRESULT>(0, send(win::EM_GETLINECOUNT, 0) - 1);
  const LRESULT lastStart =
      std::max<LRESULT>(0, send(win::EM_LINEINDEX, static_cast<WPARAM>(lastLine)));
  return static_cast<int32_t>(lastStart + send(win::EM_LINELENGTH, static_cast<WPARAM>(lastStart)));
}

void ucTextBoxExW::set_TextOwned(std::string&& sText) {
  if (!edit_) return;
  win::SetEditTextOwned(edit_, std::move(sText));
  startSync();
}

std::string_view ucTextBoxExW::TextView() const {
  return edit_ ? win::EditTextView(edit_) : std::string_view();
}

std::string ucTextBoxExW::TakeText() {
  if (!edit_) return {};
  std::string text = win::TakeEditText(edit_);
  startSync();
  return text;
}

void ucTextBoxExW::set_TextAppend(const std::string& sText) {
  if (!edit_) return;
  const int32_t end = TextLength();
  win::SendMessage(edit_, win::EM_SETSEL, static_cast<WPARAM>(end), end);
  win::SendMessage(edit_, win::EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(sText.c_str()));
  startSync();
}

int32_t ucTextBoxExW::SelStart() const {
  win::DWORD start = 0;
  if (edit_) win::SendMessage(edit_, win::EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  return static_cast<int32_t>(start);
}

void ucTextBoxExW::set_SelStart(int32_t lSelStart) {
  if (edit_) win::SendMessage(edit_, win::EM_SETSEL, static_cast<WPARAM>(lSelStart), lSelStart);
}

int32_t ucTextBoxExW::SelLength() const {
  win::DWORD start = 0, end = 0;
  if (edit_)
    win::SendMessage(edit_, win::EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
  return static_cast<int32_t>(end) - static_cast<int32_t>(start);
}

void ucTextBoxExW::set_SelLength(int32_t lSelLength) {
  const int32_t start = SelStart();
  if (edit_)
    win::SendMessage(edit_, win::EM_SETSEL, static_cast<WPARAM>(start), start + lSelLength);
}

void ucTextBoxExW::SelectText(int32_t lSelStart, int32_t lSelLength) {
  if (!edit_) return;
  win::SendMessage(edit_, win::EM_SETSEL, static_cast<WPARAM>(lSelStart), lSelStart + lSelLength);
  ScrollCaret();
}

std::string ucTextBoxExW::SelText() const {
  const int32_t start = SelStart(), length = SelLength();
  if (length <= 0) return {};
  // Cut the selection out of the UTF-8 text by code points.
  const std::string t = Text();
  size_t from = t.size(), to = t.size();
  int32_t index = 0;
  for (size_t i = 0; i <= t.size(); ++i) {
    if (i < t.size() && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) continue;
    if (index == start) from = i;
    if (index == start + length) {
      to = i;
      break;
    }
    ++index;
  }
  return from < to ? t.substr(from, to - from) : std::string();
}

void ucTextBoxExW::set_SelText(const std::string& sSelText) {
  if (!edit_) return;
  win::SendMessage(edit_, win::EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(sSelText.c_str()));
  startSync();
}

void ucTextBoxExW::ScrollCaret() {
  if (edit_) win::SendMessage(edit_, win::EM_SCROLLCARET, 0, 0);
}

int32_t ucTextBoxExW::LineCount() const {
  return edit_ ? static_cast<int32_t>(win::SendMessage(edit_, win::EM_GETLINECOUNT, 0, 0)) : 0;
}

void ucTextBoxExW::applyFont() {
  if (font_) win::DeleteObject(font_);
  font_ = win::CreateFontW(-win::MulDiv(fontSize_, 96, 72), 0, 0, 0, fontBold_ ? 700 : 400,
                           fontItalic_ ? 1 : 0, 0, 0, 0, 0, 0, 0, 0, fontName_);
}

void ucTextBoxExW::FontParams(const std::string& sFontName, int16_t lFontSize, int16_t IsBold,
                              int16_t IsItalic) {
  const bool blank = sFontName.find_first_not_of(" \t") == std::string::npos;
  if (blank && lFontSize < 0 && IsBold < 0 && IsItalic < 0) return;
  if (!blank) fontName_ = sFontName;
  if (lFontSize > 0) fontSize_ = lFontSize;
  if (IsBold >= 0) fontBold_ = IsBold != 0;
  if (IsItalic >= 0) fontItalic_ = IsItalic != 0;
  applyFont();
  if (edit_) win::SendMessage(edit_, win::WM_SETFONT, static_cast<WPARAM>(font_), 1);
  startSync();
}

// ---- Properties -----------------------------------------------------------------------

void ucTextBoxExW::set_BackColor(win::COLORREF lColor) {
  backColor_ = lColor;
  UserControl::set_BackColor(lColor);
  if (brush_) win::DeleteObject(brush_);
  brush_ = win::CreateSolidBrush(lColor);
  if (edit_) win::InvalidateRect(edit_, nullptr, win::TRUE);
}

void ucTextBoxExW::set_ForeColor(win::COLORREF lColor) {
  foreColor_ = lColor;
  if (edit_) win::InvalidateRect(edit_, nullptr, win::TRUE);
}

void ucTextBoxExW::set_MultiLine(bool bValue) {
  multiLine_ = bValue;
  scrollBar_->set_Visible(bValue);
  if (running_) createEditWindow();
}

void ucTextBoxExW::set_HideSelection(bool bValue) {
  hideSelection_ = bValue;
  if (running_) createEditWindow();
}

void ucTextBoxExW::set_Alignment(int nValue) {
  alignment_ = nValue;
  if (running_) createEditWindow();
}

void ucTextBoxExW::set_MaxLength(int32_t lValue) {
  maxLength_ = (lValue <= 0 || lValue == kNoLimit) ? kNoLimit : lValue;
  if (edit_) win::SendMessage(edit_, win::EM_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
}

void ucTextBoxExW::set_BorderStyle(int nStyle) {
  borderStyle_ = nStyle;
  UserControl_Resize();
}

void ucTextBoxExW::set_Enabled(bool enabled) {
  InputControlBase::set_Enabled(enabled);
  if (edit_) win::EnableWindow(edit_, enabled ? win::TRUE : win::FALSE);
  syncScrollBar();
  if (!enabled) RenderGlow(0);
}

bool ucTextBoxExW::IsOwnWindow(HWND hwnd) const {
  return hwnd == hWnd() || (edit_ && hwnd == edit_) || hwnd == scrollBar_->hWnd();
}

// ---- The control's own window ---------------------------------------------------------

void ucTextBoxExW::UserControl_MouseDown(int, int, float, float) {
  HideFormHint(true);
}

void ucTextBoxExW::UserControl_MouseMove(int, int, float, float) {
  StartHoverPoll();
}

void ucTextBoxExW::UserControl_KeyDown(int& KeyCode, int Shift) {
  if (KeyDown) KeyDown(static_cast<int16_t>(KeyCode), static_cast<int16_t>(Shift));
}

void ucTextBoxExW::UserControl_KeyUp(int& KeyCode, int Shift) {
  if (KeyUp) KeyUp(static_cast<int16_t>(KeyCode), static_cast<int16_t>(Shift));
}

void ucTextBoxExW::UserControl_GotFocus() {
  // The focus goes on to the Edit.
  if (edit_ && win::IsWindowEnabled(edit_)) win::SetFocus(edit_);
}

LRESULT ucTextBoxExW::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == hWnd() && edit_) {
    if (msg == win::WM_CTLCOLOREDIT && static_cast<HWND>(lParam) == edit_) {
      win::SetBkColor(static_cast<HDC>(wParam), backColor_);
      win::SetTextColor(static_cast<HDC>(wParam), foreColor_);
      return static_cast<LRESULT>(brush_);
    }
    if (msg == win::WM_COMMAND && static_cast<HWND>(lParam) == edit_) {
      switch (win::HIWORD(wParam)) {
        case win::EN_CHANGE:
          if (Change) Change();
          break;
        case win::EN_SETFOCUS:
          hook_.ActivateInPlace();
          break;
        case win::EN_KILLFOCUS: {
          // The window that takes the focus has it already.
          const HWND to = win::GetFocus();
          const bool inside = to == hWnd() || win::IsChild(hWnd(), to);
          const bool sameWindow = to && win::GetAncestor(to, win::GA_ROOT) ==
                                            win::GetAncestor(hWnd(), win::GA_ROOT);
          if (LostFocus && sameWindow && !inside) LostFocus();
          break;
        }
        default:
          break;
      }
    }
  }
  return InputControlBase::WindowProc(hwnd, msg, wParam, lParam);
}

// ---- The Edit's messages --------------------------------------------------------------

LRESULT ucTextBoxExW::onKeyDown(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (IsOwnerWindowDisabledOrFreezed()) return 0;
  const int shift = KeyShiftState();
  const int key = static_cast<int>(wParam);
  // Ctrl+A: read-only until the key is released, so no character goes into the text.
  if (shift == vb::vbCtrlMask && key == 'A') win::SendMessage(edit_, win::EM_SETREADONLY, 1, 0);
  // No paste into a locked box.
  if (key == win::VK_INSERT && shift == vb::vbShiftMask && locked_) return 0;
  if (key == win::VK_DELETE) {
    if (KeyDown) KeyDown(static_cast<int16_t>(key), static_cast<int16_t>(shift));
    if (locked_) return 0;
    startTextChange();
    startSync();
    return binding_.CallPrevious(hwnd, win::WM_KEYDOWN, wParam, lParam);
  }
  if (key == win::VK_APPS && !contextMenu_ && g_SetKeyToSwallowOnce)
    g_SetKeyToSwallowOnce(win::VK_APPS);
  if (KeyDown) KeyDown(static_cast<int16_t>(key), static_cast<int16_t>(shift));
  startSync();
  // A handler's change of KeyCode does not reach the Edit.
  return binding_.CallPrevious(hwnd, win::WM_KEYDOWN, wParam, lParam);
}

void ucTextBoxExW::set_TakesSystemKeys(bool bValue) {
  takesSystemKeys_ = bValue;
  if (bValue)
    modDisableLowLevelKeys::AddSystemKeyWindow(edit_);
  else
    modDisableLowLevelKeys::RemoveSystemKeyWindow(edit_);
}

LRESULT ucTextBoxExW::onChar(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (IsOwnerWindowDisabledOrFreezed()) return 0;
  const int shift = KeyShiftState();
  if (shift == vb::vbCtrlMask && wParam == kCharCtrlA) {
    const int32_t length = TextLength();
    win::SendMessage(edit_, win::EM_SETSEL, 0, length);
  }
  if (locked_) return 0;
  startSync();
  startTextChange();
  int32_t keyAscii = static_cast<int32_t>(wParam);
  if (KeyPress) KeyPress(keyAscii, static_cast<int16_t>(shift));
  if (keyAscii == 0) return 0;
  return binding_.CallPrevious(hwnd, win::WM_CHAR,
                               static_cast<WPARAM>(static_cast<uint32_t>(keyAscii)), lParam);
}

// True when the message is swallowed.
bool ucTextBoxExW::onButton(UINT msg, LPARAM lParam) {
  const win::POINT p = PointOf(lParam);
  const auto x = static_cast<float>(p.x), y = static_cast<float>(p.y);
  const auto shift = static_cast<int16_t>(KeyShiftState());
  bool swallow = false;
  const auto down = [&](int16_t button) {
    if (button != 1) HideFormHint(true);
    if (MouseDown) MouseDown(button, shift, x, y);
  };
  const auto up = [&](int16_t button) {
    if (MouseUp) MouseUp(button, shift, x, y);
    if (Click) Click(button);
  };
  switch (msg) {
    case win::WM_LBUTTONDOWN:
      SetFocus();
      win::SetFocus(edit_);
      HideFormHint(true);
      if (MouseDown) MouseDown(1, shift, x, y);
      break;
    case win::WM_LBUTTONUP:
      up(1);
      break;
    case win::WM_LBUTTONDBLCLK:
      if (DblClick) DblClick(1);
      break;
    case win::WM_RBUTTONDOWN:
      down(2);
      break;
    case win::WM_RBUTTONUP:
      up(2);
      swallow = !contextMenu_;
      break;
    case win::WM_RBUTTONDBLCLK:
      if (DblClick) DblClick(2);
      break;
    case win::WM_MBUTTONDOWN:
      down(4);
      break;
    case win::WM_MBUTTONUP:
      up(4);
      break;
    case win::WM_MBUTTONDBLCLK:
      if (DblClick) DblClick(4);
      break;
    default:
      break;
  }
  leftHeld_ = win::GetAsyncKeyState(win::VK_LBUTTON) < 0;
  return swallow;
}

LRESULT ucTextBoxExW::editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hook_.PreTranslate(hwnd, msg, wParam, lParam)) return 0;
  switch (msg) {
    case win::WM_PAINT:
      if (leftHeld_) startSync();  // a selection dragged past the edge scrolls
      break;
    case win::EM_LINESCROLL:
    case win::WM_CUT:
    case win::WM_COPY:
      startSync();
      break;
    case win::WM_WINDOWPOSCHANGED:
    case win::WM_STYLECHANGED: {
      const LRESULT r = binding_.CallPrevious(hwnd, msg, wParam, lParam);
      placeScrollBar();
      startSync();
      return r;
    }
    case win::WM_KEYDOWN:
      return onKeyDown(hwnd, wParam, lParam);
    case win::WM_KEYUP: {
      win::SendMessage(edit_, win::EM_SETREADONLY, locked_ ? 1 : 0, 0);
      if (IsOwnerWindowDisabledOrFreezed()) return 0;
      if (KeyUp) KeyUp(static_cast<int16_t>(wParam), static_cast<int16_t>(KeyShiftState()));
      break;
    }
    case win::WM_CHAR:
      return onChar(hwnd, wParam, lParam);
    // F10 and the keys pressed with Alt: the box's key events, with Alt in Shift (4); the
    // Edit's own handling follows (Alt+F4 still closes the window).
    case win::WM_SYSKEYDOWN:
      if (!IsOwnerWindowDisabledOrFreezed() && KeyDown)
        KeyDown(static_cast<int16_t>(wParam), static_cast<int16_t>(KeyShiftState()));
      break;
    case win::WM_SYSKEYUP:
      if (!IsOwnerWindowDisabledOrFreezed() && KeyUp)
        KeyUp(static_cast<int16_t>(wParam), static_cast<int16_t>(KeyShiftState()));
      break;
    case win::WM_VSCROLL:
      if (VScroll) VScroll();
      startSync();
      HideFormHint(true);
      break;
    case win::WM_MOUSEMOVE: {
      const win::POINT p = PointOf(lParam);
      int16_t buttons = 0;
      if (wParam & win::MK_LBUTTON) buttons |= 1;
      if (wParam & win::MK_RBUTTON) buttons |= 2;
      if (wParam & win::MK_MBUTTON) buttons |= 4;
      if (MouseMove)
        MouseMove(buttons, static_cast<int16_t>(KeyShiftState()), static_cast<float>(p.x),
                  static_cast<float>(p.y));
      StartHoverPoll();
      break;
    }
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONUP:
    case win::WM_LBUTTONDBLCLK:
    case win::WM_RBUTTONDOWN:
    case win::WM_RBUTTONUP:
    case win::WM_RBUTTONDBLCLK:
    case win::WM_MBUTTONDOWN:
    case win::WM_MBUTTONUP:
    case win::WM_MBUTTONDBLCLK:
      if (onButton(msg, lParam)) return 0;
      break;
    case win::WM_CONTEXTMENU:
      // Whatever asks for it (the Apps key included), a box without context menu shows none.
      if (!contextMenu_) return 0;
      break;
    case win::WM_MOUSEWHEEL: {
      const auto delta = static_cast<int16_t>(win::HIWORD(wParam));
      if (MouseWheel) MouseWheel(delta < 0 ? 1 : 0);
      startSync();
      HideFormHint(true);
      break;
    }
    case win::WM_PASTE:
      if (locked_) return 0;
      startSync();
      startTextChange();
      break;
    case win::WM_CLEAR:
      if (locked_) return 0;
      startSync();
      break;
    case win::WM_UNDO:
      startTextChange();
      startSync();
      break;
    default:
      break;
  }
  return binding_.CallPrevious(hwnd, msg, wParam, lParam);
}

}  // namespace inputs
