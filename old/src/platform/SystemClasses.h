// The system window classes ("Edit", "ListBox", "Static", "Button") and what they share:
// their registration, the scroll information they report, the plain three-dimensional
// look they draw in, and the default GUI font.
#pragma once

#include <string>
#include <string_view>

#include "platform/Window.h"

namespace win {

// Registers the four classes (each with its own window procedure). Safe to call again;
// classes already registered are kept. Returns false when one could not be registered.
bool RegisterSystemClasses();

// ---- Scroll information -----------------------------------------------------------------
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;

constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

// WM_VSCROLL / WM_HSCROLL request codes (low word of wParam).
constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_THUMBPOSITION = 4;
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_BOTTOM = 7;
constexpr WORD SB_ENDSCROLL = 8;

struct SCROLLINFO {
  UINT cbSize = sizeof(SCROLLINFO);
  UINT fMask = 0;
  int nMin = 0;
  int nMax = 0;
  UINT nPage = 0;
  int nPos = 0;
  int nTrackPos = 0;
};

// A window that keeps scroll information answers this message (wParam: SB_VERT or
// SB_HORZ, lParam: SCROLLINFO*) with TRUE after filling the parts fMask asks for.
constexpr UINT SBM_GETSCROLLINFO = 0x00EA;
// Asks the window for its scroll information; FALSE for a window that keeps none.
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);

// ---- The plain look ------------------------------------------------------------------------
// Width of the scroll bar the classes draw inside their client area.
constexpr int kSystemScrollBarWidth = 17;

// The default GUI font (8-point "MS Sans Serif" as the text layer resolves it).
HFONT DefaultGuiFont();
// A sunken field edge (two pixels: shadow and dark shadow outside, light inside).
void DrawSunkenEdge(HDC hdc, const RECT& r);
// A raised button face with its two-pixel edge; `pressed` draws it pushed in.
void DrawButtonFace(HDC hdc, const RECT& r, bool pressed);
// A plain vertical scroll bar in `r`: arrow buttons, a track and a thumb for the given
// range (min..max, page, pos); a disabled one when the page covers the range.
void DrawVerticalScrollBar(HDC hdc, const RECT& r, int min, int max, int page, int pos);
// The part of the vertical scroll bar in `r` at height y: SB_LINEUP, SB_LINEDOWN,
// SB_PAGEUP, SB_PAGEDOWN, or SB_THUMBTRACK on the thumb.
WORD VerticalScrollBarPart(const RECT& r, int min, int max, int page, int pos, int y);
// Sends a WM_COMMAND notification (code in the high word, the control's id in the low
// word, the control in lParam) to the control's parent.
void NotifyParent(HWND control, WORD code);

// Runs a message loop until `done` turns true or `window` is destroyed, for modal
// windows (message boxes, dialogs, menus). Each message taken is first offered to
// `filter`, which may change it (send keys elsewhere) or take it (true: not dispatched).
// A WM_QUIT taken meanwhile is posted again for the main loop and ends the modal loop;
// so does a queue on which nothing can ever arrive (the virtual clock with no timer and
// no input left).
using ModalFilter = bool (*)(MSG& msg, void* context);
void RunModalLoop(HWND window, const bool& done, ModalFilter filter = nullptr,
                  void* context = nullptr);

// ---- UTF-8 and code points -------------------------------------------------------------
// Invalid bytes become U+FFFD.
std::u32string Utf8ToCodePoints(std::string_view utf8);
std::string CodePointsToUtf8(std::u32string_view text);
// The bytes the UTF-8 form of the code points takes, without making it.
size_t Utf8Length(std::u32string_view text);
// Writes the UTF-8 form of as many whole characters as fit in `capacity` bytes into out
// and returns the bytes written (a long text is read from a field without a copy).
size_t CodePointsToUtf8(std::u32string_view text, char* out, size_t capacity);

}  // namespace win
