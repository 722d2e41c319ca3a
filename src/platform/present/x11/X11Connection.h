// The presenter's connection to the X server: the display, the atoms it speaks, the
// visuals it draws with, and small helpers for properties, client messages and errors.
// Not for use outside src/platform/present/x11.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace win::x11 {

struct Atoms {
  Atom wmProtocols, wmDeleteWindow, wmState, wmChangeState, wmTakeFocus;
  Atom netWmPing, netWmName, netWmIconName, utf8String, netWmPid, netWmIcon;
  Atom netWmWindowType, typeNormal, typeDialog, typeUtility, typePopupMenu, typeDropdownMenu,
      typeTooltip;
  Atom netWmState, stateAbove, stateSkipTaskbar, stateSkipPager, stateHidden, stateModal;
  Atom motifWmHints, netActiveWindow, netWorkarea, netSupportingWmCheck, netClientList;
  Atom netWmCm;  // _NET_WM_CM_Sn of the screen: owned while a compositing manager runs
  Atom wmS;      // WM_Sn of the screen: owned by a window manager that says so
  Atom trayS, trayOpcode, trayVisual, xembed, xembedInfo, manager;
  Atom clipboard, targets, incr, text, string, textPlainUtf8, imageBmp, multiple, timestamp;
  Atom selectionProperty;  // where conversions of the desktop's selections arrive
  Atom orvelHwnd;          // each window's handle in the program, for tests and tools
  Atom xrootpmapId;
  Atom wmClientLeader;
  Atom netWmWindowOpacity;
};

struct Connection {
  Display* dpy = nullptr;
  int screen = 0;
  Window root = 0;
  Atoms atoms{};

  // The default visual (for desktops without a compositing manager) and the depth-32
  // visual with an alpha channel, when the server has one.
  Visual* defaultVisual = nullptr;
  int defaultDepth = 0;
  Colormap defaultColormap = 0;
  Visual* argbVisual = nullptr;
  Colormap argbColormap = 0;

  bool haveShape = false;
  bool haveShapeInput = false;  // input shapes (Shape 1.1)
  bool haveShm = false;
  bool haveXfixes = false;
  int xfixesEventBase = 0;
  bool haveRandr = false;
  int randrEventBase = 0;
  bool haveXi2 = false;  // XInput 2: the pointer's moves over every window
  int xiOpcode = 0;
  bool haveXtest = false;  // XTEST: a press the program hands on is made through the server
  int shmCompletionEvent = 0;

  // The program's hidden group leader: owner of its selections, receiver of their
  // conversions, the window the others name as their group.
  Window leader = 0;
  // Time of the last event from the user (presses, keys), for requests that need one.
  Time lastUserTime = CurrentTime;
  // Whether the person's latest choice went elsewhere: a press that reached no window of
  // the program, or a taskbar's request to activate another program's window, came after
  // the program's own latest press (which the program's requests name as their time).
  // `choiceTime` is the server's time of that choice (CurrentTime where it was not told).
  bool choiceElsewhere = false;
  Time choiceTime = CurrentTime;
  // The person chose elsewhere at `time`: every press reports itself first on the root
  // (its raw event), the program's own press following as an event of its window.
  void choseElsewhere(Time time) {
    choiceElsewhere = true;
    choiceTime = time;
  }
  // A press the program received itself (a key, a button, its tray icon, its hot key). It
  // ends a choice elsewhere that it does not come after: the server may hold a press back
  // behind a window manager's grab and hand it on after later presses were reported (a
  // click on OK, then at once on a taskbar), and such a press is older than that choice.
  void ownPress(Time time) {
    lastUserTime = time;
    if (choiceElsewhere && (choiceTime == CurrentTime || !timeAfter(choiceTime, time)))
      choiceElsewhere = false;
  }
  // Whether server time `a` comes after `b` (the millisecond clock wraps around).
  static bool timeAfter(Time a, Time b) { return int32_t(uint32_t(a) - uint32_t(b)) > 0; }
  Time lastEventTime = CurrentTime;

  // The connection broke (the X server ended, its socket closed): Xlib neither ends the
  // process nor answers anything on it any more. `onLost` is told once, from inside the
  // Xlib call that found out, so it may only take note.
  //
  // From then on nothing may call into Xlib with the display: once it has seen the
  // connection fail it never empties its output buffer again, so a request that finds the
  // buffer full waits in a loop for room that never comes (or fails on a null request).
  // Every path checks live() before its requests; the buffer is emptied once as the loss
  // is found, so that the request Xlib is in the middle of can finish.
  bool lost = false;
  void (*onLost)(void* context) = nullptr;
  void* onLostContext = nullptr;
  bool live() const { return dpy && !lost; }

  bool open(const char* displayName, std::string& error);
  // Closes the connection; a lost one is let go of without a call into Xlib.
  void close();

  // Properties. Nothing is sent on a lost connection.
  void setCardinals(Window w, Atom property, const std::vector<long>& values) const;
  void setAtoms(Window w, Atom property, const std::vector<Atom>& values) const;
  void setWindowProperty(Window w, Atom property, Window value) const;
  void setUtf8(Window w, Atom property, std::string_view text) const;
  // Replaces a property of 32-bit items (longs, as Xlib takes them). Each request's items
  // fit into Xlib's output buffer as it stands (it is sent first where they would not), and
  // a property larger than the whole buffer goes in parts appended to the first: Xlib never
  // sends the buffer from the middle of a request, where a lost connection would keep it
  // full for ever.
  void setProperty32(Window w, Atom property, Atom type, const long* values, size_t count) const;
  // The 32-bit items of a property (longs, as Xlib hands them), empty when missing.
  std::vector<long> getCardinals(Window w, Atom property, Atom type) const;
  // Sends a 32-bit client message to `to` about `about` (SubstructureRedirect and
  // SubstructureNotify on the root, as window managers expect).
  void sendClientMessage(Window to, Window about, Atom type, long d0, long d1 = 0, long d2 = 0,
                         long d3 = 0, long d4 = 0, long mask = -1) const;
  Window selectionOwner(Atom selection) const {
    return live() ? XGetSelectionOwner(dpy, selection) : 0;
  }

  // An image of WIDTH by HEIGHT pixels in memory shared with the server, attached to it (the
  // segment goes once both sides have let go of it); null where none can be made. A server
  // that cannot reach this process's memory (another machine) turns haveShm off.
  XImage* createSharedImage(Visual* visual, int depth, int width, int height,
                            XShmSegmentInfo& shm);
  // Lets go of an image createSharedImage made.
  void destroySharedImage(XImage* image, XShmSegmentInfo& shm);
};

// Runs requests with X errors caught instead of ending the program: between begin and
// end every error is counted (the server's reply is awaited at end).
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* dpy);
  ~ErrorTrap();
  // Waits for the server and returns the first error code caught (0 for none).
  int end();

 private:
  Display* dpy_;
  bool ended_ = false;
};

}  // namespace win::x11
