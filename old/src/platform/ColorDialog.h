// The colour dialog: 48 basic colours, 16 custom colours, red, green and blue fields and
// a preview; "Add to Custom Colors" stores the current colour in the next custom box.
// An answer queued for DialogKind::Colour is taken instead of showing the dialog.
#pragma once

#include "platform/CommonDialog.h"
#include "platform/Window.h"

namespace win {

constexpr DWORD CC_RGBINIT = 0x00000001;  // start from rgbResult (else black)
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
constexpr DWORD CC_SHOWHELP = 0x00000008;
constexpr DWORD CC_ENABLEHOOK = 0x00000010;
constexpr DWORD CC_SOLIDCOLOR = 0x00000080;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

// Number of custom colours lpCustColors holds.
constexpr int kCustomColorCount = 16;

struct CHOOSECOLOR {
  DWORD lStructSize = sizeof(CHOOSECOLOR);
  HWND hwndOwner = 0;
  HWND hInstance = 0;
  COLORREF rgbResult = 0;            // in with CC_RGBINIT; out: the colour chosen
  COLORREF* lpCustColors = nullptr;  // 16 colours, in and out
  DWORD Flags = 0;
  LPARAM lCustData = 0;
  void* lpfnHook = nullptr;  // not supported
  const char* lpTemplateName = nullptr;
};

// TRUE when the user chose OK; FALSE on cancel or error (CommDlgExtendedError tells
// which: 0 for a cancel).
BOOL ChooseColor(CHOOSECOLOR* cc);

}  // namespace win
