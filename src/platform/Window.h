// Windows: classes, creation and destruction, window procedures, relations, geometry,
// placement and visibility, enabled state, activation and focus, and the default window
// procedure.
//
// There is no native non-client area: the program draws its own frames, so a window's
// client area is its whole window rectangle (empty while the window is minimised). Child
// window rectangles are kept relative to their parent's client area, top-level ones in
// screen pixels.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Messages.h"
#include "platform/WinTypes.h"

namespace win {

using LONG_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASS {
  UINT style = 0;  // CS_*
  WNDPROC lpfnWndProc = nullptr;
  HINSTANCE hInstance = 0;
  HICON hIcon = 0;
  HCURSOR hCursor = 0;  // the class cursor, set by the default WM_SETCURSOR handling
  HBRUSH hbrBackground = 0;
  const char* lpszClassName = nullptr;
};

// What WM_NCCREATE and WM_CREATE carry in lParam.
struct CREATESTRUCT {
  void* lpCreateParams = nullptr;
  HINSTANCE hInstance = 0;
  HMENU hMenu = 0;
  HWND hwndParent = 0;
  int cy = 0;
  int cx = 0;
  int y = 0;
  int x = 0;
  LONG style = 0;
  const char* lpszName = nullptr;
  const char* lpszClass = nullptr;
  DWORD dwExStyle = 0;
};

// What WM_WINDOWPOSCHANGING (which may change it) and WM_WINDOWPOSCHANGED carry in lParam.
struct WINDOWPOS {
  HWND hwnd = 0;
  HWND hwndInsertAfter = 0;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
};

// What WM_GETMINMAXINFO carries: the maximised size and place and the tracking limits.
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

// ---- Classes ---------------------------------------------------------------------------
// Class names compare case-insensitively. Registering a name twice fails (returns 0).
ATOM RegisterClass(const WNDCLASS& wc);
BOOL UnregisterClass(const char* className, HINSTANCE hInstance = 0);
BOOL GetClassInfo(HINSTANCE hInstance, const char* className, WNDCLASS* out);
std::string GetClassName(HWND hwnd);
// The class cursor and other class values (GCL_HCURSOR is the only one the program uses).
constexpr int GCL_HCURSOR = -12;
constexpr int GCL_HBRBACKGROUND = -10;
constexpr int GCL_STYLE = -26;
LONG_PTR GetClassLongPtr(HWND hwnd, int index);
LONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value);

// ---- Creation and destruction ----------------------------------------------------------
// CW_USEDEFAULT places a top-level window at a staggered default place and size.
constexpr int CW_USEDEFAULT = INT32_MIN;
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    int x, int y, int width, int height, HWND parent, HMENU menu = 0,
                    HINSTANCE instance = 0, void* param = nullptr);
// Destroys owned windows first, then hides the window, sends WM_DESTROY to it and then to
// its children (parents first), and WM_NCDESTROY to the children and then to it.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

// ---- Window procedures and window values -----------------------------------------------
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// GWL_WNDPROC (returns the previous procedure as a number), GWL_USERDATA, GWL_STYLE,
// GWL_EXSTYLE, GWL_ID, GWL_HWNDPARENT (the owner of a top-level window). Style changes send
// WM_STYLECHANGING and WM_STYLECHANGED; they do not move or redraw the window by
// themselves (SetWindowPos with SWP_FRAMECHANGED does that), except that adding or removing
// WS_EX_LAYERED and WS_EX_TOPMOST take effect as the system makes them.
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
inline LONG GetWindowLong(HWND hwnd, int index) {
  return static_cast<LONG>(GetWindowLongPtr(hwnd, index));
}
inline LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtr(hwnd, index, value));
}
// A pointer slot per window reserved for the runtime that owns the window's object, so
// that it does not have to share GWL_USERDATA with the program.
void SetWindowContext(HWND hwnd, void* context);
void* GetWindowContext(HWND hwnd);
// Named per-window values.
BOOL SetProp(HWND hwnd, const char* name, HANDLE value);
HANDLE GetProp(HWND hwnd, const char* name);
HANDLE RemoveProp(HWND hwnd, const char* name);

// ---- Relations --------------------------------------------------------------------------
// A handle for the desktop window; it never resolves to a window of the program.
HWND GetDesktopWindow();
HWND GetParent(HWND hwnd);
// Makes hwnd a child of newParent, or a top-level window for 0; the window keeps its
// coordinates (now read against the new parent). Returns the previous parent.
HWND SetParent(HWND hwnd, HWND newParent);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetTopWindow(HWND parent);
BOOL IsChild(HWND parent, HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);

// ---- Text ---------------------------------------------------------------------------------
// Texts are UTF-8. SetWindowText sends WM_SETTEXT (lParam: const char*); GetWindowText
// sends WM_GETTEXT (wParam: buffer size in bytes, lParam: char* buffer).
BOOL SetWindowText(HWND hwnd, std::string_view text);
int GetWindowText(HWND hwnd, char* buffer, int size);
std::string GetWindowText(HWND hwnd);
int GetWindowTextLength(HWND hwnd);

// ---- Geometry ------------------------------------------------------------------------------
BOOL GetWindowRect(HWND hwnd, RECT* out);
BOOL GetClientRect(HWND hwnd, RECT* out);
BOOL ClientToScreen(HWND hwnd, POINT* pt);
BOOL ScreenToClient(HWND hwnd, POINT* pt);
// Maps points from one window's client coordinates to another's (0 = the screen). Returns
// the horizontal offset in the low word and the vertical one in the high word.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// The deepest visible window at a screen point that takes the mouse: hidden windows,
// windows that let the mouse through (layered transparency, WS_EX_TRANSPARENT) and disabled
// children (their parent answers) are skipped. 0 outside every window of the program.
HWND WindowFromPoint(POINT screenPt);
// A window that lets the mouse through (WS_EX_TRANSPARENT) only in the margins given
// (left, top, right and bottom widths) and keeps taking it inside them; nullptr makes the
// whole window let it through again. A window that switches WS_EX_TRANSPARENT by the
// pointer's place (a frame whose shadow must not catch clicks) tells the window system
// which part stays its own, so the pointer's arrival there reaches it at once, however
// the pointer got there, before the window has looked at where the pointer is.
BOOL SetWindowMouseThroughMargins(HWND hwnd, const RECT* margins);
// The part of a window that takes the mouse while WS_EX_TRANSPARENT is set, in window
// coordinates; empty when the whole window lets it through.
RECT GetWindowMouseRectWhileTransparent(HWND hwnd);
// The child of parent that contains the point given in parent's client coordinates, parent
// itself when no child does, 0 when the point is outside parent.
HWND ChildWindowFromPoint(HWND parent, POINT pt);
HWND ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags);

// ---- Placement and visibility -------------------------------------------------------------
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL BringWindowToTop(HWND hwnd);
// Returns whether the window was visible before.
BOOL ShowWindow(HWND hwnd, int cmdShow);
BOOL OpenIcon(HWND hwnd);
BOOL CloseWindow(HWND hwnd);  // minimises, as the system's function does

struct WINDOWPLACEMENT {
  UINT length = sizeof(WINDOWPLACEMENT);
  UINT flags = 0;
  UINT showCmd = 0;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* out);

// ---- Enabled state, activation and focus ----------------------------------------------------
// Returns whether the window was disabled before. WM_ENABLE is sent only on a real change.
BOOL EnableWindow(HWND hwnd, BOOL enable);
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND SetFocus(HWND hwnd);
HWND GetFocus();

// ---- Painting bookkeeping -----------------------------------------------------------------
// Update regions are kept as one bounding rectangle per window. A window with a non-empty
// update rectangle receives WM_PAINT when no other message is pending; the default
// WM_PAINT handling validates it. Null rect = the whole client area.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL GetUpdateRect(HWND hwnd, RECT* out, BOOL erase);
// Sends WM_PAINT at once when the window has something to paint.
BOOL UpdateWindow(HWND hwnd);

}  // namespace win
