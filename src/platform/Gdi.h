// Device contexts, bitmaps, brushes and the drawing calls of the window system stand-in.
//
// A device context (HDC) is one of three kinds:
//   - a memory DC (CreateCompatibleDC): it draws into the bitmap selected into it; a new
//     one holds a shared 1 x 1 default bitmap;
//   - a window DC (GetDC / GetWindowDC of a window): drawing goes into the window's
//     retained backing surface; reading from it reads what the screen shows under the
//     window (the window itself and everything above it left out), which is how a
//     layered window sees its background;
//   - the screen DC (GetDC(0), or a DC of the desktop window): reading composes the whole
//     virtual screen; drawing on it has no lasting effect.
// Coordinates of window DCs start at the window's top-left corner.
//
// Bitmaps are Surfaces (32-bit premultiplied B, G, R, A or 24-bit B, G, R with padded
// rows, bottom-up unless made top-down). Drawing opaque content (fills, text, copies
// from 24-bit sources, pictures) onto a 32-bit surface writes alpha 255 where it draws.
//
// Pens draw lines from the DC's current position (MoveToEx, LineTo) in the DC's mix mode
// (SetROP2); see GdiLines.cpp for which pixels a line covers.
//
// Deleting a memory DC also deletes the bitmap selected into it (a surface is passed
// around as its DC and owns its bitmap); select another bitmap first to keep it.
#pragma once

#include <cstdint>

#include "platform/BlendFunction.h"
#include "platform/Surface.h"
#include "platform/Messages.h"
#include "platform/WinTypes.h"

namespace win {

using ULONG = uint32_t;

// ---- Raster operations (BitBlt, StretchBlt, StretchDIBits) ----
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
// Flags that may be added to a raster operation.
constexpr DWORD CAPTUREBLT = 0x40000000;
constexpr DWORD NOMIRRORBITMAP = 0x80000000;

// ---- Stretching modes ----
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

// ---- Background modes ----
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// ---- GetDeviceCaps indices ----
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int RASTERCAPS = 38;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int SIZEPALETTE = 104;
constexpr int RC_PALETTE = 0x0100;
constexpr int RC_BITBLT = 0x0001;
constexpr int RC_STRETCHBLT = 0x0800;
constexpr int RC_DI_BITMAP = 0x0080;

// ---- Object types (GetCurrentObject) ----
constexpr UINT OBJ_PEN = 1;
constexpr UINT OBJ_BRUSH = 2;
constexpr UINT OBJ_FONT = 6;
constexpr UINT OBJ_BITMAP = 7;

// ---- Stock objects ----
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

// ---- Pen styles (CreatePen) ----
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;        // 18 pixels on, 6 off
constexpr int PS_DOT = 2;         // 3 on, 3 off
constexpr int PS_DASHDOT = 3;     // 9 on, 6 off, 3 on, 6 off
constexpr int PS_DASHDOTDOT = 4;  // 9 on, 3 off, 3 on, 3 off, 3 on, 3 off
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;
// The widest pen made; a wider request is refused.
constexpr int kMaxPenWidth = 1024;

// ---- Mix modes (SetROP2) ----
constexpr int R2_BLACK = 1;
constexpr int R2_NOT = 6;  // inverts the colour beneath
constexpr int R2_NOP = 11;
constexpr int R2_COPYPEN = 13;
constexpr int R2_WHITE = 16;

// ---- DIBs ----
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;

struct BITMAPINFOHEADER {
  DWORD biSize = 40;
  LONG biWidth = 0;
  LONG biHeight = 0;  // positive: bottom-up rows; negative: top-down
  WORD biPlanes = 1;
  WORD biBitCount = 0;
  DWORD biCompression = BI_RGB;
  DWORD biSizeImage = 0;
  LONG biXPelsPerMeter = 0;
  LONG biYPelsPerMeter = 0;
  DWORD biClrUsed = 0;
  DWORD biClrImportant = 0;
};

struct RGBQUAD {
  BYTE rgbBlue = 0;
  BYTE rgbGreen = 0;
  BYTE rgbRed = 0;
  BYTE rgbReserved = 0;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

struct BITMAP {
  LONG bmType = 0;
  LONG bmWidth = 0;
  LONG bmHeight = 0;
  LONG bmWidthBytes = 0;
  WORD bmPlanes = 1;
  WORD bmBitsPixel = 0;
  void* bmBits = nullptr;  // the pixel memory of a DIB section, else nullptr
};

struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3] = {0, 0, 0};
  HANDLE dshSection = 0;
  DWORD dsOffset = 0;
};

// ---- Gradients ----
constexpr DWORD GRADIENT_FILL_RECT_H = 0;
constexpr DWORD GRADIENT_FILL_RECT_V = 1;

// A gradient corner: colours are 16-bit (0xFF00 is full intensity of an 8-bit 255).
struct TRIVERTEX {
  LONG x = 0;
  LONG y = 0;
  uint16_t Red = 0;
  uint16_t Green = 0;
  uint16_t Blue = 0;
  uint16_t Alpha = 0;
};

struct GRADIENT_RECT {
  ULONG UpperLeft = 0;
  ULONG LowerRight = 0;
};

// ---- PrintWindow flags ----
constexpr UINT PW_CLIENTONLY = 1;

// ---- Device contexts ----
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
// hwnd 0 (or the desktop window) gives the screen DC.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
int GetDeviceCaps(HDC hdc, int index);

// ---- Objects ----
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
HBRUSH CreateSolidBrush(COLORREF color);
HGDIOBJ GetStockObject(int index);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
// Fills BITMAP (cb = sizeof(BITMAP)), DIBSECTION (cb = sizeof(DIBSECTION)) or LOGFONTW;
// with out == nullptr returns the size needed. 0 on failure.
int GetObject(HGDIOBJ object, int cb, void* out);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);

// ---- DC state ----
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
int SetBkMode(HDC hdc, int mode);
int SetStretchBltMode(HDC hdc, int mode);

// ---- Drawing ----
BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop);
// COLORONCOLOR (and the default modes) pick the nearest source pixel; HALFTONE averages
// the source pixels whose centres fall inside each target pixel's footprint.
BOOL StretchBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, int cx1, int cy1,
                DWORD rop);
// Source-over blend. For each channel, with the source first scaled by the constant
// alpha k (s' = s*k/255 rounded) and A' its alpha: d = s' + d*(255 - A')/255 rounded,
// kept at most 255. Without AC_SRC_ALPHA the source alpha counts as 255. Fails (FALSE,
// nothing drawn) when a rectangle is empty or the source rectangle leaves its surface;
// parts of the target rectangle outside the target surface are cut off. Different
// sizes scale the source by nearest pixel.
BOOL AlphaBlend(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, int cx1, int cy1,
                BLENDFUNCTION blend);
// Copies the source, scaled, leaving out the pixels whose colour is `transparent`.
BOOL TransparentBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, int cx1,
                    int cy1, UINT transparent);
// Rectangle gradients between two TRIVERTEX corners (GRADIENT_FILL_RECT_H / _V); the
// colours and the alpha of the corners are interpolated and written as they are.
BOOL GradientFill(HDC hdc, const TRIVERTEX* vertices, ULONG nVertices, const void* mesh,
                  ULONG nMesh, ULONG mode);
inline BOOL GdiGradientFill(HDC hdc, const TRIVERTEX* vertices, ULONG nVertices, const void* mesh,
                            ULONG nMesh, ULONG mode) {
  return GradientFill(hdc, vertices, nVertices, mesh, nMesh, mode);
}
// A brush may also be a system colour index + 1, as window classes give it.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
// ---- Pens and lines ----
// A pen of a style, width (0 and 1 are the one-pixel cosmetic pen) and colour; 0 for an
// unknown style or a width beyond kMaxPenWidth. A dashed or dotted style asked for with
// a width above 1 makes a solid pen.
HPEN CreatePen(int style, int width, COLORREF color);
// Moves the current position; the previous one goes to `previous` when given.
BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous);
BOOL GetCurrentPositionEx(HDC hdc, POINT* position);
// Draws a line from the current position to (x, y), which becomes the current position.
BOOL LineTo(HDC hdc, int x, int y);
// The mix mode of lines; returns the previous one, 0 for an unknown mode or DC.
int SetROP2(HDC hdc, int mode);
int GetROP2(HDC hdc);
// The dotted focus frame: every other pixel of the one-pixel outline has its colour
// inverted; a second call with the same rectangle removes it.
BOOL DrawFocusRect(HDC hdc, const RECT* rect);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color);
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
COLORREF GetPixel(HDC hdc, int x, int y);

// Rows start..start+lines-1 counted from the bottom of the bitmap, as DIBs count them.
// bits == nullptr only fills in the header (size and depth). Result: lines copied.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info,
              UINT usage);
int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
              const BITMAPINFO* info, UINT usage);
// y1 counts from the bottom of a bottom-up DIB: DIB rows are numbered from the bottom.
int StretchDIBits(HDC hdc, int x, int y, int cx, int cy, int x1, int y1, int cx1, int cy1,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);

// Draws the window and its children into the DC at (0, 0).
BOOL PrintWindow(HWND hwnd, HDC hdc, UINT flags);

// ---- Links to the rest of the stand-in ----
// The Surface a DC draws into (memory DCs: the selected bitmap; window DCs: the
// window's backing surface), or nullptr (also for a memory DC without a bitmap selected
// into it). Valid until the DC or its bitmap changes.
Surface* SurfaceFromDC(HDC hdc);
Surface* SurfaceFromBitmap(HBITMAP bitmap);
// Makes a bitmap from a surface (moved in); 0 when it is empty.
HBITMAP CreateBitmapFromSurface(Surface&& surface);
// The desktop window, whose DC is the screen DC. Set by the window manager.
void SetDesktopWindowForDrawing(HWND desktop);
// The screen size that GetDeviceCaps(HORZRES / VERTRES) reports; set by the presenter.
void SetScreenSizeForDrawing(int width, int height);

}  // namespace win
