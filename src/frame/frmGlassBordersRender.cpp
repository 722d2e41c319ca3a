// Frame composition: one picture of the whole frame composed from the prepared layers
// (frozen snapshot, glass, frame picture, caption text, static system buttons) and shown
// with one UpdateLayeredWindow; and the operations that change what it shows (caption
// text, transparency, active look, re-skin).
#include <cmath>
#include <string>
#include <vector>

#include "frame/frmGlassBorders.h"
#include "graphics/mBuildCopy24to32.h"
#include "graphics/mDrawText.h"
#include "platform/Compositor.h"
#include "platform/Gdi.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "services/mSkinModule.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"
#include "controls/menus/SkinFields.h"

namespace {

using mSkinModule::TextStyleGroup;

// A caption style is used only whole: 31 fields.
constexpr size_t kTextStyleFields = 31;

// A missing layer or an empty size is simply skipped, so the composition below can pass glass,
// snapshot and frame pictures without testing whether they have been made. The source is drawn
// from its top left corner at one-to-one scale.
void Blend(win::HDC target, int x, int y, win::HDC source, int w, int h) {
  if (!target || !source || w < 1 || h < 1) return;
  win::BLENDFUNCTION blend;
  win::AlphaBlend(target, x, y, w, h, source, 0, 0, w, h, blend);
}

void BlendWhole(win::HDC target, int x, int y, win::HDC source) {
  const BitmapSize s = mBuildCopy24to32::GetDCBitmapSize(source);
  Blend(target, x, y, source, s.Width, s.Height);
}

// Frame k of a strip of n equal frames, blended at (x, y).
void BlendStripFrame(win::HDC target, const mSkinModule::SkinPictureColumn& strip, int n, int k,
                     int x, int y) {
  // A strip narrower than n pixels has less than one pixel per frame and is not drawn.
  if (!target || !strip.DC || strip.Width < n) return;
  const int fw = static_cast<int>(std::nearbyint(static_cast<double>(strip.Width) / n));
  // The offset is rounded from the full product, not built up from the rounded frame width, so
  // errors do not add up along the strip. With 100 pixels and 8 frames, fw is 12 (12.5 goes to the
  // even number) and frame 7 starts at 88, where 7 * 12 would give 84.
  const int fx = static_cast<int>(std::nearbyint(static_cast<double>(strip.Width) * k / n));
  win::BLENDFUNCTION blend;
  win::AlphaBlend(target, x, y, fw, strip.Height, strip.DC, fx, 0, fw, strip.Height, blend);
}

}  // namespace

// Clearing the plans along with the pictures matters: CaptionPicture then returns an empty
// picture, and no caption is drawn, until RenderCaptionTexts has planned the looks again.
void frmGlassBorders::FreeCaptionPictures() {
  for (FramePicture* p : {&activeCaptionText_, &inactiveCaptionText_, &activeMaxCaptionText_,
                          &inactiveMaxCaptionText_}) {
    if (p->DC) win::DeleteDC(p->DC);
    *p = FramePicture{};
  }
  captionPlans_ = {};
}

// ---- Caption text -------------------------------------------------------------------------

void frmGlassBorders::SetWindowText(const std::string& sText) {
  // The first call only plans the looks; the second builds the picture of the one look now on
  // show, through DrawCaptionText. A look not yet shown costs no text rendering.
  RenderCaptionTexts(sText);
  RenderWindowFrame();
}

// Must run again whenever the text, the skin or the window style changes, since finished pictures
// are kept until then. UpdateWindowFrame passes captionText_ itself, which the assignment leaves
// as it is.
void frmGlassBorders::RenderCaptionTexts(const std::string& sText) {
  captionText_ = sText;
  FreeCaptionPictures();
  // One picture: the text in the fields of `styleKey` with the text pattern of
  // `patternIndex`; its offset and alignment are stored at `index` now, the picture is
  // rendered when it is first shown (CaptionPicture): a window shows one of its looks at
  // a time.
  auto plan = [&](const char* section, TextStyleGroup group, const char* styleKey, int patternIndex,
                  CaptionLook look, std::array<win::POINT, 2>& offsets,
                  std::array<int32_t, 2>& alignments, int index) {
    auto fields = SplitSkinFields(mSkinModule::g_SkinStore.TextStyles(section, styleKey));
    // A look whose style is incomplete gets no plan, so its picture stays empty. Its old offset
    // and alignment remain in the arrays but do no harm, because DrawCaptionText returns before it
    // reads them.
    if (fields.size() != kTextStyleFields) return;
    captionPlans_[look] = CaptionPlan{section, static_cast<int>(group), styleKey, patternIndex, true};
    // Fields 8 and 9 are the x and y offset of the text; field 7 is its alignment, where 0 means
    // left and any other value means centred if there is room.
    offsets[index] =
        win::POINT{mSkinModule::StringToLong(fields[8]), mSkinModule::StringToLong(fields[9])};
    alignments[index] = mSkinModule::StringToLong(fields[7]);
  };
  // The picture shown while active is rendered from the style whose key ends in
  // "Inactive" (with the other style's pattern), and the reverse: the skins are drawn so.
  if (WindowStyle >= SkinnedWindowStyle::MainWindow && WindowStyle <= SkinnedWindowStyle::Sizable) {
    // The last argument must agree with the look: DrawCaptionText reads entry 0 while the window
    // is active and entry 1 while it is not. Offset and alignment therefore come from the same
    // style as the picture they place.
    plan("StandardWindow", TextStyleGroup::StandardWindowCaption, "CaptionTextActive", 0,
         kInactiveCaption, captionTextOffset_, captionTextAlignment_, 1);
    plan("StandardWindow", TextStyleGroup::StandardWindowCaption, "CaptionTextInactive", 1,
         kActiveCaption, captionTextOffset_, captionTextAlignment_, 0);
    // Only Sizable windows get the maximised looks, as MaximizeRestore turns away every other
    // style.
    if (WindowStyle == SkinnedWindowStyle::Sizable) {
      plan("StandardWindow", TextStyleGroup::StandardWindowMaximizedCaption,
           "MaximizedCaptionTextActive", 0, kInactiveMaxCaption, maxCaptionTextOffset_,
           maxCaptionTextAlignment_, 1);
      plan("StandardWindow", TextStyleGroup::StandardWindowMaximizedCaption,
           "MaximizedCaptionTextInactive", 1, kActiveMaxCaption, maxCaptionTextOffset_,
           maxCaptionTextAlignment_, 0);
    }
  } else if (WindowStyle == SkinnedWindowStyle::MiniWindow ||
             WindowStyle == SkinnedWindowStyle::ToolWindow) {
    plan("MiniWindow", TextStyleGroup::MiniWindowCaption, "CaptionTextActive", 0,
         kInactiveCaption, captionTextOffset_, captionTextAlignment_, 1);
    plan("MiniWindow", TextStyleGroup::MiniWindowCaption, "CaptionTextInactive", 1,
         kActiveCaption, captionTextOffset_, captionTextAlignment_, 0);
  }
}

// Builds the picture on the first request for a look and returns the kept one afterwards. The DC
// belongs to the member picture, is deleted by FreeCaptionPictures and must not be deleted by the
// caller.
const FramePicture& frmGlassBorders::CaptionPicture(CaptionLook look) {
  // Indexed by CaptionLook, so the order here has to follow the values of that enumeration.
  FramePicture* const pictures[kCaptionLooks] = {&activeCaptionText_, &inactiveCaptionText_,
                                                 &activeMaxCaptionText_, &inactiveMaxCaptionText_};
  FramePicture& out = *pictures[look];
  CaptionPlan& plan = captionPlans_[look];
  if (!plan.Pending) return out;
  // Cleared before the work, so a look that cannot be built is tried once and not again at every
  // frame render; the next RenderCaptionTexts gives it a new chance.
  plan.Pending = false;
  const auto fields =
      SplitSkinFields(mSkinModule::g_SkinStore.TextStyles(plan.Section, plan.StyleKey));
  if (fields.size() != kTextStyleFields) return out;
  out.DC = mDrawText::CreateTextDC(
      captionText_, fields,
      mSkinModule::g_TextPatternDCs(static_cast<TextStyleGroup>(plan.Group), plan.PatternIndex), 0,
      0);
  const BitmapSize s = mBuildCopy24to32::GetDCBitmapSize(out.DC);
  out.Width = s.Width;
  out.Height = s.Height;
  return out;
}

void frmGlassBorders::DrawCaptionText(win::HDC target) {
  const bool standard =
      WindowStyle >= SkinnedWindowStyle::MainWindow && WindowStyle <= SkinnedWindowStyle::Sizable;
  if (!standard && WindowStyle != SkinnedWindowStyle::MiniWindow &&
      WindowStyle != SkinnedWindowStyle::ToolWindow)
    return;
  const bool maximized = standard && IsMaximized;
  const int index = IsActive ? 0 : 1;
  const FramePicture& pic = CaptionPicture(
      maximized ? (IsActive ? kActiveMaxCaption : kInactiveMaxCaption)
                : (IsActive ? kActiveCaption : kInactiveCaption));
  if (!pic.DC) return;
  const win::POINT offset = maximized ? maxCaptionTextOffset_[index] : captionTextOffset_[index];
  const int alignment = maximized ? maxCaptionTextAlignment_[index] : captionTextAlignment_[index];
  const int bottom = (maximized ? maximizedCaptionHeight_ : captionHeight_) - 1;
  const int W = ClientWidthPixels();
  // The picture carries a 15-pixel margin on each side, hence the 30. With W 400, offset 30 and a
  // button area of 100, 265 pixels are free: a picture 295 wide is still centred, one 296 wide
  // falls back to the left.
  const bool centred =
      alignment != 0 && W - offset.x - SystemButtonsAreaWidth - 5 >= pic.Width - 30;
  // Without a title icon the text of a standard window starts 5 pixels inside the left border
  // instead of at the skin's offset.
  int left = (standard && DoNotPaintTitleIcon) ? leftBorderSize_ + 5 : offset.x;
  if (!centred) left -= 15;  // the text itself starts inside its 15-pixel margin
  // A ToolWindow has no button drawn by DrawStaticSystemButtons, so its text may run as far as the
  // left offset mirrored on the right; the other styles stop short of the button area.
  const int right = WindowStyle == SkinnedWindowStyle::ToolWindow ? W - offset.x - 1
                                                                  : W - SystemButtonsAreaWidth - 6;
  // The top moves up by the picture's margin in both alignments, so an offset.y of 20 puts the
  // picture at 5 and the text itself at 20.
  const win::RECT rect{left, offset.y - 15, right, bottom};
  mBuildCopy24to32::DrawAlignedGlyph(
      pic.DC, target, SkinRect{0, 0, pic.Width - 1, pic.Height - 1}, rect,
      centred ? mBuildCopy24to32::kAlignTopCenter : mBuildCopy24to32::kAlignTopLeft, 255);
}

// ---- System buttons drawn into the frame -----------------------------------------------------

void frmGlassBorders::DrawStaticSystemButtons(win::HDC target) {
  using namespace mSkinModule;
  const int W = ClientWidthPixels();
  const bool max = IsMaximized;
  // Entry `row` of the table is the distance of the button's left side from the right edge of the
  // frame and entry `row + 1` is its top: with W 400 and entries 45 and 6 the button is drawn at
  // (355, 6).
  auto standard = [&](const char* key, const SkinParamTable& t, int row, int frame) {
    BlendStripFrame(target, g_SkinPictures("StandardWindow", key).Column[0], 8, frame,
                    W - t.Long(row), t.Long(row + 1));
  };
  const bool minimizeShown =
      (WindowStyle == SkinnedWindowStyle::MainWindow || WindowStyle == SkinnedWindowStyle::Sizable);
  // The buttons are part of the frame picture while their windows are hidden, and
  // always while the program has no button windows.
  if (SystemButtonsAlpha == 0 || !frmCloseButtonGlow) {
    // The 8-frame strips hold four frames for the active window, then four for the inactive one,
    // so the normal look is frame 0 or 4 and the disabled look is 3 or 7. The 6-frame strip of the
    // MiniWindow is split the same way, at 0 and 3.
    const int normal = IsActive ? 0 : 4;
    const bool help = WindowStyle == SkinnedWindowStyle::Dialog && TitleButtonHelp;
    // Close and Minimize have a second place for the maximised window, in rows 2 and 3 of their
    // tables. A Dialog uses this picture only beside a Help button; alone, its Close button has a
    // picture and a table of its own.
    if (WindowStyle == SkinnedWindowStyle::MainWindow ||
        WindowStyle == SkinnedWindowStyle::Sizable || help)
      standard("CloseButtonImage", g_SkinStore.StandardWindowCloseButtonParams,
               (WindowStyle == SkinnedWindowStyle::Sizable && max) ? 2 : 0, normal);
    if (WindowStyle == SkinnedWindowStyle::Dialog && !TitleButtonHelp)
      standard("CloseSingleButtonImage", g_SkinStore.StandardWindowCloseSingleButtonParams, 0,
               normal);
    if (WindowStyle == SkinnedWindowStyle::MiniWindow) {
      const auto& p = g_SkinStore.MiniWindowCloseButtonParams;
      BlendStripFrame(target, g_SkinPictures("MiniWindow", "CloseButtonImage").Column[0], 6,
                      IsActive ? 0 : 3, W - p.Long(0), p.Long(1));
    }
    if (WindowStyle == SkinnedWindowStyle::Sizable && !max)
      standard("MaximizeButtonImage", g_SkinStore.StandardWindowMaximizeButtonParams, 0, normal);
    if (WindowStyle == SkinnedWindowStyle::Sizable && max)
      standard("RestoreButtonImage", g_SkinStore.StandardWindowRestoreButtonParams, 0, normal);
    if (WindowStyle == SkinnedWindowStyle::MainWindow)
      standard("MinimizeToTrayButtonImage", g_SkinStore.StandardWindowMinimizeToTrayButtonParams, 0,
               normal);
    if (help) standard("HelpButtonImage", g_SkinStore.StandardWindowHelpButtonParams, 0, normal);
    // The disabled button is left to the test after this block; drawn here as well, it would be
    // blended twice.
    if (minimizeShown && !IsMinimizeButtonDisabled)
      standard("MinimizeButtonImage", g_SkinStore.StandardWindowMinimizeButtonParams,
               (WindowStyle == SkinnedWindowStyle::Sizable && max) ? 2 : 0, normal);
  }
  // A disabled Minimize button is always part of the frame picture.
  if (minimizeShown && IsMinimizeButtonDisabled)
    standard("MinimizeButtonImage", g_SkinStore.StandardWindowMinimizeButtonParams,
             (WindowStyle == SkinnedWindowStyle::Sizable && max) ? 2 : 0, IsActive ? 3 : 7);
}

// ---- Composition -----------------------------------------------------------------------------

void frmGlassBorders::RenderWindowFrame() {
  // The old picture goes first, so after any early return composedFrameDC_ is 0 and not a deleted
  // handle. A new one is kept until the next call.
  if (composedFrameDC_) win::DeleteDC(composedFrameDC_);
  composedFrameDC_ = 0;
  if (!IsLoaded()) return;
  const int W = ClientWidthPixels(), H = ClientHeightPixels();
  composedFrameDC_ = mBuildCopy24to32::Create32BitDC(W, H);
  if (!composedFrameDC_) return;
  composedGlassVersion_ = glassVersion_;
  const bool standard =
      WindowStyle >= SkinnedWindowStyle::MainWindow && WindowStyle <= SkinnedWindowStyle::Sizable;
  // During a maximise or restore no layer is drawn, so the steps in between show no frame parts.
  // MaximizeRestore clears the flag and renders again at the end.
  if (!IsMaximizing) {
    // The layers are blended from the bottom up: snapshot, glass, frame picture, text, buttons.
    // The snapshot goes where the form normally sits, below the caption and inside the left
    // border, or at x = 0 when maximised.
    if (bIsWindowFreezed && frozenWindowDC_ && ownerForm_ && ownerForm_->IsLoaded()) {
      const int y = (standard && IsMaximized) ? maximizedCaptionHeight_ : captionHeight_;
      const int x = (standard && IsMaximized) ? 0 : leftBorderSize_;
      Blend(composedFrameDC_, x, y, frozenWindowDC_, ownerForm_->ScaleWidth(),
            ownerForm_->ScaleHeight());
    }
    win::HDC glass = IsActive ? activeGlassDC_ : inactiveGlassDC_;
    // While maximised only the caption band belongs to the frame, because the form fills
    // everything below it; glass and caption picture are cut to that height.
    if (IsMaximized)
      Blend(composedFrameDC_, 0, 0, glass, W, maximizedCaptionHeight_);
    else
      BlendWhole(composedFrameDC_, 0, 0, glass);
    if (IsMaximized)
      Blend(composedFrameDC_, 0, 0, IsActive ? activeMaxCaptionDC_ : inactiveMaxCaptionDC_, W,
            maximizedCaptionHeight_);
    else
      BlendWhole(composedFrameDC_, 0, 0, IsActive ? activeFrameDC_ : inactiveFrameDC_);
    DrawCaptionText(composedFrameDC_);
    DrawStaticSystemButtons(composedFrameDC_);
  }
  win::BLENDFUNCTION blend;
  // The user's transparency and the fade multiply: 128 with a fade of 255 gives 128, and 128 with
  // a fade of 128 gives 64.
  blend.SourceConstantAlpha =
      static_cast<uint8_t>(std::nearbyint(WindowTransparency / 255.0 * FadeOutAlpha));
  win::SIZE size{W, H};
  win::POINT src{0, 0};
  // The null position leaves the window where it is; only size, picture and alpha change. The
  // shown alpha and the render count are updated only on success, so they describe what is really
  // on screen.
  if (win::UpdateLayeredWindow(hWnd(), 0, nullptr, &size, composedFrameDC_, &src, 0, &blend,
                               win::ULW_ALPHA)) {
    shownAlpha_ = blend.SourceConstantAlpha;
    ++renderCount_;
  }
}

void frmGlassBorders::SetWindowTransparency(int32_t Value) {
  // Values out of range are ignored, not clamped; the cast below would otherwise turn 256 into 0
  // and make the window vanish.
  if (Value < 0 || Value > 255) return;
  WindowTransparency = static_cast<uint8_t>(Value);
  RenderWindowFrame();
  RenderAllSystemButtons();
}

void frmGlassBorders::IsWindowActivated(bool bValue) {
  IsActive = bValue;
  if (ownerForm_) {
    // Set before the frame is rendered, because DrawStaticSystemButtons reads it: with a disabled
    // owner it is 0 and the buttons are painted into the frame picture.
    SystemButtonsAlpha =
        ownerForm_->IsLoaded() && win::IsWindowEnabled(ownerForm_->hWnd()) ? 255 : 0;
  }
  RenderWindowFrame();
  RenderAllSystemButtons();
  NotifyOwnerControl(bValue ? vb::FrameEvent::CaptionActive : vb::FrameEvent::CaptionInactive, -1,
                     -1);
  // Losing activation ends a caption drag, since Form_MouseMove takes no drag step once
  // IsLeftButtonDown is false. The form is then placed with the same flag held off as in
  // FreezeWindow.
  if (!bValue) {
    IsLeftButtonDown = false;
    AllowToPositionWindowFrame = false;
    PositionOwnerWindow();
    AllowToPositionWindowFrame = true;
  }
}

// Rebuilds everything that depends on the skin. Border sizes and the button area are worked out
// before the frame is placed and composed, as the text and button layout rely on them.
void frmGlassBorders::UpdateWindowFrame() {
  CreateSystemMenuGraphics();
  SetSystemMenuItems();
  CalculateBorderSizes();
  GetSystemButtonsGlowOffset();
  CalculateSystemButtonsAreaWidth();
  ReadFrameEffects();
  CreateTextureSheets();
  ReadMenuEffects();
  // The glass is absent until the glass timer's next tick.
  FreeGlass();
  // The frame is composed once, below, when its pieces are made too.
  RenderCaptionTexts(captionText_);
  CreateSystemButtonsHintsDC();
  AllowToPositionOwnerForm = false;
  PositionWindowFrame();
  AllowToPositionOwnerForm = true;
  CreateWindowFrame();
  // With alpha 0 the composed picture includes the buttons. The alpha then returns to 255 for the
  // button windows alone, so the painted buttons stay in the frame picture until the next
  // RenderWindowFrame.
  SystemButtonsAlpha = 0;
  RenderAllSystemButtons();
  RenderWindowFrame();
  SystemButtonsAlpha = 255;
  RenderAllSystemButtons();
  ApplyMinMaxInfo();
}
