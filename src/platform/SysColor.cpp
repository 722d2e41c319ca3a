#include "platform/SysColor.h"

#include "platform/GdiInternal.h"

namespace win {

namespace {

// A clean, light grey three-dimensional look with a blue selection.
constexpr COLORREF kColors[kSystemColorCount] = {
    RGB(200, 200, 200),  // COLOR_SCROLLBAR
    RGB(58, 110, 165),   // COLOR_BACKGROUND
    RGB(153, 180, 209),  // COLOR_ACTIVECAPTION
    RGB(191, 205, 219),  // COLOR_INACTIVECAPTION
    kButtonFaceGrey,     // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(100, 100, 100),  // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(0, 0, 0),        // COLOR_CAPTIONTEXT
    RGB(180, 180, 180),  // COLOR_ACTIVEBORDER
    RGB(244, 247, 252),  // COLOR_INACTIVEBORDER
    RGB(171, 171, 171),  // COLOR_APPWORKSPACE
    RGB(0, 120, 215),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    kButtonFaceGrey,     // COLOR_BTNFACE
    RGB(160, 160, 160),  // COLOR_BTNSHADOW
    RGB(109, 109, 109),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(67, 78, 84),     // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105),  // COLOR_3DDKSHADOW
    RGB(227, 227, 227),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(0, 0, 0),        // index 25 has no meaning
    RGB(0, 102, 204),    // COLOR_HOTLIGHT
    RGB(185, 209, 234),  // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(51, 153, 255),   // COLOR_MENUHILIGHT
    kButtonFaceGrey,     // COLOR_MENUBAR
};

}  // namespace

DWORD GetSysColor(int index) {
  if (index < 0 || index >= kSystemColorCount) return 0;
  return kColors[index];
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= kSystemColorCount) return 0;
  // Made once and never freed, like the stock objects.
  static HBRUSH brushes[kSystemColorCount] = {};
  if (!brushes[index]) {
    brushes[index] = CreateSolidBrush(kColors[index]);
    gdi::GetBrush(brushes[index])->stock = true;  // DeleteObject leaves it alone
  }
  return brushes[index];
}

HRESULT OleTranslateColor(OLE_COLOR color, HPALETTE, COLORREF* out) {
  COLORREF result;
  switch (color >> 24) {
    case 0x00:
      result = color;
      break;
    case 0x80:
      if ((color & 0xFFFFFF) >= kSystemColorCount) return E_INVALIDARG;
      result = kColors[color & 0xFFFFFF];
      break;
    default:
      return E_INVALIDARG;
  }
  if (out) *out = result;
  return S_OK;
}

}  // namespace win
