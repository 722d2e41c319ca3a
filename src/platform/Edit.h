// The system class "Edit": a single-line or multi-line Unicode text field with a caret,
// selection by mouse and keys, word wrap, vertical scrolling, the clipboard, one level
// of undo, a read-only state and a context menu of editing commands.
//
// Positions count characters (code points) from the start of the text; a line break is
// "\r\n" (Enter inserts it), a lone "\n" or a lone "\r". WM_SETTEXT takes UTF-8
// (lParam: const char*); WM_GETTEXT and WM_GETTEXTLENGTH count bytes of UTF-8, so that a
// buffer sized from the length holds the text. The field's own editing commands (from
// its context menu and from Ctrl+X, Ctrl+C, Ctrl+V, Ctrl+Z, Shift+Insert, Ctrl+Insert
// and Shift+Delete) reach its window procedure as WM_CUT, WM_COPY, WM_PASTE, WM_UNDO and
// WM_CLEAR, so a window procedure placed before it can refuse them.
//
// Notifications go to the parent as WM_COMMAND (code in the high word of wParam):
// EN_SETFOCUS, EN_KILLFOCUS, EN_UPDATE then EN_CHANGE after every change of the text
// (also by WM_SETTEXT and EM_REPLACESEL), EN_VSCROLL before the user scrolls (scroll bar,
// wheel, WM_VSCROLL), EN_MAXTEXT when an insertion was cut at the limit. Before drawing,
// the parent is asked for colours with WM_CTLCOLOREDIT (WM_CTLCOLORSTATIC while the
// field is read-only or disabled): wParam the field's DC, lParam the field; a non-zero
// answer is the background brush, and the text colour set on the DC is used.
#pragma once

#include <string>
#include <string_view>

#include "platform/Window.h"

namespace win {

// ---- Styles ------------------------------------------------------------------------------
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NOHIDESEL = 0x0100;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;

// ---- Messages ----------------------------------------------------------------------------
constexpr UINT EM_GETSEL = 0x00B0;  // wParam, lParam: optional DWORD* for start and end
constexpr UINT EM_SETSEL = 0x00B1;  // start, end; start -1 removes the selection
constexpr UINT EM_GETRECT = 0x00B2;
constexpr UINT EM_LINESCROLL = 0x00B6;  // wParam: characters across, lParam: lines
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_GETMODIFY = 0x00B8;
constexpr UINT EM_SETMODIFY = 0x00B9;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_LINEINDEX = 0x00BB;
constexpr UINT EM_LINELENGTH = 0x00C1;
constexpr UINT EM_REPLACESEL = 0x00C2;  // wParam: undoable, lParam: const char* UTF-8
constexpr UINT EM_GETLINE = 0x00C4;     // lParam: char* buffer whose first WORD is its size
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr UINT EM_CANUNDO = 0x00C6;
constexpr UINT EM_UNDO = 0x00C7;
constexpr UINT EM_LINEFROMCHAR = 0x00C9;
constexpr UINT EM_SETTABSTOPS = 0x00CB;  // wParam: count, lParam: const int* (dialog units)
constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;
constexpr UINT EM_POSFROMCHAR = 0x00D6;  // wParam: position; result: x, y of its cell
constexpr UINT EM_CHARFROMPOS = 0x00D7;  // lParam: x, y; result: position, line

// ---- Notifications -----------------------------------------------------------------------
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_UPDATE = 0x0400;
constexpr WORD EN_MAXTEXT = 0x0501;
constexpr WORD EN_VSCROLL = 0x0602;

// ---- WM_GETDLGCODE answers ----------------------------------------------------------------
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// The largest text the field takes by typing or pasting when no other limit is set.
constexpr int kEditDefaultLimit = 0x7FFFFFFE;
// Caret blink half-period in milliseconds.
constexpr UINT kCaretBlinkMs = 530;

LRESULT EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The program's own ways to a field's whole text without a copy, for texts of many
// megabytes (the calculation log), which no message carries: setting it as WM_SETTEXT
// does, but taking the string's memory (room beyond its size stays for insertions at the
// end), reading it in place (valid until the field changes or ends), and taking it out,
// which leaves the field empty. A text that is not valid UTF-8, or several lines given to
// a single-line field, is made fit as WM_SETTEXT makes it. False, an empty view or an
// empty string for a window that is no field.
bool SetEditTextOwned(HWND edit, std::string&& utf8);
std::string_view EditTextView(HWND edit);
std::string TakeEditText(HWND edit);

// The field's context menu: Undo, Cut, Copy, Paste, Delete and Select All, each enabled
// as the field's state allows, shown at a screen point; runs until an item is chosen or
// the menu is dismissed, then sends the chosen command to the field.
void ShowEditContextMenu(HWND edit, POINT screenPt);

}  // namespace win
