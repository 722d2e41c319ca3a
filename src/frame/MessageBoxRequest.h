// One question put to the user through a window's message box (the skinner's box, which
// tests and the driver may answer in its place), and the answers it gives.
#pragma once

#include <string>

#include "platform/MessageBox.h"

struct MessageBoxRequest {
  std::string prompt;
  // The icon: 0, MB_ICONERROR, MB_ICONQUESTION, MB_ICONEXCLAMATION or MB_ICONINFORMATION.
  int style = 0;
  // The buttons: MB_OK, MB_YESNOCANCEL or MB_YESNO.
  int buttons = 0;
  // 0 the first button, MB_DEFBUTTON2 the second, MB_DEFBUTTON3 the third.
  int defaultButton = 0;
  bool customSounds = false;
};

// Message-box results.
inline constexpr int kMsgResultYes = win::IDYES;
inline constexpr int kMsgResultNo = win::IDNO;
