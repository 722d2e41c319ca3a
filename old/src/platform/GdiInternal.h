// The objects behind GDI handles, shared by the Gdi*.cpp files only.
#pragma once

#include <memory>

#include "platform/Gdi.h"
#include "platform/GdiStats.h"
#include "platform/GdiText.h"
#include "platform/Surface.h"

namespace win::gdi {

enum class DcKind { Memory, Window, Screen };

struct DeviceContext {
  DcKind kind = DcKind::Memory;
  HWND hwnd = 0;
  HBITMAP bitmap = 0;
  HBRUSH brush = 0;
  HFONT font = 0;
  HPEN pen = 0;
  POINT position{0, 0};  // where the next line starts
  int rop2 = R2_COPYPEN;
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  int stretchMode = BLACKONWHITE;
};

struct BitmapObject {
  Surface surface;
  int selections = 0;  // DCs it is selected into (at most one, as for real bitmaps)
  bool stock = false;
};

struct BrushObject {
  COLORREF color = 0;
  bool null = false;
  bool stock = false;
  int selections = 0;
  bool deletePending = false;  // DeleteObject while selected: freed when deselected
};

struct PenObject {
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
  bool stock = false;
  int selections = 0;
  bool deletePending = false;
};

class FontFace;

struct FontObject {
  LOGFONTW logFont;
  std::shared_ptr<FontFace> face;  // resolved on first use
  bool stock = false;
  int selections = 0;
  bool deletePending = false;
};

DeviceContext* GetDeviceContext(HDC hdc);
BitmapObject* GetBitmap(HBITMAP bitmap);
BrushObject* GetBrush(HBRUSH brush);
FontObject* GetFont(HFONT font);
PenObject* GetPen(HPEN pen);
HFONT AddFont(std::unique_ptr<FontObject> font);
// The font a DC draws with (its selected font, else the default font).
FontObject* FontOfDC(DeviceContext& dc);
// The number of live objects in each registry.
GdiObjectCounts CountObjects();

// The pixels a DC stands for, resolved for one call. Coordinates given to the DC map to
// (x + originX, y + originY) in `surface`. Not copyable: `surface` may point into
// `scratch`.
struct Canvas {
  Surface* surface = nullptr;
  int originX = 0;
  int originY = 0;
  HWND changedWindow = 0;
  Surface scratch;

  Canvas() = default;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
};

// Where drawing on the DC goes; false for an unknown DC. The screen DC gives an empty
// scratch surface, so drawing on it changes nothing.
bool CanvasForWrite(HDC hdc, Canvas& out);
// Tells the window manager that a window surface was drawn on.
void FinishWrite(const Canvas& canvas);
// What reading from the DC sees (screen reads are composed through the window manager).
// With `area` (a rectangle in the DC's coordinates) a screen read composes only that
// part of the screen; reads outside it see nothing.
bool CanvasForRead(HDC hdc, Canvas& out, const RECT* area = nullptr);

// Source-over of n premultiplied pixels scaled by the constant alpha k (AlphaBlend's
// formula); without srcAlpha the source counts as opaque.
void BlendRow(const uint32_t* src, uint32_t* dst, int n, uint32_t k, bool srcAlpha);

// Opaque fill of a rectangle given in surface pixels, cut to the surface.
void FillSolid(Surface& s, const RECT& rc, COLORREF color);
// Copies a surface into a DC like StretchBlt with SRCCOPY; with skipTransparent the
// source's pixels of alpha 0 are left out (pictures with a transparent colour).
bool CopySurface(HDC hdcDst, int x, int y, int cx, int cy, const Surface& src, int sx, int sy,
                 int scx, int scy, bool skipTransparent);

}  // namespace win::gdi
