// The frame window's model: load and unload, window styles, border sizes, size limits,
// the placement of frame and form relative to each other, the top-most state and the
// closing fade.
#include "frame/frmGlassBorders.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "controls/buttons/frmGlowing.h"
#include "controls/menus/HintDelay.h"
#include "controls/menus/frmPopupMenu.h"
#include "graphics/SurfaceAccess.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/Clock.h"
#include "platform/CursorFile.h"
#include "platform/Gdi.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "runtime/App.h"
#include "runtime/FormClasses.h"
#include "runtime/Screen.h"
#include "services/mSkinModuleServices.h"
#include "skin/BuiltinResources.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"

namespace {

int RoundHalfEven(double v) {
  return static_cast<int>(std::nearbyint(v));
}

int Clamp(int v, int lo, int hi) {
  return std::min(std::max(v, lo), hi);
}

const mSkinModule::SkinPicture& Pic(std::string_view section, std::string_view key) {
  return mSkinModule::g_SkinPictures(section, key);
}

// Half of a picture's width or height, as a border size.
int HalfWidth(std::string_view section, std::string_view key) {
  return RoundHalfEven(Pic(section, key).Column[0].Width / 2.0);
}
int HalfHeight(std::string_view section, std::string_view key) {
  return RoundHalfEven(Pic(section, key).Column[0].Height / 2.0);
}

}  // namespace

int frmGlassBorders::FirstHalfEnd(int n) {
  return RoundHalfEven(n / 2.0 - 1.0);
}
int frmGlassBorders::SecondHalfStart(int n) {
  return RoundHalfEven(n / 2.0);
}

frmGlassBorders::frmGlassBorders() : vb::Form(std::string(kFormName)) {
  TimerShowHint.Interval = kDefaultHintDelayMs;
  set_BorderStyle(0);
  set_ShowInTaskbar(false);
  TimerFadeUnload.OnTimer = [this] { TimerFadeUnload_Timer(); };
  TimerSystemButtonsControl.OnTimer = [this] { AnimateSystemButtons(); };
  TimerShowHint.OnTimer = [this] { TimerShowHint_Timer(); };
  TimerLeftBtnMouseUp.OnTimer = [this] { TimerLeftBtnMouseUp_Timer(); };
  ucSubclasser1.LeftBtnMouseDown = [this](bool sStatus, int32_t X, int32_t Y) {
    ucSubclasser1_LeftBtnMouseDown(sStatus, X, Y);
  };
  ucSubclasser1.LeftBtnDblClick = [this](int32_t X, int32_t Y) {
    ucSubclasser1_LeftBtnDblClick(X, Y);
  };
  ucSubclasser1.FormIsMoving = [this] { ucSubclasser1_FormIsMoving(); };
  ucSubclasser1.FormIsSizing = [this] { ucSubclasser1_FormIsSizing(); };
  ucSubclasser1.FormGetMsgWmWindowPosChanged = [this] {
    ucSubclasser1_FormGetMsgWmWindowPosChanged();
  };
  ucSubclasser1.FormGetMsgWmDisplayChange = [this] { CreateTextureSheets(); };
  TimerUpdateWindow.OnTimer = [this] { TimerUpdateWindow_Timer(); };
  TimerSetTransparentBorders.OnTimer = [this] { TimerSetTransparentBorders_Timer(); };
  // The click-through edges follow the pointer and the frame's place: the poll rests
  // while neither moves.
  TimerSetTransparentBorders.set_RestsWhileIdle(true);
  TimerUnfreezedWindowOnEscape.OnTimer = [this] { TimerUnfreezedWindowOnEscape_Timer(); };
  TimerShowSystemMenu.OnTimer = [this] { TimerShowSystemMenu_Timer(); };
  TimerIsOwnerWindowActive.OnTimer = [this] { TimerIsOwnerWindowActive_Timer(); };
  TimerRenderMenuItemFading.OnTimer = [this] { TimerRenderMenuItemFading_Timer(); };
  picSystemMenu.MouseDown = [this](int Button, int, float, float) {
    picSystemMenu_MouseDown(Button);
  };
  picSystemMenu.MouseMove = [this](int, int, float, float) { picSystemMenu_MouseMove(); };
  picSystemMenu.MouseUp = [this](int Button, int, float, float) { picSystemMenu_MouseUp(Button); };
}

frmGlassBorders::~frmGlassBorders() {
  FreeSurfaces();
}

// Every surface the frame made; the records are emptied, so nothing freed is drawn again.
void frmGlassBorders::FreeSurfaces() {
  FreeSystemButtonsHintsDC();
  FreeFramePictures();
  FreeCaptionPictures();
  FreeSystemMenuGraphics();
  FreeGlass();
  for (win::HDC* dc : {&titleIconDC_, &composedFrameDC_, &frozenWindowDC_, &systemMenuGlassDC_}) {
    if (*dc) win::DeleteDC(*dc);
    *dc = 0;
  }
  if (menuItemFade_.DC) win::DeleteDC(menuItemFade_.DC);
  menuItemFade_ = FramePicture{};
  textureSheets_.reset();
}

int frmGlassBorders::ClientWidthPixels() const {
  return ScaleWidth();
}
int frmGlassBorders::ClientHeightPixels() const {
  return ScaleHeight();
}

// ---- Load, resize, unload ------------------------------------------------------------

void frmGlassBorders::Form_Load() {
  const vb::HWND hwnd = hWnd();
  // The buttons' animation runs until their layers settle.
  TimerSystemButtonsControl.set_Enabled(true);
  win::SetWindowLong(
      hwnd, win::GWL_STYLE,
      win::GetWindowLong(hwnd, win::GWL_STYLE) | static_cast<win::LONG>(win::WS_CHILD));
  win::SetWindowLong(hwnd, win::GWL_EXSTYLE,
                     win::GetWindowLong(hwnd, win::GWL_EXSTYLE) |
                         static_cast<win::LONG>(win::WS_EX_LAYERED | win::WS_EX_TOOLWINDOW));
  // The system menu's capture holder: a hidden top-most tool window of its own.
  if (const vb::HWND pic = picSystemMenu.hWnd()) {
    picSystemMenu.set_Visible(false);
    win::SetParent(pic, 0);
    win::SetWindowLong(pic, win::GWL_EXSTYLE, static_cast<win::LONG>(win::WS_EX_TOOLWINDOW));
    win::SetWindowPos(pic, win::HWND_TOPMOST, 0, 0, 0, 0,
                      win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
    win::MoveWindow(pic, 0, 0, kPicSystemMenuTwips / vb::Screen::TwipsPerPixelX(),
                    kPicSystemMenuTwips / vb::Screen::TwipsPerPixelY(), win::FALSE);
  }
  LoadTitleIcon();
  // The four system-button windows and the system menu's row fade; they come with the
  // glow window class and are skipped while it is not there. The same for the system
  // menu's popup window.
  for (vb::Form** glow : {&frmCloseButtonGlow, &frmMaximizeButtonGlow, &frmMinimizeButtonGlow,
                          &frmHelpButtonGlow, &MenuItemFadeWindow}) {
    *glow = vb::FormClasses::New(frmGlowing::kFormName);
    if (*glow && !(*glow)->Load()) *glow = nullptr;
  }
  frmSystemMenu = vb::FormClasses::New(frmPopupMenu::kFormName);
  if (frmSystemMenu && !frmSystemMenu->Load()) frmSystemMenu = nullptr;
  CreateWindowFrame();
  AllowToPositionWindowFrame = false;
  PositionOwnerWindow();
  AllowToPositionWindowFrame = true;
  WindowTransparency = 255;
  SystemButtonsAlpha = 255;
  AllowToPositionOwnerForm = true;
  AllowToPositionWindowFrame = true;
  FadeOutAlpha = 255;
}

void frmGlassBorders::Form_Resize() {
  // The frame is composed here: the glass timer's next tick does not compose it again.
  glassFrameJustComposed_ = true;
  CreateWindowFrame();
  RenderWindowFrame();
  AllowToPositionWindowFrame = false;
  PositionOwnerWindow();
  AllowToPositionWindowFrame = true;
}

void frmGlassBorders::Form_Unload(int& /*Cancel*/) {
  ownerForm_ = nullptr;
  ctrlOwner_ = nullptr;
  IsMaximized = false;
  for (vb::Timer* t : {&TimerFadeUnload, &TimerShowHint, &TimerLeftBtnMouseUp,
                        &TimerUnfreezedWindowOnEscape, &TimerShowSystemMenu,
                        &TimerIsOwnerWindowActive, &TimerRenderMenuItemFading})
    t->set_Enabled(false);
  if (win::GetCapture() == picSystemMenu.hWnd() && picSystemMenu.hWnd()) win::ReleaseCapture();
  FreeSurfaces();
  // The button, menu and fade windows belong to the frame and must not outlive it.
  for (vb::Form** glow : {&frmCloseButtonGlow, &frmMaximizeButtonGlow, &frmMinimizeButtonGlow,
                          &frmHelpButtonGlow, &MenuItemFadeWindow, &frmSystemMenu}) {
    if (*glow && (*glow)->IsLoaded()) (*glow)->Unload(vb::vbFormOwner);
    *glow = nullptr;
  }
}

namespace {

// The 14-pixel image of an icon file, as an icon file of its own (the icon parser reads
// the largest image of a file); empty when the file has none. The directory is a 6-byte
// header (reserved, type, count) and 16-byte entries (width, height, colours, reserved,
// planes, bit count, byte size, offset); every size is checked against the file.
std::vector<uint8_t> IconImageOfSize(std::span<const uint8_t> file, int size) {
  constexpr size_t kHeader = 6, kEntry = 16;
  auto u16 = [&](size_t at) { return uint32_t(file[at]) | uint32_t(file[at + 1]) << 8; };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  if (file.size() < kHeader) return {};
  const size_t count = u16(4);
  if (file.size() < kHeader + count * kEntry) return {};
  for (size_t i = 0; i < count; ++i) {
    const size_t e = kHeader + i * kEntry;
    if (file[e] != size || file[e + 1] != size) continue;
    const size_t bytes = u32(e + 8), offset = u32(e + 12);
    if (offset > file.size() || bytes > file.size() - offset) return {};
    std::vector<uint8_t> out(file.begin(), file.begin() + kHeader);
    out[4] = 1;
    out[5] = 0;
    out.insert(out.end(), file.begin() + e, file.begin() + e + kEntry);
    const uint32_t newOffset = kHeader + kEntry;
    for (int b = 0; b < 4; ++b) out[kHeader + 12 + b] = uint8_t(newOffset >> (8 * b));
    out.insert(out.end(), file.begin() + offset, file.begin() + offset + bytes);
    return out;
  }
  return {};
}

}  // namespace

// The title icon: the 14-pixel image of the built-in title icon, its transparent
// corners kept transparent.
void frmGlassBorders::LoadTitleIcon() {
  if (titleIconDC_) win::DeleteDC(titleIconDC_);
  titleIconDC_ = mBuildCopy24to32::Create32BitDC(kTitleIconSize, kTitleIconSize);
  const std::vector<uint8_t> file =
      IconImageOfSize(resources::FindResource("ICON", "TITLE"), kTitleIconSize);
  win::CursorData icon;
  if (!titleIconDC_ || file.empty() || !win::ParseCursorFile(file.data(), file.size(), icon) ||
      icon.frames.empty())
    return;
  const win::Surface& image = icon.frames.front().image;
  win::Surface* target = surfaceaccess::Surface32(titleIconDC_);
  if (!target || image.width != kTitleIconSize || image.height != kTitleIconSize) return;
  for (int y = 0; y < kTitleIconSize; ++y)
    for (int x = 0; x < kTitleIconSize; ++x) target->setPixel(x, y, image.pixel(x, y));
}

// ---- Binding and styles -----------------------------------------------------------------

void frmGlassBorders::SetOwnerWindowHandle(vb::Object* ctrlOwner, vb::Form* frmOwner) {
  ctrlOwner_ = ctrlOwner;
  ownerForm_ = frmOwner;
}

void frmGlassBorders::SetWindowStyle(int32_t Style, bool PreSetStyle) {
  if (Style > SkinnedWindowStyle::ToolWindow || Style < SkinnedWindowStyle::MainWindow ||
      IsMaximized)
    return;
  HideSystemButtonHints(true);
  WindowStyle = Style;
  Resizers.fill(Style == SkinnedWindowStyle::Sizable);
  CalculateBorderSizes();
  GetSystemButtonsGlowOffset();
  CalculateSystemButtonsAreaWidth();
  SystemButtonsAlpha = 0;
  RenderAllSystemButtons();
  AllowToPositionOwnerForm = false;
  if (IsLoaded()) win::ShowWindow(hWnd(), win::SW_HIDE);
  PositionWindowFrame();
  AllowToPositionOwnerForm = true;
  RenderCaptionTexts(captionText_);
  CreateWindowFrame();
  RenderWindowFrame();
  if (!PreSetStyle && IsLoaded()) win::ShowWindow(hWnd(), win::SW_SHOWNOACTIVATE);
  SystemButtonsAlpha = 255;
  RenderAllSystemButtons();
  ApplyMinMaxInfo();
}

void frmGlassBorders::CalculateBorderSizes() {
  const char* section = nullptr;
  const char* bottomSection = nullptr;
  switch (WindowStyle) {
    case 1:
    case 2:
    case 3:
      section = bottomSection = "StandardWindow";
      break;
    case 4:
      section = bottomSection = "MiniWindow";
      break;
    case 5:
      section = "MiniWindow";
      bottomSection = "ToolWindow";
      break;
    default:
      break;
  }
  if (section) {
    leftBorderSize_ = Clamp(HalfWidth(section, "LeftBorderImage"), kMinBorderSize, kMaxBorderSize);
    captionHeight_ = Clamp(HalfHeight(section, "CaptionImage"), kMinCaptionHeight, kMaxBorderSize);
    rightBorderSize_ =
        Clamp(HalfWidth(section, "RightBorderImage"), kMinBorderSize, kMaxBorderSize);
    bottomBorderSize_ =
        Clamp(HalfHeight(bottomSection, "BottomBorderImage"), kMinBorderSize, kMaxBorderSize);
  }
  maximizedCaptionHeight_ = Clamp(HalfHeight("StandardWindow", "MaximizedCaptionImage"),
                                  kMinCaptionHeight, kMaxBorderSize);
}

void frmGlassBorders::CalculateSystemButtonsAreaWidth() {
  using namespace mSkinModule;
  SystemButtonsAreaWidth = 0;
  switch (WindowStyle) {
    case 3:
      if (IsMaximized)
        SystemButtonsAreaWidth = std::max({g_SkinStore.StandardWindowCloseButtonParams.Long(2),
                                           g_SkinStore.StandardWindowRestoreButtonParams.Long(0),
                                           g_SkinStore.StandardWindowMinimizeButtonParams.Long(2)});
      else
        SystemButtonsAreaWidth = std::max({g_SkinStore.StandardWindowCloseButtonParams.Long(0),
                                           g_SkinStore.StandardWindowMaximizeButtonParams.Long(0),
                                           g_SkinStore.StandardWindowMinimizeButtonParams.Long(0)});
      break;
    case 1:
      SystemButtonsAreaWidth =
          std::max({g_SkinStore.StandardWindowCloseButtonParams.Long(0),
                    g_SkinStore.StandardWindowMinimizeToTrayButtonParams.Long(0),
                    g_SkinStore.StandardWindowMinimizeButtonParams.Long(0)});
      break;
    case 2:
      SystemButtonsAreaWidth = TitleButtonHelp
                                   ? std::max(g_SkinStore.StandardWindowCloseButtonParams.Long(0),
                                              g_SkinStore.StandardWindowHelpButtonParams.Long(0))
                                   : g_SkinStore.StandardWindowCloseSingleButtonParams.Long(0);
      break;
    case 4:
      SystemButtonsAreaWidth = g_SkinStore.MiniWindowCloseButtonParams.Long(0);
      break;
    default:
      break;
  }
}

std::optional<int32_t> frmGlassBorders::GetWindowFrameBorderSize(int32_t eBorderName) {
  switch (eBorderName) {
    case FrameBorder::Left:
      return leftBorderSize_;
    case FrameBorder::Caption:
      return captionHeight_;
    case FrameBorder::Right:
      return rightBorderSize_;
    case FrameBorder::Bottom:
      return bottomBorderSize_;
    case FrameBorder::MaximizedCaption:
      return maximizedCaptionHeight_;
    default:
      return 0;
  }
}

void frmGlassBorders::SetWindowResizers(bool LeftResizer, bool TopLeftResizer, bool TopResizer,
                                        bool TopRightResizer, bool RightResizer,
                                        bool BottomRightResizer, bool BottomResizer,
                                        bool BottomLeftResizer) {
  Resizers = {LeftResizer,  TopLeftResizer,     TopResizer,    TopRightResizer,
              RightResizer, BottomRightResizer, BottomResizer, BottomLeftResizer};
}

void frmGlassBorders::SetWindowMinMaxInfo(int32_t WndMinX, int32_t WndMinY, int32_t WndMaxX,
                                          int32_t WndMaxY) {
  wndMinX_ = WndMinX;
  wndMinY_ = WndMinY;
  wndMaxX_ = WndMaxX;
  wndMaxY_ = WndMaxY;
  ApplyMinMaxInfo();
}

// The frame's own limits are the form's plus the frame's borders.
void frmGlassBorders::ApplyMinMaxInfo() {
  const int32_t dx = leftBorderSize_ + rightBorderSize_;
  const int32_t dy = captionHeight_ + bottomBorderSize_;
  auto grow = [](int32_t v, int32_t by) { return v > 0 ? v + by : v; };
  ucSubclasser1.SetWndMinMaxInfo(grow(wndMinX_, dx), grow(wndMinY_, dy), grow(wndMaxX_, dx),
                                 grow(wndMaxY_, dy));
}

// ---- Placement -------------------------------------------------------------------------

void frmGlassBorders::PositionWindowFrame() {
  if (IsMaximized || !AllowToPositionWindowFrame || !ownerForm_ || !ownerForm_->IsLoaded() ||
      !IsLoaded())
    return;
  const int tx = vb::Screen::TwipsPerPixelX();
  const int ty = vb::Screen::TwipsPerPixelY();
  Move(ownerForm_->Left() - leftBorderSize_ * tx, ownerForm_->Top() - captionHeight_ * ty,
       ownerForm_->Width() + (leftBorderSize_ + rightBorderSize_) * tx,
       ownerForm_->Height() + (captionHeight_ + bottomBorderSize_) * ty);
  SystemButtonsAlpha = 255;
  RenderAllSystemButtons();
}

void frmGlassBorders::PositionOwnerWindow() {
  if (!AllowToPositionOwnerForm || !ownerForm_ || !ownerForm_->IsLoaded() || !IsLoaded()) return;
  const int tx = vb::Screen::TwipsPerPixelX();
  const int ty = vb::Screen::TwipsPerPixelY();
  if (IsMaximized) {
    ownerForm_->Move(0, maximizedCaptionHeight_ * ty);
    return;
  }
  ownerForm_->Move(Left() + leftBorderSize_ * tx, Top() + captionHeight_ * ty,
                   Width() - (leftBorderSize_ + rightBorderSize_) * tx,
                   Height() - (captionHeight_ + bottomBorderSize_) * ty);
}

void frmGlassBorders::SetTopmost(bool bOnTop) {
  const int flag = bOnTop ? mSkinModule::kTrue : mSkinModule::kFalse;
  for (vb::Form* f : {frmCloseButtonGlow, frmMaximizeButtonGlow, frmMinimizeButtonGlow,
                      frmHelpButtonGlow, frmSystemMenu, MenuItemFadeWindow}) {
    if (!f || !f->IsLoaded()) continue;
    // A closed system menu keeps its band but stays hidden: shown, it would report the
    // capture it does not hold.
    if (f == frmSystemMenu && !win::IsWindowVisible(f->hWnd())) {
      win::SetWindowPos(f->hWnd(), bOnTop ? win::HWND_TOPMOST : win::HWND_NOTOPMOST, 0, 0, 0, 0,
                        win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
      continue;
    }
    mSkinModule::SetWindowTopmost(f->hWnd(), flag);
  }
}

void frmGlassBorders::StackAboveOwnerForm() {
  if (!IsLoaded() || !ownerForm_ || !ownerForm_->IsLoaded()) return;
  const win::HWND frame = hWnd(), form = ownerForm_->hWnd();
  // The window directly above the form; the frame goes right under it. A frame already
  // there stays, but the windows it owns (its buttons, the menu bar) still come together
  // right over it: a change of band may have put one of them at the top alone.
  win::HWND above = win::GetWindow(form, win::GW_HWNDPREV);
  if (above == frame) above = win::GetWindow(frame, win::GW_HWNDPREV);
  win::SetWindowPos(frame, above ? above : win::HWND_TOP, 0, 0, 0, 0,
                    win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
}

// ---- Calls to the skinner ------------------------------------------------------------------

void frmGlassBorders::NotifyOwnerControl(vb::FrameEvent Event, int32_t X, int32_t Y) {
  if (ctrlOwner_) ctrlOwner_->WindowFrameEvents(Event, X, Y);
}

bool frmGlassBorders::CanOwnerBeClosed() {
  if (!ctrlOwner_) return false;
  return ctrlOwner_->WindowCanBeClosed().value_or(false);
}

void frmGlassBorders::HideSystemButtonHints(bool force) {
  if (!ownerForm_ || !ownerForm_->IsLoaded()) return;
  vb::Control* skinner = ownerForm_->Skinner();
  vb::Form* hint = skinner ? skinner->GetHintFormObj() : nullptr;
  if (!hint) return;
  if (force) {
    hint->HideHint(true);
    return;
  }
  // Each slot asks the hint to hide once after the cursor left its button, so the hint
  // fades out once and not on every mouse move.
  for (size_t slot = 0; slot < hintHidden_.size(); ++slot) {
    if (sysSlots_[slot].over) {
      hintHidden_[slot] = false;
    } else if (!hintHidden_[slot]) {
      hintHidden_[slot] = true;
      hint->HideHint(false);
    }
  }
}

// ---- The closing fade --------------------------------------------------------------------

// The form freezes (it shows nothing, the frame shows its picture) as the fade is asked
// for, not at the timer's first tick: the desktop then sees the form go in the same look
// that sees its activation go to the owner, and takes it out of its window order before
// the focus moves on. The fade's steps run on the timer.
void frmGlassBorders::StartFadeUnload() {
  if (!fadeStarted_ && FadeOutAlpha != 0) {
    fadeStarted_ = true;
    fadeLevel_ = 255;
    fadeTick_ = win::GetTickCount();
    FreezeWindow(true);
    if (ctrlOwner_) ctrlOwner_->ShowMenuBar(false);
  }
  TimerFadeUnload.set_Enabled(true);
}

void frmGlassBorders::TimerFadeUnload_Timer() {
  TimerFadeUnload.set_Enabled(false);
  while (FadeOutAlpha != 0) {
    const win::DWORD elapsed = win::GetTickCount() - fadeTick_;
    if (elapsed < static_cast<win::DWORD>(kFadeStepMs)) win::WaitFor(kFadeStepMs - elapsed, false);
    fadeTick_ = win::GetTickCount();
    fadeLevel_ = std::max(fadeLevel_ - kFadeOutStep, 0);
    FadeOutAlpha = static_cast<uint8_t>(fadeLevel_);
    NotifyOwnerControl(vb::FrameEvent::Unloading, -1, -1);
    SystemButtonsAlpha = 0;
    RenderWindowFrame();
    RenderAllSystemButtons();
  }
  fadeStarted_ = false;
  if (ctrlOwner_) ctrlOwner_->UnloadParentForm();
}
