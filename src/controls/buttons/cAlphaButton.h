// The push button of the dialogs and tool windows. It is the key button's twin: model,
// layers, hover poll, mouse, faces, captions, glow and effects all come from
// cAlphaButtonSB. What it adds is the keyboard (Space presses it while held, Enter as
// access key clicks it), a focus rectangle, a states timer that runs for the button's
// whole life while enabled, and a hint shown only while its form is the active window.
// Every keyboard handler first asks IsOwnerWindowDisabledOrFreezed and drops the key
// when the form is disabled, frozen, or has no skinner to ask.
//
// The push button has no key name, hot keys or custom face of its own, and no press by
// the host (ForceMouseDown does nothing).
#pragma once

#include <functional>

#include "controls/buttons/cAlphaButtonSB.h"

class cAlphaButton : public cAlphaButtonSB {
 public:
  cAlphaButton(vb::Form& form, std::string name);

  // ---- Events (besides the key button's) ----
  std::function<void(int& KeyCode, int16_t Shift)> KeyDown;
  std::function<void(int& KeyAscii)> KeyPress;
  std::function<void(int& KeyCode, int16_t Shift)> KeyUp;

  // ---- Properties ----
  bool ShowFocusRect() const { return showFocusRect_; }
  // Stored without a repaint; the next paint shows it.
  void set_ShowFocusRect(bool value) { showFocusRect_ = value; }
  bool HasFocus() const { return hasFocus_; }
  bool IsKeyHeld() const { return isKeyHeld_; }

  // True when the form is disabled, frozen by its skinner, or either cannot be read.
  bool IsOwnerWindowDisabledOrFreezed();
  // The form's access key reaching the button: Enter clicks it.
  void UserControl_AccessKeyPress(int KeyAscii);
  // The keys of the focused button; public so that a host may hand a key on.
  void UserControl_KeyDown(int& KeyCode, int Shift) override;
  void UserControl_KeyPress(int& KeyAscii) override;
  void UserControl_KeyUp(int& KeyCode, int Shift) override;

  void ForceMouseDown() override {}
  void ParentFormActivate(bool IsActive) override;

  // The focus rectangle's corners for a button of the given inner size: the
  // StandardButton margins taken whole and positive.
  static win::RECT FocusRectangle(int width, int height);

 protected:
  bool holdsPress() const override { return isKeyHeld_; }
  bool statesTimerStops() const override { return false; }
  bool mayShowHint() const override;
  void paintOverLayers(vb::HDC dc) override;
  void UserControl_GotFocus() override;
  void UserControl_LostFocus() override;

 private:
  bool showFocusRect_ = false;
  bool hasFocus_ = false;
  bool isKeyHeld_ = false;
};
