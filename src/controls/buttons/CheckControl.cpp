#include "controls/buttons/CheckControl.h"

#include "controls/buttons/ButtonSkin.h"
#include "controls/menus/SkinnedStatic.h"
#include "graphics/ScopedDC.h"
#include "graphics/mBuildCopy24to32.h"
#include "graphics/mDrawText.h"
#include "platform/Gdi.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "runtime/Form.h"
#include "skin/mSkinPictures.h"

namespace {

// The row of AnimationType in the CheckBox and RadioButton parameter tables.
constexpr int kAnimationTypeRow = 0;
// Mouse buttons as events report them.
constexpr int kLeftButton = 1;

win::BLENDFUNCTION Blend(uint8_t alpha) {
  win::BLENDFUNCTION b;
  b.SourceConstantAlpha = alpha;
  return b;
}

bool AtEnd(uint8_t v) {
  return v == 0 || v == buttons::kLayerOpaque;
}

}  // namespace

CheckControl::CheckControl(vb::Form& form, std::string name, mSkinModule::TextStyleGroup styles,
                           std::string_view section, const mSkinModule::SkinParamTable& params)
    : UserControl(form, name),
      TimerUserControlStates(form, name + ".TimerUserControlStates", kStatesInterval, false),
      styles_(styles),
      section_(section),
      params_(params),
      caption_(name) {
  TimerUserControlStates.OnTimer = [this] { onStatesTick(); };
  // The hint shows only while the control is still hovered when the delay runs out.
  hint_.ShowTest = [this] { return hint_.MouseOver(); };
  // The layers fade by the hover state that the hint client keeps.
  hint_.MouseOverChanged = [this](bool over) {
    layers_.MouseOver = over;
    wakeStates();
  };
  members_.property(this, "Value", &CheckControl::Value, &CheckControl::set_Value);
  members_.property(this, "Caption", &CheckControl::Caption, &CheckControl::set_Caption);
  members_.property(this, "HintText", &CheckControl::HintText, &CheckControl::set_HintText);
  members_.property(this, "HintDelay", &CheckControl::HintDelay, &CheckControl::set_HintDelay);
  members_.property(this, "ShowFocusRect", &CheckControl::ShowFocusRect,
                    &CheckControl::set_ShowFocusRect);
  members_.method(this, "UpdateControlStyle", &CheckControl::UpdateControlStyle);
}

CheckControl::~CheckControl() {
  freeCaptions();
}

// ---- Properties ----------------------------------------------------------------------

void CheckControl::set_Value(bool value) {
  value_ = value;
  ClearSurface();
}

void CheckControl::set_Caption(std::string_view text) {
  caption_ = std::string(text);
  CreateCaptions();
  ClearSurface();
}

void CheckControl::set_Font(const ControlFont& font) {
  font_ = font;
  CreateCaptions();
  ClearSurface();
}

void CheckControl::set_Enabled(bool enabled) {
  vb::UserControl::set_Enabled(enabled);
  // Before the control is loaded the start (UserControl_ReadProperties) sets the layers.
  if (!running_) return;
  if (enabled) {
    TimerUserControlStates.set_Enabled(true);
    layers_.LayerAlpha[0] = buttons::kLayerOpaque;
  } else {
    TimerUserControlStates.set_Enabled(false);
    layers_.LayerAlpha = {0, 0, 0};
  }
  ClearSurface();
}

// ---- Skin pictures -------------------------------------------------------------------

const mSkinModule::SkinPictureColumn& CheckControl::strip() const {
  return mSkinModule::g_SkinPictures(section_, "Image").Column[0];
}

CheckControl::BoxPlace CheckControl::StripFrame(int w, int h, int k) {
  const double W = w;
  const double starts[kStripFrames] = {0,     W / 8,         W / 4,     W / 2 - W / 8,
                                       W / 2, W / 2 + W / 8, W - W / 4, W - W / 8};
  BoxPlace r;
  r.Left = buttons::RoundEven(starts[k < 0 ? 0 : k >= kStripFrames ? kStripFrames - 1 : k]);
  r.Width = buttons::RoundEven(W / 8);
  r.Height = h;
  return r;
}

CheckControl::BoxPlace CheckControl::BoxFor(int w, int h) {
  // A frame larger than the cell is squeezed to it; a smaller one is centred unscaled.
  const double frameWidth = w / 8.0;
  BoxPlace b;
  b.Width = frameWidth >= kCell ? kCell : buttons::RoundEven(frameWidth);
  b.Height = h < kCell ? h : kCell;
  b.Left = frameWidth < kCell ? buttons::RoundEven((kCell - frameWidth) / 2) : 0;
  b.Top = h < kCell ? buttons::RoundEven((kCell - h) / 2.0) : 0;
  return b;
}

void CheckControl::freeCaptions() {
  for (Picture* p : {&enabledCaption_, &disabledCaption_}) {
    if (p->DC) win::DeleteDC(p->DC);
    *p = Picture{};
  }
  disabledPending_ = false;
}

void CheckControl::renderCaption(Picture& target, int styleIndex) {
  // The control's font replaces the style's own; a style without its 31 fields leaves
  // that image out, and its sizes 0.
  target.DC = CreateControlTextDC(
      caption_, mSkinModule::g_SkinStore.TextStyles(styles_, styleIndex),
      mSkinModule::g_TextPatternDCs(styles_, styleIndex), font_, std::nullopt, 0, 0);
  const BitmapSize size = mBuildCopy24to32::GetDCBitmapSize(target.DC);
  target.Width = target.DC ? size.Width : 0;
  target.Height = target.DC ? size.Height : 0;
}

const CheckControl::Picture& CheckControl::DisabledCaption() {
  if (disabledPending_) {
    disabledPending_ = false;
    renderCaption(disabledCaption_, 1);
  }
  return disabledCaption_;
}

void CheckControl::CreateCaptions() {
  freeCaptions();
  if (!running_) return;
  // The disabled look is rendered when it is first shown.
  renderCaption(enabledCaption_, 0);
  disabledPending_ = true;
  const mSkinModule::SkinPictureColumn& picture = strip();
  box_ = picture.DC ? BoxFor(picture.Width, picture.Height) : BoxPlace{};
}

void CheckControl::UpdateControlStyle() {
  CreateCaptions();
  CreateToolTip();
  // The new skin may animate the layers otherwise.
  wakeStates();
  ClearSurface();
}

// ---- Hints ---------------------------------------------------------------------------

void CheckControl::ParentFormActivate(bool IsActive) {
  if (!IsActive) hint_.HideFormHint(true);
}

bool CheckControl::IsOwnerWindowDisabledOrFreezed() const {
  if (!Parent().Enabled()) return true;
  vb::Control* skinner = Parent().Skinner();
  if (!skinner) return true;
  return skinner->IsOwnerWindowFreezed().value_or(true);
}

// ---- Mouse ---------------------------------------------------------------------------

void CheckControl::UserControl_MouseDown(int Button, int Shift, float X, float Y) {
  hint_.HideFormHint(true);
  if (MouseDown) MouseDown(static_cast<int16_t>(Button), static_cast<int16_t>(Shift), X, Y);
  if (Button == kLeftButton) layers_.Pressed = true;
  wakeStates();
}

void CheckControl::UserControl_MouseMove(int Button, int Shift, float X, float Y) {
  if (MouseMove) MouseMove(static_cast<int16_t>(Button), static_cast<int16_t>(Shift), X, Y);
  hint_.MouseMoved();
}

void CheckControl::UserControl_MouseUp(int Button, int Shift, float X, float Y) {
  if (MouseUp) MouseUp(static_cast<int16_t>(Button), static_cast<int16_t>(Shift), X, Y);
  if (Button == kLeftButton) layers_.Pressed = false;
  wakeStates();
}

void CheckControl::UserControl_Click() {
  const int16_t button = ButtonState.ClickButton();
  if (button == kLeftButton) Activate();
  if (Click) Click(button);
}

void CheckControl::UserControl_DblClick() {
  // The second press of a double click arrives only as the double click: it presses and
  // activates the control like a click. The check box reports that click as well, so a
  // double click toggles it twice and reports two clicks.
  const int16_t button = ButtonState.ClickButton();
  if (button == kLeftButton) {
    layers_.Pressed = true;
    wakeStates();
    Activate();
    if (Toggles() && Click) Click(button);
  }
  if (DblClick) DblClick(button);
}

void CheckControl::Activate() {
  set_Value(Toggles() ? !value_ : true);
}

// ---- Keyboard ------------------------------------------------------------------------

void CheckControl::UserControl_KeyDown(int& KeyCode, int Shift) {
  if (IsOwnerWindowDisabledOrFreezed()) return;
  if (KeyDown) KeyDown(KeyCode, Shift);
  isKeyHeld_ = true;
  wakeStates();
  if (KeyCode == win::VK_SPACE) {
    spaceHeld_ = true;
    set_MouseOver(true);
    layers_.Pressed = true;
    ClearSurface();
  }
}

void CheckControl::UserControl_KeyPress(int& KeyAscii) {
  if (IsOwnerWindowDisabledOrFreezed()) return;
  if (KeyPress) KeyPress(KeyAscii);
}

void CheckControl::UserControl_KeyUp(int& KeyCode, int Shift) {
  if (IsOwnerWindowDisabledOrFreezed()) return;
  if (KeyUp) KeyUp(KeyCode, Shift);
  isKeyHeld_ = false;
  wakeStates();
  if (KeyCode == win::VK_SPACE) {
    spaceHeld_ = false;
    set_MouseOver(false);
    layers_.Pressed = false;
    Activate();
    if (Click) Click(kLeftButton);
  }
  // The check box repaints after every key release.
  if (Toggles()) ClearSurface();
}

void CheckControl::UserControl_GotFocus() {
  hasFocus_ = true;
  ClearSurface();
}

void CheckControl::UserControl_LostFocus() {
  hasFocus_ = false;
  // A key held while the focus leaves is released elsewhere: the control would stay
  // pressed (and, for Space, hovered) for good. It lets go without activating.
  isKeyHeld_ = false;
  if (spaceHeld_) {
    spaceHeld_ = false;
    set_MouseOver(false);
    layers_.Pressed = false;
  }
  wakeStates();
  ClearSurface();
}

// ---- States timer --------------------------------------------------------------------

void CheckControl::onStatesTick() {
  buttons::AnimationParams p =
      buttons::AnimationParams::FromText(params_.Value(kAnimationTypeRow), "1");
  // A press ends once the left button is up and no key holds the control.
  const bool idle = !isKeyHeld_ && win::GetAsyncKeyState(win::VK_LBUTTON) == 0;
  const buttons::ButtonLayers before = layers_;
  const buttons::ButtonLayers::TickResult r = layers_.Tick(p, idle);
  // The mouse-over layer settles at either end here, also without fading: a hovered box
  // with the layer at 255 needs no further repaints.
  layers_.OverSettled = AtEnd(layers_.Over());
  if (r.Repaints > 0) ClearSurface();
  // At rest (nothing hovered, pressed or held, every layer at its end with the mouse-over
  // and pressed layers gone) further ticks would change nothing: the timer sleeps until
  // one of those changes wakes it.
  const bool resting = !layers_.MouseOver && !layers_.Pressed && !isKeyHeld_ &&
                       layers_.NormalSettled && layers_.OverSettled && layers_.PressedSettled &&
                       layers_.Over() == 0 && layers_.PressedAlpha() == 0;
  if (resting) {
    TimerUserControlStates.set_Enabled(false);
  } else {
    // Hovered with every layer still, a tick would paint the same face again: the timer
    // rests until the pointer, a button or key, or a new skin moves something.
    TimerUserControlStates.set_RestsWhileIdle(layers_ == before);
  }
}

void CheckControl::wakeStates() {
  if (running_ && Enabled()) TimerUserControlStates.set_Enabled(true);
}

// ---- Life ----------------------------------------------------------------------------

void CheckControl::UserControl_ReadProperties() {
  if (Enabled()) {
    TimerUserControlStates.set_Enabled(true);
    layers_.LayerAlpha[0] = buttons::kLayerOpaque;
  }
  running_ = true;
  UpdateControlStyle();
}

void CheckControl::UserControl_Resize() {
  // Any other height is set back to the control's own.
  if (Height() != kHeight) Move(Left(), Top(), Width(), kHeight);
  ClearSurface();
}

void CheckControl::ClearSurface() {
  // The container repaints the control's area at its next paint.
  if (hWnd()) win::InvalidateRect(hWnd(), nullptr, win::TRUE);
}

void CheckControl::UserControl_Terminate() {
  running_ = false;
  TimerUserControlStates.set_Enabled(false);
  freeCaptions();
  hint_.FreeHintPicture();
}

// ---- Painting ------------------------------------------------------------------------

void CheckControl::paintBackground(vb::HDC dc) {
  // What the form shows behind the control: its colour and its background picture, which
  // lies at the form's top-left corner...
  const win::RECT all{0, 0, Width(), Height()};
  win::HBRUSH brush = win::CreateSolidBrush(Parent().BackColor());
  win::FillRect(dc, &all, brush);
  win::DeleteObject(brush);
  const win::HBITMAP picture = Parent().PictureBitmap();
  win::BITMAP bm{};
  if (picture && win::GetObject(picture, sizeof bm, &bm) && Parent().hWnd() && hWnd()) {
    win::POINT at{0, 0};
    win::ClientToScreen(hWnd(), &at);
    win::ScreenToClient(Parent().hWnd(), &at);
    win::HDC mem = win::CreateCompatibleDC(dc);
    win::HGDIOBJ old = win::SelectObject(mem, picture);
    win::BitBlt(dc, -at.x, -at.y, bm.bmWidth, bm.bmHeight, mem, 0, 0, win::SRCCOPY);
    win::SelectObject(mem, old);
    win::DeleteDC(mem);
  }
  // ...and the tab strip's page or the group box the control stands on.
  BlendContainerControlsBeneath(*this, dc);
}

void CheckControl::UserControl_Paint() {
  if (Paint) Paint();
  const int w = Width(), h = Height();
  if (!hDC() || w < 1 || h < 1) return;
  ScopedDC canvas(mBuildCopy24to32::Create32BitDC(w, h));
  if (!canvas) return;
  paintBackground(canvas.get());

  const mSkinModule::SkinPictureColumn& picture = strip();
  const int checked = value_ ? 4 : 0;
  const auto blendFrame = [&](int k, uint8_t alpha) {
    if (!picture.DC || alpha == 0 || box_.Width < 1 || box_.Height < 1) return;
    const BoxPlace src = StripFrame(picture.Width, picture.Height, k);
    win::AlphaBlend(canvas.get(), box_.Left, box_.Top, box_.Width, box_.Height, picture.DC,
                    src.Left, 0, src.Width, src.Height, Blend(alpha));
  };
  const auto blendCaption = [&](const Picture& caption) {
    if (!caption.DC) return;
    const int top = buttons::RoundEven((h - caption.Height) / 2.0);
    win::AlphaBlend(canvas.get(), kCaptionLeft, top, caption.Width, caption.Height, caption.DC, 0,
                    0, caption.Width, caption.Height, Blend(buttons::kLayerOpaque));
  };

  if (Enabled()) {
    for (int layer = 0; layer < 3; ++layer) blendFrame(checked + layer, layers_.LayerAlpha[layer]);
    blendCaption(enabledCaption_);
    if (showFocusRect_ && hasFocus_) {
      // Around the caption's text: the image's margin is left out on every side (the
      // right edge is the text's end, kCaptionLeft + width - margin, as the box is laid).
      const int m = mDrawText::kTextMargin;
      const double half = (enabledCaption_.Height - 2 * m) / 2.0;
      const win::RECT focus{kCaptionLeft + m, buttons::RoundEven(h / 2.0 - half - 1),
                            enabledCaption_.Width - (m - kCaptionLeft),
                            buttons::RoundEven(h / 2.0 + half + 1)};
      win::DrawFocusRect(canvas.get(), &focus);
    }
  } else {
    blendFrame(checked + 3, buttons::kLayerOpaque);
    blendCaption(DisabledCaption());
  }
  win::BitBlt(hDC(), 0, 0, w, h, canvas.get(), 0, 0, win::SRCCOPY);
}
