// The splash window: stands centred on the screen while the program starts, showing the
// program's picture, a progress line that the start-up writes into LblProgress, a
// notice line, and a soft glow around itself in a click-through glow window. It has no
// form skinner.
//
// FadeUnloadSplashWindow starts the fade-out; its timer's first tick runs the whole fade
// (15 alpha steps 16 ms apart, pumping messages after each), waits 100 ms and unloads
// the window. The unload hands back to the main window, which then shows itself and
// its satellites.
#pragma once

#include <cstdint>
#include <string>

#include "frame/OwnerWindowLinks.h"
#include "frame/SkinnedWindowStyle.h"
#include "graphics/cAlphaImage.h"
#include "runtime/Form.h"
#include "runtime/Label.h"
#include "runtime/Timer.h"

class frmSpalsh : public vb::Form, public frame::SplashWindowLink {
 public:
  // The name the form is registered and found by.
  static constexpr std::string_view kFormName = "frmSpalsh";
  // The window's size in twips, set when it loads (315 x 87 pixels).
  static constexpr int kWidthTwips = 4725;
  static constexpr int kHeightTwips = 1305;
  // The glow window stands this many pixels left of and above the window.
  static constexpr int kGlowOffset = 10;
  // The fade: the alpha falls by this much per step, a step at least this many ms after
  // the one before; the window unloads this long after the alpha reached 0.
  static constexpr int kFadeStep = 15;
  static constexpr int kFadeStepMs = SkinnedFade::kStepMs;
  static constexpr int kUnloadDelayMs = 100;
  // The progress line's first text.
  static constexpr const char* kFirstProgressText = "Loading...";

  frmSpalsh();
  ~frmSpalsh() override;

  // The grey copy stands under the black line, so that the text's upper band reads grey.
  vb::Label LblProgress2{*this, "LblProgress2"};
  vb::Label LblProgress{*this, "LblProgress"};
  vb::Label LblNotice2{*this, "LblNotice2"};
  vb::Label LblNotice{*this, "LblNotice"};
  // The glow picture (hidden): its lower half is the mask of its upper half.
  cAlphaImage cAlphaImage1{*this, "cAlphaImage1"};
  vb::Timer TimerFadeLoad{*this, "TimerFadeLoad", 1, false};

  // Starts the fade-out; the window unloads itself at its end.
  void FadeUnloadSplashWindow() override;

  // The window's constant alpha during the fade (255 until it starts).
  int FadeLevel() const { return fadeLevel_; }
  // The glow window (null before the window loads).
  vb::Form* GlowWindow() const { return glowWindow_; }

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;

 private:
  void LblProgress_Change();
  void TimerFadeLoad_Timer();
  // Shows the glow picture around the window with a constant alpha.
  void RenderGlow(uint8_t alpha);

  vb::Form* glowWindow_ = nullptr;
  int fadeLevel_ = 255;
  bool fading_ = false;
};
