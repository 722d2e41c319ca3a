// Layered windows and the compositor that builds the virtual screen.
//
// Every window has a retained 32-bit premultiplied backing surface the size of its window
// rectangle; drawing into the window draws there. The screen is the desktop colour, the
// taskbar strip, then every visible top-level window from the bottom of the z-order up:
// an ordinary window is opaque (its children composed into it in their z-order, clipped to
// it), optionally faded by a constant alpha (SetLayeredWindowAttributes); a window updated
// with UpdateLayeredWindow shows that picture with its own per-pixel alpha times the
// constant alpha. Blending is premultiplied source-over with exact integer rounding.
#pragma once

#include "platform/BlendFunction.h"
#include "platform/Surface.h"
#include "platform/Window.h"

namespace win {

// Gives a layered window its picture: the rectangle of `source` at pptSrc (default 0,0) of
// size psize (default: the window's size) becomes the window's content, and the window
// moves to pptDst and takes that size (position unchanged when pptDst is null). The source
// is 32-bit premultiplied; with ULW_OPAQUE or without AC_SRC_ALPHA it counts as opaque.
// Fails for a window without WS_EX_LAYERED or a source rectangle outside the surface.
BOOL UpdateLayeredWindow(HWND hwnd, const POINT* pptDst, const SIZE* psize, const Surface& source,
                         const POINT* pptSrc, const BLENDFUNCTION* blend, DWORD flags);
// The same with the source given as a device context (its selected bitmap); the target
// DC and the colour key are not used.
BOOL UpdateLayeredWindow(HWND hwnd, HDC hdcDst, const POINT* pptDst, const SIZE* psize, HDC hdcSrc,
                         const POINT* pptSrc, COLORREF key, const BLENDFUNCTION* blend,
                         DWORD flags);
// LWA_ALPHA: the window is shown with constant alpha `alpha`.
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags);
BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags);

// Draws the window with its children into out (sized to the window), as it would show at
// full opacity: a layered window gives its picture, an ordinary one its composed surfaces.
BOOL PrintWindow(HWND hwnd, Surface& out);
// The virtual screen into out (resized to the screen). below != 0: only what lies under
// that window (windows beneath it in z-order).
void ComposeScreen(Surface& out, HWND below = 0);
// The same for one rectangle of the screen (screen pixels): out is sized to the part of
// `area` that lies on the screen, which is returned (empty when none does). Reading a
// small part of the screen composes only that part.
RECT ComposeScreenArea(Surface& out, HWND below, const RECT& area);
// The composed screen, kept between calls and recomposed only when something changed.
const Surface& GetComposedScreen();
// Bumped every time the composed screen changes; presenters compare it to skip work.
uint64_t GetScreenGeneration();

// What one top-level window shows, for presenters that give every window a surface of
// its own on a real desktop: its pixels (32-bit premultiplied, the window's size; a
// layered window's picture, or the window composed with its children), the constant
// alpha it is shown with, and whether its pixels count as opaque (their alpha is then
// 255). False for a window that shows nothing: unknown, not top-level, hidden,
// minimised, without size, or layered and never given content. The pixels stay valid
// until the window system runs again.
struct WindowPicture {
  const Surface* pixels = nullptr;
  BYTE alpha = 255;
  bool opaque = true;
};
bool GetWindowPicture(HWND hwnd, WindowPicture& out);
// A number that changes whenever what the top-level window shows may have changed (its
// content, children, size, constant alpha or layered picture); 0 for an unknown window.
uint64_t GetWindowContentGeneration(HWND hwnd);

// The real desktop under the program's windows, for a presenter on a real display:
// when set, the composed screen (what the screen reads of the program see) starts from
// what the painter draws instead of the desktop colour, and is composed afresh for every
// read, since the desktop changes on its own. The painter draws the screen rectangle
// `area` (inside the screen) into `out`, which has the area's size: a read of a part of
// the screen asks for that part only. nullptr removes it.
using DesktopBackdrop = void (*)(Surface& out, const RECT& area, void* context);
void SetDesktopBackdrop(DesktopBackdrop backdrop, void* context);

// Desktop background colour (default a plain dark blue-grey).
void SetDesktopColor(COLORREF color);
// Draws into the taskbar strip after the compositor has filled it with its colour: `strip`
// is the screen surface and `area` the strip's rectangle. Tray icons and taskbar buttons
// hang in here. nullptr removes it.
using TaskbarPainter = void (*)(Surface& screen, const RECT& area, void* context);
void SetTaskbarPainter(TaskbarPainter painter, void* context);
// Tells the compositor that what the taskbar painter draws has changed.
void InvalidateTaskbar();

// Premultiplied source-over of one row: dst = src * ca / 255 + dst * (1 - srcAlpha'/255),
// each product rounded exactly. Exposed for drawing code and the benchmark.
void BlendRowOver(uint8_t* dst, const uint8_t* src, int pixels, BYTE constantAlpha);
// Opaque copy of a row with constant alpha: the source counts as alpha 255.
void BlendRowOpaque(uint8_t* dst, const uint8_t* src, int pixels, BYTE constantAlpha);

}  // namespace win
