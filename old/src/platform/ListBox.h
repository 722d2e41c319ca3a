// The system class "ListBox": a single-selection list of rows of one fixed height, drawn
// by the list itself or, with LBS_OWNERDRAWFIXED, by its parent through WM_MEASUREITEM
// (once, when the list is made) and WM_DRAWITEM.
//
// Rows are numbered from 0. Every message that names a row that does not exist answers
// LB_ERR (-1) and changes nothing. Texts are UTF-8 (lParam: const char*; LB_GETTEXT
// copies into a char* buffer large enough for LB_GETTEXTLEN bytes and the NUL). An
// owner-drawn list without LBS_HASSTRINGS keeps lParam of LB_ADDSTRING as the row's
// value instead of a text.
//
// Notifications go to the parent as WM_COMMAND (code in the high word of wParam), only
// for what the user does: LBN_SELCHANGE (with LBS_NOTIFY) when a key or a click changed
// the selection, LBN_DBLCLK (with LBS_NOTIFY) for a double click on a row, LBN_SETFOCUS
// and LBN_KILLFOCUS. Setting the selection by message notifies nothing. Without
// LBS_NOINTEGRALHEIGHT the list keeps its height a whole number of rows.
#pragma once

#include "platform/Window.h"

namespace win {

using ULONG_PTR = uintptr_t;

// ---- Styles ------------------------------------------------------------------------------
constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD LBS_HASSTRINGS = 0x0040;
constexpr DWORD LBS_USETABSTOPS = 0x0080;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;

// ---- Messages ----------------------------------------------------------------------------
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;  // wParam: index, -1 for the end
constexpr UINT LB_DELETESTRING = 0x0182;  // result: rows left
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETSEL = 0x0185;     // multiple-selection lists only: LB_ERR here
constexpr UINT LB_SETCURSEL = 0x0186;  // -1 clears; LB_ERR for -1 and for a bad row
constexpr UINT LB_GETSEL = 0x0187;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_FINDSTRING = 0x018F;   // wParam: row after which to start (-1: all)
constexpr UINT LB_GETSELCOUNT = 0x0190;  // multiple-selection lists only: LB_ERR here
constexpr UINT LB_SETTABSTOPS = 0x0192;
constexpr UINT LB_GETHORIZONTALEXTENT = 0x0193;
constexpr UINT LB_SETHORIZONTALEXTENT = 0x0194;
constexpr UINT LB_SETCOLUMNWIDTH = 0x0195;
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr UINT LB_GETITEMRECT = 0x0198;  // lParam: RECT*
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr UINT LB_SETCARETINDEX = 0x019E;
constexpr UINT LB_GETCARETINDEX = 0x019F;
constexpr UINT LB_SETITEMHEIGHT = 0x01A0;  // lParam: height, 1..255
constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
// lParam: a client point; result: the nearest row in the low word, 1 in the high word
// when the point lies outside the client area.
constexpr UINT LB_ITEMFROMPOINT = 0x01A9;

constexpr LRESULT LB_OKAY = 0;
constexpr LRESULT LB_ERR = -1;

// ---- Notifications -----------------------------------------------------------------------
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;
constexpr WORD LBN_SETFOCUS = 4;
constexpr WORD LBN_KILLFOCUS = 5;

// ---- Owner drawing -------------------------------------------------------------------------
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;

// What WM_MEASUREITEM carries in lParam (wParam: the control's id); the parent sets
// itemHeight.
struct MEASUREITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
  ULONG_PTR itemData = 0;
};

// What WM_DRAWITEM carries in lParam (wParam: the control's id). itemID is -1 (as UINT)
// for an empty list that draws only its focus.
struct DRAWITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = 0;
  UINT itemState = 0;
  HWND hwndItem = 0;
  HDC hDC = 0;
  RECT rcItem;
  ULONG_PTR itemData = 0;
};

// Rows scrolled by one wheel notch.
constexpr int kListWheelRows = 3;

LRESULT ListBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace win
