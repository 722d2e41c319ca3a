/*
 * Wraps a system list box window in a skinned control and lays the program's own scroll bar over
 * the system one. The row methods turn into messages to the inner window list_, which exists from
 * createListWindow to destroyListWindow; without it they do nothing or return a fixed value.
 * Messages to the list pass through listProc first, while its notifications and owner-draw
 * requests arrive at WindowProc of the control's window. Scroll state travels from list to bar by
 * a one-shot timer that ends in syncScrollBar, and back from the bar's Change event to the list's
 * top row.
 */
#include "controls/inputs/ucListBox.h"

#include "controls/inputs/ucAlphaScrollbar.h"
#include "graphics/mDrawText.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/Input.h"
#include "platform/ListBox.h"
#include "platform/Messages.h"
#include "platform/SysColor.h"
#include "platform/SystemClasses.h"
#include "platform/WindowQueue.h"
#include "runtime/Form.h"
#include "skin/mSkinStore.h"

namespace inputs {

namespace {

// Rows of the ListBox section's parameter table.
constexpr int kRowNormalText = 0;
constexpr int kRowSelectedText = 1;
constexpr int kRowBackground = 2;
constexpr int kRowSelectedBackground = 3;

// Looked up anew on each call, so a repaint is enough to show the colours of a changed skin.
win::COLORREF SkinColour(int row) {
  return static_cast<win::COLORREF>(mSkinModule::g_SkinStore.ListBoxParams.Long(row));
}

// The range ends at WM_MBUTTONDBLCLK, just below WM_MOUSEWHEEL, so the wheel is not caught here
// and reaches its own case in listProc.
bool IsMouseMessage(UINT msg) {
  return msg >= win::WM_MOUSEMOVE && msg <= win::WM_MBUTTONDBLCLK;
}

// Builds the mask from the live button state: GetAsyncKeyState is negative while a button is down.
// Left and right held together give 1 | 2 = 3.
int ButtonsHeld() {
  int b = 0;
  if (win::GetAsyncKeyState(win::VK_LBUTTON) < 0) b |= 1;
  if (win::GetAsyncKeyState(win::VK_RBUTTON) < 0) b |= 2;
  if (win::GetAsyncKeyState(win::VK_MBUTTON) < 0) b |= 4;
  return b;
}

}  // namespace

ucListBox::ucListBox(vb::Form& form, std::string name) : InputControlBase(form, name, "ListBox") {
  scrollBar_ = std::make_unique<ucAlphaScrollbar>(form, name + "_ucAlphaScrollbarVert");
  // The bar becomes a child of this control, so it is placed in the control's coordinates. It
  // stays hidden until syncScrollBar finds more rows than fit.
  scrollBar_->set_Container(this);
  scrollBar_->set_Visible(false);
  // The bar's value is the index of the list's top row, the same unit syncScrollBar copies the
  // other way. The bar exists before the list window does, hence the test of list_.
  scrollBar_->Change = [this] {
    if (list_)
      win::SendMessage(list_, win::LB_SETTOPINDEX, static_cast<WPARAM>(scrollBar_->Value()), 0);
  };
  scrollBar_->MouseDown = [this](int, int, float, float) { HideFormHint(true); };
  scrollBar_->MouseMove = [this](int, int, float, float) { StartHoverPoll(false); };
  members_.add("ListCount", [this] { return std::to_string(Count()); });
  members_.property(this, "CurrSelect", &ucListBox::CurrSelect, &ucListBox::set_CurrSelect);
}

ucListBox::~ucListBox() {
  // The scroll bar goes first: its window is a child of this control's. The end of the
  // control runs here, while this class's members still live.
  scrollBar_.reset();
  // Initialize sets running_ and Terminate clears it, so a control that has already ended is not
  // torn down twice. The scroll bar is gone by this point, so UserControl_Terminate must not touch
  // scrollBar_.
  if (running_) UserControl_Terminate();
}

// ---- Life -----------------------------------------------------------------------------

void ucListBox::UserControl_Initialize() {
  running_ = true;
  // The callback captures this, so the hook has to be ended in UserControl_Terminate before the
  // control goes away.
  hook_.Init(Parent(), [this](const win::MSG& m) { return translateAccelerator(m); });
}

void ucListBox::UserControl_ReadProperties() {
  StartTimer(kTimerGlowingState, kGlowingStateMs);
  createListWindow();
  // Requests the first reading of the list's scroll range.
  StartTimer(kTimerGetScrollInfo, kFastTimerMs);
  // Applies the current state again now that the list window exists; the override passes it on to
  // the list and the scroll bar.
  set_Enabled(Enabled());
  CreateToolTip();
  frame_.BuildGlowPicture(Width(), Height());
  frame_.BuildFacePictures(Width(), Height());
  ReloadGlowWindow();
}

// The hook and the timers stop first, so that neither calls into the control once its pictures and
// its list window are gone. running_ falls last and tells the destructor that the work is done.
void ucListBox::UserControl_Terminate() {
  hook_.Terminate();
  for (UINT_PTR id : {kTimerShowHint, kTimerUpdateBackground, kTimerGlowingState,
                      kTimerGetScrollInfo, kTimerGetCursorPos})
    StopTimer(id);
  frame_.FreeAll();
  ReleaseGlowWindow();
  frame_.SetBackgroundControl(1, nullptr);
  frame_.SetBackgroundControl(2, nullptr);
  destroyListWindow();
  running_ = false;
}

void ucListBox::createListWindow() {
  // Makes a repeated call replace the list instead of leaving a second one behind.
  destroyListWindow();
  win::RegisterSystemClasses();
  // LBS_NOTIFY brings the selection, double-click and focus notifications to WindowProc.
  // LBS_OWNERDRAWFIXED makes the list ask for its rows by WM_DRAWITEM, and LBS_HASSTRINGS keeps
  // the row texts in the list, so that List can read them back. WS_VSCROLL supplies the scroll
  // range that syncScrollBar reads.
  const win::DWORD style = win::WS_CHILD | win::WS_VISIBLE | win::WS_VSCROLL | win::LBS_NOTIFY |
                           win::LBS_OWNERDRAWFIXED | win::LBS_HASSTRINGS;
  list_ =
      win::CreateWindowEx(0, "ListBox", "ucListBox", style, frame_.AreaLeft(), frame_.AreaTop(),
                          Width() - frame_.AreaLeft() - frame_.AreaRight(),
                          Height() - frame_.AreaTop() - frame_.AreaBottom(), hWnd(), 0, 0, nullptr);
  if (!list_) return;
  win::SendMessage(list_, win::LB_SETITEMHEIGHT, 0, kRowHeight);
  // A result of 0 means the control's window has no font set; the list then keeps its default.
  const LRESULT font = win::SendMessage(hWnd(), win::WM_GETFONT, 0, 0);
  if (font) win::SendMessage(list_, win::WM_SETFONT, static_cast<WPARAM>(font), 1);
  // From here on the list's messages go through listProc. Binding comes before the resize below,
  // so that a WM_WINDOWPOSCHANGED caused by the move already reaches listProc and places the
  // scroll bar.
  binding_.Bind(list_, [this](HWND h, UINT m, WPARAM w, LPARAM l) { return listProc(h, m, w, l); });
  UserControl_Resize();
}

void ucListBox::destroyListWindow() {
  if (!list_) return;
  // Unbinding first keeps the messages of the window's destruction out of listProc.
  binding_.Unbind();
  win::DestroyWindow(list_);
  list_ = 0;
}

void ucListBox::UserControl_Resize() {
  // Each dimension is raised on its own to its minimum, and the size that results passes this
  // test, so the nested resize does not move the control again.
  if (Width() < kMinWidth || Height() < kMinHeight) {
    Move(Left(), Top(), std::max(Width(), kMinWidth), std::max(Height(), kMinHeight));
    return;  // the move runs the resize again
  }
  moveListIntoMargins();
  frame_.BuildGlowPicture(Width(), Height());
  frame_.BuildFacePictures(Width(), Height());
  Refresh();
}

void ucListBox::moveListIntoMargins() {
  if (!list_) return;
  // The list fills what the frame's margins leave: with a width of 200 and margins of 3 on the
  // left and 3 on the right it starts at x 3 and is 194 wide.
  win::MoveWindow(list_, frame_.AreaLeft(), frame_.AreaTop(),
                  Width() - frame_.AreaLeft() - frame_.AreaRight(),
                  Height() - frame_.AreaTop() - frame_.AreaBottom(), win::TRUE);
}

void ucListBox::UpdateControlStyle() {
  frame_.BuildGlowPicture(Width(), Height());
  ReloadGlowWindow();
  const win::COLORREF background = SkinColour(kRowBackground);
  // The bar fills its face with its BackColor before drawing its parts, so the colour has to be
  // set before its UpdateControlStyle call further down redraws it.
  scrollBar_->set_BackColor(background);
  set_BackColor(background);
  // Has to come before the list is moved, because moveListIntoMargins positions it by these
  // margins.
  frame_.ReadAreaMargins();
  moveListIntoMargins();
  if (list_) {
    const win::RECT area{0, 0, Width() - 6, Height() - 6};
    win::InvalidateRect(list_, &area, win::FALSE);
  }
  frame_.BuildFacePictures(Width(), Height());
  CreateToolTip();
  scrollBar_->UpdateControlStyle();
  Refresh();
}

void ucListBox::set_Enabled(bool enabled) {
  InputControlBase::set_Enabled(enabled);
  if (list_) win::EnableWindow(list_, enabled ? win::TRUE : win::FALSE);
  // The bar keeps an enabled state of its own and draws the disabled cells of its pictures from
  // it, so disabling the list window alone would leave it looking active.
  scrollBar_->set_Enabled(enabled);
  if (!enabled) RenderGlow(0);
}

HWND ucListBox::ScrollerHWnd() const {
  return scrollBar_->hWnd();
}

bool ucListBox::IsOwnWindow(HWND hwnd) const {
  // The test of list_ keeps a null handle from matching a list window that does not exist.
  return hwnd == hWnd() || (list_ && hwnd == list_) || hwnd == scrollBar_->hWnd();
}

// ---- Painting -------------------------------------------------------------------------

void ucListBox::UserControl_Paint() {
  PaintFace();
  if (HDC dc = hDC()) {
    const win::RECT inner{frame_.AreaLeft(), frame_.AreaTop(), Width() - frame_.AreaRight(),
                          Height() - frame_.AreaBottom()};
    // Gives the area between the margins the colour of an unselected row, so that any part the
    // list window does not cover blends in with the rows.
    mDrawText::FillRectWithColor(dc, inner, SkinColour(kRowBackground));
  }
}

// Paints one row for WM_DRAWITEM: the background over the whole item rectangle, then the text on
// top in transparent mode.
void ucListBox::drawRow(const win::DRAWITEMSTRUCT& dis) {
  // Only whole rows and selection changes are drawn: no focus rectangle.
  if (!(dis.itemAction & (win::ODA_DRAWENTIRE | win::ODA_SELECT))) return;
  // An empty list reports its item as -1, which the unsigned itemID holds as 0xFFFFFFFF; the cast
  // makes it negative again.
  if (static_cast<int32_t>(dis.itemID) < 0) return;
  const bool selected = (dis.itemState & win::ODS_SELECTED) != 0;
  const win::COLORREF back = SkinColour(selected ? kRowSelectedBackground : kRowBackground);
  win::COLORREF text = SkinColour(selected ? kRowSelectedText : kRowNormalText);
  // Grey replaces both the normal and the selected text colour, while the background still shows
  // which row is selected.
  if (!Enabled()) text = win::GetSysColor(win::COLOR_GRAYTEXT);
  const win::HBRUSH brush = win::CreateSolidBrush(back);
  win::FillRect(dis.hDC, &dis.rcItem, brush);
  win::DeleteObject(brush);
  win::SetBkColor(dis.hDC, back);
  win::SetTextColor(dis.hDC, text);
  win::SetBkMode(dis.hDC, win::TRANSPARENT);
  std::string row = List(static_cast<int32_t>(dis.itemID));
  win::RECT rc = dis.rcItem;
  rc.left = 0;
  win::DrawTextW(dis.hDC, row, -1, &rc, win::DT_SINGLELINE | win::DT_VCENTER | win::DT_LEFT);
  // Reading the selected row's value brings the scroll bar up to date.
  if (selected) win::SendMessage(dis.hwndItem, win::LB_GETITEMDATA, dis.itemID, 0);
}

// ---- Scroll bar -----------------------------------------------------------------------

void ucListBox::placeScrollBar() {
  if (!list_) return;
  win::RECT client{};
  win::GetClientRect(list_, &client);
  // With the scroll bar on the left the bar starts at the list's left edge. Otherwise its x is the
  // client's right edge less the system bar's width, moved into the control's coordinates by the
  // left margin: a right edge of 194, a bar width of 17 and a margin of 3 give 194 - 17 + 3 = 180.
  const bool left =
      (win::GetWindowLongPtr(list_, win::GWL_EXSTYLE) & win::WS_EX_LEFTSCROLLBAR) != 0;
  // The system list draws its scroll bar inside its client area, along the right edge.
  const int x = (left ? 0 : client.right - win::kSystemScrollBarWidth) + frame_.AreaLeft();
  scrollBar_->Move(x, frame_.AreaTop(), scrollBar_->Width(),
                   Height() - frame_.AreaTop() - frame_.AreaBottom());
}

// Copies the list's scroll range, page and position to the bar; if the list gives no scroll
// information, the bar stays as it was.
void ucListBox::syncScrollBar() {
  if (!list_) return;
  win::SCROLLINFO si;
  si.fMask = win::SIF_ALL;
  if (!win::GetScrollInfo(list_, win::SB_VERT, &si)) return;
  const int page = static_cast<int>(si.nPage);
  // nMax is the index of the last row and the page is the number of visible rows. With a page of
  // 10, ten rows give nMax 9 and hide the bar, while eleven give 10 and show it. A page of a
  // single row hides it as well.
  scrollBar_->set_Visible(si.nMax >= page && page != 1);
  scrollBar_->set_Max(si.nMax);
  scrollBar_->set_Value(si.nPos);
  scrollBar_->set_LargeChange(page);
}

// Stopping the timer first makes each start good for one reading. The ids of other timers are
// reported as not handled.
bool ucListBox::OnControlTimer(UINT_PTR id) {
  if (id != kTimerGetScrollInfo) return false;
  StopTimer(kTimerGetScrollInfo);
  syncScrollBar();
  return true;
}

// ---- Rows -----------------------------------------------------------------------------

void ucListBox::AddItem(const std::string& sItem, int32_t lImage) {
  if (!list_) return;
  const LRESULT at =
      win::SendMessage(list_, win::LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sItem.c_str()));
  // A negative result means the row was not added, so there is no index to attach the value to.
  // lImage becomes the row's item data, the same value that ItemData returns.
  if (at >= 0) win::SendMessage(list_, win::LB_SETITEMDATA, static_cast<WPARAM>(at), lImage);
  StartTimer(kTimerGetScrollInfo, kFastTimerMs);
}

void ucListBox::InsertString(int32_t nIndex, const std::string& sItem, int32_t lImage) {
  if (!list_) return;
  const LRESULT at = win::SendMessage(list_, win::LB_INSERTSTRING, static_cast<WPARAM>(nIndex),
                                      reinterpret_cast<LPARAM>(sItem.c_str()));
  // Uses the index the list returned and not nIndex, because an nIndex of -1 appends the row at
  // the end.
  if (at >= 0) win::SendMessage(list_, win::LB_SETITEMDATA, static_cast<WPARAM>(at), lImage);
}

void ucListBox::RemoveItem(int32_t nIndex) {
  if (!list_) return;
  win::SendMessage(list_, win::LB_DELETESTRING, static_cast<WPARAM>(nIndex), 0);
  StartTimer(kTimerGetScrollInfo, kFastTimerMs);
}

void ucListBox::Clear() {
  if (!list_) return;
  win::SendMessage(list_, win::LB_RESETCONTENT, 0, 0);
  StartTimer(kTimerGetScrollInfo, kFastTimerMs);
}

// The -1 for a missing window equals LB_ERR, so callers can treat it like an error of the list
// itself.
int32_t ucListBox::Count() const {
  return list_ ? static_cast<int32_t>(win::SendMessage(list_, win::LB_GETCOUNT, 0, 0)) : -1;
}

std::string ucListBox::List(int32_t nIndex) const {
  if (!list_) return {};
  const LRESULT len = win::SendMessage(list_, win::LB_GETTEXTLEN, static_cast<WPARAM>(nIndex), 0);
  // An empty row and an invalid index (LB_ERR, -1) both come back as an empty string.
  if (len <= 0) return {};
  // LB_GETTEXT also writes a terminating zero, hence the extra place. For "abc" the length is 3,
  // the buffer holds 4, and the resize below cuts it back to the 3 characters copied.
  std::string text(static_cast<size_t>(len) + 1, '\0');
  const LRESULT got = win::SendMessage(list_, win::LB_GETTEXT, static_cast<WPARAM>(nIndex),
                                       reinterpret_cast<LPARAM>(text.data()));
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

void ucListBox::set_List(int32_t nIndex, const std::string& inText) {
  if (!list_) return;
  // The list has no message to change a text in place, so the row is deleted and inserted anew.
  // Its item data would go with the old row and is therefore read first and set again at the end.
  const LRESULT value =
      win::SendMessage(list_, win::LB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0);
  // With an index outside the list the deletion fails, and returning here keeps a new row from
  // being inserted.
  if (win::SendMessage(list_, win::LB_DELETESTRING, static_cast<WPARAM>(nIndex), 0) < 0) return;
  const LRESULT at = win::SendMessage(list_, win::LB_INSERTSTRING, static_cast<WPARAM>(nIndex),
                                      reinterpret_cast<LPARAM>(inText.c_str()));
  if (at >= 0) win::SendMessage(list_, win::LB_SETITEMDATA, static_cast<WPARAM>(at), value);
}

int32_t ucListBox::FindIndexByStr(const std::string& sText, int32_t lStart) const {
  if (!list_) return 0;
  // The search begins with the row after lStart and wraps round at the end, so -1 searches from
  // row 0.
  return static_cast<int32_t>(win::SendMessage(list_, win::LB_FINDSTRINGEXACT,
                                               static_cast<WPARAM>(lStart),
                                               reinterpret_cast<LPARAM>(sText.c_str())));
}

int32_t ucListBox::CurrSelect() const {
  return list_ ? static_cast<int32_t>(win::SendMessage(list_, win::LB_GETCURSEL, 0, 0)) : -1;
}

void ucListBox::set_CurrSelect(int32_t nIndex) {
  // A selection set by message sends no LBN_SELCHANGE, so SelChange is not raised; -1 clears the
  // selection.
  if (list_) win::SendMessage(list_, win::LB_SETCURSEL, static_cast<WPARAM>(nIndex), 0);
}

// The message passes through listProc, so reading a value also raises ScrollVert and starts the
// timer that updates the scroll bar.
int32_t ucListBox::ItemData(int32_t nIndex) const {
  return list_ ? static_cast<int32_t>(
                     win::SendMessage(list_, win::LB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0))
               : -1;
}

void ucListBox::set_ItemData(int32_t nIndex, int32_t inData) {
  if (list_) win::SendMessage(list_, win::LB_SETITEMDATA, static_cast<WPARAM>(nIndex), inData);
}

int32_t ucListBox::ItemHeight(int32_t nIndex) const {
  return list_ ? static_cast<int32_t>(
                     win::SendMessage(list_, win::LB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex), 0))
               : -1;
}

void ucListBox::set_ItemHeight(int32_t nIndex, int32_t inValue) {
  if (list_) win::SendMessage(list_, win::LB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), inValue);
}

bool ucListBox::Selected(int32_t nIndex) const {
  return list_ && win::SendMessage(list_, win::LB_GETSEL, static_cast<WPARAM>(nIndex), 0) != 0;
}

void ucListBox::set_Selected(int32_t nIndex, bool inValue) {
  if (list_) win::SendMessage(list_, win::LB_SETSEL, inValue ? 1 : 0, nIndex);
}

int32_t ucListBox::SelCount() const {
  return list_ ? static_cast<int32_t>(win::SendMessage(list_, win::LB_GETSELCOUNT, 0, 0)) : -1;
}

void ucListBox::set_CurrCaretPos(int32_t inValue) {
  // A partly visible row may take the focus.
  if (list_) win::SendMessage(list_, win::LB_SETCARETINDEX, static_cast<WPARAM>(inValue), 1);
}

void ucListBox::set_ColumnWidth(int32_t inValue) {
  if (list_) win::SendMessage(list_, win::LB_SETCOLUMNWIDTH, static_cast<WPARAM>(inValue), 0);
}

int32_t ucListBox::ScrlWidth() const {
  return list_ ? static_cast<int32_t>(win::SendMessage(list_, win::LB_GETHORIZONTALEXTENT, 0, 0))
               : -1;
}

void ucListBox::set_ScrlWidth(int32_t inValue) {
  if (list_) win::SendMessage(list_, win::LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(inValue), 0);
}

void ucListBox::SetTabStops(const std::vector<int32_t>& inArray) {
  if (!list_) return;
  win::SendMessage(list_, win::LB_SETTABSTOPS, 0, 0);
  // The message expects an array of int and reads it during the call, so a local copy is enough.
  std::vector<int> stops(inArray.begin(), inArray.end());
  win::SendMessage(list_, win::LB_SETTABSTOPS, stops.size(),
                   reinterpret_cast<LPARAM>(stops.data()));
}

// ---- Keys -----------------------------------------------------------------------------

bool ucListBox::translateAccelerator(const win::MSG& msg) {
  // The form has no control site of its own to offer Ctrl+Tab to.
  return ListBoxTranslateAccelerator(msg, list_, nullptr);
}

// ---- Mouse ----------------------------------------------------------------------------

win::POINT ucListBox::ownToList(float X, float Y) const {
  // Converts a point of the control's window to the list's coordinates, so that mouse events use
  // one origin wherever they arise. With margins of 3, the point (1, 1) on the frame becomes (-2,
  // -2). Without a list the point stays as it is.
  win::POINT p{static_cast<int>(X), static_cast<int>(Y)};
  if (list_) win::MapWindowPoints(hWnd(), list_, &p, 1);
  return p;
}

// The buttons come from the live state and not from the message, so on a MouseUp the button just
// released is normally missing from the mask.
void ucListBox::raiseMouse(const std::function<void(int16_t, int16_t, int32_t, int32_t)>& event,
                           win::POINT listPoint) {
  if (event)
    event(static_cast<int16_t>(ButtonsHeld()), static_cast<int16_t>(KeyShiftState()), listPoint.x,
          listPoint.y);
}

void ucListBox::UserControl_GotFocus() {
  // The focus goes on to the list (reached by Tab, say), so that its keys move the
  // selection.
  if (list_ && win::IsWindowEnabled(list_)) win::SetFocus(list_);
}

void ucListBox::UserControl_MouseDown(int Button, int, float X, float Y) {
  HideFormHint(true);
  if (Button == 1 && list_) win::SetFocus(list_);
  raiseMouse(MouseDown, ownToList(X, Y));
}

void ucListBox::UserControl_MouseMove(int, int, float X, float Y) {
  StartHoverPoll();
  raiseMouse(MouseMove, ownToList(X, Y));
}

void ucListBox::UserControl_MouseUp(int, int, float X, float Y) {
  raiseMouse(MouseUp, ownToList(X, Y));
}

// ---- Messages of the control's own window (the list's parent) ---------------------------

LRESULT ucListBox::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == hWnd()) {
    switch (msg) {
      case win::WM_COMMAND:
        // lParam carries the handle of the sending child; notifications of other children go
        // straight to the base class.
        if (list_ && static_cast<HWND>(lParam) == list_) {
          switch (win::HIWORD(wParam)) {
            case win::LBN_SELCHANGE:
              if (SelChange) SelChange();
              // A selection moved by the keyboard can scroll the list, so the bar is brought up to
              // date as well.
              StartTimer(kTimerGetScrollInfo, kFastTimerMs);
              break;
            case win::LBN_DBLCLK:
              if (DblClick) DblClick();
              break;
            case win::LBN_SETFOCUS:
              hook_.ActivateInPlace();
              break;
            default:
              break;
          }
        }
        break;
      case win::WM_MEASUREITEM:
        // The list can ask for this while CreateWindowEx is still running, before list_ is set, so
        // this case must not depend on list_.
        reinterpret_cast<win::MEASUREITEMSTRUCT*>(lParam)->itemHeight = kRowHeight;
        return win::TRUE;
      case win::WM_DRAWITEM:
        drawRow(*reinterpret_cast<const win::DRAWITEMSTRUCT*>(lParam));
        return win::TRUE;
      default:
        break;
    }
  }
  return InputControlBase::WindowProc(hwnd, msg, wParam, lParam);
}

// ---- Messages of the list ---------------------------------------------------------------

LRESULT ucListBox::listProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The hook sees each message before anything else; one that it takes reaches neither the events
  // nor the list.
  if (hook_.PreTranslate(hwnd, msg, wParam, lParam)) return 0;
  if (IsMouseMessage(msg)) {
    // The halves of lParam are signed: while the mouse is captured, a point above the list can
    // arrive as 0xFFFB, which has to read as -5 and not as 65531.
    const win::POINT p{static_cast<int16_t>(lParam & 0xFFFF),
                       static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
    switch (msg) {
      case win::WM_MOUSEMOVE:
        StartHoverPoll();
        raiseMouse(MouseMove, p);
        break;
      case win::WM_LBUTTONDOWN:
      case win::WM_RBUTTONDOWN:
      case win::WM_MBUTTONDOWN:
        HideFormHint(true);
        if (msg == win::WM_LBUTTONDOWN) {
          SetFocus();
          // The window focus has to end on the list, because key messages go to the focused window
          // and listProc raises the key events from them.
          win::SetFocus(list_);
        }
        raiseMouse(MouseDown, p);
        break;
      case win::WM_LBUTTONUP:
      case win::WM_RBUTTONUP:
      case win::WM_MBUTTONUP:
        raiseMouse(MouseUp, p);
        break;
      default:
        break;  // double clicks raise nothing here
    }
    // The list handles the message after the event, so a MouseDown handler still sees the
    // selection from before the click.
    return binding_.CallPrevious(hwnd, msg, wParam, lParam);
  }
  switch (msg) {
    case win::WM_KEYDOWN:
    case win::WM_KEYUP: {
      // While the owner window is disabled or frozen, keys are swallowed: no event is raised and
      // the list does not move its selection.
      if (IsOwnerWindowDisabledOrFreezed()) return 0;
      int32_t key = static_cast<int32_t>(wParam);
      const auto shift = static_cast<int16_t>(KeyShiftState());
      const auto& event = msg == win::WM_KEYDOWN ? KeyDown : KeyUp;
      if (event) event(key, shift);
      // Passes on what key holds after the event, not the original wParam.
      return binding_.CallPrevious(hwnd, msg, static_cast<WPARAM>(key), lParam);
    }
    case win::WM_CHAR: {
      if (IsOwnerWindowDisabledOrFreezed()) return 0;
      int32_t ascii = static_cast<int32_t>(wParam);
      if (KeyPress) KeyPress(ascii);
      return binding_.CallPrevious(hwnd, msg, static_cast<WPARAM>(ascii), lParam);
    }
    case win::WM_WINDOWPOSCHANGED:
    case win::WM_STYLECHANGED: {
      // The list goes first here, because placeScrollBar reads its client area and extended style,
      // which must already be the new ones.
      const LRESULT r = binding_.CallPrevious(hwnd, msg, wParam, lParam);
      if (UpdateStyle) UpdateStyle();
      placeScrollBar();
      StartTimer(kTimerGetScrollInfo, kFastTimerMs);
      return r;
    }
    case win::WM_VSCROLL:
      if (ScrollVert) ScrollVert();
      // The list has not scrolled yet at this point. The timer message is handled after this one,
      // when GetScrollInfo returns the new position.
      StartTimer(kTimerGetScrollInfo, kFastTimerMs);
      break;
    case win::WM_MOUSEWHEEL: {
      if (IsOwnerWindowDisabledOrFreezed()) return 0;
      // The high word is a signed distance: 120 is a turn away from the user and reports 0, while
      // 0xFF88 reads as -120 and reports 1.
      const auto delta = static_cast<int16_t>(win::HIWORD(wParam));
      if (delta != 0 && MouseWheel) MouseWheel(delta < 0 ? 1 : 0);
      StartTimer(kTimerGetScrollInfo, kFastTimerMs);
      HideFormHint(true);
      break;
    }
    // drawRow sends this message for a selected row, so painting a new selection, including one
    // set by code, also raises ScrollVert and updates the bar.
    case win::LB_GETITEMDATA:
      if (ScrollVert) ScrollVert();
      StartTimer(kTimerGetScrollInfo, kFastTimerMs);
      break;
    default:
      break;
  }
  return binding_.CallPrevious(hwnd, msg, wParam, lParam);
}

}  // namespace inputs
