// The frame's mouse: for every press, move, release and double click on the frame it
// decides whether the pointer is on a system button (left to the buttons' own handling),
// on the title icon (system menu), in one of the eight sizing zones (the system's sizing
// loop) or in the caption band (drag-move, right-click menu, double-click maximise).
//
// A caption drag moves the frame alone while the frame shows a frozen snapshot of the
// form, which is fully transparent meanwhile; the form is put back into the frame when
// the drag ends. This file also keeps the frame transparent to the mouse outside the
// skin's click-through edges, maximises and restores sizable windows, and reports what
// happens as event strings to the form's skinner:
//
//   "WindowFrameMouseDown"    every press, any button, before anything else
//   "TitleBarMouseDown"       a press in the caption band, any button
//   "TitleBarMouseDownLMB"    a left press in the caption band
//   "WindowIsStartMoving"     the first step of a caption drag (the frame is frozen)
//   "WindowFrameIsMoving"     every drag step, with the frame's new Left and Top (twips)
//   "WindowIsFinishedMoving"  a left release while frozen, after unfreezing
//   "TitleBarMouseUpLMB"      every left release on the frame
//   "TitleBarDblClickLMB"     a left double click after a press in the caption band
//   "MaximizeRestore"         the end of every maximise and restore
//   "WM_WINDOWPOSCHANGED", "MouseMove", "Moving", "Sizing"   what the frame window hears
//
// Mouse positions are frame pixels; window places are twips.
#include <algorithm>
#include <cmath>

#include "frame/frmGlassBorders.h"
#include "graphics/mAsmGraphicFilters.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/Cursor.h"
#include "platform/Gdi.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/WindowQueue.h"
#include "platform/Metrics.h"
#include "platform/Window.h"
#include "runtime/App.h"
#include "runtime/Screen.h"
#include "services/mSkinModuleServices.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"

namespace {

int RoundHalfEven(double v) {
  return static_cast<int>(std::nearbyint(v));
}

// Rows of the resizer tables: the zone sizes, then the click-through edges.
namespace resizer {
constexpr int LeftWidth = 0, UpperHeight = 1, RightWidth = 2, BottomHeight = 3;
constexpr int EdgeTop = 4, EdgeLeft = 5, EdgeRight = 6, EdgeBottom = 7;
// The ToolWindow table: its bottom zone and its bottom edge.
constexpr int ToolBottomHeight = 0, ToolEdgeBottom = 1;
}  // namespace resizer

const mSkinModule::SkinParamTable& ResizerTable(int style) {
  return style == 4 || style == 5 ? mSkinModule::g_SkinStore.MiniWindowResizerParams
                                  : mSkinModule::g_SkinStore.StandardWindowResizerParams;
}

}  // namespace

// ---- Helpers -------------------------------------------------------------------------------

bool frmGlassBorders::OwnerEnabled() const {
  return ownerForm_ && ownerForm_->IsLoaded() && win::IsWindowEnabled(ownerForm_->hWnd());
}

bool frmGlassBorders::IsOwnerWindowHidden() {
  if (!ctrlOwner_) return false;
  return ctrlOwner_->IsWindowHidden().value_or(false);
}

bool frmGlassBorders::TitleIconShown() const {
  return WindowStyle >= SkinnedWindowStyle::MainWindow &&
         WindowStyle <= SkinnedWindowStyle::Sizable && !DoNotPaintTitleIcon;
}

// The frame's pointer shape; it shows at once while the pointer is over the frame.
void frmGlassBorders::SetFramePointer(int shape) {
  set_MousePointer(shape);
  win::POINT p{};
  win::GetCursorPos(&p);
  if (IsLoaded() && win::WindowFromPoint(p) == hWnd() &&
      (win::GetCapture() == 0 || win::GetCapture() == hWnd()))
    win::SetCursor(vb::MousePointerCursor(shape));
}

int frmGlassBorders::ZoneHitTest(int zone) {
  static constexpr int kCodes[kZoneCount] = {
      static_cast<int>(win::HTLEFT),       static_cast<int>(win::HTRIGHT),
      static_cast<int>(win::HTTOP),        static_cast<int>(win::HTBOTTOM),
      static_cast<int>(win::HTTOPLEFT),    static_cast<int>(win::HTBOTTOMLEFT),
      static_cast<int>(win::HTBOTTOMRIGHT), static_cast<int>(win::HTTOPRIGHT)};
  return zone >= 0 && zone < kZoneCount ? kCodes[zone] : 0;
}

// Resizers holds the switches as left, top-left, top, top-right, right, bottom-right,
// bottom, bottom-left.
int frmGlassBorders::ZoneSwitch(int zone) {
  static constexpr int kSwitch[kZoneCount] = {0, 4, 2, 6, 1, 7, 5, 3};
  return zone >= 0 && zone < kZoneCount ? kSwitch[zone] : -1;
}

namespace {

// The pointer shape of each zone, in zone order.
constexpr int kZonePointer[frmGlassBorders::kZoneCount] = {
    vb::vbSizeWE, vb::vbSizeWE, vb::vbSizeNS, vb::vbSizeNS,
    vb::vbSizeNWSE, vb::vbSizeNESW, vb::vbSizeNWSE, vb::vbSizeNESW};

}  // namespace

int frmGlassBorders::SizingZoneAt(float X, float Y) const {
  const auto& t = ResizerTable(WindowStyle);
  const float L = static_cast<float>(t.Long(resizer::LeftWidth));
  const float U = static_cast<float>(t.Long(resizer::UpperHeight));
  const float R = static_cast<float>(t.Long(resizer::RightWidth));
  const float B = static_cast<float>(t.Long(resizer::BottomHeight));
  // Style 5's bottom zone (not its corners) is as high as its own bottom border says.
  const float B2 = WindowStyle == SkinnedWindowStyle::ToolWindow
                       ? static_cast<float>(mSkinModule::g_SkinStore.ToolWindowResizerParams.Long(
                             resizer::ToolBottomHeight))
                       : B;
  const float W = static_cast<float>(ClientWidthPixels());
  const float H = static_cast<float>(ClientHeightPixels());
  auto in = [&](float x0, float x1, float y0, float y1) {
    return X >= x0 && X <= x1 && Y >= y0 && Y <= y1;
  };
  if (in(0, L, U, H - B)) return kZoneLeft;
  if (in(W - R, W, U, H - B)) return kZoneRight;
  if (in(L, W - R, 0, U)) return kZoneTop;
  if (in(L, W - R, H - B2, H)) return kZoneBottom;
  if (in(0, L, 0, U)) return kZoneTopLeft;
  if (in(0, L, H - B, H)) return kZoneBottomLeft;
  if (in(W - R, W, H - B, H)) return kZoneBottomRight;
  if (in(W - R, W, 0, U)) return kZoneTopRight;
  return -1;
}

bool frmGlassBorders::ZoneOn(int zone) const {
  const int sw = ZoneSwitch(zone);
  return sw >= 0 && sw < static_cast<int>(Resizers.size()) && Resizers[static_cast<size_t>(sw)];
}

// The asynchronous key state remembers a press until someone asks for it, so that a
// quick press between two looks of a watch is not lost. Asking once here drops the press
// made before a watch for Esc begins.
void frmGlassBorders::ForgetEscapePress() {
  win::GetAsyncKeyState(win::VK_ESCAPE);
}

bool frmGlassBorders::IsInMoveOrSizeMode() const {
  return picSystemMenu.hWnd() && win::GetCapture() == picSystemMenu.hWnd();
}

// The caption band a release or a double click is tested against: the maximised caption
// while maximised, else the caption between the side zones (StandardWindow values).
bool frmGlassBorders::InCaptionForRelease(float X, float Y) const {
  const float W = static_cast<float>(ClientWidthPixels());
  if (IsMaximized) return X >= 0 && X <= W && Y >= 0 && Y <= maximizedCaptionHeight_;
  const auto& t = mSkinModule::g_SkinStore.StandardWindowResizerParams;
  return X >= t.Long(resizer::LeftWidth) && X <= W - t.Long(resizer::RightWidth) &&
         Y >= t.Long(resizer::UpperHeight) && Y <= captionHeight_;
}

// ---- Press ---------------------------------------------------------------------------------

void frmGlassBorders::Form_MouseDown(int Button, int /*Shift*/, float X, float Y) {
  const int tx = vb::Screen::TwipsPerPixelX(), ty = vb::Screen::TwipsPerPixelY();
  HideSystemButtonHints(true);
  mouseDownPosX_ = X * static_cast<float>(tx);
  mouseDownPosY_ = Y <= static_cast<float>(captionHeight_) ? Y * static_cast<float>(ty) : -1.0f;
  const bool inCaption = mouseDownPosY_ != -1.0f;
  // The drag this press may start stops at an Esc pressed while it runs; a press of Esc
  // made before (to clear the display, say) is over and must not stop it.
  if (inCaption && Button == 1) ForgetEscapePress();
  NotifyOwnerControl(vb::FrameEvent::WindowFrameMouseDown, -1, -1);
  if (inCaption) {
    NotifyOwnerControl(vb::FrameEvent::TitleBarMouseDown, -1, -1);
    if (Button == 1) NotifyOwnerControl(vb::FrameEvent::TitleBarMouseDownLMB, -1, -1);
  }
  if (!IsLoaded()) return;
  // An owned window comes to the top of its owner's windows, with its frame right over
  // it (the frame alone on top would stand over the owner's other windows while the form
  // stays under them).
  if (inCaption && ctrlOwner_ && ctrlOwner_->IsOwnerWindowExists().value_or(false) &&
      OwnerEnabled()) {
    AllowToPositionWindowFrame = false;
    win::SetWindowPos(ownerForm_->hWnd(), win::HWND_TOP, 0, 0, 0, 0,
                      win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
    StackAboveOwnerForm();
    AllowToPositionWindowFrame = true;
  }
  // The buttons handle their own presses.
  if (SystemButtonAt(static_cast<int32_t>(X), static_cast<int32_t>(Y)) >= 0) return;
  if (!OwnerEnabled()) return;
  if (!IsWindowFloating) {
    win::SetFocus(ownerForm_->hWnd());
    IsActive = true;
    RenderWindowFrame();
  }
  if (TitleIconShown() && InsideTitleIconBox(static_cast<int32_t>(X), static_cast<int32_t>(Y))) {
    mouseDownPosY_ = -1.0f;
    ShowSystemMenu(true);
    // Kept after the menu opened: a second left press soon after, on the same spot, is
    // this press's double click (see MenuEvents).
    titleIconLeftPress_ = Button == 1;
    titleIconPressTime_ = win::GetMessageTime();
    titleIconPressPoint_ = win::GetMessagePos();
    return;
  }
  const bool anySwitch = std::any_of(Resizers.begin(), Resizers.end(), [](bool b) { return b; });
  if (IsMaximized || !anySwitch) return;
  IsSystemButtonPressed = false;
  if (Button != 1) return;
  const int zone = SizingZoneAt(X, Y);
  if (zone < 0) {
    // A press outside the zones may start a drag: the buttons ride in the frame picture.
    SystemButtonsAlpha = 0;
    RenderWindowFrame();
    RenderAllSystemButtons();
    return;
  }
  if (ZoneOn(zone)) StartNativeSizing(ZoneHitTest(zone));
}

// Hands the mouse to the system's sizing loop, which runs until the button is released;
// the frame's resize handler rebuilds the frame and places the form at every step, and
// the frame's subclasser keeps the size inside the tracking limits.
void frmGlassBorders::StartNativeSizing(int hitTest) {
  isSizing_ = true;
  SystemButtonsAlpha = 0;
  RenderWindowFrame();
  RenderAllSystemButtons();
  win::ReleaseCapture();
  win::POINT p{};
  win::GetCursorPos(&p);
  win::SendMessage(hWnd(), win::WM_NCLBUTTONDOWN, static_cast<win::WPARAM>(hitTest),
                   win::MAKELPARAM(p.x, p.y));
  if (IsLoaded()) TimerLeftBtnMouseUp.set_Enabled(true);
}

// ---- Move ------------------------------------------------------------------------------------

void frmGlassBorders::Form_MouseMove(int Button, int /*Shift*/, float X, float Y) {
  // The pointer is over the frame: the buttons' timer follows it again.
  WakeSystemButtons();
  NotifyOwnerControl(vb::FrameEvent::MouseMove, -1, -1);
  if (!OwnerEnabled()) return;
  if (Button == 0) {
    // The hint of a hovered button shows once the pointer has rested on it.
    TimerShowHint.set_Enabled(false);
    TimerShowHint.set_Enabled(true);
  }
  const int slot = SystemButtonAt(static_cast<int32_t>(X), static_cast<int32_t>(Y));
  for (int i = 0; i < kSlotCount; ++i) sysSlots_[static_cast<size_t>(i)].over = i == slot;
  // The pointer is over the frame now, whatever the buttons' timer saw last: its next
  // look that finds the pointer elsewhere (the frame hidden with its window, say, before
  // the timer came round) takes the hover off again and hides the hint.
  isCursorOutsideFrame_ = false;
  if (slot >= 0) SetFramePointer(vb::vbDefault);
  HideSystemButtonHints(false);
  if (TitleIconShown() && !IsLeftButtonDown &&
      InsideTitleIconBox(static_cast<int32_t>(X), static_cast<int32_t>(Y))) {
    SetFramePointer(vb::vbDefault);
    return;
  }
  if (IsMaximized || IsSystemButtonPressed) return;
  if (IsLeftButtonDown && !WindowCanNotBeMoved && mouseDownPosY_ != -1.0f) DragStep(X, Y);
  if (IsLeftButtonDown || !IsLoaded()) return;
  // Also right after Esc stopped a drag: the pointer shows the zone under it.
  if (slot >= 0) return;
  const int zone = SizingZoneAt(X, Y);
  if (zone < 0) {
    SetFramePointer(vb::vbDefault);
    return;
  }
  if (ZoneOn(zone)) SetFramePointer(kZonePointer[zone]);
}

// One step of a caption drag: the frame follows the pointer, keeping the offset of the
// press; the form stays where it is, fully transparent, and the frame shows its snapshot.
void frmGlassBorders::DragStep(float X, float Y) {
  if (win::GetAsyncKeyState(win::VK_ESCAPE) != 0) {
    // Esc stops the drag where it is; the form comes back into the frame a moment later.
    IsLeftButtonDown = false;
    TimerUnfreezedWindowOnEscape.set_Enabled(false);
    TimerUnfreezedWindowOnEscape.set_Enabled(true);
  }
  if (!bIsWindowFreezed) {
    FreezeWindow(true);
    NotifyOwnerControl(vb::FrameEvent::WindowIsStartMoving, -1, -1);
    if (!IsLoaded()) return;
  }
  const double tx = vb::Screen::TwipsPerPixelX(), ty = vb::Screen::TwipsPerPixelY();
  const int left = RoundHalfEven((Left() - mouseDownPosX_ + X * tx) / tx);
  const int top = RoundHalfEven((Top() - mouseDownPosY_ + Y * ty) / ty);
  const int width = RoundHalfEven(Width() / tx);
  const int height = RoundHalfEven(Height() / ty);
  win::MoveWindow(hWnd(), left, top, width, height, win::TRUE);
  NotifyOwnerControl(vb::FrameEvent::WindowFrameIsMoving, Left(), Top());
  if (IsLoaded()) TimerUpdateWindow_Timer();
}

// ---- Release ---------------------------------------------------------------------------------

void frmGlassBorders::Form_MouseUp(int Button, int /*Shift*/, float X, float Y) {
  if (Button == 1 && bIsWindowFreezed) {
    FreezeWindow(false);
    NotifyOwnerControl(vb::FrameEvent::WindowIsFinishedMoving, -1, -1);
  }
  if (Button == 1) NotifyOwnerControl(vb::FrameEvent::TitleBarMouseUpLMB, -1, -1);
  if (!IsLoaded()) return;
  if (WindowStyle == SkinnedWindowStyle::MiniWindow ||
      WindowStyle == SkinnedWindowStyle::ToolWindow)
    return;
  if (!InCaptionForRelease(X, Y)) return;
  if (SystemButtonAt(static_cast<int32_t>(X), static_cast<int32_t>(Y)) >= 0) return;
  if (!OwnerEnabled()) return;
  if (Button == 2 && !leftButtonState_) ShowSystemMenu(false);
}

// ---- Double click -----------------------------------------------------------------------------

void frmGlassBorders::ucSubclasser1_LeftBtnDblClick(int32_t X, int32_t Y) {
  if (!OwnerEnabled()) return;
  if (mouseDownPosY_ != -1.0f) NotifyOwnerControl(vb::FrameEvent::TitleBarDblClickLMB, -1, -1);
  if (!IsLoaded() || WindowStyle < SkinnedWindowStyle::MainWindow ||
      WindowStyle > SkinnedWindowStyle::Sizable)
    return;
  // A double click on the title icon closes the window, when it may be closed.
  if (!DoNotPaintTitleIcon && InsideTitleIconBox(X, Y) && CanOwnerBeClosed()) {
    if (ctrlOwner_) ctrlOwner_->UnloadProc(true);
    return;
  }
  if (WindowStyle != SkinnedWindowStyle::Sizable) return;
  if (SystemButtonAt(X, Y) == kSlotClose) return;
  const auto& t = mSkinModule::g_SkinStore.StandardWindowResizerParams;
  const int W = ClientWidthPixels();
  const bool inBand =
      IsMaximized ? (Y >= 0 && Y < maximizedCaptionHeight_)
                  : (Y >= t.Long(resizer::UpperHeight) && Y < captionHeight_ &&
                     X >= t.Long(resizer::LeftWidth) && X < W - t.Long(resizer::RightWidth));
  if (inBand) MaximizeRestore();
}

// ---- Freezing ----------------------------------------------------------------------------------

void frmGlassBorders::FreezeWindow(bool IsFreezed) {
  const bool owner = ownerForm_ && ownerForm_->IsLoaded();
  if (IsFreezed) {
    bIsWindowFreezed = true;
    if (frozenWindowDC_) win::DeleteDC(frozenWindowDC_);
    frozenWindowDC_ = 0;
    if (owner && ownerForm_->ScaleWidth() > 0 && ownerForm_->ScaleHeight() > 0) {
      frozenWindowDC_ =
          mBuildCopy24to32::Create32BitDC(ownerForm_->ScaleWidth(), ownerForm_->ScaleHeight());
      if (frozenWindowDC_) {
        win::PrintWindow(ownerForm_->hWnd(), frozenWindowDC_, 0);
        mAsmGraphicFilters::ASM_MakeNonTransparentAlphaDC(frozenWindowDC_);
      }
      SystemButtonsAlpha = 0;
      RenderAllSystemButtons();
      RenderWindowFrame();
    }
    if (owner) mSkinModule::SetWindowAlpha(ownerForm_->hWnd(), 0);
    if (ctrlOwner_) {
      ctrlOwner_->ShowMenuBar(false);
      ctrlOwner_->SetMenuBarTransparency(0);
    }
    if (owner) ownerForm_->Refresh();
    return;
  }
  AllowToPositionWindowFrame = false;
  PositionOwnerWindow();
  AllowToPositionWindowFrame = true;
  if (owner && ownerForm_->IsLoaded() && !IsOwnerWindowHidden()) {
    mSkinModule::SetWindowAlpha(ownerForm_->hWnd(), 255);
    if (ctrlOwner_) {
      ctrlOwner_->ShowMenuBar(true);
      ctrlOwner_->SetMenuBarTransparency(255);
    }
    if (ownerForm_ && ownerForm_->IsLoaded()) ownerForm_->Refresh();
  }
  if (frozenWindowDC_) win::DeleteDC(frozenWindowDC_);
  frozenWindowDC_ = 0;
  bIsWindowFreezed = false;
  SystemButtonsAlpha = 255;
  RenderAllSystemButtons();
  RenderWindowFrame();
}

void frmGlassBorders::TimerUnfreezedWindowOnEscape_Timer() {
  FreezeWindow(false);
  TimerUnfreezedWindowOnEscape.set_Enabled(false);
}

// ---- Maximise and restore -----------------------------------------------------------------------

void frmGlassBorders::MaximizeRestore() {
  if (WindowStyle != SkinnedWindowStyle::Sizable || !ownerForm_ || !ownerForm_->IsLoaded()) return;
  const int tx = vb::Screen::TwipsPerPixelX(), ty = vb::Screen::TwipsPerPixelY();
  vb::Form& form = *ownerForm_;
  const vb::HWND formHwnd = form.hWnd();
  auto alive = [&] { return IsLoaded() && ownerForm_ && ownerForm_->IsLoaded(); };
  if (!IsMaximized) {
    IsMaximized = true;
    CalculateSystemButtonsAreaWidth();
    restoreFrameRect_ = {Width(), Height(), Left(), Top()};
    restoreFormRect_ = {form.Width(), form.Height(), form.Left(), form.Top()};
    IsMaximizing = true;
    // The form waits out of sight while the frame takes the whole screen.
    win::MoveWindow(formHwnd, kOutOfSight, 0, form.Width() / tx, form.Height() / ty, win::TRUE);
    vb::DoEvents();
    if (!alive()) return;
    SystemButtonsAlpha = 0;
    RenderAllSystemButtons();
    // A maximised window fills the work area: the screen less the desktop's panels and
    // docks, so that none of them covers its caption or its bottom.
    win::RECT work{};
    win::SystemParametersInfo(win::SPI_GETWORKAREA, 0, &work, 0);
    const int workW = work.right - work.left, workH = work.bottom - work.top;
    AllowToPositionOwnerForm = false;
    Move(work.left * tx, work.top * ty, workW * tx, workH * ty);
    vb::DoEvents();
    if (!alive()) return;
    AllowToPositionOwnerForm = true;
    TimerUpdateWindow_Timer();
    form.Move(form.Left(), form.Top(), workW * tx, workH * ty - maximizedCaptionHeight_ * ty);
    if (ctrlOwner_) ctrlOwner_->ShowMenuBar(true);
    vb::DoEvents();
    if (!alive()) return;
    form.Move(work.left * tx, (work.top + maximizedCaptionHeight_) * ty);
    IsMaximizing = false;
    SystemButtonsAlpha = 255;
    RenderWindowFrame();
    RenderAllSystemButtons();
    SetFramePointer(vb::vbDefault);
  } else {
    IsMaximized = false;
    CalculateSystemButtonsAreaWidth();
    IsMaximizing = true;
    win::MoveWindow(formHwnd, 0, kOutOfSight, form.Width() / tx, form.Height() / ty, win::TRUE);
    vb::DoEvents();
    if (!alive()) return;
    SystemButtonsAlpha = 0;
    RenderAllSystemButtons();
    AllowToPositionOwnerForm = false;
    Move(restoreFrameRect_[2], restoreFrameRect_[3], restoreFrameRect_[0], restoreFrameRect_[1]);
    AllowToPositionOwnerForm = true;
    TimerUpdateWindow_Timer();
    form.Move(restoreFormRect_[2], restoreFormRect_[3], restoreFormRect_[0], restoreFormRect_[1]);
    IsMaximizing = false;
    SystemButtonsAlpha = 255;
    RenderWindowFrame();
    RenderAllSystemButtons();
  }
  NotifyOwnerControl(vb::FrameEvent::MaximizeRestore, -1, -1);
}

// ---- Click-through edges ---------------------------------------------------------------------------

void frmGlassBorders::TimerSetTransparentBorders_Timer() {
  if (!IsLoaded()) return;
  win::POINT p{};
  win::GetCursorPos(&p);
  const auto& t = ResizerTable(WindowStyle);
  const double bottomEdge =
      WindowStyle == SkinnedWindowStyle::ToolWindow
          ? mSkinModule::g_SkinStore.ToolWindowResizerParams.Long(resizer::ToolEdgeBottom)
          : t.Long(resizer::EdgeBottom);
  const double tx = vb::Screen::TwipsPerPixelX(), ty = vb::Screen::TwipsPerPixelY();
  const double left = Left() / tx + t.Long(resizer::EdgeLeft);
  const double top = Top() / ty + t.Long(resizer::EdgeTop);
  const double right = (Left() + Width()) / tx - t.Long(resizer::EdgeRight);
  const double bottom = (Top() + Height()) / ty - bottomEdge;
  const bool inside = p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
  const vb::HWND hwnd = hWnd();
  // The window system is told which edges let the mouse through, so a pointer that
  // arrives on the caption is the frame's at once, before this check next runs.
  const win::RECT margins{t.Long(resizer::EdgeLeft), t.Long(resizer::EdgeTop),
                          t.Long(resizer::EdgeRight), static_cast<win::LONG>(bottomEdge)};
  win::SetWindowMouseThroughMargins(hwnd, &margins);
  const win::LONG ex = win::GetWindowLong(hwnd, win::GWL_EXSTYLE);
  if (inside && isClickThrough_) {
    win::SetWindowLong(hwnd, win::GWL_EXSTYLE, ex & ~static_cast<win::LONG>(win::WS_EX_TRANSPARENT));
    isClickThrough_ = false;
  } else if (!inside && !isClickThrough_ && !IsMaximized) {
    win::SetWindowLong(hwnd, win::GWL_EXSTYLE, ex | static_cast<win::LONG>(win::WS_EX_TRANSPARENT));
    isClickThrough_ = true;
  }
  // Esc ends the Move and Size modes of the system menu.
  if (IsInMoveOrSizeMode() && win::GetAsyncKeyState(win::VK_ESCAPE) != 0) win::ReleaseCapture();
}

// ---- What the frame window hears --------------------------------------------------------------------

void frmGlassBorders::ucSubclasser1_FormIsMoving() {
  // The glass follows a frame that moves other than by its caption drag.
  if (!IsLeftButtonDown) TimerUpdateWindow_Timer();
  if (!IsMaximized) NotifyOwnerControl(vb::FrameEvent::Moving, -1, -1);
}

void frmGlassBorders::ucSubclasser1_FormIsSizing() {
  if (!IsMaximized) NotifyOwnerControl(vb::FrameEvent::Sizing, -1, -1);
}

void frmGlassBorders::ucSubclasser1_FormGetMsgWmWindowPosChanged() {
  NotifyOwnerControl(vb::FrameEvent::WindowPosChanged, -1, -1);
}
