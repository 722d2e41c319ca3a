// Device contexts and the objects selected into them: the registries behind HDC,
// HBITMAP, HBRUSH, HFONT and HPEN, selection and deletion rules, and the resolution of a DC
// to the pixels it stands for.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/GdiInternal.h"
#include "platform/Handles.h"
#include "platform/SysColor.h"
#include "platform/WindowSurfaces.h"

namespace win {

namespace gdi {
namespace {

// The screen assumed until the presenter says otherwise (the headless default).
constexpr int kDefaultScreenWidth = 1280;
constexpr int kDefaultScreenHeight = 800;
// Dots per inch of the screen, as the program's layout expects.
constexpr int kScreenDpi = 96;
// The default font of a DC: the dialog face at 8 points.
constexpr const char* kDefaultFontFace = "MS Sans Serif";
constexpr int kDefaultFontPoints = 8;

// Owns each DC and drawing object through one handle table per kind, so a handle is valid exactly
// as long as its table entry exists. The remaining fields are the settings that DC creation and
// GetDeviceCaps read.
struct Registry {
  HandleTable<DeviceContext> dcs{HandleKind::DC};
  HandleTable<BitmapObject> bitmaps{HandleKind::Bitmap};
  HandleTable<BrushObject> brushes{HandleKind::Brush};
  HandleTable<FontObject> fonts{HandleKind::Font};
  HandleTable<PenObject> pens{HandleKind::Pen};
  HBITMAP defaultBitmap = 0;  // the 1 x 1 bitmap of new memory DCs
  // Indexed directly by the stock constants. Entries that registry() does not fill stay 0, which
  // GetStockObject passes on as its failure value.
  HGDIOBJ stock[DEFAULT_GUI_FONT + 1] = {};
  HWND desktop = 0;
  int screenWidth = kDefaultScreenWidth;
  int screenHeight = kDefaultScreenHeight;
};

// Built on first use and never freed, so handles still resolve while other static objects are
// being destroyed. The initializer must not call registry(), directly or through a helper, because
// it would re-enter its own static initialization; that is why it works on reg throughout.
Registry& registry() {
  static Registry* r = [] {
    auto* reg = new Registry;
    auto bmp = std::make_unique<BitmapObject>();
    bmp->surface.create(1, 1, 32);
    // The stock flag makes DeleteObject and DeleteDC leave this bitmap alone, and lets
    // SelectObject put it into many DCs at once.
    bmp->stock = true;
    reg->defaultBitmap = reg->bitmaps.add(std::move(bmp));
    // Ordered like the stock constants from WHITE_BRUSH on, since the loop uses the constant as
    // the index. NULL_BRUSH has no entry here, hence the check before the lookup.
    const COLORREF brushColors[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                    RGB(64, 64, 64), RGB(0, 0, 0)};
    for (int i = WHITE_BRUSH; i <= NULL_BRUSH; ++i) {
      auto b = std::make_unique<BrushObject>();
      b->stock = true;
      b->null = i == NULL_BRUSH;
      if (i < NULL_BRUSH) b->color = brushColors[i];
      reg->stock[i] = reg->brushes.add(std::move(b));
    }
    for (int i : {WHITE_PEN, BLACK_PEN, NULL_PEN}) {
      auto p = std::make_unique<PenObject>();
      p->stock = true;
      p->style = i == NULL_PEN ? PS_NULL : PS_SOLID;
      p->color = i == WHITE_PEN ? RGB(255, 255, 255) : RGB(0, 0, 0);
      reg->stock[i] = reg->pens.add(std::move(p));
    }
    for (int i : {SYSTEM_FONT, DEFAULT_GUI_FONT}) {
      auto f = std::make_unique<FontObject>();
      f->stock = true;
      // A negative height asks for the character height rather than the cell height. 8 points are
      // 8 * 96 / 72 = 10.67 pixels, rounded to 11, so the field holds -11.
      f->logFont.lfHeight = -PointsToPixels(kDefaultFontPoints);
      std::strcpy(f->logFont.lfFaceName, kDefaultFontFace);
      if (i == SYSTEM_FONT) f->logFont.lfWeight = FW_BOLD;
      reg->stock[i] = reg->fonts.add(std::move(f));
    }
    return reg;
  }();
  return *r;
}

// Reads the kind from the top byte of the handle alone. It does not tell whether the object still
// exists, so callers look the handle up in its table as well.
HandleKind kindOf(HGDIOBJ h) {
  return static_cast<HandleKind>(h >> 24);
}

// Unselects an object from a DC; frees it when a deletion was waiting for that.
void release(HGDIOBJ h) {
  Registry& r = registry();
  if (BrushObject* b = r.brushes.get(h)) {
    // remove() destroys the object b points to, so b must not be used after this line. Only
    // DeleteObject sets deletePending, and never on stock objects.
    if (--b->selections == 0 && b->deletePending) r.brushes.remove(h);
  } else if (FontObject* f = r.fonts.get(h)) {
    if (--f->selections == 0 && f->deletePending) r.fonts.remove(h);
  } else if (PenObject* p = r.pens.get(h)) {
    if (--p->selections == 0 && p->deletePending) r.pens.remove(h);
  } else if (BitmapObject* bm = r.bitmaps.get(h)) {
    // Bitmaps have no deferred deletion: DeleteObject refuses a selected one, and DeleteDC removes
    // the bitmap itself once this count has dropped.
    --bm->selections;
  }
}

// Every DC, whatever its kind, starts with four counted selections, so that the four release()
// calls in DeleteDC balance. A new object slot in DeviceContext needs both halves.
HDC newDC(DcKind kind, HWND hwnd) {
  auto dc = std::make_unique<DeviceContext>();
  dc->kind = kind;
  dc->hwnd = hwnd;
  Registry& r = registry();
  dc->bitmap = r.defaultBitmap;
  dc->brush = r.stock[WHITE_BRUSH];
  dc->font = r.stock[SYSTEM_FONT];
  dc->pen = r.stock[BLACK_PEN];
  // The lookups are dereferenced unchecked because the stock objects and the default bitmap are
  // never removed from their tables.
  ++r.pens.get(dc->pen)->selections;
  ++r.bitmaps.get(dc->bitmap)->selections;
  ++r.brushes.get(dc->brush)->selections;
  ++r.fonts.get(dc->font)->selections;
  return r.dcs.add(std::move(dc));
}

HDC windowDC(HWND hwnd) {
  Registry& r = registry();
  if (hwnd == 0 || hwnd == r.desktop) return newDC(DcKind::Screen, 0);
  WindowSurfaceProvider* p = GetWindowSurfaceProvider();
  // Only the existence of the surface is tested here. The pointer is not kept in the DC;
  // CanvasForWrite asks the provider again on each use, as the surface may have changed or gone by
  // then.
  if (!p || !p->backingSurface(hwnd)) return 0;
  return newDC(DcKind::Window, hwnd);
}

}  // namespace

DeviceContext* GetDeviceContext(HDC hdc) {
  return registry().dcs.get(hdc);
}
BitmapObject* GetBitmap(HBITMAP h) {
  return registry().bitmaps.get(h);
}
BrushObject* GetBrush(HBRUSH h) {
  return registry().brushes.get(h);
}
FontObject* GetFont(HFONT h) {
  return registry().fonts.get(h);
}
PenObject* GetPen(HPEN h) {
  return registry().pens.get(h);
}
GdiObjectCounts CountObjects() {
  const Registry& r = registry();
  return {r.dcs.size(), r.bitmaps.size(), r.brushes.size(), r.fonts.size(), r.pens.size()};
}
HFONT AddFont(std::unique_ptr<FontObject> font) {
  return registry().fonts.add(std::move(font));
}

// Falls back to the stock system font, which is never removed, so callers get a font even when the
// DC's own handle no longer resolves.
FontObject* FontOfDC(DeviceContext& dc) {
  if (FontObject* f = GetFont(dc.font)) return f;
  return GetFont(registry().stock[SYSTEM_FONT]);
}

// Resolves the DC afresh on each call. The surface may be out's own scratch, so it is usable only
// while out lives. Once drawing is done, FinishWrite has to get the same canvas, or a window's
// provider is not told of the change.
bool CanvasForWrite(HDC hdc, Canvas& out) {
  DeviceContext* dc = GetDeviceContext(hdc);
  if (!dc) return false;
  switch (dc->kind) {
    case DcKind::Memory: {
      // The 1 x 1 bitmap every new memory DC starts with is shared: drawing on it goes to a
      // throw-away pixel and reading it sees black, so DCs never leak pixels to each other.
      if (dc->bitmap == registry().defaultBitmap) {
        out.scratch.create(1, 1);
        out.surface = &out.scratch;
        return true;
      }
      BitmapObject* bm = GetBitmap(dc->bitmap);
      if (!bm) return false;
      out.surface = &bm->surface;
      return true;
    }
    case DcKind::Window: {
      WindowSurfaceProvider* p = GetWindowSurfaceProvider();
      Surface* s = p ? p->backingSurface(dc->hwnd) : nullptr;
      if (!s) return false;
      out.surface = s;
      out.changedWindow = dc->hwnd;
      return true;
    }
    case DcKind::Screen:
      // Drawing on the screen succeeds but lands in the canvas's scratch, which gets no size here,
      // and no window is marked as changed.
      out.surface = &out.scratch;
      return true;
  }
  return false;
}

void FinishWrite(const Canvas& canvas) {
  if (canvas.changedWindow == 0) return;
  if (WindowSurfaceProvider* p = GetWindowSurfaceProvider())
    p->surfaceChanged(canvas.changedWindow);
}

// Memory DCs read the same surface they write. For the others a picture of the screen is composed
// into out.scratch, and the origin is what must be added to a DC coordinate to find its pixel
// there. Passing area limits the composing to that part, given in DC coordinates.
bool CanvasForRead(HDC hdc, Canvas& out, const RECT* area) {
  DeviceContext* dc = GetDeviceContext(hdc);
  if (!dc) return false;
  if (dc->kind == DcKind::Memory) return CanvasForWrite(hdc, out);
  out.surface = &out.scratch;
  WindowSurfaceProvider* p = GetWindowSurfaceProvider();
  if (!p) return true;
  // A window DC reads the screen at the window's place, without the window itself and
  // what lies above it: what a layered window shows through.
  RECT rc{0, 0, 0, 0};
  // For a screen DC both rc and below stay zero, so DC coordinates are already screen coordinates.
  HWND below = 0;
  if (dc->kind == DcKind::Window) {
    if (!p->windowScreenRect(dc->hwnd, rc)) return false;
    below = dc->hwnd;
  }
  if (area) {
    const RECT screenArea{area->left + rc.left, area->top + rc.top, area->right + rc.left,
                          area->bottom + rc.top};
    const RECT cut = p->composeScreenArea(out.scratch, below, screenArea);
    // The origin becomes the window's place minus the corner of the composed part. With a window
    // at (100, 50) and area starting at (10, 5), the screen part starts at (110, 55); if cut
    // starts there too, the origin is (-10, -5), and DC point (10, 5) is scratch pixel (0, 0).
    out.originX = -cut.left;
    out.originY = -cut.top;
    out.originX += rc.left;
    out.originY += rc.top;
    return true;
  }
  p->composeScreen(out.scratch, below);
  out.originX = rc.left;
  out.originY = rc.top;
  return true;
}

}  // namespace gdi

using namespace gdi;

// A point is 1/72 inch, so 9 points give 9 * 96 / 72 = 12 pixels.
int PointsToPixels(int points) {
  return MulDiv(points, kScreenDpi, 72);
}

// The product is formed in 64 bits, which holds any product of two ints. Half the divisor is added
// to the magnitude and the sign put back afterwards: -5 * 1 / 2 gives -((5 + 1) / 2) = -3. A
// result of -1 can be a true quotient, a zero denominator or an overflow.
int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  int64_t p = int64_t{number} * numerator;
  // Rounds half away from zero.
  int64_t q = (p < 0) != (denominator < 0)
                  ? -((std::abs(p) + std::abs(denominator) / 2) / std::abs(int64_t{denominator}))
                  : (std::abs(p) + std::abs(denominator) / 2) / std::abs(int64_t{denominator});
  // For example, 2000000000 * 2 / 1 does not fit an int and returns -1.
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return static_cast<int>(q);
}

HDC CreateCompatibleDC(HDC) {
  return newDC(DcKind::Memory, 0);
}

BOOL DeleteDC(HDC hdc) {
  Registry& r = registry();
  // Taking the DC out of the table first ends the handle, so a second call returns FALSE, while
  // the local pointer keeps the slots readable for the releases below.
  std::unique_ptr<DeviceContext> dc = r.dcs.remove(hdc);
  if (!dc) return FALSE;
  release(dc->brush);
  release(dc->font);
  release(dc->pen);
  // Must come before the selections test below, which would otherwise still count this DC and keep
  // the bitmap. A caller who wants to keep a bitmap selects another one into the DC before
  // deleting it.
  release(dc->bitmap);
  // A surface is handed around as its DC: the bitmap goes with it.
  if (dc->kind == DcKind::Memory) {
    BitmapObject* bm = r.bitmaps.get(dc->bitmap);
    if (bm && !bm->stock && bm->selections == 0) r.bitmaps.remove(dc->bitmap);
  }
  return TRUE;
}

// Each call makes a new DC that stays in the table until ReleaseDC or DeleteDC.
HDC GetDC(HWND hwnd) {
  return windowDC(hwnd);
}
HDC GetWindowDC(HWND hwnd) {
  return windowDC(hwnd);
}

// Memory DCs are refused, because DeleteDC would take their bitmap along.
int ReleaseDC(HWND, HDC hdc) {
  DeviceContext* dc = GetDeviceContext(hdc);
  if (!dc || dc->kind == DcKind::Memory) return 0;
  return DeleteDC(hdc);
}

int GetDeviceCaps(HDC, int index) {
  const Registry& r = registry();
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      return kScreenDpi;
    case BITSPIXEL:
      return 32;
    case PLANES:
      return 1;
    case HORZRES:
      return r.screenWidth;
    case VERTRES:
      return r.screenHeight;
    case NUMCOLORS:
      return -1;  // more than 256 colours
    case SIZEPALETTE:
      return 0;
    case RASTERCAPS:
      return RC_BITBLT | RC_STRETCHBLT | RC_DI_BITMAP;  // no palette device
    default:
      return 0;
  }
}

HBITMAP CreateBitmapFromSurface(Surface&& surface) {
  if (surface.empty()) return 0;
  auto bm = std::make_unique<BitmapObject>();
  bm->surface = std::move(surface);
  return registry().bitmaps.add(std::move(bm));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD) {
  // Cleared before any check, so that every failure leaves the caller with a null pointer.
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS || section != 0) return 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1) return 0;
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && h.biBitCount == 32))
    return 0;
  if (h.biBitCount != 32 && h.biBitCount != 24) return 0;
  // INT32_MIN has no positive counterpart, so std::abs below would overflow.
  if (h.biHeight == INT32_MIN) return 0;
  Surface s;
  // A negative height means rows stored from the top down: -480 makes a 480-row surface with that
  // flag set.
  if (!s.create(h.biWidth, std::abs(h.biHeight), h.biBitCount, h.biHeight < 0)) return 0;
  HBITMAP bm = CreateBitmapFromSurface(std::move(s));
  // Taken from the registered object, since the pixels have been moved out of s. The registry
  // keeps owning them, so the pointer ends with the bitmap.
  if (bm && bits) *bits = GetBitmap(bm)->surface.bits.data();
  return bm;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  Surface s;
  if (!s.create(width, height, 32)) return 0;
  return CreateBitmapFromSurface(std::move(s));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto b = std::make_unique<BrushObject>();
  // Keeps the three colour bytes and drops the top one: 0x02112233 is stored as 0x112233.
  b->color = color & 0xFFFFFF;
  return registry().brushes.add(std::move(b));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME || width < 0 || width > kMaxPenWidth) return 0;
  auto p = std::make_unique<PenObject>();
  // Only the one-pixel pen draws dashes and dots; a wider one draws them solid.
  const bool dashed = style >= PS_DASH && style <= PS_DASHDOTDOT;
  // PS_DASH with width 3 is stored as PS_SOLID. With width 0 it stays dashed, and the next line
  // makes the width 1.
  p->style = dashed && width > 1 ? PS_SOLID : style;
  p->width = std::max(width, 1);
  p->color = color & 0xFFFFFF;
  return registry().pens.add(std::move(p));
}

HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index > DEFAULT_GUI_FONT) return 0;
  return registry().stock[index];
}

// Each case checks the object and raises its count before the common tail swaps the slot, so a
// refused call changes nothing. The caller gets the previous handle to select back later.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  DeviceContext* dc = GetDeviceContext(hdc);
  if (!dc) return 0;
  HGDIOBJ* slot = nullptr;
  switch (kindOf(object)) {
    case HandleKind::Bitmap: {
      BitmapObject* bm = GetBitmap(object);
      // Only memory DCs hold bitmaps, and a bitmap lives in one DC at a time.
      if (!bm || dc->kind != DcKind::Memory) return 0;
      // Has to precede the next test: the bitmap's selection into this very DC already counts as
      // one, and selecting it again would be refused.
      if (dc->bitmap == object) return object;
      // The stock bitmap is exempt because every new DC shares it, so its count is normally above
      // zero.
      if (bm->selections > 0 && !bm->stock) return 0;
      slot = &dc->bitmap;
      ++bm->selections;
      break;
    }
    case HandleKind::Brush: {
      BrushObject* b = GetBrush(object);
      // An object waiting for deletion takes no new selections, so its count can only fall until
      // release() frees it.
      if (!b || b->deletePending) return 0;
      slot = &dc->brush;
      ++b->selections;
      break;
    }
    case HandleKind::Font: {
      FontObject* f = GetFont(object);
      if (!f || f->deletePending) return 0;
      slot = &dc->font;
      ++f->selections;
      break;
    }
    case HandleKind::Pen: {
      PenObject* p = GetPen(object);
      if (!p || p->deletePending) return 0;
      slot = &dc->pen;
      ++p->selections;
      break;
    }
    default:
      return 0;
  }
  HGDIOBJ previous = *slot;
  *slot = object;
  // If previous was waiting for deletion and this was its last selection, it is freed here, and
  // the returned handle no longer resolves.
  release(previous);
  return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
  Registry& r = registry();
  switch (kindOf(object)) {
    case HandleKind::Bitmap: {
      BitmapObject* bm = r.bitmaps.get(object);
      // A bitmap still selected into a DC cannot be deleted.
      if (!bm || bm->stock || bm->selections > 0) return FALSE;
      r.bitmaps.remove(object);
      return TRUE;
    }
    case HandleKind::Brush: {
      BrushObject* b = r.brushes.get(object);
      if (!b) return FALSE;
      if (b->stock) return TRUE;
      // A brush held by two DCs is only marked: the first release lowers the count to 1, the
      // second to 0 and removes it. Until then both DCs go on using it, though the caller has
      // already been told TRUE. Fonts and pens work the same way.
      if (b->selections > 0)
        b->deletePending = true;
      else
        r.brushes.remove(object);
      return TRUE;
    }
    case HandleKind::Font: {
      FontObject* f = r.fonts.get(object);
      if (!f) return FALSE;
      if (f->stock) return TRUE;
      if (f->selections > 0)
        f->deletePending = true;
      else
        r.fonts.remove(object);
      return TRUE;
    }
    case HandleKind::Pen: {
      PenObject* p = r.pens.get(object);
      if (!p) return FALSE;
      if (p->stock) return TRUE;
      if (p->selections > 0)
        p->deletePending = true;
      else
        r.pens.remove(object);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Returns the number of bytes written, or 0 if the buffer is too small or the object is neither a
// bitmap nor a font. With a null out it returns the size to provide.
int GetObject(HGDIOBJ object, int cb, void* out) {
  if (BitmapObject* bm = GetBitmap(object)) {
    const Surface& s = bm->surface;
    DIBSECTION ds;
    ds.dsBm.bmWidth = s.width;
    ds.dsBm.bmHeight = s.height;
    ds.dsBm.bmWidthBytes = static_cast<LONG>(s.stride());
    ds.dsBm.bmBitsPixel = static_cast<WORD>(s.bitsPerPixel);
    // The shared starting bitmap gives out no pixel pointer, since a write through it would reach
    // every DC that holds it.
    ds.dsBm.bmBits = bm->stock ? nullptr : const_cast<uint8_t*>(s.bits.data());
    ds.dsBmih.biWidth = s.width;
    ds.dsBmih.biHeight = s.topDown ? -s.height : s.height;
    ds.dsBmih.biBitCount = static_cast<WORD>(s.bitsPerPixel);
    ds.dsBmih.biSizeImage = static_cast<DWORD>(s.stride() * s.height);
    if (!out) return sizeof(BITMAP);
    // The larger structure is tried first, as a buffer that holds a DIBSECTION would also pass the
    // BITMAP test.
    if (cb >= static_cast<int>(sizeof(DIBSECTION))) {
      std::memcpy(out, &ds, sizeof ds);
      return sizeof(DIBSECTION);
    }
    if (cb >= static_cast<int>(sizeof(BITMAP))) {
      std::memcpy(out, &ds.dsBm, sizeof(BITMAP));
      return sizeof(BITMAP);
    }
    return 0;
  }
  if (FontObject* f = GetFont(object)) {
    if (!out) return sizeof(LOGFONTW);
    if (cb < static_cast<int>(sizeof(LOGFONTW))) return 0;
    std::memcpy(out, &f->logFont, sizeof(LOGFONTW));
    return sizeof(LOGFONTW);
  }
  return 0;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  DeviceContext* dc = GetDeviceContext(hdc);
  if (!dc) return 0;
  switch (type) {
    case OBJ_BITMAP:
      // Window and screen DCs hold the default bitmap only to keep the counts balanced, so it is
      // not reported for them.
      return dc->kind == DcKind::Memory ? dc->bitmap : 0;
    case OBJ_BRUSH:
      return dc->brush;
    case OBJ_FONT:
      return dc->font;
    case OBJ_PEN:
      return dc->pen;
    default:
      return 0;
  }
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  DeviceContext* dc = GetDeviceContext(hdc);
  if (!dc) return CLR_INVALID;
  // Hands back the old colour for the caller to restore. Stored colours never exceed 0xFFFFFF, so
  // CLR_INVALID cannot be mistaken for one.
  return std::exchange(dc->textColor, color & 0xFFFFFF);
}

COLORREF GetTextColor(HDC hdc) {
  DeviceContext* dc = GetDeviceContext(hdc);
  return dc ? dc->textColor : CLR_INVALID;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  DeviceContext* dc = GetDeviceContext(hdc);
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->bkColor, color & 0xFFFFFF);
}

int SetBkMode(HDC hdc, int mode) {
  DeviceContext* dc = GetDeviceContext(hdc);
  // 0 can signal failure because neither valid mode is 0.
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(dc->bkMode, mode);
}

int SetStretchBltMode(HDC hdc, int mode) {
  DeviceContext* dc = GetDeviceContext(hdc);
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return std::exchange(dc->stretchMode, mode);
}

// Gives direct access to the pixels, which stay owned by the bitmap or the window's provider. No
// FinishWrite happens here, so the provider is not told about changes made through the pointer.
Surface* SurfaceFromDC(HDC hdc) {
  Canvas c;
  DeviceContext* dc = GetDeviceContext(hdc);
  if (!dc || dc->kind == DcKind::Screen || !CanvasForWrite(hdc, c)) return nullptr;
  // A memory DC still holding its shared starting bitmap draws into the canvas's own
  // scratch pixel, which ends with this call: it has no surface to hand out.
  if (c.surface == &c.scratch) return nullptr;
  return c.surface;
}

// The registry owns the surface; the pointer must not be used after the bitmap is deleted, on its
// own or along with its memory DC.
Surface* SurfaceFromBitmap(HBITMAP bitmap) {
  BitmapObject* bm = GetBitmap(bitmap);
  return bm ? &bm->surface : nullptr;
}

// From now on windowDC gives a screen DC for this handle. DCs made earlier keep their kind.
void SetDesktopWindowForDrawing(HWND desktop) {
  registry().desktop = desktop;
}

void SetScreenSizeForDrawing(int width, int height) {
  Registry& r = registry();
  // Zero and negative sizes become 1. Only the values GetDeviceCaps reports change; no surface is
  // resized.
  r.screenWidth = std::clamp(width, 1, kMaxSurfaceSide);
  r.screenHeight = std::clamp(height, 1, kMaxSurfaceSide);
}

}  // namespace win
