// The font dialog: the installed font families, the style (regular, italic, bold, bold
// italic), the size in points, the effects (strikeout, underline) with CF_EFFECTS, and a
// sample drawn in the font chosen. An answer queued for DialogKind::Font is taken
// instead of showing the dialog.
#pragma once

#include <string>
#include <vector>

#include "platform/CommonDialog.h"
#include "platform/GdiText.h"
#include "platform/Window.h"

namespace win {

constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_PRINTERFONTS = 0x00000002;
constexpr DWORD CF_SHOWHELP = 0x00000004;
constexpr DWORD CF_ENABLEHOOK = 0x00000008;
constexpr DWORD CF_ENABLETEMPLATE = 0x00000010;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;  // start from *lpLogFont
constexpr DWORD CF_USESTYLE = 0x00000080;
constexpr DWORD CF_EFFECTS = 0x00000100;
constexpr DWORD CF_APPLY = 0x00000200;
constexpr DWORD CF_LIMITSIZE = 0x00002000;  // sizes limited to nSizeMin..nSizeMax
constexpr DWORD CF_FORCEFONTEXIST = 0x00010000;

// nFontType bits.
constexpr WORD BOLD_FONTTYPE = 0x0100;
constexpr WORD ITALIC_FONTTYPE = 0x0200;
constexpr WORD REGULAR_FONTTYPE = 0x0400;
constexpr WORD SCREEN_FONTTYPE = 0x2000;
constexpr WORD PRINTER_FONTTYPE = 0x4000;

struct CHOOSEFONT {
  DWORD lStructSize = sizeof(CHOOSEFONT);
  HWND hwndOwner = 0;
  HDC hDC = 0;
  LOGFONTW* lpLogFont = nullptr;  // in with CF_INITTOLOGFONTSTRUCT; out: the font chosen
  int iPointSize = 0;             // in and out: tenths of a point
  DWORD Flags = 0;
  COLORREF rgbColors = 0;  // the text colour, kept as given
  LPARAM lCustData = 0;
  void* lpfnHook = nullptr;  // not supported
  const char* lpTemplateName = nullptr;
  HINSTANCE hInstance = 0;
  char* lpszStyle = nullptr;
  WORD nFontType = 0;  // out: BOLD_FONTTYPE or REGULAR_FONTTYPE, ITALIC_FONTTYPE, SCREEN_FONTTYPE
  int nSizeMin = 0;
  int nSizeMax = 0;
};

// TRUE when the user chose OK. On OK the LOGFONTW holds the face, the height of the size
// as a character height (negative pixels at 96 dpi), the weight, italic, underline and
// strikeout.
BOOL ChooseFont(CHOOSEFONT* cf);

// The installed font families, sorted, without duplicates (through fontconfig).
std::vector<std::string> InstalledFontFamilies();

}  // namespace win
