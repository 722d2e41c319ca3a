// Cursors and icons: the standard shapes, cursor files, the current cursor, and what a
// compositor needs to draw a cursor at the pointer.
//
// Cursors and icons are images with a hot spot; animated cursors keep every frame with
// its sequence and rates (in 1/60 s). The standard shapes are drawn by the program
// itself and shared: LoadCursor gives the same handle every time and DestroyCursor
// leaves them alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Surface.h"
#include "platform/WinTypes.h"

namespace win {

// Standard cursor ids.
constexpr int IDC_ARROW = 32512;
constexpr int IDC_IBEAM = 32513;
constexpr int IDC_WAIT = 32514;
constexpr int IDC_CROSS = 32515;
constexpr int IDC_UPARROW = 32516;
constexpr int IDC_SIZENWSE = 32642;
constexpr int IDC_SIZENESW = 32643;
constexpr int IDC_SIZEWE = 32644;
constexpr int IDC_SIZENS = 32645;
constexpr int IDC_SIZEALL = 32646;
constexpr int IDC_NO = 32648;
constexpr int IDC_HAND = 32649;
constexpr int IDC_APPSTARTING = 32650;
constexpr int IDC_HELP = 32651;

// A standard cursor (instance 0); 0 for an unknown id.
HCURSOR LoadCursor(HINSTANCE instance, int id);
// A .cur, .ico or .ani file; 0 when missing or malformed.
HCURSOR LoadCursorFromFile(const std::string& path);
inline HCURSOR LoadCursorFromFileA(const std::string& path) {
  return LoadCursorFromFile(path);
}
// The same from bytes in memory (the program's own cursor resources).
HCURSOR CreateCursorFromBytes(const uint8_t* data, size_t size);
// Makes the cursor current and returns the previous one (0 hides the cursor).
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Frees a loaded cursor; FALSE for shared standard cursors and unknown handles. A
// destroyed current cursor stops being current.
BOOL DestroyCursor(HCURSOR cursor);
HCURSOR CopyCursor(HCURSOR cursor);

// An icon from a 32-bit premultiplied surface (copied), hot spot at its centre.
HICON CreateIconFromSurface(const Surface& image);
// An icon from an .ico file in memory that keeps every size the file draws it at (what
// the desktop shows picks its own); 0 for a malformed file.
HICON CreateIconFromBytes(const uint8_t* data, size_t size);
BOOL DestroyIcon(HICON icon);
// The picture of an icon (of several sizes, the one nearest 32 pixels); nullptr for an
// unknown handle.
const Surface* GetIconSurface(HICON icon);
// Every picture of an icon, the one GetIconSurface gives first; empty for an unknown
// handle.
std::vector<const Surface*> GetIconImages(HICON icon);

// For drawing: the number of animation steps (1 for a still cursor), the length of one
// loop of the animation in milliseconds (0 when still), and the frame shown `elapsedMs`
// after the cursor was set, with its hot spot. nullptr for an unknown handle.
int GetCursorStepCount(HCURSOR cursor);
uint32_t GetCursorLoopMs(HCURSOR cursor);
const Surface* GetCursorFrame(HCURSOR cursor, uint32_t elapsedMs, POINT* hotspot);
// Blends the frame over `screen` with its hot spot at `pointer`.
void DrawCursor(Surface& screen, HCURSOR cursor, POINT pointer, uint32_t elapsedMs);

}  // namespace win
