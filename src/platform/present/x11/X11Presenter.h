// The x11 presenter: the program's windows as real windows on the user's X desktop.
// Every shown top-level window of the window system is one X window of its own (see
// X11Windows.h): per-pixel alpha where a compositing manager runs, shapes where none
// does, the window manager's hints from the window's styles, the desktop's own taskbar.
// Pointer, buttons, wheel, keys (with their scan codes and text), crossing and focus
// come back into the program's input stream; a window holding the capture grabs the
// pointer. The notification-area icons dock into the desktop's system tray, hot keys
// are grabbed on the root window (a combination another program holds is refused, so
// the registration fails), the clipboard follows the CLIPBOARD selection, screen reads
// see the desktop through the root window, and a change of the display's size (RandR)
// or of the desktop's work area reaches the program. The window system stays the one
// truth: the presenter only mirrors it and feeds input back.
//
// Reading the screen: the program reads "what lies under a window" for its glass
// effects. The desktop is taken from the root window, only where none of the program's
// windows covers it (under them it keeps what was seen there last), and the program's
// own windows are composed over it. Where a compositing manager draws into an overlay
// window of its own instead of the root, the root shows the bare desktop and other
// programs' windows do not appear in such reads.
#pragma once

#include <cstdint>
#include <string>

#include "platform/WinTypes.h"

namespace win::x11 {

struct Options {
  // The X display to open; empty takes DISPLAY.
  std::string display;
  // When set, every presented frame (the root window as the user sees it, at most a
  // few times a second) is also written there as a PNG, for tests that look at it.
  std::string frameShotPath;
  // When set, the time from start to the first window on the screen goes to stderr.
  bool reportFirstFrame = false;
};

// Opens the display and installs the presenter (real clock, event source, clipboard,
// tray, hot keys, desktop). False with the reason in `error` when no X display answers.
bool Start(const Options& options, std::string& error);
// Removes every X window and the presenter's links, and closes the display.
void Stop();
bool IsStarted();

// ---- For tests and measurements --------------------------------------------------------
// Gives the window system the desktop's size and work area again (after a test reset).
void Resync();
// Runs the presenter once: takes what the X server sent and brings the windows in step.
void Pump();
bool IsCompositing();
bool HasWindowManager();
// The X window that mirrors a top-level window (0: none), and an icon's tray window.
unsigned long XWindowOf(HWND hwnd);
unsigned long TrayIconWindow(HWND hwnd, UINT id);
struct Stats {
  uint64_t framesDelivered = 0;  // changed pictures uploaded, all windows
  uint64_t pixelsUploaded = 0;
  uint64_t restacks = 0;
  // The program's reads of the desktop under its windows: requests to the server and the
  // pixels they returned, and whether the server reports the desktop's changes (without
  // that, what was read is read again after a fifth of a second).
  uint64_t desktopReads = 0;
  uint64_t desktopPixelsRead = 0;
  bool desktopTracksChanges = false;
};
Stats GetStats();
uint64_t FramesDeliveredFor(HWND hwnd);

}  // namespace win::x11
