// The form skinner's binding, properties, re-skinning and change trackers.
#include "frame/ucAlphaSkinner.h"

#include <unordered_map>

#include "controls/menus/frmHints.h"
#include "frame/OwnerWindowLinks.h"
#include "frame/frmGlassBorders.h"
#include "graphics/FormBackground.h"
#include "platform/Cursor.h"
#include "platform/Messages.h"
#include "platform/Metrics.h"
#include "platform/Picture.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "runtime/Form.h"
#include "runtime/FormClasses.h"
#include "runtime/Screen.h"
#include "services/mLanguage.h"
#include "services/mSkinModule.h"
#include "services/mSkinModuleServices.h"
#include "services/modDisableLowLevelKeys.h"
#include "skin/BuiltinResources.h"
#include "skin/mSkinLoad.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"

namespace skinner_binding {
std::unordered_map<vb::HWND, ucAlphaSkinner*>& FormProcs();
}

namespace {

// The skinner of each bound window: the form's window (its procedure) and the
// skinner's own window (its timers).
std::unordered_map<vb::HWND, ucAlphaSkinner*>& Bound() {
  static std::unordered_map<vb::HWND, ucAlphaSkinner*> map;
  return map;
}

// The background group of a frame style: 0 for styles 2, 3, 5; 1 for style 1; 2 for
// style 4; -1 for none.
int BackgroundGroup(int style) {
  switch (style) {
    case SkinnedWindowStyle::Dialog:
    case SkinnedWindowStyle::Sizable:
    case SkinnedWindowStyle::ToolWindow:
      return 0;
    case SkinnedWindowStyle::MainWindow:
      return 1;
    case SkinnedWindowStyle::MiniWindow:
      return 2;
    default:
      return -1;
  }
}
constexpr const char* kBackgroundKey[3] = {"BackgroundTexture", "CalculatorWindowBackgroundTexture",
                                           "MiniWindowBackgroundTexture"};

}  // namespace

ucAlphaSkinner::ucAlphaSkinner(vb::Form& form, std::string name)
    : UserControl(form, std::move(name)) {
  set_CanGetFocus(false);
}

ucAlphaSkinner::~ucAlphaSkinner() {
  for (auto* map : {&Bound(), &skinner_binding::FormProcs()})
    for (auto it = map->begin(); it != map->end();)
      it = it->second == this ? map->erase(it) : std::next(it);
}

void ucAlphaSkinner::UserControl_Initialize() {
  set_Visible(false);  // invisible at run time
  wndMinX_ = wndMinY_ = wndMaxX_ = wndMaxY_ = -1;
}

void ucAlphaSkinner::UserControl_ReadProperties() {
  Bound()[hWnd()] = this;
  lastLanguage_ = mLanguage::g_CurrentLanguage;
  lastSkinStyle_ = mSkinModule::g_CurrentSkinStyle;
  startTimer(kTimerLangTracker, 1);
  startTimer(kTimerCursorTracker, kCursorTrackerMs);
  // Language, skin, cursor setting and the owner's state change only through what the
  // program hears or does: both polls rest while it is idle.
  if (hWnd()) {
    win::SetTimerRests(hWnd(), kTimerLangTracker, true);
    win::SetTimerRests(hWnd(), kTimerCursorTracker, true);
  }
}

void ucAlphaSkinner::UserControl_Resize() {
  if (Width() != kFixedSizePixels || Height() != kFixedSizePixels)
    Move(Left(), Top(), kFixedSizePixels, kFixedSizePixels);
}

void ucAlphaSkinner::UserControl_Terminate() {
  windowCanBeClosed_ = true;
  for (int id = kTimerLangTracker; id <= kTimerCursorTracker; ++id) stopTimer(id);
  if (Name() == kSkinnerName && initialized_) {
    if (frameWindow_ && frameWindow_->IsLoaded()) frameWindow_->Unload(vb::vbFormOwner);
    if (hintWindow_ && hintWindow_->IsLoaded()) hintWindow_->Unload(vb::vbFormOwner);
    hintWindow_ = nullptr;
    initialized_ = false;
  }
  windowOwner_ = nullptr;
  Bound().erase(hWnd());
}

frmGlassBorders& ucAlphaSkinner::Frame() {
  if (!frameWindow_) frameWindow_ = std::make_unique<frmGlassBorders>();
  if (!frameWindow_->IsLoaded()) frameWindow_->Load();
  return *frameWindow_;
}

// ---- Timers ----------------------------------------------------------------------------

void ucAlphaSkinner::startTimer(int id, int ms) {
  if (hWnd()) win::SetTimer(hWnd(), static_cast<win::UINT_PTR>(id), ms, &ucAlphaSkinner::TimerProc);
}

void ucAlphaSkinner::stopTimer(int id) {
  if (hWnd()) win::KillTimer(hWnd(), static_cast<win::UINT_PTR>(id));
}

void ucAlphaSkinner::TimerProc(vb::HWND hwnd, vb::UINT, vb::UINT_PTR id, win::DWORD) {
  auto it = Bound().find(hwnd);
  if (it == Bound().end()) return;
  it->second->onTimer(static_cast<int>(id));
  if (id != kTimerLangTracker) return;
  // The skin and owner polls of the same tick, each while the skinner is still there (a
  // handler of the one before may have ended its window).
  it = Bound().find(hwnd);
  if (it == Bound().end()) return;
  it->second->TimerSkinChangingTracker();
  it = Bound().find(hwnd);
  if (it != Bound().end()) it->second->TimerGetParentWindowState();
}

void ucAlphaSkinner::onTimer(int id) {
  switch (id) {
    case kTimerLangTracker:
      TimerLangChangingTracker();
      break;
    case kTimerFadeLoad:
      TimerFadeLoad();
      break;
    case kTimerShowHide:
      TimerShowHideWindow();
      break;
    case kTimerCursorTracker:
      if (mSkinModule::g_CurrentCursor != lastCursor_) {
        UpdateCursor(false);
        lastCursor_ = mSkinModule::g_CurrentCursor;
      }
      break;
    case kTimerMenuBarShower:
      stopTimer(kTimerMenuBarShower);
      ShowMenuBar(true);
      break;
    default:
      break;
  }
}

void ucAlphaSkinner::TimerLangChangingTracker() {
  if (mLanguage::g_CurrentLanguage == lastLanguage_) return;
  lastLanguage_ = mLanguage::g_CurrentLanguage;
  if (UpdatingLanguage) UpdatingLanguage();
  if (initialized_ && frameWindow_) frameWindow_->CreateSystemButtonsHintsDC();
}

void ucAlphaSkinner::TimerSkinChangingTracker() {
  if (mSkinModule::g_CurrentSkinStyle == lastSkinStyle_) return;
  lastSkinStyle_ = mSkinModule::g_CurrentSkinStyle;
  if (UpdatingWindowStyle) UpdatingWindowStyle();
  UpdateVisualStyle();
}

void ucAlphaSkinner::TimerGetParentWindowState() {
  if (!windowOwner_ || !windowOwner_->IsLoaded()) return;
  const int state = windowOwner_->WindowState();
  if (ownerMinimized_ && state == vb::vbNormal) {
    ownerMinimized_ = false;
    if (windowAlpha_ != 0 && frameWindow_) frameWindow_->SetWindowTransparency(255);
  } else if (!ownerMinimized_ && state == vb::vbMinimized) {
    ownerMinimized_ = true;
    if (frameWindow_) frameWindow_->SetWindowTransparency(0);
  }
}

// ---- Binding -------------------------------------------------------------------------------

void ucAlphaSkinner::InitializeMode() {
  if (Name() != kSkinnerName) return;
  if (initialized_ || !Ambient().UserMode) return;
  vb::Form& form = Parent();
  formHWnd_ = form.hWnd();
  if (!formHWnd_) return;
  if (form.WindowState() != vb::vbNormal) form.set_WindowState(vb::vbNormal);
  form.set_BorderStyle(0);
  constexpr win::UINT kFrameChanged = win::SWP_FRAMECHANGED | win::SWP_NOMOVE | win::SWP_NOSIZE |
                                      win::SWP_NOZORDER | win::SWP_NOACTIVATE;
  win::SetWindowLong(
      formHWnd_, win::GWL_STYLE,
      win::GetWindowLong(formHWnd_, win::GWL_STYLE) & ~static_cast<win::LONG>(win::WS_THICKFRAME));
  win::SetWindowPos(formHWnd_, 0, 0, 0, 0, 0, kFrameChanged);
  win::SetWindowLong(
      formHWnd_, win::GWL_STYLE,
      win::GetWindowLong(formHWnd_, win::GWL_STYLE) & ~static_cast<win::LONG>(win::WS_CAPTION));
  win::SetWindowPos(formHWnd_, 0, 0, 0, 0, 0, kFrameChanged);

  frmGlassBorders& frame = Frame();
  if (!hintLooked_) {
    hintLooked_ = true;
    hintWindow_ = vb::FormClasses::New(frmHints::kFormName);
    if (hintWindow_ && !hintWindow_->Load()) hintWindow_ = nullptr;
  }
  frame.SetOwnerWindowHandle(this, &form);
  if (wndMinX_ <= 0 || wndMinY_ <= 0) SetWndMinMaxInfo(1, 1, -1, -1);
  frame.SetWindowStyle(windowStyle_, true);
  frame.SetWindowText(windowCaptionText_);
  frame.ShowGlowingForms();
  if (hintWindow_) {
    hintWindow_->Show(vb::vbModeless, &form);
    hintWindow_->SetOwnerWindowHandle(&frame);
  }
  frame.SetWindowTransparency(0);
  mSkinModule::SetWindowAlpha(formHWnd_, 0);
  frame.Show(vb::vbModeless, &form);
  frame.ZOrder(vb::vbBringToFront);
  skinner_binding::FormProcs()[formHWnd_] = this;
  oldWindowProc_ = reinterpret_cast<win::WNDPROC>(
      win::SetWindowLongPtr(formHWnd_, win::GWL_WNDPROC,
                            reinterpret_cast<win::LONG_PTR>(&ucAlphaSkinner::StaticFormProc)));
  modDisableLowLevelKeys::AddWindowHandle(formHWnd_);
  initialized_ = true;
  UpdateVisualStyle();
  frame.IsWindowActivated(true);
  if (isWindowFloating_)
    win::SetWindowLong(
        formHWnd_, win::GWL_STYLE,
        win::GetWindowLong(formHWnd_, win::GWL_STYLE) | static_cast<win::LONG>(win::WS_CHILD));
  frame.IsWindowFloating = isWindowFloating_;
  loadFadeRunning_ = true;
  startTimer(kTimerFadeLoad, 1);
}

void ucAlphaSkinner::SetWndMinMaxInfo(int32_t WndMinX, int32_t WndMinY, int32_t WndMaxX,
                                      int32_t WndMaxY) {
  const int screenW = win::GetSystemMetrics(win::SM_CXSCREEN);
  const int screenH = win::GetSystemMetrics(win::SM_CYSCREEN);
  wndMinX_ = WndMinX > screenW ? -1 : WndMinX;
  wndMinY_ = WndMinY > screenH ? -1 : WndMinY;
  wndMaxX_ = WndMaxX > screenW ? -1 : WndMaxX;
  wndMaxY_ = WndMaxY > screenH ? -1 : WndMaxY;
  Frame().SetWindowMinMaxInfo(wndMinX_, wndMinY_, wndMaxX_, wndMaxY_);
}

void ucAlphaSkinner::SetWindowResizers(bool LeftResizer, bool TopLeftResizer, bool TopResizer,
                                       bool TopRightResizer, bool RightResizer,
                                       bool BottomRightResizer, bool BottomResizer,
                                       bool BottomLeftResizer) {
  Frame().SetWindowResizers(LeftResizer, TopLeftResizer, TopResizer, TopRightResizer, RightResizer,
                            BottomRightResizer, BottomResizer, BottomLeftResizer);
}

// ---- Properties -----------------------------------------------------------------------------

void ucAlphaSkinner::set_WindowStyle(int32_t value) {
  windowStyle_ = value;
  if (!initialized_) return;
  ShowMenuBar(false);
  Frame().SetWindowStyle(value, false);
  SizeMenuBarDrawer();
  startTimer(kTimerMenuBarShower, kMenuBarShowDelayMs);
  PaintFormBackground();
  NotifyControlsParentSizing();
}

void ucAlphaSkinner::set_WindowCaptionText(std::string_view value) {
  windowCaptionText_ = std::string(value);
  if (initialized_) Frame().SetWindowText(windowCaptionText_);
  Parent().set_Caption(windowCaptionText_);
}

bool ucAlphaSkinner::WindowCanBeMoved() {
  return !Frame().WindowCanNotBeMoved;
}
void ucAlphaSkinner::set_WindowCanBeMoved(bool value) {
  Frame().WindowCanNotBeMoved = !value;
}

bool ucAlphaSkinner::DoNotPaintTitleIcon() {
  return Frame().DoNotPaintTitleIcon;
}
void ucAlphaSkinner::set_DoNotPaintTitleIcon(bool value) {
  frmGlassBorders& frame = Frame();
  frame.DoNotPaintTitleIcon = value;
  frame.CreateWindowFrame();
  frame.RenderWindowFrame();
}

void ucAlphaSkinner::set_DoNotSetActivate(bool value) {
  doNotSetActivate_ = value;
  if (!value && frameWindow_ && formHWnd_)
    frameWindow_->IsWindowActivated(win::GetActiveWindow() == formHWnd_);
}

bool ucAlphaSkinner::MinimizeButton() {
  return !Frame().IsMinimizeButtonDisabled;
}
void ucAlphaSkinner::set_MinimizeButton(bool value) {
  frmGlassBorders& frame = Frame();
  frame.IsMinimizeButtonDisabled = !value;
  frame.RenderSystemButtons(frmGlassBorders::kSlotMinimize);
  frame.RenderWindowFrame();
}

bool ucAlphaSkinner::HelpButton() {
  return Frame().TitleButtonHelp;
}
void ucAlphaSkinner::set_HelpButton(bool value) {
  frmGlassBorders& frame = Frame();
  frame.TitleButtonHelp = value;
  frame.RenderSystemButtons(frmGlassBorders::kSlotHelp);
  frame.RenderSystemButtons(frmGlassBorders::kSlotClose);
  frame.GetSystemButtonsGlowOffset();
}

bool ucAlphaSkinner::IsWindowMaximized() {
  return Frame().IsWndMaximized();
}
void ucAlphaSkinner::set_IsWindowMaximized(bool value) {
  frmGlassBorders& frame = Frame();
  if (value != frame.IsWndMaximized()) frame.MaximizeRestore();
}

int32_t ucAlphaSkinner::WindowFrameX() {
  return Frame().Left();
}
int32_t ucAlphaSkinner::WindowFrameY() {
  return Frame().Top();
}

std::optional<int32_t> ucAlphaSkinner::GetWindowFrameBorderSize(int32_t eBorderName) {
  return Frame().GetWindowFrameBorderSize(eBorderName);
}

void ucAlphaSkinner::KeepFrameInWorkArea() {
  vb::Form& form = Parent();
  frmGlassBorders& frame = Frame();
  const int tx = vb::Screen::TwipsPerPixelX(), ty = vb::Screen::TwipsPerPixelY();
  win::RECT work{};
  if (!win::SystemParametersInfo(win::SPI_GETWORKAREA, 0, &work, 0)) return;
  auto border = [&frame](int32_t which) {
    return frame.GetWindowFrameBorderSize(which).value_or(0);
  };
  // One axis: the frame's near and far edges in pixels, moved in from the far side first
  // and then from the near side, so that a frame larger than the work area keeps its
  // caption and left border on it.
  auto fit = [](int nearEdge, int farEdge, int workNear, int workFar) {
    int shift = 0;
    if (farEdge > workFar) shift = workFar - farEdge;
    if (nearEdge + shift < workNear) shift = workNear - nearEdge;
    return shift;
  };
  const int left = form.Left() / tx, top = form.Top() / ty;
  const int dx = fit(left - border(FrameBorder::Left),
                     left + form.Width() / tx + border(FrameBorder::Right), work.left, work.right);
  const int dy = fit(top - border(FrameBorder::Caption),
                     top + form.Height() / ty + border(FrameBorder::Bottom), work.top, work.bottom);
  if (dx != 0 || dy != 0) form.Move(form.Left() + dx * tx, form.Top() + dy * ty);
}

void ucAlphaSkinner::SetAllowToPositionWindowFrame(bool bValue) {
  Frame().AllowToPositionWindowFrame = bValue;
}

void ucAlphaSkinner::MoveWindowFrame(int32_t X, int32_t Y) {
  frmGlassBorders& frame = Frame();
  frame.Move(X, Y);
  // The window inside follows its frame; the frame is not placed again around it.
  frame.AllowToPositionWindowFrame = false;
  frame.PositionOwnerWindow();
  frame.AllowToPositionWindowFrame = true;
}

std::optional<bool> ucAlphaSkinner::IsOwnerWindowFreezed() {
  if (!frameWindow_) return true;
  return frameWindow_->bIsWindowFreezed;
}

void ucAlphaSkinner::FreezeWindow(bool freeze) {
  if (frameWindow_) frameWindow_->FreezeWindow(freeze);
}

void ucAlphaSkinner::UpdateWindowFrame() {
  if (initialized_ && frameWindow_) frameWindow_->UpdateWindowFrame();
}

// ---- Re-skinning -------------------------------------------------------------------------------

void ucAlphaSkinner::UpdateVisualStyle() {
  if (UpdatingWindowStyle) UpdatingWindowStyle();
  for (int group = 0; group < 3; ++group) {
    const std::string& value = mSkinModule::g_SkinStore.SkinValues("Window", kBackgroundKey[group]);
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
      size_t pos = value.find(';', start);
      fields.push_back(value.substr(start, pos == std::string::npos ? pos : pos - start));
      if (pos == std::string::npos) break;
      start = pos + 1;
    }
    if (fields.size() == 4) {
      backgroundTiled_[group] = mSkinModule::StringToLong(fields[2]) != 0;
      repaintBackgroundOnSize_[group] = !backgroundTiled_[group];
    }
    if (!mSkinModule::g_SkinPictures("Window", kBackgroundKey[group]).Column[0].DC)
      repaintBackgroundOnSize_[group] = false;
  }
  PaintFormBackground();
  if (initialized_) UpdateWindowFrame();
  UpdateCursor(false);
  for (vb::Control* c : Parent().Controls())
    if (c && c != this) c->UpdateControlStyle();
  if (WindowStyleUpdated) WindowStyleUpdated();
}

void ucAlphaSkinner::PaintFormBackground() {
  vb::Form& form = Parent();
  form.set_BackColor(static_cast<vb::COLORREF>(
      mSkinModule::StringToLong(mSkinModule::g_SkinStore.BackgroundColor)));
  const int group = BackgroundGroup(frameWindow_ ? frameWindow_->WindowStyle : 0);
  if (group < 0 || !form.IsLoaded()) return;
  using mSkinModule::SkinPictureKind;
  const auto& image = mSkinModule::g_SkinPictures("Window", kBackgroundKey[group]).Column[0];
  const auto& texture = mSkinModule::g_SkinPictures("Window", kBackgroundKey[group],
                                                    SkinPictureKind::BackgroundTexture)
                            .Column[0];
  // The old picture goes first, so that two screen-sized pictures are never held at once.
  form.set_Picture(nullptr);
  background_.reset();
  background_ = mBuildCopy24to32::CreateFormBackgroundPicture(
      image.DC, texture.DC, form.BackColor(), form.ScaleWidth(), form.ScaleHeight(),
      backgroundTiled_[group]);
  form.set_Picture(background_);
  // The form paints its new background at once: the controls blended over the form copy
  // its pixels when they are restyled next, and a form grown by the new skin would
  // otherwise give them the unpainted (black) part of its surface.
  form.Refresh();
}

void ucAlphaSkinner::RepaintBackgroundIfStretched() {
  const int group = BackgroundGroup(frameWindow_ ? frameWindow_->WindowStyle : 0);
  if (group >= 0 && repaintBackgroundOnSize_[group]) PaintFormBackground();
}

// ---- Cursors --------------------------------------------------------------------------------

namespace {

// The setting's prefix naming one of the program's cursor resources.
constexpr std::string_view kResourceCursorPrefix = "ResourceCursor:";

// The program's resource cursors, made once and shared for the rest of the run.
win::HCURSOR ResourceCursor(int id) {
  static std::unordered_map<int, win::HCURSOR> made;
  win::POINT hotspot{};
  if (auto it = made.find(id);
      it != made.end() && win::GetCursorFrame(it->second, 0, &hotspot) != nullptr)
    return it->second;
  const auto bytes = resources::FindCursorResource(id);
  if (bytes.empty()) return 0;
  win::HCURSOR cursor = win::CreateCursorFromBytes(bytes.data(), bytes.size());
  if (cursor) made[id] = cursor;
  return cursor;
}

std::string Trimmed(const std::string& text) {
  const size_t a = text.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  const size_t b = text.find_last_not_of(" \t");
  return text.substr(a, b - a + 1);
}

}  // namespace

// Window classes are shared by all forms and by all controls of one kind, so only the
// main window's skinner sets class cursors.
void ucAlphaSkinner::setClassCursors(win::HCURSOR cursor) {
  vb::Form& form = Parent();
  const win::LONG_PTR value = static_cast<win::LONG_PTR>(cursor);
  if (formHWnd_) win::SetClassLongPtr(formHWnd_, win::GCL_HCURSOR, value);
  for (vb::Control* c : form.Controls()) {
    if (!c || c == this) continue;
    if (c->hWnd()) win::SetClassLongPtr(c->hWnd(), win::GCL_HCURSOR, value);
    if (vb::HWND list = c->ListHWnd()) win::SetClassLongPtr(list, win::GCL_HCURSOR, value);
  }
  // The system menu's window shows the same cursor.
  if (frameWindow_ && frameWindow_->frmSystemMenu && frameWindow_->frmSystemMenu->IsLoaded())
    win::SetClassLongPtr(frameWindow_->frmSystemMenu->hWnd(), win::GCL_HCURSOR, value);
}

void ucAlphaSkinner::UpdateCursor(bool RestoreSystemCursor) {
  const bool isMain = frame::IsMainWindow(Parent());
  const std::string setting = Trimmed(mSkinModule::g_CurrentCursor);
  const win::HCURSOR previous = loadedCursor_;
  const bool previousShared = loadedCursorShared_;
  auto releasePrevious = [&] {
    if (previous && !previousShared) win::DestroyCursor(previous);
  };
  if (setting.empty() || RestoreSystemCursor) {
    if (isMain && savedClassCursor_) setClassCursors(savedClassCursor_);
    releasePrevious();
    loadedCursor_ = 0;
    loadedCursorShared_ = false;
    return;
  }
  win::HCURSOR cursor = 0;
  bool shared = false;
  if (setting.compare(0, kResourceCursorPrefix.size(), kResourceCursorPrefix) == 0) {
    if (setting.size() > kResourceCursorPrefix.size()) {
      cursor =
          ResourceCursor(mSkinModule::StringToLong(setting.substr(kResourceCursorPrefix.size())));
      shared = true;
    }
  } else {
    cursor = win::LoadCursorFromFileA(setting);
  }
  if (isMain && savedClassCursor_) setClassCursors(savedClassCursor_);
  if (isMain && cursor && formHWnd_) {
    const auto replaced =
        static_cast<win::HCURSOR>(win::GetClassLongPtr(formHWnd_, win::GCL_HCURSOR));
    if (!savedClassCursor_) savedClassCursor_ = replaced;
    setClassCursors(cursor);
  }
  // The previous cursor is set on no window any more.
  releasePrevious();
  if (cursor && !isMain && !shared) {
    // Only the main window keeps a loaded cursor alive; elsewhere it is not used.
    win::DestroyCursor(cursor);
    cursor = 0;
  }
  loadedCursor_ = cursor;
  loadedCursorShared_ = shared;
}
