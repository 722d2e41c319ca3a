/*
 * Answers queries about screen size, work area and fixed window measures, and takes in the changes
 * that a presenter reports. Screen size and keyboard delay live in the shared window manager
 * state, while the desktop's work area is kept here. Both the metrics and SPI_GETWORKAREA go
 * through workArea(), so maximised sizes and the reported area agree. Functions that touch the
 * shared state call ensureInit() first. A new screen size is stored before the windows hear of it,
 * so their handlers already read the new values.
 */
#include "platform/Metrics.h"

#include <algorithm>

#include "platform/Messages.h"
#include "platform/WindowQueue.h"
#include "platform/WindowState.h"

namespace win {

using namespace detail;

namespace {

// The system's sizes at 96 dpi with the classic look.
constexpr int kScrollBarSize = 17;
constexpr int kCaptionHeight = 23;
constexpr int kBorder = 1;
constexpr int kDialogFrame = 3;
constexpr int kSizingFrame = 4;
constexpr int kIconSize = 32;
constexpr int kSmallIconSize = 16;
constexpr int kCursorSize = 32;
constexpr int kMenuHeight = 20;
constexpr int kDoubleClickArea = 4;
constexpr int kDragDistance = 4;
constexpr int kMinTrackWidth = 136;
constexpr int kMinTrackHeight = 39;
constexpr int kMinimizedWidth = 160;
constexpr int kMinimizedHeight = 28;
constexpr int kCaptionButtonSize = 22;
// How far a window may be sized beyond the screen: its frames on both sides.
constexpr int kMaxTrackExtra = 12;

// The desktop's work area, when a presenter handed one over. Kept outside the window
// manager's state: it belongs to the presenter, which outlives a reset of the windows.
bool g_desktopShell = false;
// Meaningful only while g_desktopShell is true. It is kept as handed over and fitted to the screen
// on each read, because the screen size may change afterwards.
RECT g_desktopWorkArea{};

// Without a desktop area, a 1280 x 800 screen gives {0, 0, 1280, 760}. Left and top are clamped
// first because they are the lower bounds for right and bottom, which keeps each clamp's range
// valid.
RECT workArea(const WmState& s) {
  if (!g_desktopShell) return RECT{0, 0, s.screenW, std::max(0, s.screenH - kTaskbarHeight)};
  RECT r = g_desktopWorkArea;
  r.left = std::clamp<LONG>(r.left, 0, s.screenW);
  r.top = std::clamp<LONG>(r.top, 0, s.screenH);
  r.right = std::clamp<LONG>(r.right, r.left, s.screenW);
  r.bottom = std::clamp<LONG>(r.bottom, r.top, s.screenH);
  // A work area that leaves nothing is no work area: the whole screen.
  if (r.right <= r.left || r.bottom <= r.top) r = RECT{0, 0, s.screenW, s.screenH};
  return r;
}

}  // namespace

// Copies the rectangle, so the caller's may go away after the call. screenValid is cleared because
// the taskbar strip may appear or vanish.
void SetDesktopWorkArea(const RECT* area) {
  ensureInit();
  g_desktopShell = area != nullptr;
  g_desktopWorkArea = area ? *area : RECT{};
  wm().screenValid = false;
}

bool HasTaskbarStrip() {
  return !g_desktopShell;
}

RECT TaskbarStripRect() {
  ensureInit();
  const WmState& s = wm();
  if (g_desktopShell) return RECT{};
  return RECT{0, std::max(0, s.screenH - kTaskbarHeight), s.screenW, s.screenH};
}

int GetSystemMetrics(int index) {
  ensureInit();
  const WmState& s = wm();
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
      return s.screenW;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
      return s.screenH;
    case SM_CXFULLSCREEN:
      return s.screenW;
    case SM_CYFULLSCREEN: {
      RECT work = workArea(s);
      // With the virtual strip on an 800 high screen: 760 - 0 - 23 = 737.
      return work.bottom - work.top - kCaptionHeight;
    }
    case SM_CXVSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return kScrollBarSize;
    case SM_CYCAPTION:
      return kCaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return kDialogFrame;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return kSizingFrame;
    case SM_CXICON:
    case SM_CYICON:
      return kIconSize;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return kSmallIconSize;
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return kCursorSize;
    case SM_CYMENU:
      return kMenuHeight;
    case SM_CXSIZE:
    case SM_CYSIZE:
      return kCaptionButtonSize;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return kDoubleClickArea;
    case SM_CXDRAG:
    case SM_CYDRAG:
      return kDragDistance;
    case SM_CXMIN:
    case SM_CXMINTRACK:
      return kMinTrackWidth;
    case SM_CYMIN:
    case SM_CYMINTRACK:
      return kMinTrackHeight;
    case SM_CXMINIMIZED:
      return kMinimizedWidth;
    case SM_CYMINIMIZED:
      return kMinimizedHeight;
    case SM_CXMAXTRACK:
      return s.screenW + kMaxTrackExtra;
    case SM_CYMAXTRACK:
      return s.screenH + kMaxTrackExtra;
    case SM_CXMAXIMIZED: {
      RECT work = workArea(s);
      // The sizing frame hangs over on both sides: a work area 1280 wide gives 1280 + 2 * 4 =
      // 1288.
      return work.right - work.left + 2 * kSizingFrame;
    }
    case SM_CYMAXIMIZED: {
      RECT work = workArea(s);
      return work.bottom - work.top + 2 * kSizingFrame;
    }
    case SM_CMONITORS:
      return 1;
    default:
      return 0;
  }
}

BOOL SystemParametersInfo(UINT action, UINT, void* pvParam, UINT) {
  ensureInit();
  if (action == SPI_GETWORKAREA && pvParam) {
    *static_cast<RECT*>(pvParam) = workArea(wm());
    return TRUE;
  }
  if (action == SPI_GETKEYBOARDDELAY && pvParam) {
    const int ms = wm().keyboardDelayMs;
    // Half a step is added to round to the nearest setting: 500 ms gives (500 + 125) / 250 - 1 =
    // 1. A delay of 100 ms gives -1, which the clamp below raises to 0.
    const int setting = (ms + kKeyboardDelayStepMs / 2) / kKeyboardDelayStepMs - 1;
    *static_cast<int*>(pvParam) = std::clamp(setting, 0, 3);
    return TRUE;
  }
  return FALSE;
}

void SetKeyboardDelay(int ms) {
  ensureInit();
  // Zero or a negative delay is ignored and the former one stays.
  if (ms > 0) wm().keyboardDelayMs = ms;
}

void SetScreenSize(int width, int height) {
  ensureInit();
  WmState& s = wm();
  width = std::clamp(width, 1, kMaxSurfaceSide);
  height = std::clamp(height, 1, kMaxSurfaceSide);
  if (width == s.screenW && height == s.screenH) return;
  s.screenW = width;
  s.screenH = height;
  // Pulls the cursor back onto a screen that shrank; the last valid column is width - 1.
  s.cursor.x = std::min(s.cursor.x, width - 1);
  s.cursor.y = std::min(s.cursor.y, height - 1);
  s.screenValid = false;
  noteChange();
  constexpr WPARAM kBitsPerPixel = 32;
  // A copy, because a WM_DISPLAYCHANGE handler may create or destroy windows and so change the
  // list during the loop. IsWindow then skips those destroyed by an earlier handler.
  std::vector<HWND> tops = s.topLevels;
  for (HWND h : tops)
    if (IsWindow(h)) SendMessage(h, WM_DISPLAYCHANGE, kBitsPerPixel, MAKELPARAM(width, height));
}

}  // namespace win
