// What the label and the group box share: a transparent control that paints a ready
// picture over whatever lies beneath it, lets the mouse through while disabled, reports
// its mouse events and clicks to its window and offers a skinned hint.
//
// A derived control draws its picture in DrawContent; the base first copies what the
// screen shows under the control, so the window's background (or a group box, a tab
// strip) shows around and through the picture.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/menus/HintClient.h"
#include "runtime/UserControl.h"

// Blends onto dc, a surface of the control's size, the composed pictures of the container
// controls beneath the control (group boxes and tab strips made before it in the same
// container), as the controls standing on them show them.
void BlendContainerControlsBeneath(const vb::Control& control, vb::HDC dc);

class SkinnedStatic : public vb::UserControl {
 public:
  SkinnedStatic(vb::Form& form, std::string name);

  // ---- Events ------------------------------------------------------------------------
  std::function<void(int16_t Button)> Click;
  std::function<void(int16_t Button)> DblClick;
  std::function<void(int16_t Button, int16_t Shift, float X, float Y)> MouseUp;
  std::function<void(int16_t Button, int16_t Shift, float X, float Y)> MouseMove;
  std::function<void(int16_t Button, int16_t Shift, float X, float Y)> MouseDown;
  std::function<void()> Resize;

  // ---- Hint --------------------------------------------------------------------------
  const std::string& HintText() const { return hint_.HintText(); }
  void set_HintText(std::string_view text) { hint_.set_HintText(text); }
  int HintDelay() const { return hint_.HintDelay(); }
  void set_HintDelay(int ms) { hint_.set_HintDelay(ms); }
  std::optional<bool> MouseOver() const override { return hint_.MouseOver(); }
  void set_MouseOver(bool is_over) override { hint_.set_MouseOver(is_over); }
  bool IsMouseOverTheControl() const { return hint_.IsMouseOverTheControl(); }
  void CreateToolTip() { hint_.CreateToolTip(); }
  void ShowHint() { hint_.ShowHint(); }
  // The hint window's ShowHint(HDC) of the common contract stays reachable beside it.
  using vb::Object::ShowHint;
  // The hint picture (0 when there is none) and the hint timers' state.
  vb::HDC HintPicture() { return hint_.HintPicture(); }
  bool DelayRunning() const { return hint_.DelayRunning(); }
  bool PollRunning() const { return hint_.PollRunning(); }

  // Enabled chooses the picture; a disabled control lets the mouse through.
  void set_Enabled(bool enabled) override;

 protected:
  // Draws the control's picture over the copied background of the control's DC.
  virtual void DrawContent(vb::HDC dc) = 0;
  // What lies beneath the control into the 32-bit surface of its size: the container
  // window's own pixels and the composed pictures of container controls beneath it.
  void CopyBackground(vb::HDC dc) const;
  // The transparent controls of the same container that overlap this one and lie beneath
  // it (GW_HWNDNEXT, nearest first) or above it (GW_HWNDPREV); container controls are
  // left out.
  std::vector<SkinnedStatic*> OverlappingTransparentSiblings(win::UINT way) const;
  // Runs after the new enabled state is stored.
  virtual void EnabledChanged() { Refresh(); }
  // Whether a disabled control lets the mouse through to what lies beneath.
  virtual bool PassesMouseWhenDisabled() const { return true; }

  void UserControl_Paint() override;
  // A control moved within its container paints again: what lies beneath it changed.
  vb::LRESULT WindowProc(vb::HWND hwnd, vb::UINT msg, vb::WPARAM wParam,
                         vb::LPARAM lParam) override;
  void UserControl_Resize() override;
  void UserControl_Click() override;
  void UserControl_DblClick() override;
  void UserControl_MouseDown(int Button, int Shift, float X, float Y) override;
  void UserControl_MouseMove(int Button, int Shift, float X, float Y) override;
  void UserControl_MouseUp(int Button, int Shift, float X, float Y) override;
  void Start() override;

  HintClient hint_{*this};

 private:
  void applyMousePassThrough();
};
