// The combo box's drop-down list, picPopupList: a window of the control lifted out of
// it (no parent, a tool window in the top-most band, child-styled so that it is never
// activated and the control keeps the focus), drawn by the control on its own surface.
//
// While it is open it holds the mouse capture, so every mouse message comes to it in its
// own pixels wherever the cursor is: "inside" is 0 < x < width and 0 < y < height,
// "outside" is x < 0, x > width, y < 0 or y > height, and a point on the border line is
// neither.
#include "controls/inputs/cAlphaComboBox.h"

#include <algorithm>

#include "graphics/mDrawText.h"
#include "platform/Cursor.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Metrics.h"
#include "platform/SystemClasses.h"
#include "platform/Window.h"
#include "runtime/Form.h"
#include "runtime/WindowBinding.h"
#include "services/mSkinModuleServices.h"
#include "skin/mSkinStore.h"

namespace inputs {

namespace {

constexpr const char* kListClass = "cAlphaComboBoxList";
constexpr const char* kListName = "picPopupList";

// The frame drawn along the list's edges.
constexpr win::COLORREF kFrameColor = 0x00000000;
// The fade-in ends at this alpha.
constexpr int kOpaque = 255;
// The watch on the form's activation: every tick of the system timer.
constexpr UINT kParentActiveMs = 1;

// The top of row i (from 1) in the list.
int RowTop(int i) {
  return cAlphaComboBox::kRowHeight * i - (cAlphaComboBox::kRowHeight - 1);
}

int ButtonOf(UINT msg) {
  switch (msg) {
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONUP:
      return 1;
    case win::WM_RBUTTONDOWN:
    case win::WM_RBUTTONUP:
      return 2;
    default:
      return 4;
  }
}

}  // namespace

int cAlphaComboBox::ListHeight(int count) {
  return count <= 0 ? kEmptyListHeight : count * kRowHeight + 2;
}

int cAlphaComboBox::RowAt(int y, int count) {
  // The last row whose range (its top to 13 pixels below it) holds y.
  for (int i = count; i >= 1; --i)
    if (RowTop(i) <= y && y <= RowTop(i) + kRowHeight) return i;
  return 0;
}

bool cAlphaComboBox::IsListVisible() const {
  return list_ && win::IsWindowVisible(list_);
}

// ---- The window ----------------------------------------------------------------------------

void cAlphaComboBox::createListWindow() {
  destroyListWindow();
  win::WNDCLASS existing;
  if (!win::GetClassInfo(0, kListClass, &existing)) {
    win::WNDCLASS wc;
    wc.lpfnWndProc = &cAlphaComboBox::ListStaticProc;
    wc.hCursor = win::LoadCursor(0, win::IDC_ARROW);
    wc.lpszClassName = kListClass;
    win::RegisterClass(wc);
  }
  list_ = win::CreateWindowEx(0, kListClass, kListName, win::WS_CHILD | win::WS_CLIPSIBLINGS, 0, 0,
                              Width(), kEmptyListHeight, hWnd(), 0, 0, this);
  if (!list_) return;
  // Out of the control: no parent, no taskbar entry, above every other window.
  win::SetParent(list_, 0);
  win::SetWindowLongPtr(list_, win::GWL_EXSTYLE, win::WS_EX_TOOLWINDOW);
  win::SetWindowPos(list_, win::HWND_TOPMOST, 0, 0, 0, 0,
                    win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
}

void cAlphaComboBox::destroyListWindow() {
  if (!list_) return;
  CloseList();
  const HWND list = list_;
  list_ = 0;
  win::SetWindowContext(list, nullptr);
  win::DestroyWindow(list);
}

LRESULT cAlphaComboBox::ListStaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (auto* self = vb::BoundObject<cAlphaComboBox>(hwnd, msg, lParam))
    return self->listProc(hwnd, msg, wParam, lParam);
  return win::DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT cAlphaComboBox::listProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int x = win::GET_X_LPARAM(lParam), y = win::GET_Y_LPARAM(lParam);
  switch (msg) {
    case win::WM_MOUSEMOVE:
      listMouseMove(x, y);
      return 0;
    case win::WM_LBUTTONDOWN:
    case win::WM_RBUTTONDOWN:
    case win::WM_MBUTTONDOWN:
      listButtonDown(x, y);
      return 0;
    case win::WM_LBUTTONUP:
    case win::WM_RBUTTONUP:
    case win::WM_MBUTTONUP:
      listButtonUp(ButtonOf(msg), x, y);
      return 0;
    case win::WM_MOUSEACTIVATE:
      return win::MA_NOACTIVATE;
    case win::WM_ERASEBKGND:
      return 1;
    case win::WM_PAINT:
      // The drawing stays on the window's surface; nothing to draw again.
      win::ValidateRect(hwnd, nullptr);
      return 0;
    default:
      return win::DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// ---- Opening, drawing, closing -----------------------------------------------------------------

void cAlphaComboBox::OpenList() {
  if (!list_ || !hWnd()) return;
  const int height = ListHeight(ListCount());
  const int width = Width();
  // The control's top-left corner on the screen (the form's client area plus the
  // control's place on it).
  win::POINT origin{0, 0};
  win::ClientToScreen(hWnd(), &origin);
  int left = origin.x;
  int top = origin.y + Height();
  const int screenWidth = win::GetSystemMetrics(win::SM_CXSCREEN);
  const int screenHeight = win::GetSystemMetrics(win::SM_CYSCREEN);
  if (top + height > screenHeight) top = origin.y - height;  // no room below: above
  if (left + width > screenWidth) left = screenWidth - width;
  if (left < 0) left = 0;
  listAlpha_ = 0;
  mSkinModule::SetWindowAlpha(list_, 0);
  win::SetWindowPos(list_, win::HWND_TOPMOST, left, top, width, height,
                    win::SWP_SHOWWINDOW | win::SWP_NOACTIVATE);
  win::SetCapture(list_);
  DrawList(selectedIndex_);
  StartTimer(kTimerIsParentWindowActive, kParentActiveMs);
  StartTimer(kTimerShowList, kShowListMs);
}

void cAlphaComboBox::CloseList() {
  StopTimer(kTimerShowList);
  listAlpha_ = 0;
  if (!list_) return;
  if (win::GetCapture() == list_) win::ReleaseCapture();
  win::ShowWindow(list_, win::SW_HIDE);
}

void cAlphaComboBox::DrawList(int16_t hot) {
  if (!list_) return;
  const HDC dc = win::GetDC(list_);
  if (dc) {
    win::RECT client{};
    win::GetClientRect(list_, &client);
    const int w = client.right, h = client.bottom;
    const int count = ListCount();
    mDrawText::FillRectWithColor(dc, client, SkinColour(kRowListBackgroundColor));
    const win::HGDIOBJ oldFont = win::SelectObject(dc, win::DefaultGuiFont());
    win::SetBkMode(dc, win::TRANSPARENT);
    win::SetTextColor(dc, SkinColour(kRowNormalItemTextColor));
    for (int i = 1; i <= count; ++i) win::TextOutW(dc, kRowTextLeft, RowTop(i), List(i), -1);
    if (hot > 0 && count > 0) {
      const win::RECT bar{1, RowTop(hot), w - 1, RowTop(hot) + kRowHeight + 1};
      mDrawText::FillRectWithColor(dc, bar, SkinColour(kRowSelectedItemTextBackgroundColor));
    }
    if (hot >= 1 && hot <= count) {
      win::SetTextColor(dc, SkinColour(kRowSelectedItemTextColor));
      win::TextOutW(dc, kRowTextLeft, RowTop(hot), List(hot), -1);
    }
    win::SelectObject(dc, oldFont);
    for (const win::RECT& edge : {win::RECT{0, 0, w, 1}, win::RECT{0, h - 1, w, h},
                                  win::RECT{0, 0, 1, h}, win::RECT{w - 1, 0, w, h}})
      mDrawText::FillRectWithColor(dc, edge, kFrameColor);
    win::ReleaseDC(list_, dc);
  }
  hotIndex_ = hot;
}

// Up and Down in the open list move the highlight, never past the first or last row
// (a highlight left outside the list moves onto the nearest row).
void cAlphaComboBox::moveHighlight(int step) {
  const int count = ListCount();
  if (count == 0) return;
  int row = hotIndex_;
  if (step < 0) {
    if (row <= 1) return;
    row = std::min(row - 1, count);
  } else {
    if (row >= count) return;
    row = std::max(row + 1, 1);
  }
  DrawList(static_cast<int16_t>(row));
}

// ---- Mouse on the list -------------------------------------------------------------------------

namespace {

struct ListPlace {
  bool inside = false;
  bool outside = false;
};

ListPlace PlaceIn(HWND list, int x, int y) {
  win::RECT client{};
  win::GetClientRect(list, &client);
  const int w = client.right, h = client.bottom;
  ListPlace p;
  p.inside = x > 0 && x < w && y > 0 && y < h;
  p.outside = x < 0 || x > w || y < 0 || y > h;
  return p;
}

}  // namespace

void cAlphaComboBox::listMouseMove(int x, int y) {
  if (!PlaceIn(list_, x, y).inside) return;
  const int row = RowAt(y, ListCount());
  if (row > 0 && row != hotIndex_) DrawList(static_cast<int16_t>(row));
}

void cAlphaComboBox::listButtonDown(int x, int y) {
  if (PlaceIn(list_, x, y).outside) CloseList();
}

void cAlphaComboBox::listButtonUp(int button, int x, int y) {
  const ListPlace place = PlaceIn(list_, x, y);
  if (place.outside) {
    // The release of the press on the control that opened the list keeps it open.
    if (!openedByPress_)
      CloseList();
    else
      win::SetCapture(list_);
  } else if (place.inside && button != 1) {
    win::SetCapture(list_);
  } else if (place.inside) {
    const int row = RowAt(y, ListCount());
    if (row > 0) selectedIndex_ = static_cast<int16_t>(row);
    openedByPress_ = false;
    CloseList();
    if (Click) Click();
    Repaint();
  }
  openedByPress_ = false;
}

// ---- Timers of the list ----------------------------------------------------------------------

void cAlphaComboBox::showListTick() {
  listAlpha_ += kListAlphaStep;
  if (listAlpha_ >= kOpaque) {
    if (list_) mSkinModule::SetWindowAlpha(list_, kOpaque);
    listAlpha_ = 0;
    StopTimer(kTimerShowList);
    return;
  }
  if (list_) mSkinModule::SetWindowAlpha(list_, static_cast<win::BYTE>(listAlpha_));
}

void cAlphaComboBox::parentActiveTick() {
  if (win::GetActiveWindow() == Parent().hWnd()) return;
  CloseList();
  StopTimer(kTimerIsParentWindowActive);
}

}  // namespace inputs
