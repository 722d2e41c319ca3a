#include "controls/menus/frmPopupMenu.h"

#include <cstdio>
#include <string>

#include "controls/menus/MenuRowGeometry.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Metrics.h"
#include "platform/Window.h"
#include "skin/mSkinStore.h"

namespace {

// Rows of the store's MenuParams: the click-through edges of a popup.
constexpr int kEdgeTopRow = 2;
constexpr int kEdgeLeftRow = 3;
constexpr int kEdgeRightRow = 4;
constexpr int kEdgeBottomRow = 5;

// The keys the open menu watches itself.
constexpr int kWatchedKeys[] = {win::VK_ESCAPE, win::VK_RETURN, win::VK_UP, win::VK_DOWN};

// Down now, or pressed and released again since the last look: a quick press falls
// between two polls of the watch and would otherwise be lost.
bool KeyIsDown(int vk) {
  return win::GetAsyncKeyState(vk) != 0;
}

// How long Up or Down is held before the active row starts to repeat its steps: the
// desktop's keyboard repeat delay, so that an ordinary press moves one row.
int KeyRepeatDelayMs() {
  int setting = 0;
  if (!win::SystemParametersInfo(win::SPI_GETKEYBOARDDELAY, 0, &setting, 0))
    return win::kDefaultKeyboardDelayMs;
  return (setting + 1) * win::kKeyboardDelayStepMs;
}

// The widths of a popup's click-through edges: left, top, right, bottom.
win::RECT EdgeMargins() {
  const mSkinModule::SkinParamTable& menu = mSkinModule::g_SkinStore.MenuParams;
  return win::RECT{menu.Long(kEdgeLeftRow), menu.Long(kEdgeTopRow), menu.Long(kEdgeRightRow),
                   menu.Long(kEdgeBottomRow)};
}

// Forgets presses made before the menu opened, so an old press does not act on it.
void ForgetWatchedPresses() {
  for (int vk : kWatchedKeys) win::GetAsyncKeyState(vk);
}

}  // namespace

frmPopupMenu::frmPopupMenu() : vb::Form(std::string(kFormName)) {
  set_BorderStyle(0);
  set_ShowInTaskbar(false);
  TimerCheckCapture.OnTimer = [this] { TimerCheckCapture_Timer(); };
  TimerKeyBoardEvents.OnTimer = [this] { TimerKeyBoardEvents_Timer(); };
  TimerSetTransparentBorders.OnTimer = [this] { TimerSetTransparentBorders_Timer(); };
}

void frmPopupMenu::Form_Load() {
  // A child-styled top-level window is never activated, so the owner's form keeps the
  // keyboard focus while a menu is open; the picture comes with per-pixel alpha.
  const win::HWND hwnd = hWnd();
  win::SetWindowLong(hwnd, win::GWL_STYLE,
                     win::GetWindowLong(hwnd, win::GWL_STYLE) | win::WS_CHILD);
  win::SetWindowLong(hwnd, win::GWL_EXSTYLE,
                     win::GetWindowLong(hwnd, win::GWL_EXSTYLE) | win::WS_EX_LAYERED);
  win::SetWindowPos(hwnd, win::HWND_TOPMOST, 0, 0, 0, 0,
                    win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
  win::ShowWindow(hwnd, win::SW_HIDE);
}

void frmPopupMenu::Form_Unload(int& /*Cancel*/) {
  owner_ = nullptr;
}

vb::LRESULT frmPopupMenu::WindowProc(vb::HWND hwnd, vb::UINT msg, vb::WPARAM wParam,
                                     vb::LPARAM lParam) {
  // Every show and hide of the window, by ShowWindow or SetWindowPos, ends here.
  if (msg == win::WM_WINDOWPOSCHANGED && lParam) {
    const auto& pos = *reinterpret_cast<const win::WINDOWPOS*>(lParam);
    if (pos.flags & (win::SWP_SHOWWINDOW | win::SWP_HIDEWINDOW)) {
      const bool shown = (pos.flags & win::SWP_SHOWWINDOW) != 0;
      if (shown) {
        ForgetWatchedPresses();
        // Only the shadowed edges let the mouse through: a row takes a click that comes
        // straight from the bar before the edge check has looked at the pointer.
        const win::RECT margins = EdgeMargins();
        win::SetWindowMouseThroughMargins(hwnd, &margins);
      }
      TimerCheckCapture.set_Enabled(shown);
      TimerSetTransparentBorders.set_Enabled(shown);
    }
  }
  return vb::Form::WindowProc(hwnd, msg, wParam, lParam);
}

bool frmPopupMenu::IsShown() const {
  return IsLoaded() && win::IsWindowVisible(hWnd());
}

void frmPopupMenu::SendMenuEvent(vb::MenuEvent Event, int Button, float X, float Y, int ItemIndex) {
  if (!owner_) return;
  int16_t button = static_cast<int16_t>(Button);
  int16_t item = static_cast<int16_t>(ItemIndex);
  owner_->MenuEvents(Event, button, X, Y, item);
}

void frmPopupMenu::ActivateRow(int16_t row) {
  if (row != CurrentActiveMenuItem) SendMenuEvent(vb::MenuEvent::ActiveItemIndex, row, 0, 0, -1);
  CurrentActiveMenuItem = row;
}

void frmPopupMenu::Form_MouseMove(int Button, int /*Shift*/, float X, float Y) {
  SendMenuEvent(vb::MenuEvent::MouseMove, Button, X, Y, -1);
  // On the click-through edges the row test is skipped and the active row stays. The
  // edge is judged by where this move is, not by the last look of the edge check: a
  // pointer that jumps from the bar onto a row and clicks at once (a quick click, a tap)
  // must find the row active before the release chooses it.
  win::POINT at{static_cast<win::LONG>(X), static_cast<win::LONG>(Y)};
  win::ClientToScreen(hWnd(), &at);
  if (OnClickThroughEdge(at)) return;
  const MenuRowGeometry::Metrics m = MenuRowGeometry::FromSkin();
  const int n = static_cast<int>(items_.size());
  if (Y < m.MarginTop) {
    ActivateRow(-1);
    return;
  }
  int top = m.MarginTop;
  for (int k = 0; k < n; ++k) {
    const int bottom = top + MenuRowGeometry::RowHeight(m, items_[k]);
    // The one-pixel gap under a row (y == bottom) belongs to that row.
    if (Y >= top && Y <= bottom) {
      ActivateRow(static_cast<int16_t>(k));
      return;
    }
    top = bottom + 1;
  }
  ActivateRow(static_cast<int16_t>(n));
}

void frmPopupMenu::Form_MouseDown(int Button, int /*Shift*/, float X, float Y) {
  SendMenuEvent(vb::MenuEvent::MouseDown, Button, X, Y, -1);
}

void frmPopupMenu::Form_MouseUp(int Button, int /*Shift*/, float X, float Y) {
  const int w = ScaleWidth(), h = ScaleHeight();
  if (X < 0 || Y < 0 || X > w || Y > h) CurrentActiveMenuItem = -1;
  if (Button == 1)
    SendMenuEvent(vb::MenuEvent::SelectedItemIndex, CurrentActiveMenuItem, X, Y,
                  CurrentActiveMenuItem);
  else
    SendMenuEvent(vb::MenuEvent::MouseUp, Button, X, Y, CurrentActiveMenuItem);
}

bool frmPopupMenu::ReadsKeys() const {
  return win::GetCapture() == hWnd() || doNotLostCapture_;
}

void frmPopupMenu::TimerCheckCapture_Timer() {
  if (!IsShown()) return;
  if (!ReadsKeys()) {
    SendMenuEvent(vb::MenuEvent::LostCapture, 0, 0, 0, -1);
    return;
  }
  // Each key as it is now (0x8000) and whether it was pressed since the last look (1).
  const int16_t upKey = win::GetAsyncKeyState(win::VK_UP);
  const int16_t downKey = win::GetAsyncKeyState(win::VK_DOWN);
  const bool up = upKey != 0, down = downKey != 0;
  // What the step timer repeats: the keys held now.
  upHeld_ = (upKey & 0x8000) != 0;
  downHeld_ = (downKey & 0x8000) != 0;
  if (KeyIsDown(win::VK_ESCAPE)) {
    SendMenuEvent(vb::MenuEvent::KeyDown, win::VK_ESCAPE, 0, 0, -1);
    TimerKeyBoardEvents.set_Enabled(false);
  } else if (KeyIsDown(win::VK_RETURN)) {
    SendMenuEvent(vb::MenuEvent::KeyDown, win::VK_RETURN, 0, 0, CurrentActiveMenuItem);
    TimerKeyBoardEvents.set_Enabled(false);
  } else if (up != down) {
    // One step for each press, at once, also for a press that came while the key was
    // still taken as held (released and pressed again between two looks). A key held on
    // repeats its steps once held for the keyboard delay, then every kKeyRepeatMs.
    const bool pressed = ((up ? upKey : downKey) & 1) != 0;
    if (!keyHeld_ || pressed) {
      keyHeld_ = true;
      TimerKeyBoardEvents.set_Enabled(false);
      TimerKeyBoardEvents.set_Interval(KeyRepeatDelayMs());
      TimerKeyBoardEvents.set_Enabled(true);
      StepActiveRow(down);
    }
  } else {
    keyHeld_ = false;
    TimerKeyBoardEvents.set_Enabled(false);
  }
}

void frmPopupMenu::TimerKeyBoardEvents_Timer() {
  // After the first wait of the keyboard delay the held key steps regularly.
  TimerKeyBoardEvents.set_Interval(kKeyRepeatMs);
  if (!ReadsKeys()) {
    TimerKeyBoardEvents.set_Enabled(false);
    return;
  }
  // The keys as the last check read them: reading them here would take a new press from
  // the check, which steps for it.
  if (upHeld_) StepActiveRow(false);
  if (downHeld_) StepActiveRow(true);
}

void frmPopupMenu::StepActiveRow(bool forward) {
  const int n = static_cast<int>(items_.size());
  bool any = false;
  for (int16_t v : items_) any = any || v == MenuRowGeometry::kSelectableRow;
  if (!any) return;
  int cur = CurrentActiveMenuItem;
  do {
    if (forward) {
      cur = cur + 1 > n - 1 ? 0 : cur + 1;
    } else {
      cur = cur - 1 < 0 ? n - 1 : cur - 1;
    }
  } while (items_[cur] != MenuRowGeometry::kSelectableRow);
  CurrentActiveMenuItem = static_cast<int16_t>(cur);
  SendMenuEvent(vb::MenuEvent::ActiveItemIndex, cur, 0, 0, -1);
}

bool frmPopupMenu::OnClickThroughEdge(win::POINT screen) const {
  win::RECT r{};
  win::GetWindowRect(hWnd(), &r);
  const win::RECT m = EdgeMargins();
  const win::RECT inner{r.left + m.left, r.top + m.top, r.right - m.right, r.bottom - m.bottom};
  // The inner rectangle's own borders count as inside.
  return !(screen.x >= inner.left && screen.x <= inner.right && screen.y >= inner.top &&
           screen.y <= inner.bottom);
}

void frmPopupMenu::TimerSetTransparentBorders_Timer() {
  if (!IsShown()) return;
  win::POINT p{};
  win::GetCursorPos(&p);
  const bool inside = !OnClickThroughEdge(p);
  if (inside == !clickThrough_) return;
  clickThrough_ = !inside;
  const win::LONG ex = win::GetWindowLong(hWnd(), win::GWL_EXSTYLE);
  win::SetWindowLong(
      hWnd(), win::GWL_EXSTYLE,
      clickThrough_ ? (ex | win::WS_EX_TRANSPARENT) : (ex & ~win::WS_EX_TRANSPARENT));
}
