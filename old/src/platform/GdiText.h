// Fonts and text drawing of the window system stand-in.
//
// Strings: the "W" calls take the program's strings as they are, UTF-8 in a
// std::string (std::string_view); invalid bytes show as U+FFFD. Face names in LOGFONTW are
// UTF-8 too.
//
// Text is rasterised with FreeType (greyscale anti-aliasing) at 96 dots per inch; face
// names are resolved through fontconfig to an installed font, the common desktop faces
// mapped to their metric look-alikes. Glyph coverage is blended in the text colour; on
// 32-bit surfaces alpha follows the coverage the same way (opaque where the glyph is
// solid), so text drawn on a transparent surface is a premultiplied picture of itself.
#pragma once

#include <string_view>

#include "platform/WinTypes.h"

namespace win {

constexpr int LF_FACESIZE = 32;  // characters of a face name, the terminating NUL included
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;

struct LOGFONTW {
  // Negative: the character height (em size) in pixels; positive: the cell height
  // (ascent + descent); 0: the default size.
  LONG lfHeight = 0;
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = FW_NORMAL;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = DEFAULT_CHARSET;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  // UTF-8, NUL-terminated; at most LF_FACESIZE - 1 characters are used.
  char lfFaceName[LF_FACESIZE * 4] = {};
};

struct TEXTMETRICW {
  LONG tmHeight = 0;
  LONG tmAscent = 0;
  LONG tmDescent = 0;
  LONG tmInternalLeading = 0;
  LONG tmExternalLeading = 0;
  LONG tmAveCharWidth = 0;
  LONG tmMaxCharWidth = 0;
  LONG tmWeight = 0;
  BYTE tmItalic = 0;
  BYTE tmUnderlined = 0;
  BYTE tmStruckOut = 0;
};

// DrawTextW format flags.
constexpr UINT DT_TOP = 0x0;
constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4;
constexpr UINT DT_BOTTOM = 0x8;
constexpr UINT DT_WORDBREAK = 0x10;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_EXPANDTABS = 0x40;
constexpr UINT DT_NOCLIP = 0x100;
constexpr UINT DT_CALCRECT = 0x400;
constexpr UINT DT_NOPREFIX = 0x800;
constexpr UINT DT_EDITCONTROL = 0x2000;
constexpr UINT DT_END_ELLIPSIS = 0x8000;
constexpr UINT DT_HIDEPREFIX = 0x100000;

// Pixels of a point size at 96 dpi, rounded as MulDiv rounds.
int PointsToPixels(int points);
int MulDiv(int number, int numerator, int denominator);

HFONT CreateFontIndirectW(const LOGFONTW* font);
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, std::string_view face);

// Lays out and draws text in the rectangle, in the DC's font, text colour and background
// mode. Lines break at CR LF, CR or LF unless DT_SINGLELINE; DT_WORDBREAK wraps at spaces
// (a word longer than the line stays whole unless DT_EDITCONTROL breaks it); DT_VCENTER
// and DT_BOTTOM apply to single lines; '&' marks the next character as underlined and
// "&&" is one '&' unless DT_NOPREFIX. DT_CALCRECT only measures: the rectangle's right
// and bottom are set to the text's extent. Returns the height of the text (0 on failure).
int DrawTextW(HDC hdc, std::string_view text, int count, RECT* rect, UINT format);
BOOL TextOutW(HDC hdc, int x, int y, std::string_view text, int count);
// In every text call, count -1 takes the whole string; otherwise it is the number of
// characters (code points, not bytes) to use from its start.
BOOL GetTextExtentPoint32W(HDC hdc, std::string_view text, int count, SIZE* size);
BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics);

}  // namespace win
