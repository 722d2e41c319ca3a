// The key's model: properties, events, timers, the layer state machine, hover and hint
// rules and the keyboard press. Its surfaces are built in cAlphaButtonSBSurfaces.cpp and
// painted in cAlphaButtonSBPaint.cpp.
#include "controls/buttons/cAlphaButtonSB.h"

#include "controls/StatesTimer.h"
#include "controls/buttons/ButtonKeyNames.h"
#include "controls/buttons/ButtonSkin.h"
#include "controls/buttons/frmGlowing.h"
#include "controls/menus/HintDelay.h"
#include "platform/Gdi.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "runtime/Form.h"
#include "skin/HintPicture.h"

namespace {

// Intervals of the key's timers, in milliseconds.
constexpr int kStatesInterval = controls::kStatesIntervalMs;
constexpr int kCursorPollInterval = 1;
constexpr int kTransparencyRefreshInterval = 100;
constexpr int kTransparencyAfterSizingInterval = 1;

std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Stops and starts a timer, so that its count begins again.
void Restart(vb::Timer& t) {
  t.set_Enabled(false);
  t.set_Enabled(true);
}

}  // namespace

cAlphaButtonSB::cAlphaButtonSB(vb::Form& form, std::string name)
    : UserControl(form, name),
      TimerUserControlStates(form, name + ".TimerUserControlStates", kStatesInterval, false),
      TimerGetCursorPos(form, name + ".TimerGetCursorPos", kCursorPollInterval, false),
      TimerShowHint(form, name + ".TimerShowHint", kDefaultHintDelayMs, false),
      TimerForceNormalControlState(form, name + ".TimerForceNormalControlState",
                                   kForceReleaseInterval, false),
      TimerUpdateTransparencyEffect(form, name + ".TimerUpdateTransparencyEffect",
                                    kTransparencyRefreshInterval, false),
      TimerUpdateTransparencyEffect2(form, name + ".TimerUpdateTransparencyEffect2",
                                     kTransparencyAfterSizingInterval, false),
      hintDelay_(kDefaultHintDelayMs) {
  TimerUserControlStates.OnTimer = [this] { onStatesTick(); };
  TimerGetCursorPos.OnTimer = [this] { onCursorPosTick(); };
  // Where the pointer is changes only with input: the hover poll rests while idle.
  TimerGetCursorPos.set_RestsWhileIdle(true);
  TimerShowHint.OnTimer = [this] { onShowHintTick(); };
  TimerForceNormalControlState.OnTimer = [this] { onForceNormalTick(); };
  TimerUpdateTransparencyEffect.OnTimer = [this] { onTransparencyTick(); };
  TimerUpdateTransparencyEffect2.OnTimer = [this] { onTransparencyTick2(); };

  members_.property(this, "Caption", &cAlphaButtonSB::Caption, &cAlphaButtonSB::set_Caption);
  members_.property(this, "ButtonName", &cAlphaButtonSB::ButtonName,
                    &cAlphaButtonSB::set_ButtonName);
  members_.property(this, "HintText", &cAlphaButtonSB::HintText, &cAlphaButtonSB::set_HintText);
  members_.method(this, "ForceMouseDown", &cAlphaButtonSB::ForceMouseDown);
  members_.method(this, "UpdateControlStyle", &cAlphaButtonSB::UpdateControlStyle);
}

cAlphaButtonSB::~cAlphaButtonSB() {
  freeAll();
  glowWindow_.reset();
}

// ---- Properties ----------------------------------------------------------------------

void cAlphaButtonSB::set_Caption(std::string_view text) {
  caption_ = std::string(TrimSpaces(text));
  if (!running_) return;
  CreateCaptions();
  ClearSurface();
}

void cAlphaButtonSB::set_Enabled(bool enabled) {
  vb::UserControl::set_Enabled(enabled);
  if (!running_) return;
  UpdateTransparencyEffect();
  if (enabled) {
    TimerUserControlStates.set_Enabled(true);
    layers_.LayerAlpha[0] = buttons::kLayerOpaque;
  } else {
    TimerUserControlStates.set_Enabled(false);
    layers_.LayerAlpha = {0, 0, 0};
  }
  ClearSurface();
}

void cAlphaButtonSB::set_ButtonName(std::string_view name) {
  buttonName_ = buttons::CanonicalKeyName(name);
}

void cAlphaButtonSB::setHotKey(int index, std::string_view name) {
  const buttons::HotKeyName key = buttons::CanonicalHotKey(name);
  hotKey_[static_cast<size_t>(index)] = key.Name;
  hotKeyCode_[static_cast<size_t>(index)] = key.Code;
}

void cAlphaButtonSB::set_HotKey2(std::string_view name) {
  setHotKey(1, name);
  if (hotKey_[1].empty()) setHotKey(2, "");
}

int32_t cAlphaButtonSB::HotKeyCode(int index) const {
  return index >= 1 && index <= 3 ? hotKeyCode_[static_cast<size_t>(index - 1)] : 0;
}

void cAlphaButtonSB::set_HintText(std::string_view text) {
  hintText_ = std::string(TrimSpaces(text));
  hideHint(true);
  CreateToolTip();
}

void cAlphaButtonSB::set_HintDelay(int32_t ms) {
  if (!IsHintDelay(ms)) return;
  hintDelay_ = ms;
  TimerShowHint.set_Interval(ms);
}

void cAlphaButtonSB::set_MouseOver(bool value) {
  // The states timer, and other controls' timers, may rest: the change wakes them.
  if (value != layers_.MouseOver) win::WakeRestingTimers();
  layers_.MouseOver = value;
  if (value) UpdateTransparencyEffect();
  // The effect refresh does something only on a hovered key: it runs while hovered.
  TimerUpdateTransparencyEffect.set_Enabled(value && running_ && Ambient().UserMode);
  restTransparencyRefresh();
  hideHint(false);
  TimerShowHint.set_Enabled(false);
  if (!value) {
    TimerGetCursorPos.set_Enabled(false);
    return;
  }
  // One hovered control per form: every other control that has the flag loses it.
  for (vb::Control* other : Parent().Controls()) {
    if (other == this || other->Name() == Ambient().DisplayName) continue;
    if (other->MouseOver().has_value()) other->set_MouseOver(false);
  }
}

// ---- Hints ---------------------------------------------------------------------------

vb::Form* cAlphaButtonSB::hintWindow() const {
  vb::Control* skinner = Parent().Skinner();
  return skinner ? skinner->GetHintFormObj() : nullptr;
}

void cAlphaButtonSB::hideHint(bool NoFadeOut) {
  if (vb::Form* hints = hintWindow()) hints->HideHint(NoFadeOut);
}

void cAlphaButtonSB::CreateToolTip() {
  // The picture is built when the hint is first shown; a designer-hosted key has none.
  if (Ambient().UserMode)
    hintDC_.Reset(hintText_);
  else
    hintDC_.Clear();
}

void cAlphaButtonSB::ShowHint() {
  vb::Form* hints = hintWindow();
  if (!hints) return;
  if (hints->IsHintShowed().value_or(false)) return;
  hints->ShowHint(hintDC_.Get());
}

void cAlphaButtonSB::onShowHintTick() {
  if (layers_.MouseOver && mayShowHint()) ShowHint();
  TimerShowHint.set_Enabled(false);
}

void cAlphaButtonSB::ParentFormActivate(bool /*IsActive*/) {
  hideHint(true);
}

// ---- Mouse ---------------------------------------------------------------------------

void cAlphaButtonSB::UserControl_MouseDown(int Button, int Shift, float X, float Y) {
  hideHint(true);
  if (MouseDown) MouseDown(static_cast<int16_t>(Button), static_cast<int16_t>(Shift), X, Y);
  if (Button == 1) layers_.Pressed = true;
  Restart(TimerShowHint);
}

void cAlphaButtonSB::UserControl_MouseMove(int Button, int Shift, float X, float Y) {
  if (MouseMove) MouseMove(static_cast<int16_t>(Button), static_cast<int16_t>(Shift), X, Y);
  TimerGetCursorPos.set_Enabled(true);
  if (statesTimerStops()) TimerUserControlStates.set_Enabled(true);
  // Each move restarts the count, so the hint shows once the pointer has rested.
  Restart(TimerShowHint);
}

void cAlphaButtonSB::UserControl_MouseUp(int Button, int Shift, float X, float Y) {
  if (MouseUp) MouseUp(static_cast<int16_t>(Button), static_cast<int16_t>(Shift), X, Y);
  if (Button == 1) layers_.Pressed = false;
}

void cAlphaButtonSB::UserControl_Click() {
  if (Click) Click(ButtonState.ClickButton());
}

void cAlphaButtonSB::UserControl_DblClick() {
  const int16_t button = ButtonState.ClickButton();
  if (DblClick) DblClick(button);
  if (Click) Click(button);
  // The second press of a double click reaches the key only as the double click.
  if (button == 1) layers_.Pressed = true;
}

// ---- Hover poll ----------------------------------------------------------------------

win::POINT cAlphaButtonSB::screenOrigin() const {
  win::POINT p{0, 0};
  if (hWnd()) win::ClientToScreen(hWnd(), &p);
  return p;
}

bool cAlphaButtonSB::IsMouseOverTheControl() {
  win::POINT cursor{};
  if (!win::GetCursorPos(&cursor) || !hWnd()) return false;
  const win::POINT origin = screenOrigin();
  // The right and bottom edges count as inside.
  return cursor.x >= origin.x && cursor.x <= origin.x + Width() && cursor.y >= origin.y &&
         cursor.y <= origin.y + Height();
}

void cAlphaButtonSB::onCursorPosTick() {
  if (Enabled()) {
    const bool inside = IsMouseOverTheControl();
    if (inside && !layers_.MouseOver) set_MouseOver(true);
    if (!inside && layers_.MouseOver) set_MouseOver(false);
  } else {
    set_MouseOver(false);
  }
  if (statesTimerStops()) TimerUserControlStates.set_Enabled(true);
  if (!layers_.MouseOver) TimerGetCursorPos.set_Enabled(false);
}

// ---- States timer --------------------------------------------------------------------

void cAlphaButtonSB::onStatesTick() {
  if (!Ambient().UserMode) return;
  const int16_t left = win::GetAsyncKeyState(win::VK_LBUTTON);
  const buttons::ButtonLayers before = layers_;
  // A press held by a key is not ended by the idle mouse button.
  const buttons::ButtonLayers::TickResult r =
      layers_.Tick(buttons::CurrentAnimation(), left == 0 && !holdsPress());
  if (r.Repaints > 0) ClearSurface();
  if (r.Stop && statesTimerStops()) {
    TimerUserControlStates.set_Enabled(false);
  } else {
    // The timer rests while its layers stand still, settled or held at the hovered face:
    // only the pointer, a button or key, or a new skin moves them again, and a tick
    // before that would paint the same face once more.
    TimerUserControlStates.set_RestsWhileIdle(r.Stop || layers_ == before);
  }
}

// ---- Keyboard press ------------------------------------------------------------------

void cAlphaButtonSB::ForceMouseDown() {
  if (Click) Click(1);
  const buttons::AnimationParams p = buttons::CurrentAnimation();
  if (p.Type == 2 || p.Type == 0) {
    layers_.LayerAlpha = {0, 0, buttons::kLayerOpaque};
    if (p.Type == 0) TimerForceNormalControlState.set_Interval(kForceReleaseIntervalNoFade);
  } else if (p.Type == 1) {
    layers_.LayerAlpha = {buttons::kLayerOpaque, buttons::kLayerOpaque, buttons::kLayerOpaque};
  }
  set_MouseOver(true);
  layers_.Pressed = true;
  ClearSurface();
  TimerForceNormalControlState.set_Enabled(true);
}

void cAlphaButtonSB::onForceNormalTick() {
  set_MouseOver(false);
  layers_.Pressed = false;
  if (buttons::CurrentAnimation().Type == 0) layers_.LayerAlpha = {buttons::kLayerOpaque, 0, 0};
  TimerUserControlStates.set_Enabled(true);
  ClearSurface();
  TimerForceNormalControlState.set_Enabled(false);
  TimerForceNormalControlState.set_Interval(kForceReleaseInterval);
}

// ---- Life ----------------------------------------------------------------------------

void cAlphaButtonSB::UserControl_ReadProperties() {
  if (Ambient().UserMode) TimerUserControlStates.set_Enabled(true);
  // The hot keys and the hint pass through their setters; the rest is kept as set.
  setHotKey(0, hotKey_[0]);
  set_HotKey2(hotKey_[1]);
  setHotKey(2, hotKey_[2]);
  TimerShowHint.set_Interval(hintDelay_);
  running_ = true;
  UpdateControlStyle();
}

void cAlphaButtonSB::UpdateControlStyle() {
  if (customFace_.DC) win::DeleteDC(customFace_.DC);
  customFace_ = PictureRecord{};
  CreateCustomFace();
  CreateButtonFaces();
  CreateCaptions();
  CreateGlow();
  ReadGlyphPlacements();
  ReadEffectsFields();
  ReloadGlowWindow();
  UpdateTransparencyEffect();
  CreateToolTip();
  // The layers settle again under the skin's animation, with a repaint: a states tick
  // that ran before any skin was read (a start-up pumps messages while it loads the skin)
  // settled them at 0, which would leave the key unpainted until it is hovered.
  if (running_ && Ambient().UserMode) {
    layers_.NormalSettled = false;
    TimerUserControlStates.set_Enabled(true);
  }
  ClearSurface();
}

void cAlphaButtonSB::UserControl_Resize() {
  if (!running_) return;
  const bool mini = buttons::IsMiniHeight(Height());
  if (mini != isMiniStyle_) {
    isMiniStyle_ = mini;
    CreateCaptions();
  }
  CreateButtonFaces();
  CreateCustomFace();
  CreateGlow();
  ClearSurface();
}

void cAlphaButtonSB::ParentFormIsSizing() {
  UpdateTransparencyEffect();
  TimerUpdateTransparencyEffect2.set_Enabled(true);
}

void cAlphaButtonSB::onTransparencyTick() {
  if (Ambient().UserMode && layers_.MouseOver && effectsMode_ == 1) UpdateTransparencyEffect();
  if (!layers_.MouseOver) TimerUpdateTransparencyEffect.set_Enabled(false);
  restTransparencyRefresh();
}

void cAlphaButtonSB::restTransparencyRefresh() {
  // Only the live effect (the screen behind the key) changes without the program
  // knowing; otherwise the refresh looks at the hover and the skin, which change only
  // with input or a message, and rests while idle.
  TimerUpdateTransparencyEffect.set_RestsWhileIdle(effectsMode_ != 1);
}

void cAlphaButtonSB::onTransparencyTick2() {
  UpdateTransparencyEffect();
  ClearSurface();
  TimerUpdateTransparencyEffect2.set_Enabled(false);
}

void cAlphaButtonSB::ClearSurface() {
  // The container repaints the key's area at its next paint.
  if (hWnd()) win::InvalidateRect(hWnd(), nullptr, win::TRUE);
}

void cAlphaButtonSB::UserControl_Terminate() {
  running_ = false;
  for (vb::Timer* t :
       {&TimerUserControlStates, &TimerGetCursorPos, &TimerShowHint, &TimerForceNormalControlState,
        &TimerUpdateTransparencyEffect, &TimerUpdateTransparencyEffect2})
    t->set_Enabled(false);
  freeAll();
}

void cAlphaButtonSB::freeAll() {
  freeFaces();
  freeCaptions();
  if (glowDC_) win::DeleteDC(glowDC_);
  glowDC_ = 0;
  hintDC_.Clear();
  if (customFace_.DC) win::DeleteDC(customFace_.DC);
  customFace_ = PictureRecord{};
  // The glow window is unloaded here and released with the key: the key may end while
  // its form is torn down, when others may still hold the window in a list of forms.
  if (glowWindow_ && glowWindow_->IsLoaded()) glowWindow_->Unload();
  background_ = {nullptr, nullptr};
  freeEffects();
}
