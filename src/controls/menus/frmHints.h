// The hint window of a skinned window: a borderless, per-pixel-alpha, top-most tool
// window that shows a ready-made hint picture near the cursor, fading it in and out.
//
// The window's form skinner makes one, shows it owned by its form, hands it the frame
// window (SetOwnerWindowHandle) and gives it out through GetHintFormObj. Controls never
// draw hints: they pass their hint picture to ShowHint, which the window shows until a
// HideHint. One hint at a time: the controls ask only while IsHintShowed is False.
//
// States: idle (Alpha 0) -> ShowHint -> fading in (+17 per tick) -> shown (255) ->
// HideHint(False) -> fading out (-17 per tick, further ShowHint calls dropped) -> idle.
// HideHint(True) goes straight to idle. While idle the window stays a layer showing a
// transparent 10 x 10 surface or nothing at alpha 0, and its click-through check rests.
//
// The window lets the mouse through everywhere, so a click always reaches what the hint
// covers; the click-through check watches the pointer instead, and a pointer that moves
// into the inner rectangle (inside the skin's click-through edges) makes a shown hint fade
// out.
#pragma once

#include <cstdint>

#include "runtime/Form.h"
#include "runtime/Timer.h"

class frmHints : public vb::Form {
 public:
  // The name the form is registered and found by.
  static constexpr std::string_view kFormName = "frmHints";
  // Size of the transparent surface shown while there is no picture.
  static constexpr int kEmptySize = 10;
  // Change of the layer's constant alpha per fade tick (15 steps from 0 to 255).
  static constexpr int kAlphaStep = 17;
  // Timer interval of the fades and the click-through check (raised to the timer minimum).
  static constexpr int kTickInterval = 1;
  // Pixels kept between the top of the cursor and a hint moved above it.
  static constexpr int kAboveCursorGap = 3;

  frmHints();
  ~frmHints() override;

  // ---- The hint window's members ---------------------------------------------------------
  // Shows the 32-bit premultiplied picture selected in lhDC (owned by the caller, which
  // keeps it alive while it shows). Dropped while a fade-out runs.
  void ShowHint(vb::HDC lhDC) override;
  // True hides at once; False fades out.
  void HideHint(bool NoFadeOut = false) override;
  std::optional<bool> IsHintShowed() override { return isHintShowed_; }
  // The frame window whose activation look this window forwards to.
  void SetOwnerWindowHandle(vb::Object* frmOwner) override { frmOwner_ = frmOwner; }
  // WM_NCACTIVATE of this window (wParam1 1 active, 0 inactive), forwarded to the frame.
  void SubclassedFormActivated(vb::WPARAM wParam1);

  // ---- State, for the owner and for tests ---------------------------------------------
  int16_t Alpha() const { return alpha_; }
  bool IsHiding() const { return isHiding_; }
  // Whether the window lets the mouse through (always, from its load on).
  bool IsClickThrough() const;
  // Whether the click-through check polls now (it rests while the window shows nothing).
  bool ClickThroughCheckRuns() const { return TimerSetTransparentBorders.Running(); }
  // Running, it still rests while neither the pointer nor the hint moves.
  bool ClickThroughCheckRests() const { return TimerSetTransparentBorders.RestsWhileIdle(); }
  int HintWidth() const { return hintWidth_; }
  int HintHeight() const { return hintHeight_; }
  // The surface the layer shows: the caller's picture or the glass composition; 0 none.
  vb::HDC ShownDC() const { return shownDC_; }

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;
  vb::LRESULT WindowProc(vb::HWND hwnd, vb::UINT msg, vb::WPARAM wParam,
                         vb::LPARAM lParam) override;

 private:
  void UpdateHintLayer(int alpha);
  void PlaceHintWindow();
  void ComposeGlassBackdrop(vb::HDC lhDC);
  void FreeGlassDC();
  void TimerShowHint_Timer();
  void TimerHideHint_Timer();
  void TimerSetTransparentBorders_Timer();
  // At alpha 0 with neither fade running: the layer shows nothing and takes no mouse.
  bool ShowsNothing() const;

  vb::Timer TimerShowHint{*this, "TimerShowHint", kTickInterval, false};
  vb::Timer TimerHideHint{*this, "TimerHideHint", kTickInterval, false};
  vb::Timer TimerSetTransparentBorders{*this, "TimerSetTransparentBorders", kTickInterval, true};

  vb::Object* frmOwner_ = nullptr;
  int hintWidth_ = 0;
  int hintHeight_ = 0;
  vb::HDC shownDC_ = 0;
  vb::HDC glassDC_ = 0;
  vb::HDC emptyDC_ = 0;
  int16_t alpha_ = 0;
  bool isHintShowed_ = false;
  bool isHiding_ = false;
  // Where the click-through check last saw the pointer.
  win::POINT lastCursor_{};
};
