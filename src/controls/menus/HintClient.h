// The control side of the hint protocol, shared by every skinned control that offers a
// hint (labels, group boxes, tab strips, buttons, input controls).
//
// A control holds one HintClient and forwards to it: its mouse moves (MouseMoved), its
// MouseOver property and its hint members. The client renders the hint text into a hint
// picture when the hint is first shown (again after a change of the text or the skin),
// polls the cursor while it hovers, and when the hint delay runs out asks
// the hint window of the control's form (Parent.ucAlphaSkinner1.GetHintFormObj) to show
// the picture, but only while that window shows no other hint and the form is the
// active window. Every step that cannot reach the hint window is skipped.
//
//   class cAlphaLabel : public vb::UserControl {
//     HintClient hint_{*this};
//     void UserControl_MouseMove(...) override { ...; hint_.MouseMoved(); }
//     void set_MouseOver(bool v) override { hint_.set_MouseOver(v); }
//   };
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"
#include "runtime/Timer.h"
#include "skin/HintPicture.h"

namespace vb {
class Control;
class Form;
}  // namespace vb

class HintClient {
 public:
  // Interval of the hover poll (raised to the timer minimum by the window system).
  static constexpr int kPollInterval = 1;

  explicit HintClient(vb::Control& owner);
  ~HintClient();
  HintClient(const HintClient&) = delete;
  HintClient& operator=(const HintClient&) = delete;

  // ---- Properties --------------------------------------------------------------------
  const std::string& HintText() const { return text_; }
  // Stores the text without outer blanks, hides a shown hint at once and rebuilds the
  // picture.
  void set_HintText(std::string_view text);
  // The delay timer's interval; 0 means the hint is never shown.
  int HintDelay() const { return TimerShowHint.Interval; }
  // Values outside 0..kMaxHintDelayMs are ignored.
  void set_HintDelay(int dwMilliseconds);
  bool MouseOver() const { return mouseOver_; }
  // Stores the hover state; any change fades a shown hint out and stops the delay.
  // Leaving also stops the poll; entering takes the hover from every other control of
  // the form.
  void set_MouseOver(bool is_over);

  // ---- Methods -----------------------------------------------------------------------
  // Whether the cursor lies on the control's screen rectangle, far edges included.
  bool IsMouseOverTheControl() const;
  // Frees the picture; the next show builds it again from the text with the skin of
  // that moment.
  void CreateToolTip();
  // Shows the picture at once unless the hint window already shows a hint.
  void ShowHint();
  // HideHint on the form's hint window.
  void HideFormHint(bool NoFadeOut);
  // A mouse move over the control: starts the poll and the delay (neither restarts
  // when it already runs).
  void MouseMoved();
  // Starts the poll alone.
  void StartPoll() { TimerGetCursorPos.Enabled = true; }
  // Starts or stops the delay alone (the tab strip runs it only over its tabs).
  void StartDelay() { TimerShowHint.Enabled = true; }
  void StopDelay() { TimerShowHint.Enabled = false; }
  bool DelayRunning() const { return TimerShowHint.Running(); }
  bool PollRunning() const { return TimerGetCursorPos.Running(); }
  // The hint picture, built now when it is not there yet (0 for an empty text); the
  // client owns it.
  win::HDC HintPicture() { return picture_.Get(); }
  // Frees the picture and forgets it until the next CreateToolTip (the control ends).
  void FreeHintPicture() { picture_.Clear(); }

  // ---- Variations of the controls ------------------------------------------------------
  // The hover test of the poll; IsMouseOverTheControl when empty.
  std::function<bool()> HoverTest;
  // The "over" test when the delay runs out; IsMouseOverTheControl when empty.
  std::function<bool()> ShowTest;
  // Runs after every change of MouseOver, with the new value.
  std::function<void(bool)> MouseOverChanged;

  // The hint window of a form: its ucAlphaSkinner1's GetHintFormObj; null when the form
  // has no skinner or the skinner no hint window.
  static vb::Form* HintWindowOf(vb::Form& form);

 private:
  void pollTick();
  void delayTick();

  vb::Control& owner_;
  std::string text_;
  mBuildCopy24to32::LazyHintDC picture_;
  bool mouseOver_ = false;
  vb::Timer TimerShowHint;
  vb::Timer TimerGetCursorPos;
};
