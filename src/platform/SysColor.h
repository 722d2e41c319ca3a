// The system colour table and colour translation.
//
// The colours form a plain, light grey three-dimensional look. A colour value with the
// top bit set (0x80000000 | index) names a system colour, as form and control colour
// properties store them.
#pragma once

#include "platform/WinTypes.h"

namespace win {

constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
constexpr int COLOR_HOTLIGHT = 26;
constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
constexpr int COLOR_MENUHILIGHT = 29;
constexpr int COLOR_MENUBAR = 30;
// One past the last system colour index.
constexpr int kSystemColorCount = 31;

// The light grey of button faces, menus and the menu bar: the back colour forms and
// controls start with.
constexpr COLORREF kButtonFaceGrey = RGB(240, 240, 240);

// A colour of the table; 0 for an index outside it.
DWORD GetSysColor(int index);
// A stock solid brush of the colour; 0 for an index outside the table.
HBRUSH GetSysColorBrush(int index);

using OLE_COLOR = DWORD;
using HPALETTE = HANDLE;

// A plain RGB value (high byte 0) passes unchanged; 0x80000000 | index gives the system
// colour; anything else is refused with E_INVALIDARG and *out untouched.
HRESULT OleTranslateColor(OLE_COLOR color, HPALETTE palette, COLORREF* out);

}  // namespace win
