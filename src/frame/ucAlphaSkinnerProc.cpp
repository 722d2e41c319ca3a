// The form skinner's window procedure, the frame's callbacks, the notifications to the
// form's controls, the menu bar placement, the top-most state and the transparencies.
#include <unordered_map>

#include "frame/frmGlassBorders.h"
#include "services/modDisableLowLevelKeys.h"
#include "frame/ucAlphaSkinner.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Metrics.h"
#include "platform/Window.h"
#include "runtime/App.h"
#include "runtime/Form.h"
#include "runtime/Screen.h"
#include "services/mSkinModuleServices.h"
#include "skin/mSkinStore.h"

namespace {

// System commands the skinner takes over.
constexpr vb::WPARAM kScClose = 0xF060;
constexpr vb::WPARAM kScMove = 0xF010;
constexpr vb::WPARAM kScMaximize = 0xF030;
constexpr vb::WPARAM kScSize = 0xF000;
constexpr vb::WPARAM kScSizeLeft = 0xF002;
// The request for the window's menu from its taskbar button.
constexpr vb::UINT kWmTaskbarMenu = 0x0313;
// The menu bar's parameter row of its height.
constexpr int kMenuBarHeightRow = 0;
// Where the menu bar is parked out of sight.
constexpr int kParkedX = -100000;

int16_t KeyShift() {
  int16_t shift = 0;
  if (win::GetAsyncKeyState(win::VK_SHIFT) < 0) shift |= vb::vbShiftMask;
  if (win::GetAsyncKeyState(win::VK_CONTROL) < 0) shift |= vb::vbCtrlMask;
  if (win::GetAsyncKeyState(win::VK_MENU) < 0) shift |= vb::vbAltMask;
  return shift;
}

ucAlphaSkinner* SkinnerOfForm(vb::HWND hwnd);

}  // namespace

// The form skinners by their form's window (filled as each binds).
namespace skinner_binding {
std::unordered_map<vb::HWND, ucAlphaSkinner*>& FormProcs() {
  static std::unordered_map<vb::HWND, ucAlphaSkinner*> map;
  return map;
}
}  // namespace skinner_binding

namespace {
ucAlphaSkinner* SkinnerOfForm(vb::HWND hwnd) {
  auto& map = skinner_binding::FormProcs();
  auto it = map.find(hwnd);
  return it == map.end() ? nullptr : it->second;
}
}  // namespace

vb::LRESULT ucAlphaSkinner::StaticFormProc(vb::HWND hwnd, vb::UINT msg, vb::WPARAM wParam,
                                           vb::LPARAM lParam) {
  if (ucAlphaSkinner* s = SkinnerOfForm(hwnd)) return s->WindowProc(hwnd, msg, wParam, lParam);
  return win::DefWindowProc(hwnd, msg, wParam, lParam);
}

vb::LRESULT ucAlphaSkinner::passOn(vb::HWND hWnd, vb::UINT uMsg, vb::WPARAM wParam,
                                   vb::LPARAM lParam) {
  int32_t message = static_cast<int32_t>(uMsg);
  int32_t wp = static_cast<int32_t>(wParam);
  if (WindowMessage) WindowMessage(message, wp);
  if (catchMessage_) {
    catchMessage_ = false;
    return 0;
  }
  if (!oldWindowProc_) return win::DefWindowProc(hWnd, uMsg, wParam, lParam);
  return win::CallWindowProc(oldWindowProc_, hWnd, static_cast<vb::UINT>(message),
                             static_cast<vb::WPARAM>(static_cast<uint32_t>(wp)), lParam);
}

vb::LRESULT ucAlphaSkinner::WindowProc(vb::HWND hWnd, vb::UINT uMsg, vb::WPARAM wParam,
                                       vb::LPARAM lParam) {
  // The skinner control's own (invisible) window is no skinned form.
  if (hWnd != formHWnd_ || formHWnd_ == 0)
    return vb::UserControl::WindowProc(hWnd, uMsg, wParam, lParam);
  vb::Form& form = Parent();
  switch (uMsg) {
    case win::WM_DESTROY:
      return onFormDestroy(hWnd, uMsg, wParam, lParam);
    case win::WM_SIZE:
      RepaintBackgroundIfStretched();
      NotifyControlsParentSizing();
      return passOn(hWnd, uMsg, wParam, lParam);
    case win::WM_ACTIVATE:
    case win::WM_WINDOWPOSCHANGING:
    case win::WM_WINDOWPOSCHANGED:
      followFormPlace(uMsg, lParam);
      return passOn(hWnd, uMsg, wParam, lParam);
    case win::WM_ENABLE:
      EnableWindowParts(wParam != 0);
      return passOn(hWnd, uMsg, wParam, lParam);
    case win::WM_GETMINMAXINFO:
      return answerMinMaxInfo(lParam);
    case win::WM_DISPLAYCHANGE:
      PaintFormBackground();
      return passOn(hWnd, uMsg, wParam, lParam);
    case win::WM_NCACTIVATE:
      if (!isWindowFloating_ && !doNotSetActivate_) {
        if (frameWindow_) frameWindow_->IsWindowActivated(wParam != 0);
        NotifyControlsParentActivate(wParam != 0);
      }
      return passOn(hWnd, uMsg, wParam, lParam);
    case win::WM_KEYDOWN:
    case win::WM_KEYUP:
    case win::WM_CHAR:
      if (form.Enabled() && !IsOwnerWindowFreezed().value_or(true))
        return passOn(hWnd, uMsg, wParam, lParam);
      return 0;
    case win::WM_SYSCOMMAND:
      return onSysCommand(hWnd, uMsg, wParam, lParam);
    case win::WM_MOUSEMOVE:
      raiseMouseMove(wParam, lParam);
      return passOn(hWnd, uMsg, wParam, lParam);
    case win::WM_LBUTTONDOWN:
    case win::WM_RBUTTONDOWN:
    case win::WM_MBUTTONDOWN:
    case win::WM_LBUTTONUP:
    case win::WM_RBUTTONUP:
    case win::WM_MBUTTONUP:
    case win::WM_LBUTTONDBLCLK:
    case win::WM_RBUTTONDBLCLK:
    case win::WM_MBUTTONDBLCLK:
      raiseMouseButton(uMsg, lParam);
      return passOn(hWnd, uMsg, wParam, lParam);
    case kWmTaskbarMenu:
      ShowSkinnedSystemMenu();
      return 0;
    default:
      return passOn(hWnd, uMsg, wParam, lParam);
  }
}

// The form's window goes: its procedure and its place in the keyboard filter go back, and
// the binding ends after the form's own procedure has heard of it.
vb::LRESULT ucAlphaSkinner::onFormDestroy(vb::HWND hWnd, vb::UINT uMsg, vb::WPARAM wParam,
                                          vb::LPARAM lParam) {
  win::WNDPROC previous = oldWindowProc_;
  if (previous)
    win::SetWindowLongPtr(hWnd, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(previous));
  modDisableLowLevelKeys::RemoveWindowHandle(formHWnd_);
  // A window loaded again starts again.
  startOver_ = false;
  closeAskedAtStart_ = false;
  closeUnshown_ = false;
  closingFade_ = false;
  ownerEnabledForFade_ = false;
  activeAtFade_ = false;
  vb::LRESULT r = passOn(hWnd, uMsg, wParam, lParam);
  skinner_binding::FormProcs().erase(hWnd);
  oldWindowProc_ = nullptr;
  return r;
}

// The frame is placed around the form as the form is at that moment; once a move has
// happened (WM_WINDOWPOSCHANGED) it is placed again, so that it never stays around the
// form's old place.
void ucAlphaSkinner::followFormPlace(vb::UINT uMsg, vb::LPARAM lParam) {
  if (frameWindow_ && frameWindow_->AllowToPositionWindowFrame) {
    frameWindow_->AllowToPositionOwnerForm = false;
    frameWindow_->PositionWindowFrame();
    frameWindow_->AllowToPositionOwnerForm = true;
  }
  // The form went elsewhere in the stacking (raised alone, another band): its frame and
  // menu bar follow it.
  if (uMsg == win::WM_WINDOWPOSCHANGED && frameWindow_ && lParam &&
      !(reinterpret_cast<const win::WINDOWPOS*>(lParam)->flags & win::SWP_NOZORDER))
    frameWindow_->StackAboveOwnerForm();
}

// The form's tracking limits, each where it is set and fits on the screen.
vb::LRESULT ucAlphaSkinner::answerMinMaxInfo(vb::LPARAM lParam) const {
  auto* mmi = reinterpret_cast<win::MINMAXINFO*>(lParam);
  if (!mmi) return 1;
  const int screenW = win::GetSystemMetrics(win::SM_CXSCREEN);
  const int screenH = win::GetSystemMetrics(win::SM_CYSCREEN);
  if (wndMinX_ > 0 && wndMinX_ <= screenW) mmi->ptMinTrackSize.x = wndMinX_;
  if (wndMinY_ > 0 && wndMinY_ <= screenH) mmi->ptMinTrackSize.y = wndMinY_;
  if (wndMaxX_ > 0 && wndMaxX_ <= screenW) mmi->ptMaxTrackSize.x = wndMaxX_;
  if (wndMaxY_ > 0 && wndMaxY_ <= screenH) mmi->ptMaxTrackSize.y = wndMaxY_;
  return 1;
}

// Close, move, maximize and size are the skinner's own once it is initialized.
vb::LRESULT ucAlphaSkinner::onSysCommand(vb::HWND hWnd, vb::UINT uMsg, vb::WPARAM wParam,
                                         vb::LPARAM lParam) {
  if (!initialized_) return passOn(hWnd, uMsg, wParam, lParam);
  if (wParam == kScClose && closeUnshown_) {
    // The close asked for at the start, before the window showed (CloseAskedAtStart): the
    // window goes without showing.
    closeUnshown_ = false;
    if (windowCanBeClosed_) UnloadProc(false);
    return 0;
  }
  if (wParam == kScClose) {
    if (Parent().Enabled() && !IsOwnerWindowFreezed().value_or(true) &&
        !IsWindowHidden().value_or(false) && windowCanBeClosed_)
      UnloadProc(true);
    else if (!startOver_ && windowCanBeClosed_)
      // Not taken while the window has not yet shown (hidden or fading in at the
      // start), but not forgotten: it is taken once the window shows.
      closeAskedAtStart_ = true;
    return 0;
  }
  if (wParam == kScMove) {
    // The system menu's "no item" selection: nothing moves.
    if (frameWindow_) {
      int16_t button = 1, item = -1;
      float x = 0, y = 0;
      frameWindow_->MenuEvents(vb::MenuEvent::SelectedItemIndex, button, x, y, item);
    }
    return 0;
  }
  if (wParam == kScMaximize || wParam == kScSizeLeft || wParam == kScSize) return 0;
  return passOn(hWnd, uMsg, wParam, lParam);
}

void ucAlphaSkinner::raiseMouseMove(vb::WPARAM wParam, vb::LPARAM lParam) {
  int16_t button = 0;
  if (wParam & win::MK_LBUTTON) button |= 1;
  if (wParam & win::MK_RBUTTON) button |= 2;
  if (wParam & win::MK_MBUTTON) button |= 4;
  const auto lp = static_cast<int32_t>(lParam);
  if (MouseMove) MouseMove(button, KeyShift(), LOWORD(lp), HiWord(lp));
}

void ucAlphaSkinner::raiseMouseButton(vb::UINT uMsg, vb::LPARAM lParam) {
  // Messages 513..521 come in threes: down, up, double click for left, right, middle.
  const int kind = static_cast<int>(uMsg - win::WM_LBUTTONDOWN) % 3;
  const int16_t button = static_cast<int16_t>(1 << ((uMsg - win::WM_LBUTTONDOWN) / 3));
  const auto lp = static_cast<int32_t>(lParam);
  if (kind == 0 && MouseDown) MouseDown(button, KeyShift(), LOWORD(lp), HiWord(lp));
  if (kind == 1 && MouseUp) MouseUp(button, KeyShift(), LOWORD(lp), HiWord(lp));
  if (kind == 2 && DblClick) DblClick(button);
}

void ucAlphaSkinner::EnableWindowParts(bool IsEnabled) {
  if (hintWindow_ && hintWindow_->IsLoaded()) win::EnableWindow(hintWindow_->hWnd(), IsEnabled);
  if (frameWindow_) frameWindow_->EnableForms(IsEnabled ? 1 : 0);
  if (isWindowModal_) return;
  if (windowOwner_ && windowOwner_->IsLoaded()) win::EnableWindow(windowOwner_->hWnd(), IsEnabled);
  EnableModelessForms(IsEnabled);
}

void ucAlphaSkinner::ShowSkinnedSystemMenu() {
  // The menu opens at the pointer; a disabled or minimised window opens none.
  vb::Form& form = Parent();
  if (!form.Enabled() || form.WindowState() == vb::vbMinimized) return;
  if (frameWindow_) frameWindow_->ShowSystemMenu(false);
}

// ---- Controls -----------------------------------------------------------------------------------

// Every control hears the calls; those without the member ignore them, as the contract
// between skinners and controls has it. The menu bar is told of sizing last.
void ucAlphaSkinner::NotifyControlsParentActivate(bool IsActive) {
  for (vb::Control* c : Parent().Controls())
    if (c && c != this && c->Name() != "ucAlphaMenuBar1") c->ParentFormActivate(IsActive);
}

void ucAlphaSkinner::NotifyControlsParentSizing() {
  for (vb::Control* c : Parent().Controls())
    if (c && c != this && c->Name() != "ucAlphaMenuBar1") c->ParentFormIsSizing();
  if (vb::Control* bar = MenuBar()) bar->ParentFormIsSizing();
}

vb::Control* ucAlphaSkinner::MenuBar() const {
  return Parent().Controls()["ucAlphaMenuBar1"];
}

// ---- Frame callbacks
// ------------------------------------------------------------------------------

void ucAlphaSkinner::WindowFrameEvents(vb::FrameEvent Event, int32_t X, int32_t Y) {
  auto menuHide = [this] {
    ShowMenuBar(false);
    SizeMenuBarDrawer();
    startTimer(kTimerMenuBarShower, kMenuBarShowDelayMs);
  };
  using vb::FrameEvent;
  switch (Event) {
    case FrameEvent::MenuHide:
    case FrameEvent::WindowPosChanged:
    case FrameEvent::MaximizeRestore:
      return menuHide();
    case FrameEvent::WindowIsStartMoving:
      if (WindowIsStartMoving) WindowIsStartMoving();
      return;
    case FrameEvent::WindowFrameIsMoving:
      if (WindowFrameIsMoving) WindowFrameIsMoving(X, Y);
      return;
    case FrameEvent::WindowIsFinishedMoving:
      if (WindowIsFinishedMoving) WindowIsFinishedMoving();
      return;
    case FrameEvent::TitleBarMouseDownLMB:
      SizeMenuBarDrawer();
      ShowMenuBar(true);
      if (TitleBarMouseDownLMB) TitleBarMouseDownLMB();
      return;
    case FrameEvent::TitleBarDblClickLMB:
      if (TitleBarDblClickLMB) TitleBarDblClickLMB();
      return;
    case FrameEvent::TitleBarMouseUpLMB:
      SizeMenuBarDrawer();
      ShowMenuBar(true);
      return;
    case FrameEvent::TitleBarMouseDown:
      if (TitleBarMouseDown) TitleBarMouseDown();
      return;
    case FrameEvent::WindowFrameMouseDown:
      if (WindowFrameMouseDown) WindowFrameMouseDown();
      return;
    case FrameEvent::CaptionInactive:
      return SetMenuBarActiveState(false);
    case FrameEvent::CaptionActive:
      return SetMenuBarActiveState(true);
    case FrameEvent::Unloading:
      return ShowMenuBar(false);
    case FrameEvent::SystemButtonCloseClick:
      if (SystemButtonCloseClick) SystemButtonCloseClick();
      return;
    case FrameEvent::MouseMove:
    case FrameEvent::Moving:
    case FrameEvent::Sizing:
      return;
  }
}

void ucAlphaSkinner::IsWindowActivated(bool bValue) {
  if (frameWindow_) frameWindow_->IsWindowActivated(bValue);
  NotifyControlsParentActivate(bValue);
}

// ---- Menu bar
// ---------------------------------------------------------------------------------------

void ucAlphaSkinner::ShowMenuBar(bool Show) {
  vb::Control* bar = MenuBar();
  if (!bar || !bar->hWnd()) return;
  vb::Form& form = Parent();
  const int tx = vb::Screen::TwipsPerPixelX(), ty = vb::Screen::TwipsPerPixelY();
  const int barHeight = mSkinModule::g_SkinStore.MenuBarParams.Long(kMenuBarHeightRow);
  const int formHeight = form.Height() / ty;
  const int h = formHeight >= barHeight ? barHeight : formHeight;
  if (!Show) {
    win::MoveWindow(bar->hWnd(), kParkedX, form.Top() / ty, form.Width() / tx, h, win::TRUE);
    return;
  }
  win::MoveWindow(bar->hWnd(), form.Left() / tx, form.Top() / ty, form.Width() / tx, h, win::TRUE);
  if (frameWindow_ && frameWindow_->IsLoaded() &&
      win::GetWindow(bar->hWnd(), win::GW_OWNER) != frameWindow_->hWnd()) {
    win::SetWindowLongPtr(bar->hWnd(), win::GWL_HWNDPARENT,
                          static_cast<win::LONG_PTR>(frameWindow_->hWnd()));
    // Owned by the form until now, the bar may stand anywhere above it (a change of
    // band put it at the top, over the form's tools): it comes right over the frame.
    frameWindow_->StackAboveOwnerForm();
  }
  bar->Refresh();
}

void ucAlphaSkinner::SizeMenuBarDrawer() {
  vb::Form& form = Parent();
  if (vb::Control* drawer = form.Controls()["tempMenuBarDrawer"])
    drawer->Move(0, 0, form.ScaleWidth(),
                 mSkinModule::g_SkinStore.MenuBarParams.Long(kMenuBarHeightRow));
  if (vb::Control* bar = MenuBar()) bar->Refresh();
}

void ucAlphaSkinner::SetMenuBarActiveState(bool bActive) {
  if (vb::Control* bar = MenuBar()) {
    bar->set_IsParentWindowActive(bActive);
    bar->Refresh();
  }
}

void ucAlphaSkinner::SetMenuBarTransparency(int32_t transp) {
  if (transp < 0 || transp > 255) return;
  if (vb::Control* bar = MenuBar(); bar && bar->hWnd())
    mSkinModule::SetWindowAlpha(bar->hWnd(), static_cast<win::BYTE>(transp));
}

void ucAlphaSkinner::SetWindowFrameTransparency(int32_t transp) {
  if (transp < 0 || transp > 255) return;
  if (frameWindow_) frameWindow_->SetWindowTransparency(transp);
}

void ucAlphaSkinner::SetWindowOnTop(bool bOnTop) {
  const int flag = bOnTop ? mSkinModule::kTrue : mSkinModule::kFalse;
  if (formHWnd_) mSkinModule::SetWindowTopmost(formHWnd_, flag);
  if (frameWindow_ && frameWindow_->IsLoaded())
    mSkinModule::SetWindowTopmost(frameWindow_->hWnd(), flag);
  vb::DoEvents();
  if (vb::Control* bar = MenuBar(); bar && bar->hWnd())
    mSkinModule::SetWindowTopmost(bar->hWnd(), flag);
  vb::DoEvents();
  if (frameWindow_) frameWindow_->SetTopmost(bOnTop);
  vb::DoEvents();
  // The frame and its windows come back right over the form, wherever the change of band
  // put them: raised to the top, they would stand over the windows the form owns (its
  // tools, a modal dialog) while the form stays under them.
  if (frameWindow_) frameWindow_->StackAboveOwnerForm();
  vb::DoEvents();
}
