// The calculator key: an owner-drawn button drawn entirely from the skin.
//
// Every key shows up to three stacked layers, normal, mouse-over and pressed, each at its
// own 8-bit alpha, which the 10 ms states timer moves towards the state's picture (see
// ButtonLayers.h); a disabled key shows its disabled face instead. All pictures are made
// in advance, when the skin, the size or an input changes: four faces cut from the skin's
// state strips (or the key's custom face from the keypad picture), four caption images,
// the glow surface and four background-effect surfaces. A repaint only blends them.
//
// The key reports clicks through Click; its host presses it from the keyboard with
// ForceMouseDown. At most one control of a form is hovered: setting MouseOver on one
// clears it on all the others. A hovered key shows its hint through the form's hint
// window, which the form skinner (ucAlphaSkinner1) hands out.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "controls/buttons/ButtonLayers.h"
#include "runtime/Timer.h"
#include "runtime/UserControl.h"
#include "skin/HintPicture.h"
#include "skin/mSkinStore.h"

class frmGlowing;

class cAlphaButtonSB : public vb::UserControl {
 public:
  // The release of a keyboard press: at once, or after this long with AnimationType "0".
  static constexpr int kForceReleaseInterval = 1;
  static constexpr int kForceReleaseIntervalNoFade = 100;
  // Where a glow window waits while it shows nothing, in twips.
  static constexpr int32_t kGlowParkTwips = -1024;

  cAlphaButtonSB(vb::Form& form, std::string name);
  ~cAlphaButtonSB() override;

  // ---- Events ----
  std::function<void(int16_t Button)> Click;
  std::function<void(int16_t Button)> DblClick;
  std::function<void(int16_t Button, int16_t Shift, float X, float Y)> MouseDown;
  std::function<void(int16_t Button, int16_t Shift, float X, float Y)> MouseMove;
  std::function<void(int16_t Button, int16_t Shift, float X, float Y)> MouseUp;
  std::function<void()> Paint;

  // ---- Properties ----
  const std::string& Caption() const { return caption_; }
  void set_Caption(std::string_view text);
  void set_Enabled(bool enabled) override;
  const std::string& ButtonName() const { return buttonName_; }
  void set_ButtonName(std::string_view name);
  const std::string& HotKey1() const { return hotKey_[0]; }
  const std::string& HotKey3() const { return hotKey_[2]; }
  void set_HotKey1(std::string_view name) { setHotKey(0, name); }
  void set_HotKey2(std::string_view name);
  void set_HotKey3(std::string_view name) { setHotKey(2, name); }
  int32_t HotKeyCode(int index) const;  // index 1..3
  const std::string& HintText() const { return hintText_; }
  void set_HintText(std::string_view text);
  int32_t HintDelay() const { return hintDelay_; }
  void set_HintDelay(int32_t ms);
  std::optional<bool> MouseOver() const override { return layers_.MouseOver; }
  void set_MouseOver(bool value) override;
  void BackgroundControl1(vb::Control* Obj) { background_[0] = Obj; }
  void BackgroundControl2(vb::Control* Obj) { background_[1] = Obj; }

  // ---- Read-only members ----
  vb::HDC GlowDC() const { return glowDC_; }
  // The caption pictures of the four looks (k 1 inactive, 2 active, 3 pressed, 4
  // disabled) and their sizes; asking for one renders it when it is not there yet.
  vb::HDC CaptionDC(int k);
  std::array<int32_t, 2> CaptionSize(int k);
  vb::HDC InactiveCaptionDC() { return CaptionDC(1); }
  vb::HDC ActiveCaptionDC() { return CaptionDC(2); }
  vb::HDC PressedCaptionDC() { return CaptionDC(3); }
  vb::HDC DisabledCaptionDC() { return CaptionDC(4); }
  int32_t GetInactiveCaptionWidth() { return CaptionSize(1)[0]; }
  int32_t GetInactiveCaptionHeight() { return CaptionSize(1)[1]; }
  int32_t GetActiveCaptionWidth() { return CaptionSize(2)[0]; }
  int32_t GetActiveCaptionHeight() { return CaptionSize(2)[1]; }
  int32_t GetPressedCaptionWidth() { return CaptionSize(3)[0]; }
  int32_t GetPressedCaptionHeight() { return CaptionSize(3)[1]; }
  int32_t GetDisabledCaptionWidth() { return CaptionSize(4)[0]; }
  int32_t GetDisabledCaptionHeight() { return CaptionSize(4)[1]; }
  int32_t GetGlowWidth() const { return glowSize_[0]; }
  int32_t GetGlowHeight() const { return glowSize_[1]; }

  // The key's inner state, read-only, for diagnostics: layer alpha k (1 normal,
  // 2 mouse-over, 3 pressed), the press, the faces (k 1..4), the caption offsets (row 1
  // x, row 2 y; column 1..4), the custom face and the effect surfaces (k 1..4).
  uint8_t LayerAlpha(int k) const { return layers_.LayerAlpha[static_cast<size_t>(k - 1)]; }
  bool Pressed() const { return layers_.Pressed; }
  vb::HDC FaceDC(int k);  // painted when first asked for
  int32_t CaptionOffset(int row, int column) const {
    return captionOffset_[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
  }
  vb::HDC CustomFaceDC() const { return customFace_.DC; }
  int32_t CustomFaceWidth() const { return customFace_.Width; }
  int32_t CustomFaceHeight() const { return customFace_.Height; }
  bool CustomFaceDrawn() const { return customFaceDrawn_; }
  vb::HDC EffectDC(int k) const { return effectDC_[static_cast<size_t>(k - 1)]; }
  int32_t GlyphPlacement(int field, int glyph) const {
    return glyphPlacement_[static_cast<size_t>(glyph - 1)][static_cast<size_t>(field - 1)];
  }
  const std::string& EffectsList() const { return effectsList_; }
  int32_t EffectsMode() const { return effectsMode_; }
  frmGlowing* GlowWindow() const { return glowWindow_.get(); }
  bool IsMiniStyle() const { return isMiniStyle_; }
  // How often the captions were built (their rebuild follows the size class).
  int CaptionBuilds() const { return captionBuilds_; }

  // ---- Methods ----
  void ForceMouseDown() override;
  void UpdateControlStyle() override;
  void ParentFormActivate(bool IsActive) override;
  void ParentFormIsSizing() override;
  void CreateToolTip();
  void ShowHint();
  // The hint window's ShowHint(HDC) of the common contract stays reachable beside it.
  using vb::Object::ShowHint;
  void ClearSurface();
  bool IsMouseOverTheControl();

  // The timers of the key (members of its form).
  vb::Timer TimerUserControlStates;
  vb::Timer TimerGetCursorPos;
  vb::Timer TimerShowHint;
  vb::Timer TimerForceNormalControlState;
  vb::Timer TimerUpdateTransparencyEffect;
  vb::Timer TimerUpdateTransparencyEffect2;

 protected:
  // What the push button (cAlphaButton) changes of the key's behaviour: the press held by
  // a key, a states timer that runs for the button's life, a hint shown only on the
  // active form, and a picture drawn over the layers (the focus rectangle).
  virtual bool holdsPress() const { return false; }
  virtual bool statesTimerStops() const { return true; }
  void restTransparencyRefresh();
  virtual bool mayShowHint() const { return true; }
  virtual void paintOverLayers(vb::HDC /*dc*/) {}
  void hideHint(bool NoFadeOut);
  buttons::ButtonLayers layers_;
  bool running_ = false;  // properties read, surfaces owned: the button is live

  void UserControl_ReadProperties() override;
  void UserControl_Resize() override;
  void UserControl_Paint() override;
  void UserControl_Terminate() override;
  void UserControl_Click() override;
  void UserControl_DblClick() override;
  void UserControl_MouseDown(int Button, int Shift, float X, float Y) override;
  void UserControl_MouseMove(int Button, int Shift, float X, float Y) override;
  void UserControl_MouseUp(int Button, int Shift, float X, float Y) override;

 private:
  struct PictureRecord {
    vb::HDC DC = 0;
    int32_t Width = 0;
    int32_t Height = 0;
  };

  void setHotKey(int index, std::string_view name);
  vb::Form* hintWindow() const;
  void onStatesTick();
  void onCursorPosTick();
  void onShowHintTick();
  void onForceNormalTick();
  void onTransparencyTick();
  void onTransparencyTick2();

  // Surface builders.
  void CreateButtonFaces();
  void CreateCaptions();
  void CreateGlow();
  void CreateCustomFace();
  void ReadGlyphPlacements();
  void ReadEffectsFields();
  void ReloadGlowWindow();
  void UpdateTransparencyEffect();
  void BlendBackgroundControls(vb::HDC EffectDC);
  void freeFaces();
  void freeCaptions();
  void ensureCaption(size_t s);
  void ensureFace(size_t s);
  void freeEffects();
  void freeAll();

  // Painting.
  void paintLayer(vb::HDC dc, int k, uint8_t alpha, bool& previewed);
  void paintGlyphs(vb::HDC dc, int k, uint8_t alpha);
  void paintCaption(vb::HDC dc, int k, uint8_t alpha);
  void paintOutlinePreview(vb::HDC dc, vb::COLORREF color);
  void paintParentBackground(vb::HDC dc);
  void updateGlowWindow();
  // The control's top-left corner on the screen, in pixels.
  win::POINT screenOrigin() const;

  std::string caption_;
  std::string buttonName_;
  std::array<std::string, 3> hotKey_;
  std::array<int32_t, 3> hotKeyCode_{0, 0, 0};
  std::string hintText_;
  int32_t hintDelay_;  // kDefaultHintDelayMs from the constructor
  bool isMiniStyle_ = false;

  std::array<vb::HDC, 4> faceDC_{0, 0, 0, 0};
  std::array<bool, 4> facePending_{};  // looks whose face is still to be painted
  PictureRecord customFace_;
  bool customFaceDrawn_ = false;
  std::array<vb::HDC, 4> captionDC_{0, 0, 0, 0};
  std::array<std::array<int32_t, 2>, 4> captionSize_{};
  // Looks whose caption is still to be rendered, with the text-style group of the key's
  // size class at the time.
  std::array<bool, 4> captionPending_{};
  mSkinModule::TextStyleGroup captionGroup_{};
  std::array<std::array<int32_t, 4>, 2> captionOffset_{};
  vb::HDC glowDC_ = 0;
  std::array<int32_t, 2> glowSize_{0, 0};
  int32_t glowOffsetX_ = 0;
  int32_t glowOffsetY_ = 0;
  std::unique_ptr<frmGlowing> glowWindow_;
  std::array<vb::HDC, 4> effectDC_{0, 0, 0, 0};
  mBuildCopy24to32::LazyHintDC hintDC_;
  std::string effectsList_;
  int32_t effectsMode_ = 0;
  std::array<std::array<int32_t, 5>, 4> glyphPlacement_{};
  std::array<vb::Control*, 2> background_{nullptr, nullptr};
  int captionBuilds_ = 0;
};
