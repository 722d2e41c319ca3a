#include "shell/TrayIconReceiver.h"

#include <utility>

TrayIconReceiver::TrayIconReceiver(vb::Form& form, std::string name)
    : vb::Control(form, std::move(name)) {
  // Never seen and never takes input of its own: only the shell's messages arrive.
  set_Visible(false);
  set_Enabled(false);
  set_TabStop(false);
}

vb::LRESULT TrayIconReceiver::WindowProc(vb::HWND hwnd, vb::UINT msg, vb::WPARAM wParam,
                                         vb::LPARAM lParam) {
  if (msg == kCallbackMessage) {
    // lParam is the icon's mouse message, not a point: it never goes through the
    // ordinary mouse routing (capture, clicks).
    if (MouseDown) MouseDown(1, 0, static_cast<float>(lParam & 0xFFFF), 0.0f);
    return 0;
  }
  return vb::Control::WindowProc(hwnd, msg, wParam, lParam);
}
