// The hidden control that receives the tray icon's messages (the main window's
// "pichook"). The shell posts the icon's callback message to its window with the icon's
// own mouse message in lParam; the control raises that as a MouseDown whose X is the
// mouse message, the way the main window decodes it.
#pragma once

#include <functional>
#include <string>

#include "runtime/Control.h"

class TrayIconReceiver : public vb::Control {
 public:
  // The callback message of the tray record (a left-button press).
  static constexpr vb::UINT kCallbackMessage = 0x0201;

  TrayIconReceiver(vb::Form& form, std::string name);

  // Button 1, Shift 0, X the icon's mouse message (WM_LBUTTONUP, ...), Y 0.
  std::function<void(int Button, int Shift, float X, float Y)> MouseDown;

 protected:
  vb::LRESULT WindowProc(vb::HWND hwnd, vb::UINT msg, vb::WPARAM wParam,
                         vb::LPARAM lParam) override;
};
