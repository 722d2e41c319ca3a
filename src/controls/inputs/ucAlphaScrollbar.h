// The program's own vertical scroll bar: a position within a range, two arrows, two
// tracks and a thumb laid out by ScrollBarModel, single and repeated steps for presses,
// a draggable thumb, hover looks that fade, all painted from the skin's ScrollBar
// section. The text box and the list box each carry one along their right edge and keep
// it in step with their inner window.
//
// Input: a press on an arrow steps by SmallChange, on a track by LargeChange; holding
// repeats after ChangeDelay ms, then every ChangeFrequency ms while the cursor stays on
// the pressed part (window timers 1 and 2 of the control's window). A press on the thumb
// drags it; straying more than 150 pixels sideways or 25 above or below snaps it back to
// where the drag began. Timer 3 clears a hover look once the cursor has left the part.
//
// Drawing: BuildPartPictures cuts the skin pictures into per-state cells at the current
// sizes (on layout and range changes and after a skin change); DrawScrollBar blends the
// cells of the arrows and the thumb in three layers (normal, hot, pressed) whose alphas
// the fade tick moves by 17 towards the part states.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "controls/inputs/ScrollBarModel.h"
#include "runtime/UserControl.h"
#include "skin/HintPicture.h"

namespace inputs {

using vb::HDC;
using vb::HWND;
using vb::LPARAM;
using vb::LRESULT;
using vb::UINT;
using vb::UINT_PTR;
using vb::WPARAM;

class ucAlphaScrollbar : public vb::UserControl {
 public:
  // Window timers of the control's own window.
  static constexpr UINT_PTR kTimerDelay = 1;      // wait before a held press repeats
  static constexpr UINT_PTR kTimerRepeat = 2;     // the repeat
  static constexpr UINT_PTR kTimerHoverPart = 3;  // clears a part's hover look
  static constexpr UINT_PTR kTimerStates = 10;    // fade tick of the part layers
  static constexpr UINT_PTR kTimerCursor = 11;    // hover poll of MouseOver
  static constexpr UINT_PTR kTimerHint = 12;      // hint delay
  // Intervals of the hover-part check and of the 1 ms timers (served at the system
  // timer's rate).
  static constexpr UINT kHoverPartMs = 25;
  static constexpr UINT kFastTimerMs = 1;

  ucAlphaScrollbar(vb::Form& form, std::string name);
  ~ucAlphaScrollbar() override;

  // ---- Events -------------------------------------------------------------------------
  std::function<void()> Change;
  std::function<void()> Scroll;
  std::function<void()> ThemeChanged;
  std::function<void(int Button, int Shift, float X, float Y)> MouseDown, MouseMove, MouseUp;

  // ---- Properties ---------------------------------------------------------------------
  int32_t Value() const { return model_.Value(); }
  void set_Value(int32_t v);
  int32_t Min() const { return model_.Min(); }
  void set_Min(int32_t v);
  int32_t Max() const { return model_.Max(); }
  void set_Max(int32_t v);
  int32_t SmallChange() const { return model_.SmallChange(); }
  void set_SmallChange(int32_t v);
  int32_t LargeChange() const { return model_.LargeChange(); }
  void set_LargeChange(int32_t v);
  int32_t ChangeDelay() const { return model_.ChangeDelay(); }
  void set_ChangeDelay(int32_t v) { model_.SetChangeDelay(v); }
  int32_t ChangeFrequency() const { return model_.ChangeFrequency(); }
  void set_ChangeFrequency(int32_t v) { model_.SetChangeFrequency(v); }
  // Always 0 (vertical), whatever is given; setting it lays the bar out again.
  int32_t Orientation() const { return 0; }
  void set_Orientation(int32_t v);
  int32_t Style() const { return style_; }
  void set_Style(int32_t v);
  bool ShowButtons() const { return model_.ShowButtons(); }
  void set_ShowButtons(bool show);
  void set_Enabled(bool enabled) override;
  const std::string& HintText() const { return hintText_; }
  void set_HintText(std::string text);
  int HintDelay() const { return hintDelay_; }
  void set_HintDelay(int ms);

  // ---- Contract -----------------------------------------------------------------------
  std::optional<bool> MouseOver() const override { return mouseOver_; }
  void set_MouseOver(bool value) override;
  void UpdateControlStyle() override { BuildPartPictures(); }

  // ---- Drawing ------------------------------------------------------------------------
  void BuildPartPictures();
  void DrawScrollBar();
  // The layer alphas of a part (0 first arrow, 1 second arrow, 2 thumb): normal, hot,
  // pressed.
  struct Layers {
    int N = 0, Hh = 0, P = 0;
  };
  const Layers& LayerAlpha(int part) const { return layers_[static_cast<size_t>(part)]; }
  // One fade tick; public so that a host or a test can step it.
  void FadeTick();
  // Whether the fade timer ticks now (it rests while every part stands at Normal).
  bool FadeTimerRuns() const { return statesTimerOn_; }

  // ---- State a host or a test reads ----------------------------------------------------
  const ScrollBarModel& Model() const { return model_; }
  ScrollBarPart PressedPart() const { return pressedPart_; }
  bool PartPressed(ScrollBarPart p) const { return pressed_[static_cast<size_t>(p)]; }
  bool PartHot(ScrollBarPart p) const { return hot_[static_cast<size_t>(p)]; }
  // Size of the fixed parts of the arrows in the last built pictures.
  int FixedPartHeight() const { return fixedPartHeight_; }
  bool SliderGlyphDrawn() const { return sliderGlyphDrawn_; }

 protected:
  void UserControl_Initialize() override;
  void UserControl_Resize() override;
  void UserControl_Paint() override { DrawScrollBar(); }
  void UserControl_Terminate() override;
  void UserControl_MouseDown(int Button, int Shift, float X, float Y) override;
  void UserControl_MouseMove(int Button, int Shift, float X, float Y) override;
  void UserControl_MouseUp(int Button, int Shift, float X, float Y) override;
  LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void relayout();
  void fitThickness();
  void startDelay();
  void onLeftButtonDown(WPARAM keys, LPARAM point);
  void onMouseMove(WPARAM keys, LPARAM point);
  void onTimer(UINT_PTR id);
  void endPress();
  void step(bool up, int32_t amount, bool forceRedraw, bool* changed = nullptr);
  void setTrackFlag(std::array<bool, 6>& flags, ScrollBarPart part, bool value);
  void makeOnlyHot(ScrollBarPart part);
  // Starts the fade timer after the mouse may have changed a part's look; restStates
  // stops it once nothing moves.
  void wakeStates();
  void restStates();
  void raiseChange() {
    if (Change) Change();
  }
  void freePictures();
  void cursorPoll();
  void hintTick();

  ScrollBarModel model_;
  int32_t style_ = 2;
  std::string hintText_;
  int hintDelay_;  // kDefaultHintDelayMs from the constructor
  mBuildCopy24to32::LazyHintDC hintDC_;
  bool mouseOver_ = false;

  ScrollBarPart pressedPart_ = PartNone;
  int32_t grabOffset_ = 0;
  int32_t dragStartValue_ = 0;
  win::POINT lastMousePos_{};
  std::array<bool, 6> pressed_{};  // indexed by ScrollBarPart
  std::array<bool, 6> hot_{};

  // Fade layers of the first arrow, the second arrow and the thumb, and whether each of
  // the nine layers was at rest at the end of the last tick.
  std::array<Layers, 3> layers_{};
  std::array<bool, 9> atRest_{};

  win::HDC arrows_ = 0, slider_ = 0, fixed1_ = 0, fixed2_ = 0;
  int fixedPartHeight_ = 0;
  bool sliderGlyphDrawn_ = false;
  bool running_ = false;
  bool statesTimerOn_ = false;
};

}  // namespace inputs
