// The menu bar under the mouse: hover and press states of the bar items, opening a
// drop-down or a popup, switching between bar items while a menu is open, the fade-in,
// the active row, choosing a row and every way a menu closes.
//
// The bar has no keyboard access of its own; while a menu is open its popup window reads
// the keys and reports them through MenuEvents. Everything is driven by window timers of
// the bar's own window (intervals below 10 ms become 10 ms):
//
// clang-format off
//   timer                     ms    runs                                 job
//   TimerMenuBarItemsStates   10    always (drawing name)                layer alphas, repaint,
//                                                                        missed release
//   TimerGetCursorPos          1    hover with no menu open              end of hover
//   TimerSetCapture            1    always; acts while a menu is open    capture between bar
//                                                                        and popup (also
//                                                                        passed at once on
//                                                                        their moves)
//   TimerIsOwnerWindowActive   1    while a menu is open                 close when the form
//                                                                        loses activation
//   TimerShowMenu              1    while a popup fades in               fade-in
//   TimerRenderMenuItemFading  1    after a choice                       fade-out of the
//                                                                        chosen row
//   TimerRaiseEvent            1    once, after a choice                 MenuItemClick
//   TimerSetMenuBar            1    once, after loading                  takes the bar window
//                                                                        out of the form
//   TimerNoApplyChanges     1000    after a staged edit                  throws unapplied
//                                                                        edits away
// clang-format on
#include <algorithm>

#include "controls/menus/frmPopupMenu.h"
#include "controls/menus/ucAlphaMenuBar.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Metrics.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"
#include "runtime/App.h"
#include "runtime/Form.h"
#include "runtime/PictureBox.h"
#include "services/mSkinModuleServices.h"
#include "skin/mSkinStore.h"

namespace {

// Rows of g_SkinStore.MenuParams: where a menu opens relative to its anchor.
constexpr int kOffsetXRow = 0;
constexpr int kOffsetYRow = 1;

constexpr int kTimerIntervals[ucAlphaMenuBar::kTimerCount] = {
    0,     // unused
    10,    // TimerMenuBarItemsStates
    1,     // TimerGetCursorPos
    1,     // TimerSetCapture
    1,     // TimerIsOwnerWindowActive
    1,     // TimerShowMenu
    1,     // TimerRenderMenuItemFading
    1,     // TimerRaiseEvent
    1,     // TimerSetMenuBar
    1000,  // TimerNoApplyChanges
};

int MenuOffsetX() {
  return mSkinModule::g_SkinStore.MenuParams.Long(kOffsetXRow);
}
int MenuOffsetY() {
  return mSkinModule::g_SkinStore.MenuParams.Long(kOffsetYRow);
}

// Raises a layer alpha by one step towards 255 or lowers it towards 0.
int StepUp(int a, int step) {
  return a > 255 - step ? 255 : a + step;
}
int StepDown(int a, int step) {
  return a < step + 1 ? 0 : a - step;
}

}  // namespace

// ---- Timers ------------------------------------------------------------------------------

void ucAlphaMenuBar::StartTimer(int id) {
  if (id <= 0 || id >= kTimerCount || timerRunning_[size_t(id)]) return;
  timerRunning_[size_t(id)] = true;
  if (!hWnd()) return;
  win::SetTimer(hWnd(), static_cast<win::UINT_PTR>(id),
                static_cast<win::UINT>(kTimerIntervals[id]), nullptr);
  // Where the pointer is changes only with input: the capture and hover polls rest while
  // idle.
  if (id == TimerSetCapture || id == TimerGetCursorPos)
    win::SetTimerRests(hWnd(), static_cast<win::UINT_PTR>(id), true);
}

void ucAlphaMenuBar::StopTimer(int id) {
  if (id <= 0 || id >= kTimerCount || !timerRunning_[size_t(id)]) return;
  timerRunning_[size_t(id)] = false;
  if (hWnd()) win::KillTimer(hWnd(), static_cast<win::UINT_PTR>(id));
}

bool ucAlphaMenuBar::IsTimerRunning(int id) const {
  return id > 0 && id < kTimerCount && timerRunning_[size_t(id)];
}

win::LRESULT ucAlphaMenuBar::WindowProc(win::HWND hwnd, win::UINT msg, win::WPARAM wParam,
                                        win::LPARAM lParam) {
  if (msg == win::WM_TIMER && wParam > 0 && wParam < static_cast<win::WPARAM>(kTimerCount)) {
    const int id = static_cast<int>(wParam);
    if (timerRunning_[size_t(id)]) OnTimer(id);
    return 0;
  }
  return vb::UserControl::WindowProc(hwnd, msg, wParam, lParam);
}

void ucAlphaMenuBar::OnTimer(int id) {
  switch (id) {
    case TimerMenuBarItemsStates:
      TimerMenuBarItemsStates_Timer();
      break;
    case TimerGetCursorPos:
      TimerGetCursorPos_Timer();
      break;
    case TimerSetCapture:
      PassMouseBetweenBarAndPopup();
      break;
    case TimerIsOwnerWindowActive:
      TimerIsOwnerWindowActive_Timer();
      break;
    case TimerShowMenu:
      TimerShowMenu_Timer();
      break;
    case TimerRenderMenuItemFading:
      TimerRenderMenuItemFading_Timer();
      break;
    case TimerRaiseEvent:
      TimerRaiseEvent_Timer();
      break;
    case TimerSetMenuBar:
      TimerSetMenuBar_Timer();
      break;
    case TimerNoApplyChanges:
      // Edits not applied in time are thrown away.
      model_.Revert();
      StopTimer(TimerNoApplyChanges);
      break;
    default:
      break;
  }
}

// ---- The bar window ----------------------------------------------------------------------

void ucAlphaMenuBar::TimerSetMenuBar_Timer() {
  StopTimer(TimerSetMenuBar);
  if (barPlaced_ || !hWnd()) return;
  barPlaced_ = true;
  const win::HWND h = hWnd();
  const int w = Width(), ht = Height();
  // Out of the form: a top-level, layered window owned by the form, at the form's place.
  // As a window of its own it is seen in the desktop's window lists: it is titled for the
  // person, not by the control's name.
  win::SetWindowText(h, "Menu bar of " + vb::App::Title());
  win::SetParent(h, 0);
  win::SetWindowLong(h, win::GWL_STYLE,
                     (win::GetWindowLong(h, win::GWL_STYLE) & ~win::WS_CHILD) | win::WS_POPUP);
  win::SetWindowPos(h, 0, kBarStartX, 0, w, ht,
                    win::SWP_NOZORDER | win::SWP_NOACTIVATE | win::SWP_NOSIZE);
  // The bar never takes the keyboard: a press on it gives the form the focus (below), so
  // the bar is never the active window and never offered the focus by a window manager.
  win::SetWindowLong(h, win::GWL_EXSTYLE,
                     win::GetWindowLong(h, win::GWL_EXSTYLE) | win::WS_EX_LAYERED |
                         win::WS_EX_NOACTIVATE);
  win::SetWindowLongPtr(h, win::GWL_HWNDPARENT, static_cast<win::LONG_PTR>(parentHwnd_));
  vb::Form& form = Parent();
  win::SetWindowPos(h, 0, form.Left() / vb::kTwipsPerPixel, form.Top() / vb::kTwipsPerPixel, 0, 0,
                    win::SWP_NOZORDER | win::SWP_NOACTIVATE | win::SWP_NOSIZE);
  // The form shows the bar's picture in a disabled picture box at its top.
  drawer_ = form.AddControl<vb::PictureBox>("tempMenuBarDrawer");
  if (!drawer_) drawer_ = dynamic_cast<vb::PictureBox*>(form.Controls()["tempMenuBarDrawer"]);
  if (drawer_) {
    drawer_->set_BackColor(win::RGB(255, 255, 255));
    drawer_->Move(0, 0, w, ht);
    drawer_->set_Visible(true);
    drawer_->set_Enabled(false);
    drawer_->Paint = [this] { DrawerPaint(); };
  }
  UserControl_Paint();
}

int32_t ucAlphaMenuBar::BarItemCount() const {
  int32_t n = 0;
  const Menu& menu = model_.Applied();
  while (n <= menu.UpperSectionIndex() && n < static_cast<int32_t>(images_.size()) &&
         !menu.Sections[size_t(n)].Caption.empty())
    ++n;
  return n;
}

int ucAlphaMenuBar::BarItemLeft(int32_t section) const {
  int x = 0;
  for (int32_t s = 0; s < section && s < static_cast<int32_t>(images_.size()); ++s)
    x += images_[size_t(s)].BarItemSize.Width;
  return x;
}

std::vector<int16_t> ucAlphaMenuBar::RowTable(int32_t section) const {
  std::vector<int16_t> rows;
  if (const MenuSection* s = model_.Applied().Section(section))
    for (const MenuRow& r : s->Rows) rows.push_back(r.IsSeparator ? 0 : -1);
  return rows;
}

bool ucAlphaMenuBar::IsPopupVisible() const {
  return popup_ && popup_->IsLoaded() && win::IsWindowVisible(popup_->hWnd());
}

win::HWND ucAlphaMenuBar::WindowUnderPointer() const {
  win::POINT p{};
  win::GetCursorPos(&p);
  return win::WindowFromPoint(p);
}

bool ucAlphaMenuBar::MouseEntryAllowed() const {
  // The form is disabled while a menu is open; the bar still answers then.
  return IsNamedMenuBar1() && (Parent().Enabled() || menuOpen_);
}

void ucAlphaMenuBar::HitTest(float X) {
  const int32_t n = BarItemCount();
  int left = 0;
  for (int32_t s = 0; s < n; ++s) {
    const int right = left + images_[size_t(s)].BarItemSize.Width;
    // Borders belong to both neighbours; the later (right) item wins.
    if (X >= left && X <= right) hot_ = s;
    left = right;
  }
  withinItems_ = X <= left;
}

// ---- Mouse on the bar --------------------------------------------------------------------

void ucAlphaMenuBar::UserControl_MouseMove(int /*Button*/, int /*Shift*/, float X, float Y) {
  if (!MouseEntryAllowed()) return;
  if (menuOpen_ && barHoldsMouse_ && WindowUnderPointer() != hWnd()) {
    // The move that leaves the bar: the popup takes the mouse (and this move) before
    // anything that follows.
    PassMouseBetweenBarAndPopup();
    return;
  }
  HitTest(X);
  if (!menuOpen_) {
    if (X < 0 || !withinItems_ || Y < 0 || Y > Height()) hot_ = -1;
    StartTimer(TimerGetCursorPos);
    return;
  }
  if (hot_ == openSection_ || hot_ < 0) return;
  // Switching to another bar item's drop-down.
  openSection_ = hot_;
  const MenuSection* sec = model_.Applied().Section(hot_);
  if (!sec || sec->Caption.empty()) return;
  StopTimer(TimerGetCursorPos);
  BlankPopupMenu();
  RenderPopupMenu(hot_, 0, -1);
  activeRow_ = -1;
  if (!sec->IsEmpty()) {
    PlaceDropDown(hot_);
    CapturePopupBackdrop();
    if (popup_) popup_->SetMenuItems(RowTable(hot_));
    fadeAlpha_ = 0;
    StartTimer(TimerShowMenu);
    if (MenuBarItemClick) MenuBarItemClick(hot_);
  } else {
    StopTimer(TimerShowMenu);
    fadeAlpha_ = 0;
  }
}

void ucAlphaMenuBar::UserControl_MouseDown(int Button, int /*Shift*/, float X, float /*Y*/) {
  if (!MouseEntryAllowed()) return;
  // The press names its item by its own place: on a busy desktop the pointer's move onto the
  // bar may not have been handled yet, and the item it last marked would open (or none).
  if (!menuOpen_) {
    hot_ = -1;
    HitTest(X);
    if (!withinItems_) hot_ = -1;
  }
  if (Parent().Enabled()) {
    // A press on the bar brings its form to the front, as a press on the form itself would.
    if (win::GetActiveWindow() != parentHwnd_) win::SetForegroundWindow(parentHwnd_);
    Parent().SetFocus();
  }
  if (Button != 1) return;
  const MenuRow* first = model_.Applied().Row(hot_, 0);
  if (hot_ != -1 && !menuOpen_ && first && !first->IsSeparator && popup_) {
    if (IsTimerRunning(TimerRenderMenuItemFading)) StopRowFadeOut();
    menuOpen_ = true;
    barHoldsMouse_ = true;  // the press's capture
    popup_->DoNotLostCapture(true);
    StopTimer(TimerGetCursorPos);
    openSection_ = hot_;
    PlaceDropDown(hot_);
    CapturePopupBackdrop();
    popup_->SetMenuItems(RowTable(hot_));
    StartTimer(TimerIsOwnerWindowActive);
    StartTimer(TimerShowMenu);
    DisableFormForMenu();
    if (MenuBarItemClick) MenuBarItemClick(hot_);
  }
  mouseDown_ = true;
}

void ucAlphaMenuBar::UserControl_MouseUp(int Button, int /*Shift*/, float /*X*/, float /*Y*/) {
  if (!MouseEntryAllowed() || Button != 1) return;
  mouseDown_ = false;
  // A menu opened by the press stays open while the release is on the bar's items, and the
  // bar keeps the mouse the release gave back.
  if (WindowUnderPointer() == hWnd() && withinItems_) {
    PassMouseBetweenBarAndPopup();
    return;
  }
  CloseMenu(true);
}

// ---- Opening -------------------------------------------------------------------------------

void ucAlphaMenuBar::ShowPopupWindow(int x, int y) {
  if (!popup_ || !popup_->IsLoaded()) return;
  popup_->CurrentActiveMenuItem = -1;
  win::SetWindowPos(popup_->hWnd(), win::HWND_TOPMOST, x, y, 0, 0,
                    win::SWP_NOSIZE | win::SWP_NOACTIVATE | win::SWP_SHOWWINDOW);
}

void ucAlphaMenuBar::PlaceDropDown(int32_t section) {
  win::RECT bar{};
  win::GetWindowRect(hWnd(), &bar);
  const int height = PopupSize(section).Height;
  const int x = bar.left + BarItemLeft(section) + MenuOffsetX();
  int y = bar.bottom + MenuOffsetY();
  // Above the bar when it would pass the bottom of the screen; no horizontal correction.
  if (y + height > win::GetSystemMetrics(win::SM_CYSCREEN)) y = bar.top - height - MenuOffsetY();
  ShowPopupWindow(x, y);
}

void ucAlphaMenuBar::ShowMenu(int16_t MenuIndex, int32_t X, int32_t Y) {
  if (MenuIndex < 0 || MenuIndex > model_.Applied().UpperSectionIndex() || !popup_) return;
  const BitmapSize size = PopupSize(MenuIndex);
  int left = X + MenuOffsetX(), top = Y + MenuOffsetY();
  // Near the right or bottom edge the popup ends at the point instead.
  if (left + size.Width > win::GetSystemMetrics(win::SM_CXSCREEN))
    left = left - size.Width - 2 * MenuOffsetX();
  if (top + size.Height > win::GetSystemMetrics(win::SM_CYSCREEN))
    top = top - size.Height - 2 * MenuOffsetY();
  // Opened away from the bar (the tray), maybe before the hover poll that the last close
  // started has looked: the poll ends here, as it does when the bar opens a menu.
  StopTimer(TimerGetCursorPos);
  ShowPopupWindow(left, top);
  hot_ = openSection_ = MenuIndex;
  CapturePopupBackdrop();
  popup_->SetMenuItems(RowTable(MenuIndex));
  menuOpen_ = true;
  win::SetCapture(popup_->hWnd());
  barHoldsMouse_ = false;
  StartTimer(TimerIsOwnerWindowActive);
  StartTimer(TimerShowMenu);
  DisableFormForMenu();
}

void ucAlphaMenuBar::TimerShowMenu_Timer() {
  if (fadeAlpha_ == 255) {
    // The last drawing at full alpha also prepares the chosen-row glow.
    RenderPopupMenu(hot_, 255, activeRow_);
    StopTimer(TimerShowMenu);
  } else if (IsPopupVisible()) {
    fadeAlpha_ = std::min(255, fadeAlpha_ + kPopupAlphaStep);
    if (fadeAlpha_ == kPopupAlphaStep)
      win::SetWindowPos(popup_->hWnd(), win::HWND_TOPMOST, 0, 0, 0, 0,
                        win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
    RenderPopupMenu(hot_, fadeAlpha_, activeRow_);
  } else {
    RenderPopupMenu(-1, 0, -1);
    StopTimer(TimerShowMenu);
    fadeAlpha_ = 0;
  }
}

// ---- States --------------------------------------------------------------------------------

void ucAlphaMenuBar::TimerMenuBarItemsStates_Timer() {
  bool settled = true;
  for (size_t i = 0; i < layers_.size(); ++i) {
    LayerAlphas& a = layers_[i];
    const bool isHot = static_cast<int32_t>(i) == hot_;
    if (isHot && menuOpen_) {
      a = {0, 0, 255};
    } else if (isHot) {
      a.Normal = StepDown(a.Normal, kBarItemAlphaStep);
      a.Hover = StepUp(a.Hover, kBarItemAlphaStep);
    } else if (menuOpen_) {
      a = {255, 0, 0};
    } else {
      a.Normal = StepUp(a.Normal, kBarItemAlphaStep);
      a.Hover = StepDown(a.Hover, kBarItemAlphaStep);
    }
    for (int v : {a.Normal, a.Hover, a.Pressed}) settled = settled && (v == 0 || v == 255);
  }
  if (!(settled_ && !menuOpen_)) UserControl_Paint();
  settled_ = settled;
  // A release that did not reach the bar (it went to the popup or elsewhere).
  if (mouseDownBefore_ && (win::GetAsyncKeyState(win::VK_LBUTTON) & 0x8000) == 0) {
    mouseDown_ = false;
    if (!(WindowUnderPointer() == hWnd() && withinItems_)) CloseMenu(true);
  }
  mouseDownBefore_ = mouseDown_;
  // Settled items with no menu open and no button held change only with input, which
  // wakes the timer; until then it rests.
  if (hWnd())
    win::SetTimerRests(hWnd(), static_cast<win::UINT_PTR>(TimerMenuBarItemsStates),
                       settled && !menuOpen_ && !mouseDown_);
}

void ucAlphaMenuBar::TimerGetCursorPos_Timer() {
  // The hover poll is for a bar without a menu: an open menu owns the hot item.
  if (menuOpen_) {
    StopTimer(TimerGetCursorPos);
    return;
  }
  if (WindowUnderPointer() == hWnd()) return;
  if (hot_ != -1) win::WakeRestingTimers();  // the states timer looks at the hot item
  hot_ = -1;
  UserControl_Paint();
  StopTimer(TimerGetCursorPos);
}

// While a menu is open the mouse is the bar's as long as the pointer is on it (switching
// between items) and the popup's everywhere else, and each holds the capture in its turn.
// The bar's own capture brings it the move that leaves it, so the popup has the mouse
// before a press that follows at once: with no capture that press would go to the form,
// which is disabled while the menu is open, and be lost with the menu left open. The
// popup's moves bring the mouse back the same way; the timer catches what no move told.
// The new holder hears where the pointer is at once: a click that follows the move
// straight away finds the row or the bar item under it.
void ucAlphaMenuBar::PassMouseBetweenBarAndPopup() {
  if (!menuOpen_ || !popup_) return;
  const bool onBar = WindowUnderPointer() == hWnd();
  win::HWND taker = 0;
  if (onBar && !barHoldsMouse_) {
    win::SetCapture(hWnd());
    barHoldsMouse_ = true;
    if (IsPopupVisible()) popup_->DoNotLostCapture(true);
    taker = hWnd();
  } else if (!onBar && barHoldsMouse_) {
    win::SetCapture(popup_->hWnd());
    barHoldsMouse_ = false;
    if (IsPopupVisible()) popup_->DoNotLostCapture(false);
    taker = popup_->hWnd();
  } else if (onBar && !win::GetCapture()) {
    win::SetCapture(hWnd());  // a click on the bar gave back the capture its press took
  }
  if (!taker) return;
  win::POINT p{};
  win::GetCursorPos(&p);
  win::ScreenToClient(taker, &p);
  const win::WPARAM held = (win::GetKeyState(win::VK_LBUTTON) < 0 ? win::MK_LBUTTON : 0) |
                           (win::GetKeyState(win::VK_RBUTTON) < 0 ? win::MK_RBUTTON : 0) |
                           (win::GetKeyState(win::VK_MBUTTON) < 0 ? win::MK_MBUTTON : 0);
  win::SendMessage(taker, win::WM_MOUSEMOVE, held, win::MAKELPARAM(p.x, p.y));
}

void ucAlphaMenuBar::TimerIsOwnerWindowActive_Timer() {
  if (win::GetActiveWindow() == parentHwnd_) return;
  CloseMenu(false);
  StopTimer(TimerIsOwnerWindowActive);
}

// The form is disabled while a menu is open. Only the menu's own disabling is undone:
// a close that comes later (the missed-release check runs after a choice) must not
// enable a form that a modal window has disabled in the meantime.
void ucAlphaMenuBar::DisableFormForMenu() {
  if (Parent().Enabled()) {
    Parent().set_Enabled(false);
    formDisabledByMenu_ = true;
  }
}

void ucAlphaMenuBar::EnableFormAfterMenu() {
  if (!formDisabledByMenu_) return;
  formDisabledByMenu_ = false;
  if (!Parent().Enabled()) Parent().set_Enabled(true);
}

void ucAlphaMenuBar::ResetBarItemStates() {
  for (LayerAlphas& a : layers_) a = {255, 0, 0};
  hot_ = -1;
  UserControl_Paint();
}

// ---- Closing and choosing ----------------------------------------------------------------

void ucAlphaMenuBar::CloseMenu(bool restartHoverPoll) {
  win::ReleaseCapture();
  if (popup_ && popup_->IsLoaded()) win::ShowWindow(popup_->hWnd(), win::SW_HIDE);
  BlankPopupMenu();
  fadeAlpha_ = 0;
  RenderPopupMenu(hot_, 0, -1);  // the popup is hidden: the menu mode ends
  EnableFormAfterMenu();
  StopTimer(TimerIsOwnerWindowActive);
  if (restartHoverPoll) StartTimer(TimerGetCursorPos);
  ResetBarItemStates();
}

void ucAlphaMenuBar::CloseOpenMenu() {
  if (menuOpen_) CloseMenu(false);
}

void ucAlphaMenuBar::MenuEvents(vb::MenuEvent Event, int16_t& Button, float& /*X*/, float& /*Y*/,
                                int16_t& ItemIndex) {
  const win::HWND popupHwnd = popup_ ? popup_->hWnd() : 0;
  if (Event == vb::MenuEvent::MouseDown) {
    if (WindowUnderPointer() == popupHwnd) return;
    // A press outside (or on the click-through edges) closes the menu and then acts on
    // the window under the pointer.
    CloseMenu(true);
    const win::DWORD flag = Button == 2   ? win::MOUSEEVENTF_RIGHTDOWN
                            : Button == 4 ? win::MOUSEEVENTF_MIDDLEDOWN
                                          : win::MOUSEEVENTF_LEFTDOWN;
    win::mouse_event(flag, 0, 0, 0, 0);
  } else if (Event == vb::MenuEvent::MouseUp) {
    if (WindowUnderPointer() == popupHwnd)
      win::SetCapture(popupHwnd);
    else
      CloseMenu(true);
  } else if (Event == vb::MenuEvent::KeyDown) {
    if (Button == win::VK_ESCAPE)
      CloseMenu(true);
    else if (Button == win::VK_RETURN)
      ChooseMenuItem(ItemIndex);
  } else if (Event == vb::MenuEvent::MouseMove) {
    PassMouseBetweenBarAndPopup();
  } else if (Event == vb::MenuEvent::LostCapture) {
    CloseMenu(false);
  } else if (Event == vb::MenuEvent::ActiveItemIndex) {
    activeRow_ = Button;
    RenderPopupMenu(hot_, fadeAlpha_, activeRow_);
    if (popup_) popup_->set_MousePointer(0);
  } else if (Event == vb::MenuEvent::SelectedItemIndex) {
    if (Button == -1 || hot_ == -1) return;
    const MenuRow* row = model_.Applied().Row(hot_, ItemIndex);
    if (row && !row->Enabled) {
      win::SetCapture(popupHwnd);  // a disabled row or a separator: the menu stays open
      return;
    }
    ChooseMenuItem(ItemIndex);
  }
}

void ucAlphaMenuBar::ChooseMenuItem(int ItemIndex) {
  const MenuRow* row = model_.Applied().Row(hot_, ItemIndex);
  if (hot_ == -1 || !row || !row->Enabled) return;
  const int32_t section = hot_;
  win::ReleaseCapture();
  if (popup_ && popup_->IsLoaded()) win::ShowWindow(popup_->hWnd(), win::SW_HIDE);
  StopTimer(TimerIsOwnerWindowActive);
  BlankPopupMenu();
  fadeAlpha_ = 0;
  EnableFormAfterMenu();
  mSkinModule::PlayInterfaceSound("Menu");
  // The chosen row fades out in the glow window while the host acts on it.
  glowCounter_ = 0;
  StartTimer(TimerRenderMenuItemFading);
  ShowGlow(255);
  RenderPopupMenu(section, 0, -1);
  StartTimer(TimerGetCursorPos);
  ResetBarItemStates();
  pendingSection_ = section;
  pendingItem_ = ItemIndex;
  // The command acts a tick later; the keys typed after the choice wait for it, so that
  // "8+7=" typed at once after "Scientific notation" comes after the command's own clear.
  if (hWnd()) win::HoldKeyInput(hWnd());
  StartTimer(TimerRaiseEvent);
}

void ucAlphaMenuBar::TimerRaiseEvent_Timer() {
  StopTimer(TimerRaiseEvent);
  // The command may open a window that wants the keys (a modal one runs its own loop).
  if (hWnd()) win::ReleaseKeyInput(hWnd());
  const int32_t section = pendingSection_, item = pendingItem_;
  pendingSection_ = pendingItem_ = -1;
  // A modal window opened in between (the form disabled) swallows the event.
  if (section >= 0 && win::IsWindowEnabled(parentHwnd_) && MenuItemClick)
    MenuItemClick(section, item);
}

void ucAlphaMenuBar::ShowGlow(int alpha) {
  if (!glow_ || !glowDC_) return;
  const BitmapSize s = mBuildCopy24to32::GetDCBitmapSize(glowDC_.get());
  glow_->RenderButtonGlow(glowDC_.get(), s.Width, s.Height, glowPos_.x * vb::kTwipsPerPixel,
                          glowPos_.y * vb::kTwipsPerPixel, alpha);
}

void ucAlphaMenuBar::TimerRenderMenuItemFading_Timer() {
  if (glowCounter_ < 255 && glow_ && glow_->Visible()) {
    if (glowCounter_ == kPopupAlphaStep)
      win::SetWindowPos(glow_->hWnd(), win::HWND_TOP, 0, 0, 0, 0,
                        win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
    ShowGlow(255 - glowCounter_);
    glowCounter_ += kPopupAlphaStep;
    return;
  }
  glowCounter_ = 0;
  ShowGlow(0);
  // Shown again without taking the activation from the form.
  if (glow_ && glow_->IsLoaded()) win::ShowWindow(glow_->hWnd(), win::SW_SHOWNA);
  StopTimer(TimerRenderMenuItemFading);
}

void ucAlphaMenuBar::StopRowFadeOut() {
  StopTimer(TimerRenderMenuItemFading);
  if (glow_ && glow_->IsLoaded()) win::ShowWindow(glow_->hWnd(), win::SW_HIDE);
  ShowGlow(0);
  glowCounter_ = 0;
}
