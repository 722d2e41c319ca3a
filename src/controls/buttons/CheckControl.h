// What the check box and the radio button share: a small box at the control's left edge,
// cut from an eight-frame strip of the skin (unchecked normal, mouse-over, pressed,
// disabled, then the same checked), and a caption image beside it.
//
// The box fades three layers (normal, mouse-over, pressed) on the 10 ms states timer with
// the layer model of the buttons (ButtonLayers.h), taking AnimationType from the control's
// own skin section. Hover, the hint and the one-hovered-control rule come from HintClient.
// A left click, a left double click and a Space release "activate" the control: the check
// box toggles its Value, the radio button sets it (which clears the rest of its group).
//
// The control is always kHeight pixels high; the box lies in a kCell x kCell cell at its
// left edge, and the caption image is drawn at x = kCaptionLeft (its text starts after the
// renderer's transparent margin).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "controls/StatesTimer.h"
#include "controls/buttons/ButtonLayers.h"
#include "controls/menus/ControlText.h"
#include "controls/menus/HintClient.h"
#include "runtime/Timer.h"
#include "runtime/UserControl.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"

class CheckControl : public vb::UserControl {
 public:
  // The control's height and the side of the box cell, in pixels.
  static constexpr int kHeight = 20;
  static constexpr int kCell = 20;
  // Where the caption image is drawn; its text starts after the image's 15-pixel margin.
  static constexpr int kCaptionLeft = 10;
  // Frames of the box strip: four unchecked, then four checked.
  static constexpr int kStripFrames = 8;
  // Interval of the states timer, in milliseconds.
  static constexpr int kStatesInterval = controls::kStatesIntervalMs;

  ~CheckControl() override;

  // ---- Events ----
  std::function<void(int16_t Button)> Click;
  std::function<void(bool Value)> Change;  // declared for hosts; never raised
  std::function<void(int16_t Button)> DblClick;
  std::function<void(int16_t Button, int16_t Shift, float X, float Y)> MouseDown;
  std::function<void(int16_t Button, int16_t Shift, float X, float Y)> MouseMove;
  std::function<void(int16_t Button, int16_t Shift, float X, float Y)> MouseUp;
  std::function<void(int KeyCode, int Shift)> KeyDown;
  std::function<void(int KeyAscii)> KeyPress;
  std::function<void(int KeyCode, int Shift)> KeyUp;
  std::function<void()> Paint;

  // ---- Properties ----
  bool Value() const { return value_; }
  // Stores the value and repaints; no event. The radio button given True clears its group.
  virtual void set_Value(bool value);
  const std::string& Caption() const { return caption_; }
  void set_Caption(std::string_view text);
  const ControlFont& Font() const { return font_; }
  void set_Font(const ControlFont& font);
  void set_Enabled(bool enabled) override;
  bool ShowFocusRect() const { return showFocusRect_; }
  void set_ShowFocusRect(bool show) { showFocusRect_ = show; }
  const std::string& HintText() const { return hint_.HintText(); }
  void set_HintText(std::string_view text) { hint_.set_HintText(text); }
  int HintDelay() const { return hint_.HintDelay(); }
  void set_HintDelay(int32_t ms) { hint_.set_HintDelay(ms); }
  std::optional<bool> MouseOver() const override { return hint_.MouseOver(); }
  void set_MouseOver(bool value) override { hint_.set_MouseOver(value); }
  void set_Pressed(bool pressed) { layers_.Pressed = pressed; }

  // ---- Read-only members ----
  vb::HDC EnabledCaptionDC() const { return enabledCaption_.DC; }
  vb::HDC DisabledCaptionDC() { return DisabledCaption().DC; }
  int32_t EnabledCaptionWidth() const { return enabledCaption_.Width; }
  int32_t EnabledCaptionHeight() const { return enabledCaption_.Height; }
  int32_t DisabledCaptionWidth() { return DisabledCaption().Width; }
  int32_t DisabledCaptionHeight() { return DisabledCaption().Height; }
  vb::HDC hdc() const { return hDC(); }
  // The inner state, for diagnostics: layer alpha k (1 normal, 2 mouse-over, 3 pressed),
  // the press, the focus, and where the box frame is drawn.
  uint8_t LayerAlpha(int k) const { return layers_.LayerAlpha[static_cast<size_t>(k - 1)]; }
  bool Pressed() const { return layers_.Pressed; }
  bool HasFocus() const { return hasFocus_; }
  struct BoxPlace {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  };
  BoxPlace Box() const { return box_; }
  HintClient& Hint() { return hint_; }

  // ---- Methods ----
  void UpdateControlStyle() override;
  void CreateToolTip() { hint_.CreateToolTip(); }
  void ShowHint() { hint_.ShowHint(); }
  // The hint window's ShowHint(HDC) of the common contract stays reachable beside it.
  using vb::Object::ShowHint;
  void ParentFormActivate(bool IsActive) override;
  // True when the form is disabled, its skinner reports a frozen window, or either
  // cannot be asked: the keyboard is then ignored.
  bool IsOwnerWindowDisabledOrFreezed() const;
  bool IsMouseOverTheControl() const { return hint_.IsMouseOverTheControl(); }

  vb::Timer TimerUserControlStates;

  // The source rectangle of strip frame k (0..7) of a strip w x h pixels. Frames are
  // round(w / 8) wide and start at the rounded eighths of w.
  static BoxPlace StripFrame(int w, int h, int k);
  // Where a strip of w x h pixels puts its frame in the box cell.
  static BoxPlace BoxFor(int w, int h);

 protected:
  CheckControl(vb::Form& form, std::string name, mSkinModule::TextStyleGroup styles,
               std::string_view section, const mSkinModule::SkinParamTable& params);

  // A left click, a left double click or a Space release: the check box toggles its
  // Value, the radio button sets it.
  void Activate();
  // The check box toggles (true); the radio button only sets its Value.
  virtual bool Toggles() const = 0;
  void ClearSurface();

  void UserControl_ReadProperties() override;
  void UserControl_Resize() override;
  void UserControl_Paint() override;
  void UserControl_Terminate() override;
  void UserControl_Click() override;
  void UserControl_DblClick() override;
  void UserControl_MouseDown(int Button, int Shift, float X, float Y) override;
  void UserControl_MouseMove(int Button, int Shift, float X, float Y) override;
  void UserControl_MouseUp(int Button, int Shift, float X, float Y) override;
  void UserControl_KeyDown(int& KeyCode, int Shift) override;
  void UserControl_KeyPress(int& KeyAscii) override;
  void UserControl_KeyUp(int& KeyCode, int Shift) override;
  void UserControl_GotFocus() override;
  void UserControl_LostFocus() override;

  bool value_ = false;

 private:
  struct Picture {
    vb::HDC DC = 0;
    int32_t Width = 0;
    int32_t Height = 0;
  };

  void CreateCaptions();
  void freeCaptions();
  void renderCaption(Picture& target, int styleIndex);
  const Picture& DisabledCaption();
  void onStatesTick();
  // Starts the states timer again after something that moves the layers changed (hover,
  // press, key, skin); the timer stops itself once the layers rest.
  void wakeStates();
  void paintBackground(vb::HDC dc);
  const mSkinModule::SkinPictureColumn& strip() const;

  mSkinModule::TextStyleGroup styles_;
  std::string section_;
  const mSkinModule::SkinParamTable& params_;
  HintClient hint_{*this};
  buttons::ButtonLayers layers_;
  std::string caption_;
  ControlFont font_;
  bool showFocusRect_ = false;
  bool hasFocus_ = false;
  bool isKeyHeld_ = false;
  bool spaceHeld_ = false;  // pressed by Space, not yet released on this control
  bool running_ = false;    // properties read: the control builds and owns its pictures
  Picture enabledCaption_;
  Picture disabledCaption_;
  bool disabledPending_ = false;  // the disabled look is still to be rendered
  BoxPlace box_;
};
