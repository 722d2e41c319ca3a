/*
 * Two separate paths turn a control's font into text. Rendering overwrites the font fields of a
 * split skin style and passes the fields to mDrawText; measuring builds a GDI font and lets
 * DrawTextW work out a rectangle. They convert the size differently: 8.25 points becomes "8" in
 * the style but 11 pixels in the measurement.
 */
#include "controls/menus/ControlText.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/mDrawText.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"

namespace {
const char* Flag(bool on) {
  return on ? "1" : "0";
}
}  // namespace

int RoundHalfEven(double value) {
  // The default floating-point rounding mode rounds halves to even.
  return static_cast<int>(std::nearbyint(value));
}

win::HDC CreateControlTextDC(std::string_view Text, std::string_view Style, win::HDC TextPatternDC,
                             const ControlFont& Font, std::optional<int> Alignment, int WrapWidth,
                             int WrapHeight) {
  std::optional<std::vector<std::string>> fields = mDrawText::SplitTextStyle(Style);
  // Must come before the fixed indices below, which rely on the full field count.
  if (!fields) return 0;
  std::vector<std::string>& f = *fields;
  f[0] = Font.Name;
  f[1] = std::to_string(RoundHalfEven(Font.Size));
  f[2] = Flag(Font.Bold);
  f[3] = Flag(Font.Italic);
  f[4] = Flag(Font.Strikethrough);
  f[5] = Flag(Font.Underline);
  // Without an Alignment the style keeps its own field 7.
  if (Alignment) f[7] = std::to_string(*Alignment);
  return mDrawText::CreateTextDC(Text, f, TextPatternDC, WrapWidth, WrapHeight);
}

win::SIZE MeasureWrappedText(std::string_view Text, const ControlFont& Font, int BoxSide) {
  win::LOGFONTW lf;
  // A negative height asks GDI for character height rather than cell height; 8.25 points at 96
  // pixels per inch gives -11.
  lf.lfHeight = -static_cast<win::LONG>(std::lround(Font.Size * 96.0 / 72.0));
  lf.lfWeight = Font.Bold ? win::FW_BOLD : win::FW_NORMAL;
  lf.lfItalic = Font.Italic ? 1 : 0;
  lf.lfUnderline = Font.Underline ? 1 : 0;
  lf.lfStrikeOut = Font.Strikethrough ? 1 : 0;
  std::strncpy(lf.lfFaceName, Font.Name.c_str(), sizeof(lf.lfFaceName) - 1);
  const win::HDC dc = win::CreateCompatibleDC(0);
  const win::HFONT font = win::CreateFontIndirectW(&lf);
  const win::HGDIOBJ old = win::SelectObject(dc, font);
  win::RECT box{0, 0, BoxSide, BoxSide};
  win::DrawTextW(dc, Text, -1, &box, win::DT_WORDBREAK | win::DT_EDITCONTROL | win::DT_CALCRECT);
  // GDI cannot properly delete a font still selected into a DC, so the old one goes back first.
  win::SelectObject(dc, old);
  win::DeleteObject(font);
  win::DeleteDC(dc);
  return win::SIZE{box.right - box.left, box.bottom - box.top};
}
