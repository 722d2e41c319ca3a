// The frame's system buttons: each of the four slots ("Close", "Maximize", "Minimize",
// "Help") lives in a glow window of its own, so that a button can fade between its
// states and carry a glow that reaches outside the frame. This file composes and places
// the slot windows, animates their Normal, Hover and Pressed layers, turns a press and a
// release inside one button into its action, and shows the buttons' hints.
//
// A button picture is a horizontal strip of equal frames: 8 for the standard buttons
// (normal, hover, pressed, disabled in the active look, then the same in the inactive
// look) and 6 for the mini window's Close (normal, hover, pressed, active then inactive).
// OffsetX counts from the frame's right edge leftwards to the button's left edge, OffsetY
// from the frame's top edge down, in pixels.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "controls/buttons/ButtonLayers.h"
#include "controls/menus/SkinFields.h"
#include "frame/frmGlassBorders.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/Gdi.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Trim.h"
#include "platform/Window.h"
#include "runtime/Screen.h"
#include "services/mLanguage.h"
#include "services/mSkinModule.h"
#include "skin/HintPicture.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"

namespace {

int RoundHalfEven(double v) {
  return static_cast<int>(std::nearbyint(v));
}

// A glow value names a picture file ("name;X;Y;alpha mode") or a rectangle of the
// master bitmap ("four corners;X;Y;alpha mode"); the offset sits at fields 1-2 or 4-5.
constexpr size_t kGlowFileFields = 4;
constexpr size_t kGlowMasterFields = 7;

// Reads one glow offset; a value of another field count leaves `offset` as it is.
void ReadGlowOffset(std::string_view section, std::string_view key, win::POINT& offset) {
  const std::vector<std::string> f =
      SplitSkinFields(mSkinModule::g_SkinStore.SkinValues(section, key));
  if (f.size() == kGlowFileFields)
    offset = win::POINT{mSkinModule::StringToLong(f[1]), mSkinModule::StringToLong(f[2])};
  else if (f.size() == kGlowMasterFields)
    offset = win::POINT{mSkinModule::StringToLong(f[4]), mSkinModule::StringToLong(f[5])};
}

using buttons::kLayerOpaque;

// How the buttons move between their states, the skin's animation style: "0" immediate,
// "1" fade over a full Normal layer, "2" cross-fade. Another value animates as "1".
enum class ButtonAnimation { Immediate, Fade, CrossFade };
ButtonAnimation AnimationType() {
  const std::string& v = mSkinModule::g_SkinStore.WindowParams.Value(0);
  if (v == "0") return ButtonAnimation::Immediate;
  if (v == "2") return ButtonAnimation::CrossFade;
  return ButtonAnimation::Fade;
}

uint8_t StepUp(uint8_t v) {
  return static_cast<uint8_t>(std::min(kLayerOpaque, v + frmGlassBorders::kLayerStep));
}
uint8_t StepDown(uint8_t v) {
  return static_cast<uint8_t>(std::max(0, v - frmGlassBorders::kLayerStep));
}

}  // namespace

// Frames of a button strip: the active look's frames, then the same in the inactive look.
constexpr int kStandardFrames = 8;   // normal, hover, pressed, disabled
constexpr int kMiniCloseFrames = 6;  // normal, hover, pressed

// Rows of a button's parameters: its OffsetX and OffsetY, then the same on the maximized
// caption.
constexpr int kOffsetRow = 0;
constexpr int kMaximizedOffsetRow = 2;

// The button a slot shows: where its strip, glow and offsets are.
struct frmGlassBorders::SystemButton {
  const char* section;
  const char* stripKey;
  const char* glowKey;
  const mSkinModule::SkinParamTable* params;
  int row;     // the row of OffsetX (kOffsetRow or kMaximizedOffsetRow); OffsetY follows it
  int frames;  // kStandardFrames, or kMiniCloseFrames for the mini window's Close
  int glow;    // index into glowOffsets_
};

// The Close button of the current style: the standard one beside Maximize and Minimize,
// the single one of a dialog, the mini window's.
bool frmGlassBorders::ShownClose(bool max, bool help, SystemButton& out) const {
  using namespace mSkinModule;
  if (WindowStyle == SkinnedWindowStyle::MainWindow || WindowStyle == SkinnedWindowStyle::Sizable ||
      help) {
    out = {"StandardWindow",
           "CloseButtonImage",
           "CloseButtonGlow",
           &g_SkinStore.StandardWindowCloseButtonParams,
           max ? kMaximizedOffsetRow : kOffsetRow,
           kStandardFrames,
           kGlowClose};
    return true;
  }
  if (WindowStyle == SkinnedWindowStyle::Dialog) {
    out = {"StandardWindow",
           "CloseSingleButtonImage",
           "CloseSingleButtonGlow",
           &g_SkinStore.StandardWindowCloseSingleButtonParams,
           kOffsetRow,
           kStandardFrames,
           kGlowClose};
  } else if (WindowStyle == SkinnedWindowStyle::MiniWindow) {
    out = {"MiniWindow",      "CloseButtonImage",
           "CloseButtonGlow", &g_SkinStore.MiniWindowCloseButtonParams,
           kOffsetRow,        kMiniCloseFrames,
           kGlowClose};
  } else {
    return false;
  }
  // The single and the mini Close show only when the skin has their picture.
  return g_SkinPictures(out.section, out.stripKey).Column[0].DC != 0;
}

// The Maximize slot: Maximize or Restore on a sizable window, Minimize to tray on the
// main window.
bool frmGlassBorders::ShownMaximize(bool max, SystemButton& out) const {
  using namespace mSkinModule;
  if (WindowStyle == SkinnedWindowStyle::Sizable) {
    if (max)
      out = {"StandardWindow",    "RestoreButtonImage",
             "RestoreButtonGlow", &g_SkinStore.StandardWindowRestoreButtonParams,
             kOffsetRow,          kStandardFrames,
             kGlowRestore};
    else
      out = {"StandardWindow",     "MaximizeButtonImage",
             "MaximizeButtonGlow", &g_SkinStore.StandardWindowMaximizeButtonParams,
             kOffsetRow,           kStandardFrames,
             kGlowMaximize};
    return true;
  }
  if (WindowStyle == SkinnedWindowStyle::MainWindow) {
    out = {"StandardWindow",
           "MinimizeToTrayButtonImage",
           "MinimizeToTrayButtonGlow",
           &g_SkinStore.StandardWindowMinimizeToTrayButtonParams,
           kOffsetRow,
           kStandardFrames,
           kGlowMinimizeToTray};
    return true;
  }
  return false;
}

// The button that `slot` shows in the current style and maximized state. A disabled
// Minimize button shows nothing in its window but keeps its rectangle (forHitTest).
bool frmGlassBorders::ShownButton(int slot, bool forHitTest, SystemButton& out) const {
  using namespace mSkinModule;
  const bool max = IsMaximized && WindowStyle == SkinnedWindowStyle::Sizable;
  const bool help = WindowStyle == SkinnedWindowStyle::Dialog && TitleButtonHelp;
  switch (slot) {
    case kSlotClose:
      return ShownClose(max, help, out);
    case kSlotMaximize:
      return ShownMaximize(max, out);
    case kSlotMinimize:
      if ((WindowStyle == SkinnedWindowStyle::MainWindow ||
           WindowStyle == SkinnedWindowStyle::Sizable) &&
          (forHitTest || !IsMinimizeButtonDisabled)) {
        out = {"StandardWindow",
               "MinimizeButtonImage",
               "MinimizeButtonGlow",
               &g_SkinStore.StandardWindowMinimizeButtonParams,
               max ? kMaximizedOffsetRow : kOffsetRow,
               kStandardFrames,
               kGlowMinimize};
        return true;
      }
      return false;
    case kSlotHelp:
      if (help) {
        out = {"StandardWindow",
               "HelpButtonImage",
               "HelpButtonGlow",
               &g_SkinStore.StandardWindowHelpButtonParams,
               kOffsetRow,
               kStandardFrames,
               kGlowHelp};
        return true;
      }
      return false;
    default:
      return false;
  }
}

bool frmGlassBorders::SlotShown(int slot) const {
  SystemButton b;
  return ShownButton(slot, false, b);
}

vb::Form* frmGlassBorders::SlotWindow(int slot) const {
  switch (slot) {
    case kSlotClose:
      return frmCloseButtonGlow;
    case kSlotMaximize:
      return frmMaximizeButtonGlow;
    case kSlotMinimize:
      return frmMinimizeButtonGlow;
    case kSlotHelp:
      return frmHelpButtonGlow;
    default:
      return nullptr;
  }
}

// ---- Windows and rendering ---------------------------------------------------------------

void frmGlassBorders::ShowGlowingForms() {
  if (!IsLoaded()) return;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    vb::Form* f = SlotWindow(slot);
    if (!f || !f->IsLoaded()) continue;
    f->Show(vb::vbModeless, this);
    // The activation of a button window is passed on to the frame's active look.
    f->SetOwnerWindowHandle(static_cast<vb::Object*>(this));
  }
  // The system menu's window reports to the frame and stays hidden until it opens.
  if (frmSystemMenu && frmSystemMenu->IsLoaded()) {
    frmSystemMenu->Show(vb::vbModeless, nullptr);
    frmSystemMenu->SetOwnerWindowHandle(static_cast<vb::Object*>(this));
    frmSystemMenu->set_Visible(false);
  }
  // The row fade window shows nothing until a command is chosen.
  if (MenuItemFadeWindow && MenuItemFadeWindow->IsLoaded()) {
    MenuItemFadeWindow->Show(vb::vbModeless, nullptr);
    MenuItemFadeWindow->SetOwnerWindowHandle(static_cast<vb::Object*>(this));
    if (win::HDC blank = mBuildCopy24to32::Create32BitDC(kBlankSlotSize, kBlankSlotSize)) {
      MenuItemFadeWindow->RenderButtonGlow(blank, kBlankSlotSize, kBlankSlotSize, Left(), Top(), 0);
      win::DeleteDC(blank);
    }
  }
}

void frmGlassBorders::RenderAllSystemButtons() {
  for (int slot : {kSlotClose, kSlotMinimize, kSlotMaximize, kSlotHelp}) RenderSystemButtons(slot);
}

void frmGlassBorders::BlankSystemButton(vb::Form* window, win::HDC blank) {
  if (!window || !window->IsLoaded() || !IsLoaded()) return;
  window->RenderButtonGlow(blank, kBlankSlotSize, kBlankSlotSize, Left(), Top(), 0);
}

void frmGlassBorders::RenderSystemButtons(int slot) {
  SystemButton b;
  vb::Form* window = slot >= 0 && slot < kSlotCount ? SlotWindow(slot) : nullptr;
  if (window && window->IsLoaded() && IsLoaded() && ShownButton(slot, false, b)) {
    const mSkinModule::SkinPictureColumn& strip =
        mSkinModule::g_SkinPictures(b.section, b.stripKey).Column[0];
    const mSkinModule::SkinPictureColumn& glow =
        mSkinModule::g_SkinPictures(b.section, b.glowKey).Column[0];
    // One frame of the strip, and where the button sits in the slot picture (right and
    // below the glow's reach when the glow starts left of or above it).
    const double frameWidth = strip.DC ? static_cast<double>(strip.Width) / b.frames : 0.0;
    const int frameHeight = strip.DC ? strip.Height : 0;
    const int frameW = RoundHalfEven(frameWidth);
    int buttonX = 0, buttonY = 0, pictureW = frameW, pictureH = frameHeight;
    if (glow.DC) {
      const win::POINT g = glowOffsets_[b.glow];
      // Offsets come from the skin as any 32-bit number: the sizes are worked out in
      // 64 bits, and a slot picture too large to be a button (a broken skin value) keeps
      // the slot's previous picture.
      const int64_t nbx = std::max<int64_t>(-int64_t{g.x}, 0);
      const int64_t nby = std::max<int64_t>(-int64_t{g.y}, 0);
      const int64_t gx = std::max<int64_t>(g.x, 0), gy = std::max<int64_t>(g.y, 0);
      const double w =
          std::max(static_cast<double>(nbx) + frameWidth, static_cast<double>(gx + glow.Width));
      const int64_t h = std::max<int64_t>(nby + frameHeight, gy + glow.Height);
      if (w > kMaxSlotPicture || h > kMaxSlotPicture) {
        pictureW = pictureH = 0;
      } else {
        buttonX = static_cast<int>(nbx);
        buttonY = static_cast<int>(nby);
        pictureW = RoundHalfEven(w);
        pictureH = static_cast<int>(h);
      }
    }
    if (pictureW > 0 && pictureH > 0) {
      win::HDC dc = mBuildCopy24to32::Create32BitDC(pictureW, pictureH);
      if (dc) {
        const SlotState& state = sysSlots_[slot];
        // Normal, Hover, Pressed frames of the active look, or of the inactive look in the
        // strip's second half.
        const int first = IsActive ? 0 : b.frames / 2;
        auto layer = [&](int frame, uint8_t alpha) {
          if (!strip.DC || frameW < 1 || frameHeight < 1) return;
          win::BLENDFUNCTION blend;
          blend.SourceConstantAlpha = alpha;
          win::AlphaBlend(dc, buttonX, buttonY, frameW, frameHeight, strip.DC,
                          RoundHalfEven(frameWidth * frame), 0, frameW, frameHeight, blend);
        };
        layer(first + kLayerNormal, state.alpha[kLayerNormal]);
        layer(first + kLayerHover, state.alpha[kLayerHover]);
        if (glow.DC) {
          win::BLENDFUNCTION blend;
          blend.SourceConstantAlpha = state.alpha[kLayerHover];
          const win::POINT g = glowOffsets_[b.glow];
          win::AlphaBlend(dc, std::max<int>(g.x, 0), std::max<int>(g.y, 0), glow.Width, glow.Height,
                          glow.DC, 0, 0, glow.Width, glow.Height, blend);
        }
        layer(first + kLayerPressed, state.alpha[kLayerPressed]);
        const int tx = vb::Screen::TwipsPerPixelX(), ty = vb::Screen::TwipsPerPixelY();
        const int left = Left() + Width() - b.params->Long(b.row) * tx - buttonX * tx;
        const int top = Top() + b.params->Long(b.row + 1) * ty - buttonY * ty;
        const auto alpha = static_cast<uint8_t>(RoundHalfEven(
            SystemButtonsAlpha / 255.0 * FadeOutAlpha / 255.0 * WindowTransparency));
        window->RenderButtonGlow(dc, pictureW, pictureH, left, top, alpha);
        win::DeleteDC(dc);
      }
    }
  }
  // Every slot the current style does not show goes blank, whichever slot was asked for.
  win::HDC blank = 0;
  for (int i = 0; i < kSlotCount; ++i) {
    if (SlotShown(i) || !SlotWindow(i)) continue;
    if (!blank) blank = mBuildCopy24to32::Create32BitDC(kBlankSlotSize, kBlankSlotSize);
    BlankSystemButton(SlotWindow(i), blank);
  }
  if (blank) win::DeleteDC(blank);
}

void frmGlassBorders::GetSystemButtonsGlowOffset() {
  glowOffsets_.fill(win::POINT{0, 0});
  const int style = WindowStyle;
  if (style >= SkinnedWindowStyle::MainWindow && style <= SkinnedWindowStyle::Sizable) {
    ReadGlowOffset("StandardWindow", "CloseButtonGlow", glowOffsets_[kGlowClose]);
    if (style == SkinnedWindowStyle::Sizable) {
      ReadGlowOffset("StandardWindow", "MaximizeButtonGlow", glowOffsets_[kGlowMaximize]);
      ReadGlowOffset("StandardWindow", "RestoreButtonGlow", glowOffsets_[kGlowRestore]);
    }
    if (style != SkinnedWindowStyle::Dialog) {
      ReadGlowOffset("StandardWindow", "MinimizeButtonGlow", glowOffsets_[kGlowMinimize]);
      ReadGlowOffset("StandardWindow", "MinimizeToTrayButtonGlow",
                     glowOffsets_[kGlowMinimizeToTray]);
    } else {
      ReadGlowOffset("StandardWindow", "HelpButtonGlow", glowOffsets_[kGlowHelp]);
    }
  }
  if (style == SkinnedWindowStyle::Dialog && !TitleButtonHelp) {
    // The single Close has its own glow; without a readable one it has none.
    glowOffsets_[kGlowClose] = win::POINT{0, 0};
    ReadGlowOffset("StandardWindow", "CloseSingleButtonGlow", glowOffsets_[kGlowClose]);
  }
  if (style == SkinnedWindowStyle::MiniWindow)
    ReadGlowOffset("MiniWindow", "CloseButtonGlow", glowOffsets_[kGlowClose]);
}

void frmGlassBorders::EnableForms(int32_t IsEnabled) {
  if (IsEnabled == 0) {
    SystemButtonsAlpha = 0;
    RenderWindowFrame();
    RenderAllSystemButtons();
  }
  for (int slot = 0; slot < kSlotCount; ++slot) {
    vb::Form* f = SlotWindow(slot);
    if (!f || !f->IsLoaded()) continue;
    if (slot != kSlotHelp) win::EnableWindow(f->hWnd(), IsEnabled != 0);
    win::ShowWindow(f->hWnd(), IsEnabled != 0 ? win::SW_SHOWNOACTIVATE : win::SW_HIDE);
  }
  if (MenuItemFadeWindow && MenuItemFadeWindow->IsLoaded())
    win::EnableWindow(MenuItemFadeWindow->hWnd(), IsEnabled != 0);
  if (IsEnabled != 0) {
    SystemButtonsAlpha = kLayerOpaque;
    RenderAllSystemButtons();
    RenderWindowFrame();
  }
}

// ---- Rectangles -------------------------------------------------------------------------

int frmGlassBorders::SystemButtonAt(int32_t X, int32_t Y) const {
  const int W = ClientWidthPixels();
  for (int slot = 0; slot < kSlotCount; ++slot) {
    SystemButton b;
    if (!ShownButton(slot, true, b)) continue;
    const mSkinModule::SkinPictureColumn& strip =
        mSkinModule::g_SkinPictures(b.section, b.stripKey).Column[0];
    if (!strip.DC) continue;
    const double left = W - b.params->Long(b.row);
    const double top = b.params->Long(b.row + 1);
    if (X >= left && X <= left + static_cast<double>(strip.Width) / b.frames && Y >= top &&
        Y <= top + strip.Height)
      return slot;
  }
  return -1;
}

bool frmGlassBorders::InsideTitleIconBox(int32_t X, int32_t Y) const {
  const auto& t = IsMaximized ? mSkinModule::g_SkinStore.StandardWindowMaximizedIconParams
                              : mSkinModule::g_SkinStore.StandardWindowIconParams;
  // Rows: inactive X, inactive Y, active X, active Y.
  const int row = IsActive ? 2 : 0;
  const int x = t.Long(row), y = t.Long(row + 1);
  return X >= x && X <= x + kTitleIconBoxSize - 1 && Y >= y && Y <= y + kTitleIconBoxSize - 1;
}

// ---- Animation ---------------------------------------------------------------------------

namespace {

// Moves a slot's layer alphas one tick towards the state of its hover and pressed flags.
void StepLayerAlphas(std::array<uint8_t, frmGlassBorders::kLayerCount>& alpha, bool over,
                     bool isPressed, ButtonAnimation animation) {
  const bool immediate = animation == ButtonAnimation::Immediate;
  uint8_t& normal = alpha[frmGlassBorders::kLayerNormal];
  uint8_t& hover = alpha[frmGlassBorders::kLayerHover];
  uint8_t& pressed = alpha[frmGlassBorders::kLayerPressed];
  if (animation == ButtonAnimation::CrossFade) {
    if (hover == 0)
      normal = static_cast<uint8_t>(kLayerOpaque - pressed);
    else if (pressed == 0)
      normal = static_cast<uint8_t>(kLayerOpaque - hover);
  } else if (animation == ButtonAnimation::Fade) {
    normal = kLayerOpaque;
  } else {
    normal = (hover == 0 && pressed == 0) ? kLayerOpaque : 0;
  }
  if (over) {
    if (animation == ButtonAnimation::CrossFade)
      hover = isPressed ? StepDown(hover) : StepUp(hover);
    else if (animation == ButtonAnimation::Fade)
      hover = StepUp(hover);
    else
      hover = kLayerOpaque;
  } else if (immediate) {
    hover = 0;
    normal = kLayerOpaque;
  } else {
    hover = StepDown(hover);
  }
  if (isPressed && over) {
    if (immediate) {
      pressed = kLayerOpaque;
      hover = 0;
    } else {
      pressed = StepUp(pressed);
    }
  } else if (isPressed) {
    if (immediate) {
      pressed = 0;
      normal = kLayerOpaque;
    } else {
      pressed = StepDown(pressed);
    }
  } else {
    pressed = immediate ? 0 : StepDown(pressed);
  }
}

}  // namespace

void frmGlassBorders::AnimateSystemButtons() {
  const ButtonAnimation animation = AnimationType();
  const bool immediate = animation == ButtonAnimation::Immediate;
  for (int slot : {kSlotClose, kSlotMaximize, kSlotMinimize, kSlotHelp}) {
    SlotState& s = sysSlots_[slot];
    StepLayerAlphas(s.alpha, s.over, s.pressed, animation);
    RenderMovingLayers(slot, immediate);
  }
  FollowCursorOffFrame();
  if (SystemButtonsResting(immediate)) TimerSystemButtonsControl.set_Enabled(false);
}

void frmGlassBorders::RenderMovingLayers(int slot, bool immediate) {
  SlotState& s = sysSlots_[slot];
  const uint8_t normal = s.alpha[kLayerNormal];
  const uint8_t hover = s.alpha[kLayerHover];
  const uint8_t pressed = s.alpha[kLayerPressed];
  // Re-render only while a layer moves (in the immediate style, while not at Normal).
  auto atRest = [](uint8_t alpha) { return alpha == 0 || alpha == kLayerOpaque; };
  if (immediate) {
    if (!s.settled[kLayerNormal]) RenderSystemButtons(slot);
    s.settled[kLayerNormal] = normal == kLayerOpaque;
  } else {
    s.settled[kLayerNormal] = atRest(normal);
  }
  if (!s.settled[kLayerPressed]) RenderSystemButtons(slot);
  s.settled[kLayerPressed] = atRest(pressed);
  if (!immediate) {
    if (!s.settled[kLayerHover]) RenderSystemButtons(slot);
    s.settled[kLayerHover] = atRest(hover);
  }
}

void frmGlassBorders::FollowCursorOffFrame() {
  // The button windows take no mouse input, so a cursor over a button is over the frame.
  win::POINT pt{};
  win::GetCursorPos(&pt);
  const bool overFrame = IsLoaded() && win::WindowFromPoint(pt) == hWnd();
  if (!overFrame && !isCursorOutsideFrame_) {
    for (SlotState& s : sysSlots_) s.over = false;
    HideSystemButtonHints(false);
    isCursorOutsideFrame_ = true;
  } else if (overFrame && isCursorOutsideFrame_) {
    isCursorOutsideFrame_ = false;
  }
}

bool frmGlassBorders::SystemButtonsResting(bool immediate) const {
  // With no button hovered or pressed and every button at Normal with its layers settled,
  // further ticks change nothing in any animation style, also while the pointer rests on
  // the frame (its caption, say): the timer sleeps until a move over the frame or a press
  // wakes it.
  return std::all_of(sysSlots_.begin(), sysSlots_.end(), [&](const SlotState& s) {
    return !s.over && !s.pressed &&
           s.alpha == std::array<uint8_t, kLayerCount>{kLayerOpaque, 0, 0} &&
           s.settled[kLayerNormal] && s.settled[kLayerPressed] &&
           (immediate || s.settled[kLayerHover]);
  });
}

void frmGlassBorders::WakeSystemButtons() {
  if (IsLoaded()) TimerSystemButtonsControl.set_Enabled(true);
}

// ---- Hover, press and release ------------------------------------------------------------

// Runs a click on the slot's button; true when the handling stops here.
bool frmGlassBorders::ClickSystemButton(int slot) {
  sysSlots_[slot].pressed = false;
  switch (slot) {
    case kSlotClose:
      IsSystemButtonPressed = false;
      // The event goes out even when the window may not close: its host may hide it.
      NotifyOwnerControl(vb::FrameEvent::SystemButtonCloseClick, -1, -1);
      if (CanOwnerBeClosed()) {
        if (ctrlOwner_) ctrlOwner_->UnloadProc(true);
        return true;
      }
      return false;
    case kSlotMaximize:
      if (WindowStyle == SkinnedWindowStyle::MainWindow) {
        IsSystemButtonPressed = false;
        if (ctrlOwner_) ctrlOwner_->MinimizeToTrayProc();
        return true;
      }
      if (WindowStyle == SkinnedWindowStyle::Sizable) MaximizeRestore();
      return false;
    case kSlotMinimize:
      if (IsMinimizeButtonDisabled) return false;
      IsSystemButtonPressed = false;
      if (ctrlOwner_) ctrlOwner_->MinimizeProc();
      return true;
    case kSlotHelp:
      IsSystemButtonPressed = false;
      if (ctrlOwner_) ctrlOwner_->HelpButtonProc();
      return true;
    default:
      return false;
  }
}

void frmGlassBorders::ucSubclasser1_LeftBtnMouseDown(bool sStatus, int32_t X, int32_t Y) {
  WakeSystemButtons();
  if (!ownerForm_ || !ownerForm_->IsLoaded() || !win::IsWindowEnabled(ownerForm_->hWnd())) return;
  leftButtonState_ = sStatus;
  if (!isSizing_) IsLeftButtonDown = sStatus;
  RenderWindowFrame();
  const int hit = SystemButtonAt(X, Y);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    SystemButton b;
    if (!ShownButton(slot, true, b)) continue;
    if (slot != hit) {
      sysSlots_[slot].pressed = false;
      continue;
    }
    IsSystemButtonPressed = true;
    set_MousePointer(0);
    if (!sStatus && sysSlots_[slot].pressed) {
      if (ClickSystemButton(slot)) return;
      if (!IsLoaded()) return;
    } else {
      sysSlots_[slot].pressed = sStatus;
    }
  }
  if (!sStatus) IsSystemButtonPressed = false;
  const bool iconBox = !DoNotPaintTitleIcon && WindowStyle >= SkinnedWindowStyle::MainWindow &&
                       WindowStyle <= SkinnedWindowStyle::Sizable && InsideTitleIconBox(X, Y);
  if (!IsMaximized) {
    const bool anyPressed = std::any_of(sysSlots_.begin(), sysSlots_.end(),
                                        [](const SlotState& s) { return s.pressed; });
    if (sStatus && !anyPressed && !iconBox) {
      // The buttons ride in the frame picture while the frame is dragged or sized.
      SystemButtonsAlpha = 0;
      RenderWindowFrame();
      RenderAllSystemButtons();
    } else if (!sStatus) {
      SystemButtonsAlpha = kLayerOpaque;
      RenderWindowFrame();
      RenderAllSystemButtons();
    }
  }
  if (iconBox) IsSystemButtonPressed = sStatus;
}

void frmGlassBorders::TimerLeftBtnMouseUp_Timer() {
  // The sizing loop may go on after the call that started it has returned (it then
  // follows the pointer from the message pump, and holds the capture until the button is
  // released): the buttons come back at the frame's final edge once it has ended.
  if (isSizing_ && IsLoaded() && win::GetCapture() == hWnd()) return;
  isSizing_ = false;
  leftButtonState_ = false;
  SystemButtonsAlpha = kLayerOpaque;
  RenderWindowFrame();
  RenderAllSystemButtons();
  TimerLeftBtnMouseUp.set_Enabled(false);
}

// ---- Hints -------------------------------------------------------------------------------

void frmGlassBorders::FreeSystemButtonsHintsDC() {
  for (mBuildCopy24to32::LazyHintDC& dc : hintDCs_) dc.Clear();
  currentHintDC_ = 0;
}

void frmGlassBorders::CreateSystemButtonsHintsDC() {
  FreeSystemButtonsHintsDC();
  struct HintText {
    const char* key;
    const char* builtIn;
  };
  static constexpr HintText kTexts[kHintCount] = {{"SysBtnMaximizeTip", "Maximize"},
                                                  {"SysBtnMinimizeTip", "Minimize"},
                                                  {"SysBtnMinimizeToTrayTip", "Minimize to tray"},
                                                  {"SysBtnRestoreTip", "Restore"},
                                                  {"SysBtnCloseTip", "Close"},
                                                  {"SysBtnHelpTip", "Help"}};
  for (int i = 0; i < kHintCount; ++i) {
    std::string text = win::TrimBlanks(mLanguage::UiText("TitleBar", kTexts[i].key));
    if (text.empty()) text = kTexts[i].builtIn;
    // The picture is built when its hint is first shown.
    hintDCs_[i].Reset(text);
  }
}

void frmGlassBorders::TimerShowHint_Timer() {
  const bool max = IsMaximized;
  win::HDC chosen = 0;
  bool any = true;
  if (sysSlots_[kSlotClose].over)
    chosen = hintDCs_[kHintClose].Get();
  else if (sysSlots_[kSlotMaximize].over)
    chosen = WindowStyle == SkinnedWindowStyle::Sizable
                 ? hintDCs_[max ? kHintRestore : kHintMaximize].Get()
             : WindowStyle == SkinnedWindowStyle::MainWindow ? hintDCs_[kHintMinimizeToTray].Get()
                                                             : 0;
  else if (sysSlots_[kSlotMinimize].over)
    chosen = (WindowStyle == SkinnedWindowStyle::MainWindow ||
              WindowStyle == SkinnedWindowStyle::Sizable)
                 ? hintDCs_[kHintMinimize].Get()
                 : 0;
  else if (sysSlots_[kSlotHelp].over)
    chosen =
        (WindowStyle == SkinnedWindowStyle::Dialog && TitleButtonHelp) ? hintDCs_[kHintHelp].Get() : 0;
  else
    any = false;
  // With no button under the pointer any longer, or with the window gone (hidden in the
  // tray by the very button), there is no hint to show: the delay ends here.
  if (!any || !ownerForm_ || !ownerForm_->IsLoaded() || !win::IsWindowVisible(ownerForm_->hWnd())) {
    TimerShowHint.set_Enabled(false);
    return;
  }
  currentHintDC_ = chosen;
  // GetAsyncKeyState's low bit says "pressed since the last query", so every button is
  // queried.
  bool buttonDown = false;
  for (int vk : {win::VK_LBUTTON, win::VK_RBUTTON, win::VK_MBUTTON})
    if (win::GetAsyncKeyState(vk) != 0) buttonDown = true;
  if (buttonDown) return;
  vb::Control* skinner = ownerForm_ && ownerForm_->IsLoaded() ? ownerForm_->Skinner() : nullptr;
  vb::Form* hint = skinner ? skinner->GetHintFormObj() : nullptr;
  if (hint && !hint->IsHintShowed().value_or(false)) hint->ShowHint(currentHintDC_);
  TimerShowHint.set_Enabled(false);
}
