// The windowed part of the frame the text box and the list box share: the timers of the
// hover poll, the hint delay, the glow fade and the background refresh (window timers of
// the control's own window), the glow window, the hint picture, MouseOver, the
// background controls and the sizing entry. A control derives from it, names its skin
// section, and tells which windows count as its own for the hover.
#pragma once

#include <functional>
#include <string>

#include "controls/StatesTimer.h"
#include "controls/inputs/InputControlFrame.h"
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

class InputControlBase : public vb::UserControl {
 public:
  static constexpr UINT_PTR kTimerShowHint = 20;
  static constexpr UINT_PTR kTimerUpdateBackground = 21;
  static constexpr UINT_PTR kTimerGlowingState = 22;
  static constexpr UINT_PTR kTimerGetScrollInfo = 23;
  static constexpr UINT_PTR kTimerGetCursorPos = 24;
  // Intervals: the 1 ms timers (served at the system timer's rate) and the fade step.
  static constexpr UINT kFastTimerMs = 1;
  static constexpr UINT kGlowingStateMs = controls::kStatesIntervalMs;

  InputControlBase(vb::Form& form, std::string name, std::string section);
  ~InputControlBase() override;

  // ---- Shared members -----------------------------------------------------------------
  void BackgroundControl1(vb::Control* control) { frame_.SetBackgroundControl(1, control); }
  void BackgroundControl2(vb::Control* control) { frame_.SetBackgroundControl(2, control); }
  void ParentFormIsSizing() override;
  bool IsOwnerWindowDisabledOrFreezed() { return inputs::IsOwnerWindowDisabledOrFreezed(Parent()); }
  std::optional<bool> MouseOver() const override { return mouseOver_; }
  void set_MouseOver(bool value) override;
  int GetGlowWidth() const { return frame_.GetGlowWidth(); }
  int GetGlowHeight() const { return frame_.GetGlowHeight(); }
  const std::string& HintText() const { return hintText_; }
  void set_HintText(std::string text);
  int HintDelay() const { return hintDelay_; }
  // Values outside 0..kMaxHintDelayMs are ignored: the delay keeps its value.
  void set_HintDelay(int ms);
  void CreateToolTip();
  bool IsContainer() const override { return true; }

  // ---- State a host or a test reads ----------------------------------------------------
  const InputControlFrame& Frame() const { return frame_; }
  // The glow window (null while the glow window's class is not registered).
  vb::Form* GlowWindow() const { return glowWindow_; }
  // Whether the glow fade's timer ticks now (it rests while the hot alpha stands at its end).
  bool GlowTimerRuns() const { return glowTimerOn_; }

 protected:
  // Whether the window under the cursor is one of the control's windows.
  virtual bool IsOwnWindow(HWND hwnd) const = 0;
  // The cursor came onto or left the control (the text box raises its events here).
  virtual void OnMouseEnter() {}
  virtual void OnMouseLeave() {}
  // Rebuilds the faces and repaints.
  virtual void Repaint() { Refresh(); }
  // Whether the hint may be shown now, besides the hover and the active form (a control
  // whose popup holds the mouse shows none meanwhile).
  virtual bool HintAllowed() const { return true; }
  // Whether the hover switches the hot face at once (the frame's faces without their
  // fade). A control with a fade of its own answers false: its face follows its fade.
  virtual bool HoverSwitchesFace() const { return !frame_.Animated(); }
  // The control's window timers beyond the shared ones; true when taken.
  virtual bool OnControlTimer(UINT_PTR /*id*/) { return false; }
  // Each tick of the hover poll, after the control-level step: the cursor in screen
  // pixels and whether it is over one of the control's windows (a control with parts
  // of its own, such as spin buttons, tracks them here).
  virtual void OnCursorPoll(const win::POINT& /*cursor*/, bool /*over*/) {}

  // Starts the hover poll and the hint delay (a mouse move over one of the windows).
  void StartHoverPoll(bool withHint = true);
  void StartTimer(UINT_PTR id, UINT ms);
  void StopTimer(UINT_PTR id);
  // A running timer that only input or messages can give work rests while idle.
  void SetTimerRests(UINT_PTR id, bool rests);
  // Shows the glow at once (only without the fade), or parks it at alpha 0.
  void RenderGlow(int Transparency);
  // Unloads the glow window and loads a new one, shown when the skin has a glow.
  void ReloadGlowWindow();
  void ReleaseGlowWindow();
  // Composes the face onto the control's own window.
  void PaintFace();
  void HideFormHint(bool NoFadeOut) { inputs::HideFormHint(Parent(), NoFadeOut); }

  LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

  InputControlFrame frame_;
  bool running_ = false;

 private:
  void cursorPoll();
  void hintTick();
  void glowTick();
  // Starts the glow fade's timer when it rests (the hover, the skin or the alpha changed).
  void wakeGlow();
  void renderGlowWindow(int alpha);
  bool glowWindowLoaded() const;

  bool mouseOver_ = false;
  std::string hintText_;
  int hintDelay_;  // kDefaultHintDelayMs from the constructor
  mBuildCopy24to32::LazyHintDC hintDC_;
  vb::Form* glowWindow_ = nullptr;
  bool glowTimerOn_ = false;
};

}  // namespace inputs
