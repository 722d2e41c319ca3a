// The system class "Static": a text label or a picture, drawn on the dialog face.
#pragma once

#include "platform/Picture.h"
#include "platform/Window.h"

namespace win {

constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_RIGHT = 0x0002;
constexpr DWORD SS_ICON = 0x0003;    // shows the cursor set with STM_SETIMAGE, animated
constexpr DWORD SS_BITMAP = 0x000E;  // shows the bitmap set with STM_SETIMAGE
constexpr DWORD SS_TYPEMASK = 0x001F;
constexpr DWORD SS_NOPREFIX = 0x0080;
constexpr DWORD SS_CENTERIMAGE = 0x0200;  // a text label: one line, centred vertically
constexpr DWORD SS_SUNKEN = 0x1000;

constexpr UINT STM_SETIMAGE = 0x0172;  // wParam: IMAGE_BITMAP, lParam: HBITMAP; result: old
constexpr UINT STM_GETIMAGE = 0x0173;

// With SS_ICON, STM_SETIMAGE takes IMAGE_CURSOR (Picture.h) and an HCURSOR: the label sizes itself
// to the cursor's picture and, for an animated cursor, steps through its frames on a
// timer of its own (id kStaticAnimationTimer) from the moment the cursor was set. The
// label does not own the cursor either.
constexpr UINT_PTR kStaticAnimationTimer = 0x5A71;

// Before drawing, the parent is asked with WM_CTLCOLORSTATIC (wParam: the DC, lParam:
// the label); a non-zero answer is the background brush. The label does not own a
// bitmap given to it.
LRESULT StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace win
