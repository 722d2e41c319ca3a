// The screen as the program's code sees it: its size in twips, the twips per pixel, and
// the mouse pointer that overrides every window's own while it is set.
#pragma once

#include "platform/WinTypes.h"

namespace vb {

// Mouse pointer values of forms, controls and the screen.
constexpr int vbDefault = 0;
constexpr int vbArrow = 1;
constexpr int vbCrosshair = 2;
constexpr int vbIbeam = 3;
constexpr int vbSizePointer = 5;
constexpr int vbSizeNESW = 6;
constexpr int vbSizeNS = 7;
constexpr int vbSizeNWSE = 8;
constexpr int vbSizeWE = 9;
constexpr int vbUpArrow = 10;
constexpr int vbHourglass = 11;
constexpr int vbNoDrop = 12;
constexpr int vbArrowHourglass = 13;
constexpr int vbArrowQuestion = 14;
constexpr int vbSizeAll = 15;
constexpr int vbCustom = 99;

namespace Screen {
// Size of the screen in twips.
int Width();
int Height();
int TwipsPerPixelX();
int TwipsPerPixelY();
// vbDefault lets each window show its own pointer.
int MousePointer();
void set_MousePointer(int pointer);
}  // namespace Screen

// The system cursor of a mouse pointer value (the arrow for unknown values and vbCustom).
win::HCURSOR MousePointerCursor(int pointer);

// The cursor a window shows for its MousePointer and MouseIcon while the screen's pointer
// is vbDefault: the screen's pointer when set, the icon for vbCustom (the class cursor when
// it has none), the standard cursor of any other value, 0 (the class cursor) for
// vbDefault.
win::HCURSOR PointerCursorFor(int pointer, win::HCURSOR icon);

}  // namespace vb
