// The clipboard: one store of data by format, opened by a window, changed between
// EmptyClipboard and CloseClipboard, and watched by a chain of viewer windows.
//
// Text formats: CF_TEXT holds UTF-8 bytes (the program's "ANSI" text; invalid bytes are
// read as Windows-1252) and CF_UNICODETEXT UTF-16LE, each NUL-terminated, in global
// memory blocks; either one is made from the other on request, as the system does.
// CF_DIB holds the bytes of a device-independent bitmap; CF_BITMAP holds a bitmap
// handle's number as it was given, and CF_DIB is made from it through the converter
// the drawing layer sets. A bitmap given to the clipboard is the clipboard's from then
// on: the releaser the drawing layer sets deletes it when the contents go. Viewers get
// WM_DRAWCLIPBOARD and WM_CHANGECBCHAIN through the service message sink (ServiceMessageSink.h).
// The presenters keep the desktop's clipboard in step through the observer and
// PutExternalClipboardText, and read it at each read of the program through the desktop reader.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace win {

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_UNICODETEXT = 13;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Global memory blocks: the clipboard's currency. A block given to SetClipboardData
// belongs to the clipboard from then on: GlobalFree refuses it (returns the handle).
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
void* GlobalLock(HGLOBAL block);  // nullptr for an unknown handle
BOOL GlobalUnlock(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);  // 0 on success
size_t GlobalSize(HGLOBAL block);

// Opening fails while another window has the clipboard open.
BOOL OpenClipboard(HWND owner);
// Ends a change: viewers are told (WM_DRAWCLIPBOARD to the first viewer) and the
// observer is called when the contents changed since opening.
BOOL CloseClipboard();
// Frees all data and makes the opening window the owner; needs the clipboard open.
BOOL EmptyClipboard();
// Stores data of a format (replacing that format's data); needs the clipboard open.
// Returns the handle stored, 0 on failure (a text block without its NUL is refused).
HANDLE SetClipboardData(UINT format, HANDLE data);
// The stored (or converted) data; 0 when missing or the clipboard is not open. The
// block stays the clipboard's.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
HWND GetClipboardOwner();

// The viewer chain: the system keeps its first window; each viewer keeps the next.
// The new first viewer gets WM_DRAWCLIPBOARD at once; returns the previous first one.
HWND SetClipboardViewer(HWND viewer);
// Takes `remove` out of the chain: when it is the first viewer, `next` becomes first;
// otherwise the first viewer gets WM_CHANGECBCHAIN(remove, next) to pass along.
BOOL ChangeClipboardChain(HWND remove, HWND next);
HWND GetClipboardViewer();

// Text in one call each: empties the clipboard and stores UTF-8 text (CF_TEXT); the
// text (from CF_TEXT or CF_UNICODETEXT) or nullopt when there is none; empties it.
// They fail like the calls they stand for while another window holds the clipboard.
bool SetClipboardText(std::string_view utf8, HWND owner = 0);
std::optional<std::string> GetClipboardText();
bool ClearClipboard(HWND owner = 0);

// Called after every change the program makes (the sdl presenter copies the text to
// the desktop). nullptr removes it.
using ClipboardObserver = void (*)(void* context);
void SetClipboardObserver(ClipboardObserver observer, void* context);

// Turns a bitmap handle into the bytes of a device-independent bitmap (header and
// pixels), so that CF_DIB can be made from CF_BITMAP (the sdl presenter copies pictures
// to the desktop that way). Set by the drawing layer, which owns bitmaps; without it
// CF_DIB is not made from CF_BITMAP. nullptr removes it.
using BitmapToDibConverter = bool (*)(HBITMAP bitmap, std::string& dib, void* context);
void SetClipboardBitmapConverter(BitmapToDibConverter converter, void* context);

// Deletes a bitmap stored as CF_BITMAP once the clipboard lets it go (emptied, the
// format replaced, reset). Set by the drawing layer; nullptr removes it (the bitmaps are
// then left to their makers).
using BitmapReleaser = void (*)(HBITMAP bitmap, void* context);
void SetClipboardBitmapReleaser(BitmapReleaser releaser, void* context);

// Text that arrived from the desktop (its line ends, LF, become the program's CR LF):
// replaces the contents (no owner window) and tells the viewers, but not the observer.
// False while the program has the clipboard open.
bool PutExternalClipboardText(std::string_view utf8);

// Line ends across the border: the desktop's text uses LF, the program's CR LF. Each
// makes every line end (CR LF, a lone LF or a lone CR) the side's own.
std::string WithDesktopLineEnds(std::string_view text);
std::string WithProgramLineEnds(std::string_view text);

// What the desktop's clipboard holds at the moment, as a presenter reads it.
struct DesktopClipboardContents {
  // The desktop's clipboard is the program's own: its contents stand.
  bool program = false;
  // Otherwise what another program offers (nothing at all when no program owns it):
  // UTF-8 text with the desktop's line ends, and whether it offers a picture (whose
  // bytes are not taken: CF_DIB and CF_BITMAP are then available, their data missing).
  std::optional<std::string> text;
  bool picture = false;
};
// Reads the desktop's clipboard; false when it cannot be read (the contents then stay
// as they are). Asked before every read of the contents from outside the clipboard's
// own calls (opening, IsClipboardFormatAvailable, CountClipboardFormats,
// GetClipboardText), never while the clipboard is open or the observer runs, so that
// the program always sees the desktop's clipboard as it is at that moment. nullptr
// removes it.
using DesktopClipboardReader = bool (*)(DesktopClipboardContents& contents, void* context);
void SetDesktopClipboardReader(DesktopClipboardReader reader, void* context);

// Forgets everything: contents, owner, viewer, observer, reader (tests and shut-down).
void ResetClipboard();

}  // namespace win
