// The program's top-level windows as real X windows: one X window per shown top-level
// window of the window system, kept in step with it (place, size, stacking, visibility,
// minimised state, window-manager hints, pixels), and what the window manager does to
// them handed back to the window system. Not for use outside src/platform/present/x11.
//
// Pixels: each X window's background is a pixmap holding its picture, so the server
// repaints exposed parts by itself; a change is uploaded into the pixmap (through shared
// memory where the server offers it) for the changed rectangle only, and that rectangle
// repainted. Where a compositing manager runs, windows use the depth-32 visual and show
// their per-pixel alpha (the pixels are premultiplied, as compositors expect); where none
// runs, the alpha is thresholded into the window's shape. Fully transparent pixels take
// no input, so clicks fall through to what lies below, as the window system's hit
// testing has it. A window that shows nothing (hidden by a fade to alpha 0) is taken off
// the screen, so that no compositing manager draws anything of it (see updateMapping).
//
// Kinds (chosen from the window's styles when its X window is made):
//   lets the mouse through (glow, hints)       override-redirect; tooltip when top-most
//   never activated and top-most (menus)        override-redirect, popup menu
//   never activated (frames)                    managed utility window, takes no focus
//   owned                                      managed dialog
//   otherwise                                  managed normal window
// Managed windows have no decorations (every window draws its own frame), name their
// owner as WM_TRANSIENT_FOR, are above others while top-most, and stay off the taskbar
// unless the window system gives them a taskbar button.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Surface.h"
#include "platform/WinTypes.h"
#include "platform/present/x11/X11CompositorBarrier.h"
#include "platform/present/x11/X11Connection.h"

namespace win::x11 {

struct MirrorStats {
  uint64_t framesDelivered = 0;  // uploads of a changed picture, all windows
  uint64_t pixelsUploaded = 0;
  uint64_t restacks = 0;
};

class WindowMirror {
 public:
  explicit WindowMirror(Connection& c) : c_(c) {}
  ~WindowMirror();

  // Whether a compositing manager runs (per-pixel alpha) or not (shapes). A change makes
  // every X window again with the other visual.
  void setCompositing(bool on);
  bool compositing() const { return compositing_; }
  // Whether a window manager runs: without one, the presenter maps, places, focuses and
  // unmaps its windows itself.
  void setWindowManager(bool on) { windowManager_ = on; }
  bool windowManager() const { return windowManager_; }

  // Brings the X windows in step with the window system.
  void sync();
  // Destroys every X window (the presenter stops).
  void destroyAll();
  // Handles an event about one of the X windows; false when it is not about one.
  bool handleEvent(const XEvent& e);
  // Something on the desktop changed the stacking of the root's children.
  void markStackingDirty() { stackingDirty_ = true; }
  // A window of the desktop (the window manager's frame of one of the program's windows,
  // another program's window) changed its place in the root's stacking: ABOVE is the
  // sibling it now stands on. A new place, or one right over a window of the program,
  // means the program's windows the desktop does not manage may have been covered (a
  // frame raised over them).
  void desktopWindowStacked(Window window, Window above);
  void desktopWindowGone(Window window) { desktopAbove_.erase(window); }
  // After a batch of events: where a desktop window moved in the stacking, the windows the
  // desktop does not manage go back right over the windows they belong to, at once (see
  // restack).
  void followDesktopRestack();

  HWND hwndOf(Window xid) const;
  Window xidOf(HWND hwnd) const;
  // Whether the focus window is one of the X windows (and which window it mirrors).
  HWND windowOfFocus(Window focus) const;
  // Whether the last FocusIn event read was for `focus`: the server's focus may already
  // stand on a window whose FocusIn (and what it tells: a focus the window manager gave
  // a window as it mapped it) is still on its way.
  bool focusInSeen(Window focus) const { return focus == lastFocusIn_; }
  // Whether the program asked for the focus to go to another window than `focus` and the
  // window manager has not done so yet (a focus event of the meantime is no user's
  // choice). Seeing the window asked for ends the wait.
  bool focusRequestPending(Window focus);
  // A window of the program got the focus (an event of the batch; the focus may have moved
  // on since): a request for it is done, and whether the window manager gave it on its
  // own (see focusedQuietly) is noted as of this event.
  void focusSeen(Window xid);
  // The user pressed a key or a button anywhere on the desktop (seen in the event order,
  // so before any focus change the press brings).
  void userPressed();
  // The events queued so far were read (a focus request waiting for them may go).
  void eventsRead() { eventsReadSinceDeferral_ = true; }
  // Whether a focus request was dropped since the last call because the person had chosen
  // another program meanwhile (the program is to follow the desktop's focus).
  bool takeYield() { return std::exchange(yielded_, false); }
  // The program's active window is to have the focus again: the desktop gave it to a
  // window that cannot be active.
  void focusAgain() {
    lastActive_ = 0;
    refocus_ = true;
  }
  // Whether the window's latest focus came while it was newly mapped without being the
  // program's active window and before the user pressed anything: the window manager's
  // doing, not the user's.
  bool focusedQuietly(HWND hwnd) const;
  // The cursor every X window shows.
  void setCursor(::Cursor cursor);
  // Which pixels of the root rectangle `area` the windows cover (not fully transparent
  // there): a mask of the area's width x height bytes, row by row, 1 where one of them
  // shows (for reading the desktop under them).
  void coverage(std::vector<uint8_t>& mask, const RECT& area) const;

  // Whether the windows want another look though the window system did not change (a
  // restack held back, a focus request waiting for a window to show).
  bool needsSync() const {
    return stackingDirty_ || captureWaiting_ || withdrawWaiting_ || restoreWaiting_ ||
           ownerWaiting_ || veilWaiting_ || repaintWaiting_ || refocus_;
  }
  // Whether the server tells the root's changes (a compositing manager's repaints among
  // them), and one such change: they tell when the compositing manager has caught up.
  void setRootChangesTold(bool told);
  void rootChanged(const RECT& r) { barrier_.rootChanged(r); }
  // Whether a window waits for its frame to take its transparency before it goes, or the
  // a place to paint again waits (see repaintAround, tellOpacity): the next
  // look is due soon, whatever the program's timers say.
  bool veilPending() const { return veilWaiting_ || repaintWaiting_; }
  // Whether a window holding the capture grabs the pointer, and an open menu the keyboard.
  bool grabbing() const { return grabbed_ != 0; }
  bool keyboardGrabbed() const { return keyboardGrabbed_; }

  const MirrorStats& stats() const { return stats_; }
  uint64_t framesDeliveredFor(HWND hwnd) const;

 private:
  struct Mirror;
  struct Staging;

  Mirror* ensure(HWND hwnd);
  void create(Mirror& m);
  void setFixedProperties(Mirror& m);
  void destroy(Mirror& m);
  void updateHints(Mirror& m, bool force);
  void updateGeometry(Mirror& m);
  // Whether the window, placed at r, waits out of sight instead of being moved there: a
  // window the desktop manages, placed wholly outside the screen. A window manager keeps
  // applications' windows partly on the screen (it would move the window back into view,
  // at the screen's edge, where the program never put it), so the X window keeps its
  // place and its shapes take everything away until the program places it on the screen
  // again.
  bool parks(const Mirror& m, const RECT& r) const;
  void updateMapping(Mirror& m, bool hasPicture);
  // The steps of updateMapping: the window withdrawn (or unmapped) from the desktop; mapped
  // (or, soon after its withdrawal, left to wait); a mapped window's minimised state handed
  // to the desktop.
  void unmapWindow(Mirror& m, bool managed);
  // Before window m leaves the screen (unmapped, withdrawn or destroyed) while it holds the
  // keyboard's focus, the focus goes to the program's active window, at once and while m
  // still stands: let go of by m, the focus would fall back to the root or to the window
  // under the pointer until the window manager gives it to the next window, and keys
  // typed in between would reach no window of the program.
  void handFocusOn(const Mirror& m);
  void mapWindow(Mirror& m, bool topmost, bool minimized, bool managed);
  void followMinimized(Mirror& m, bool minimized, bool managed);
  // Whether a window the desktop does not manage (a glow around its owner) waits to be
  // mapped until its owner, which the window manager maps some time after the program
  // asked, shows: mapped at once it would show alone meanwhile. At most a second.
  bool waitsForOwner(const Mirror& m);
  // Whether a window about to be withdrawn waits for its frame to be fully transparent
  // first (see Mirror::veiled): a window with per-pixel alpha in a window manager's frame,
  // at most half a second. liftVeil takes the transparency away again for a window
  // that shows once more.
  bool waitsForVeil(Mirror& m);
  void liftVeil(Mirror& m);
  // The frame of a window the veil is for (with per-pixel alpha, under a compositing
  // manager, viewable in a window manager's frame), else 0; the veil asked for; whether
  // the frame has taken it.
  Window veilFrame(Mirror& m);
  void veil(Mirror& m);
  bool frameTransparent(Window frame) const;
  // Whether the frame is transparent and the compositing manager has taken that in (it
  // reads the frame's transparency only when it comes to that change: a window gone
  // before, the frame's inside showed black until the frame went). `ticket` is the waiting
  // window's own, asked for at the first look that finds the frame transparent.
  bool veilTaken(Window frame, std::optional<uint64_t>& ticket);
  // The same before a framed window is destroyed: its X window is made fully transparent
  // and destroyed by finishVeiledDestroys once its frame is (or at once, `now`, when the
  // presenter stops). False where the window is destroyed at once.
  bool veilBeforeDestroy(Mirror& m);
  void finishVeiledDestroys(bool now);
  // Under a compositing manager, a window's place with room for a shadow around it is
  // told to the compositing manager as exposed, so that it paints that place again: as the
  // window leaves the screen (unmapped or destroyed), once its frame (FRAME; 0 for a
  // window without one, or told at once) is off the screen too; and once it has dropped a
  // shadow (see tellOpacity). A compositing manager that drew a shadow for the window
  // without counting it in the window's extents (xcompmgr, for a window it met before it
  // knew its alpha) repaints only those extents, and the shadow's outline stood where the
  // window was until something else was drawn there.
  void repaintAround(const RECT& place, Window frame);
  // Tells the compositing manager the opacity of a window newly on the screen (see
  // Mirror::tellOpacityUntil), a step at each look.
  void tellOpacity(Mirror& m);
  // Keeps a window about to be mapped from being drawn into, and puts its picture in
  // (see Mirror::pictureHeld).
  void holdPicture(Mirror& m);
  void releasePicture(Mirror& m);
  // The frame a window manager keeps the window in, while it is on the screen (else 0).
  Window managedFrame(Mirror& m);
  void finishRepaints(bool now);
  // Whether the X window is off the screen (unmapped, or gone) as the server has it now.
  bool offScreen(Window window) const;
  bool upload(Mirror& m);
  void updateShapes(Mirror& m);
  // Brings the root's stacking in step with the program's order of its windows. With
  // `unmanagedOnly` only the windows the desktop does not manage move (each right over the
  // window below it in the program's order) and the managed ones stay where the window
  // manager put them; the bookkeeping of the full pass is left alone.
  void restack(bool unmanagedOnly = false);
  // The steps of restack. The program's shown windows, bottom first.
  std::vector<HWND> shownOrder();
  // Where each window of `order` stands among the root's children now (-1 where it is no
  // child of the root); false when the root's children cannot be read.
  bool placesAmongRoot(const std::vector<HWND>& order, std::vector<double>& seen);
  void noteRestackRequest(bool unmanagedOnly);
  // Whether the desktop leaves the window's stacking to the program.
  bool unmanaged(const Mirror& m) const;
  // The lowest window of `order` the desktop manages (0 when it manages none).
  size_t stackAnchor(const std::vector<HWND>& order);
  // The windows below the anchor (`seen` follows each request), then the anchor and those
  // above it, put in the program's order.
  void stackBelowAnchor(const std::vector<HWND>& order, std::vector<double>& seen, size_t anchor,
                        bool unmanagedOnly);
  void stackAboveAnchor(const std::vector<HWND>& order, const std::vector<double>& seen,
                        size_t anchor, bool unmanagedOnly);
  void requestFocus();
  // Whether the person's latest choice went to another program, which now has the focus
  // (`focus`, the server's focus), after the program's own latest press.
  bool choiceElsewhere(Window focus) const;
  // Asks the window manager (or, with none, the server) for the focus for `xid`, with the
  // time of the person's latest press on the program.
  void askFocus(Window xid, Window focus);
  void syncCapture();
  // Lets go of the pointer and, where an open menu held it, the keyboard.
  void releaseGrabs();
  // Lets go of the keyboard an open menu held and, with pointerToo, of the pointer, and
  // waits until other programs may take them; the program then follows where the
  // keyboard's focus went back to.
  void letGoOfGrabs(bool pointerToo);
  void setState(Mirror& m, Atom state, bool on);
  Window topOf(Mirror& m);
  void configured(Mirror& m, const XConfigureEvent& e);
  void stateChanged(Mirror& m);
  bool ensureStaging(Mirror& m);
  void releaseStaging(Staging& s);
  void waitForUploads();

  Connection& c_;
  CompositorBarrier barrier_{c_};
  bool rootChangesTold_ = false;
  bool compositing_ = false;
  bool windowManager_ = false;
  std::map<HWND, Mirror*> mirrors_;
  std::map<Window, HWND> byXid_;
  // X windows of windows that are gone, waiting for their frames' transparency.
  struct VeiledDestroy {
    Window xid;
    Window frame;
    uint64_t until;
    std::optional<uint64_t> ticket;
  };
  std::vector<VeiledDestroy> veiledDestroys_;
  // Places to paint again, waiting for their frames to go (see repaintAround).
  struct Repaint {
    RECT area;
    Window frame;
    uint64_t until;
  };
  std::vector<Repaint> repaints_;
  std::vector<HWND> lastOrder_;
  bool stackingDirty_ = true;
  uint64_t lastRestackCheck_ = 0;
  // Where the windows stood among the root's children at the last look, and whether that
  // look asked for changes.
  std::vector<double> lastSeen_;
  bool lastRequested_ = false;
  // The sibling each desktop window stood on at its last ConfigureNotify on the root, and
  // whether one of them changed since the last batch.
  std::map<Window, Window> desktopAbove_;
  bool desktopRestacked_ = false;
  HWND lastActive_ = 0;
  bool lastOtherProgram_ = false;
  // The window last asked the focus for, until the focus is seen there or time is up.
  Window focusAsked_ = 0;
  Window lastFocusIn_ = 0;
  // The active window whose focus request waits for the person's latest choice to be
  // read (see requestFocus).
  HWND focusDeferredFor_ = 0;
  bool eventsReadSinceDeferral_ = false;
  bool refocus_ = false;  // the focus is to be asked for again at the next look
  bool yielded_ = false;  // a focus request gave way to the person's choice (see takeYield)
  uint64_t focusAskedUntil_ = 0;
  Window grabbed_ = 0;
  // An open menu holding the capture also holds the keyboard, as menus on the desktop do,
  // so that its keys reach it while another program has the focus (a tray menu).
  bool keyboardGrabbed_ = false;
  bool captureWaiting_ = false;   // a window holds the capture but the pointer is not grabbed
  bool withdrawWaiting_ = false;  // a window waits to be mapped after its withdrawal
  bool restoreWaiting_ = false;   // a window waits to be restored without activation
  bool ownerWaiting_ = false;     // a window waits for its owner to show (waitsForOwner)
  bool veilWaiting_ = false;      // a window waits for its frame's transparency (waitsForVeil)
  bool repaintWaiting_ = false;   // a repaint waits (repaintAround, tellOpacity)
  ::Cursor cursor_ = 0;
  bool uploadsInFlight_ = false;
  MirrorStats stats_;
  std::map<HWND, uint64_t> deliveredPerWindow_;
};

}  // namespace win::x11
