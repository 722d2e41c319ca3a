// Screen size, work area and the system's fixed sizes.
#pragma once

#include "platform/WinTypes.h"

namespace win {

// Height of the taskbar strip along the bottom of the virtual screen.
constexpr int kTaskbarHeight = 40;
// Default virtual screen size.
constexpr int kDefaultScreenWidth = 1280;
constexpr int kDefaultScreenHeight = 800;
// The keyboard's repeat delay where no desktop tells its own, and the step of the
// delay's setting: SPI_GETKEYBOARDDELAY counts 0 to 3 for about 250 ms to 1 s.
constexpr int kDefaultKeyboardDelayMs = 500;
constexpr int kKeyboardDelayStepMs = 250;

int GetSystemMetrics(int index);
// SPI_GETWORKAREA (pvParam: RECT*): the screen less the taskbar strip.
// SPI_GETKEYBOARDDELAY (pvParam: int*): how long a key is held before it repeats, as the
// setting 0 to 3: (setting + 1) * kKeyboardDelayStepMs milliseconds, the nearest to the
// keyboard's delay.
BOOL SystemParametersInfo(UINT action, UINT uiParam, void* pvParam, UINT winIni);
// The desktop's keyboard repeat delay in milliseconds (a presenter hands it over).
void SetKeyboardDelay(int ms);

// The desktop's own shell. A presenter that shows the program's windows on a real
// desktop, which has its own taskbar, hands over the desktop's work area: the virtual
// taskbar strip is then neither drawn nor hit, and the work area and the maximised size
// follow the desktop. nullptr goes back to the virtual strip along the bottom edge.
void SetDesktopWorkArea(const RECT* workArea);
// Whether the virtual taskbar strip is there (no desktop work area was handed over).
bool HasTaskbarStrip();
// The strip's rectangle on the screen; empty when there is none.
RECT TaskbarStripRect();

// Changes the screen size (the presenter does, when its window is resized) and broadcasts
// WM_DISPLAYCHANGE (wParam: 32 bits per pixel, lParam: width and height) to every
// top-level window. Sizes are clamped to 1..kMaxSurfaceSide.
void SetScreenSize(int width, int height);

}  // namespace win
