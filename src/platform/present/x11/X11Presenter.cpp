// The presenter's loop: X events are taken whenever the program pumps (every peek), the
// windows are brought in step after them, and between messages the program sleeps in
// poll() on the X connection until an event, its next timer or the request for the end of
// the session. A wait that does not pump (a window's fade-in) still presents each step.
// Nothing is drawn while nothing changed: each window's content generation tells whether
// its picture is to be looked at, and only the rows that changed are uploaded.
//
// A lost connection (the X server ended) ends the desktop session for the program: the
// presenter lets go of the window system, which goes on by itself on the real clock, and
// asks for the end of the session, so the program saves as on a close and ends.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "Product.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Compositor.h"
#include "platform/Cursor.h"
#include "platform/DesktopChanges.h"
#include "platform/Gdi.h"
#include "platform/HotKey.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Metrics.h"
#include "platform/SessionEnd.h"
#include "platform/WindowQueue.h"
#include "platform/WindowState.h"
#include "platform/WindowSystem.h"
#include "platform/present/audio/AudioOutput.h"
#include "platform/present/headless/HeadlessPresenter.h"

// X headers last (see X11Windows.cpp).
#include "platform/present/x11/X11Clipboard.h"
#include "platform/present/x11/X11Desktop.h"
#include "platform/present/x11/X11KeyMap.h"
#include "platform/present/x11/X11Presenter.h"
#include "platform/present/x11/X11Tray.h"
#include "platform/present/x11/X11Windows.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#ifdef ORVEL_HAVE_XTEST
#include <X11/extensions/XTest.h>
#endif
#include <poll.h>

namespace win::x11 {

using detail::RawInput;

namespace {

// Between waits, the windows are brought in step at least this often while the program
// runs (about twice a frame).
constexpr uint64_t kPollSyncIntervalMs = 8;
// Beside a frame shot, a rest mark (SHOT.rest) stands while the program waits at least
// this long for its next timer with every frame shot: no fade or other animation runs
// then (their steps come every few tens of milliseconds), which is how a test knows that
// a window stands as a person sees it.
constexpr DWORD kRestMarkMs = 100;
// Longest an animated cursor's loop is sampled for its frames, and the step (1/60 s,
// the unit of animated cursor rates).
constexpr uint32_t kMaxCursorLoopMs = 10000;
constexpr uint32_t kCursorStepMs = 1000 / 60;
// Modifier combinations a hot key is grabbed with besides its own: Caps Lock and Num
// Lock do not change which hot key is meant.
constexpr unsigned kLockVariants[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

const auto g_processStart = std::chrono::steady_clock::now();

class Presenter : public EventSource {
 public:
  bool open(const Options& options, std::string& error);
  void close();
  void poll() override;
  void wait(DWORD ms) override;
  void flush() override;

  void resync();
  // A poll that does not wait for the next clock tick.
  void pump() {
    lastPoll_ = 0;
    poll();
  }
  WindowMirror& mirror() { return mirror_; }
  TrayDock& tray() { return tray_; }
  Connection& connection() { return c_; }
  void clipboardChanged() { clipboard_.programChanged(); }
  bool readClipboard(DesktopClipboardContents& contents) { return clipboard_.read(contents); }
  bool claimHotKey(UINT mods, UINT vk);
  // A press the program handed on outside its windows (see replayPress).
  void handPressOn(int vk);
  void releaseHotKey(UINT mods, UINT vk);
  void paintDesktop(Surface& out, const RECT& area);
  const DesktopReader& desktop() const { return desktop_; }

 private:
  // Lets go of the window system: no more events, hot keys, desktop reads or clipboard
  // (the desktop's work area stays as last read).
  void detach();
  static void connectionLost(void* context);
  bool drain();
  void dispatch(XEvent& e);
  // The steps of dispatch. A raw event of a device (XInput 2), seen wherever it happens.
  void rawDeviceEvent(int evtype, Time time, int detail);
  // A key pressed while the program has the keyboard went to another client instead (the
  // window manager's shortcut, Alt+F4): the keys typed after it wait for the window
  // manager's answer (see desktopAnswered).
  void desktopTookKey();
  // What the window manager does about its shortcut has come (a window's close asked, the
  // focus moved): the keys typed after it go on.
  void desktopAnswered();
  // Keeps the time of an event that carries one.
  void noteEventTime(const XEvent& e);
  void noteActivationRequest(const XEvent& e);
  // The owner of a selection the program watches changed (the compositing manager's, the
  // tray's, the clipboard's, the window manager's).
  void selectionOwnerChanged(const XFixesSelectionNotifyEvent& s);
  // An event of the root or about its children (the desktop's windows): true when it was
  // answered here, false when it goes on to the program's windows.
  bool rootEvent(const XEvent& e);
  // Notes what an event tells about the window under the pointer.
  void followPointerWindow(const XEvent& e);
  void input(const XEvent& e, HWND hwnd);
  // The steps of input: a button pressed or released, the pointer entering or leaving.
  void mouseButton(const XButtonEvent& b, bool down);
  void pointerEntered(const XCrossingEvent& c);
  void pointerLeft(const XCrossingEvent& c);
  void key(const XKeyEvent& e, bool grabbed);
  void afterEvents();
  void followPointerElsewhere();
  // Hands a key's press or release to the program, keeping count of the keys it holds.
  void pushKey(int vk, bool down, DWORD scan, bool extended);
  void releaseKeysUpAtTheServer();
  void releaseModifiersUpAt(unsigned state);
  void followDesktopActivation(HWND hwnd);
  void sync();
  // Makes the press handed on reach the desktop's window under the pointer, once the
  // program's grab has ended and the button is up again.
  void replayPress();
  void syncCursor();
  void readScreenSize();
  void readWorkArea();
  void checkWindowManager();
  void reportFrame();
  // Writes the frame shot of the screen as it stands now.
  void writeShot();
  // The root's WIDTH by HEIGHT pixels read through shared memory, in an image kept for the
  // next shots (a full screen is megabytes, read again for every shot); null where the
  // server cannot share memory with the program.
  XImage* readRootShared(int width, int height);
  void releaseShotImage();
  unsigned modifierMask(UINT mods) const;

  Connection c_;
  WindowMirror mirror_{c_};
  TrayDock tray_{c_};
  ClipboardBridge clipboard_{c_};
  Options options_;
  bool busy_ = false;
  uint64_t lastPoll_ = 0;
  uint64_t lastSerial_ = 0;
  bool eventsSinceSync_ = true;
  uint64_t lastSync_ = 0;
  // The number the next request would have at the last flush.
  unsigned long flushedRequest_ = 0;
  // Crossing and focus seen in one batch of events, decided after it.
  bool leftPending_ = false;
  POINT leftAt_{};
  // The program's X window the pointer is in (crossing events; 0: none), and whether it
  // moved anywhere on the screen in the last batch (raw motion).
  Window pointerIn_ = 0;
  bool pointerMoved_ = false;
  POINT elsewhereAt_{-1, -1};
  bool focusEvents_ = false;
  // The X button of a press handed on to the desktop and not yet replayed (0: none), and
  // until when it waits for the button to come up.
  // The key code of the latest key pressed anywhere (a raw event) whose press has not
  // come to the program (0: none), and the window holding the keys typed after a key the
  // window manager took (0: none).
  int rawKeyUnseen_ = 0;
  HWND keysHeldFor_ = 0;
  unsigned replayButton_ = 0;
  uint64_t replayUntil_ = 0;
  // Modifiers pressed on behalf of a grabbed hot key, released with it.
  std::vector<int> synthesizedModifiers_;
  // The keys the program was told are down and not yet told are up.
  std::array<bool, 256> keysHeld_{};
  // Cursors made for the program's cursors, by handle and first frame.
  struct CursorKey {
    HCURSOR handle;
    const Surface* frame;
    bool operator<(const CursorKey& o) const {
      return handle != o.handle ? handle < o.handle : frame < o.frame;
    }
  };
  std::map<CursorKey, ::Cursor> cursors_;
  HCURSOR shownCursor_ = 0;
  const Surface* shownCursorFrame_ = nullptr;
  // The desktop under the program's windows, for the program's screen reads.
  DesktopReader desktop_{c_, mirror_};
  bool firstFrameReported_ = false;
  headless::FrameShotPacer shotPacer_;
  uint64_t shotFrames_ = 0;
  bool restMarked_ = false;
  XImage* shotImage_ = nullptr;
  XShmSegmentInfo shotShm_{};
  bool shotsUnshared_ = false;
};

Presenter* g_presenter = nullptr;

void clipboardObserver(void*) {
  if (g_presenter) g_presenter->clipboardChanged();
}

bool desktopClipboardReader(DesktopClipboardContents& contents, void*) {
  return g_presenter && g_presenter->readClipboard(contents);
}

bool claimDesktopHotKey(UINT mods, UINT vk, void*) {
  return !g_presenter || g_presenter->claimHotKey(mods, vk);
}

void releaseDesktopHotKey(UINT mods, UINT vk, void*) {
  if (g_presenter) g_presenter->releaseHotKey(mods, vk);
}

void desktopPress(int vk, POINT, void*) {
  if (g_presenter) g_presenter->handPressOn(vk);
}

void desktopBackdrop(Surface& out, const RECT& area, void*) {
  if (g_presenter) g_presenter->paintDesktop(out, area);
}

bool Presenter::open(const Options& options, std::string& error) {
  options_ = options;
  // A rest mark an earlier run left (ended while it rested) says nothing of this one.
  if (!options_.frameShotPath.empty()) std::remove((options_.frameShotPath + ".rest").c_str());
  c_.onLost = connectionLost;
  c_.onLostContext = this;
  if (!c_.open(options.display.empty() ? nullptr : options.display.c_str(), error)) return false;
  // Held keys repeat as presses alone, as the window system expects.
  Bool supported = False;
  XkbSetDetectableAutoRepeat(c_.dpy, True, &supported);
  XSelectInput(c_.dpy, c_.root, PropertyChangeMask | StructureNotifyMask |
                                    SubstructureNotifyMask);
  if (c_.haveRandr) XRRSelectInput(c_.dpy, c_.root, RRScreenChangeNotifyMask);
  if (c_.haveXi2) {
    // The pointer's moves over other programs' windows too: a window that lets the mouse
    // through (the frame's edges) decides from the pointer's place when to take it again.
    // Every key and button press on the desktop: one that another program receives takes
    // the program's right to the foreground away. Every key release: one of a key the
    // program holds down that goes to another program lets the key go (see dispatch).
    unsigned char bits[XIMaskLen(XI_RawMotion)] = {};
    XISetMask(bits, XI_RawMotion);
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XISetMask(bits, XI_RawButtonPress);
    XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
    XISelectEvents(c_.dpy, c_.root, &mask, 1);
  }
  if (c_.haveXfixes) {
    unsigned long mask = XFixesSetSelectionOwnerNotifyMask |
                         XFixesSelectionWindowDestroyNotifyMask |
                         XFixesSelectionClientCloseNotifyMask;
    for (Atom selection : {c_.atoms.netWmCm, c_.atoms.trayS, c_.atoms.clipboard, c_.atoms.wmS})
      XFixesSelectSelectionInput(c_.dpy, c_.root, selection, mask);
  }
  mirror_.setCompositing(c_.argbVisual && c_.selectionOwner(c_.atoms.netWmCm) != 0);
  checkWindowManager();
  desktop_.start();
  mirror_.setRootChangesTold(desktop_.tracksChanges());

  InitWindowSystem();
  resync();
  clipboard_.start();
  tray_.trayChanged();
  XFlush(c_.dpy);
  audio::InstallAudioOutput();
  return true;
}

void Presenter::detach() {
  SetHotKeyClaimer(HotKeyClaimer{});
  SetDesktopBackdrop(nullptr, nullptr);
  SetDesktopIsOthers(false);
  SetDesktopPressHandler(nullptr, nullptr);
  SetDesktopChangesTold(true);
  SetClipboardObserver(nullptr, nullptr);
  SetDesktopClipboardReader(nullptr, nullptr);
  if (GetEventSource() == this) SetEventSource(nullptr);
}

void Presenter::connectionLost(void* context) {
  std::fprintf(stderr, ORVEL_PROGRAM_NAME ": the connection to the X display was lost\n");
  // While the presenter lets go of the display the program's work is done: nothing may
  // wait on the dead connection any more.
  EndProcessIfReleasingDisplay();
  static_cast<Presenter*>(context)->detach();
  RequestSessionEnd();
}

void Presenter::close() {
  audio::ShutDownAudioOutput();
  detach();
  SetDesktopWorkArea(nullptr);
  // On a lost connection these only free what the program holds.
  tray_.destroyAll();
  mirror_.destroyAll();
  desktop_.stop();
  if (c_.live())
    for (auto& [k, cursor] : cursors_) XFreeCursor(c_.dpy, cursor);
  cursors_.clear();
  releaseShotImage();
  c_.close();
}

void Presenter::resync() {
  // After a reset of the window system its windows and clock are new: the mirrors of
  // the old windows go, and the real clock runs again.
  if (GetEventSource() != this) SetEventSource(this);
  SetClockMode(ClockMode::Real);
  mirror_.destroyAll();
  tray_.destroyAll();
  // The person's choices so far were made among the old windows.
  c_.choiceElsewhere = false;
  lastSerial_ = 0;
  eventsSinceSync_ = true;
  readScreenSize();
  readWorkArea();
  // How long a key is held before the server repeats it: an open menu's own repeat of a
  // held key waits as long.
  unsigned delay = 0, interval = 0;
  if (XkbGetAutoRepeatRate(c_.dpy, XkbUseCoreKbd, &delay, &interval)) SetKeyboardDelay(int(delay));
  SetDesktopBackdrop(desktopBackdrop, nullptr);
  // The desktop is the X server's: a press the program hands on outside its windows (an
  // open menu's grab took the real one) is made again through the server once the grab
  // has ended, so that it reaches the window under the pointer as the person's own press
  // would have; whether the program stays in front is the server's focus after that.
  SetDesktopIsOthers(true);
  SetDesktopPressHandler(desktopPress, nullptr);
  // Without the server's change reports the desktop changes untold: what watches it
  // looks on its interval.
  SetDesktopChangesTold(desktop_.tracksChanges());
  SetHotKeyClaimer(HotKeyClaimer{claimDesktopHotKey, releaseDesktopHotKey, nullptr});
  SetClipboardObserver(clipboardObserver, nullptr);
  SetDesktopClipboardReader(desktopClipboardReader, nullptr);
}

void Presenter::readScreenSize() {
  int w = DisplayWidth(c_.dpy, c_.screen), h = DisplayHeight(c_.dpy, c_.screen);
  SetScreenSize(w, h);
  SetScreenSizeForDrawing(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

void Presenter::readWorkArea() {
  // _NET_WORKAREA: x, y, width, height for each desktop; the current desktop's counts.
  std::vector<long> area = c_.getCardinals(c_.root, c_.atoms.netWorkarea, XA_CARDINAL);
  if (!c_.live()) return;
  std::vector<long> current =
      c_.getCardinals(c_.root, XInternAtom(c_.dpy, "_NET_CURRENT_DESKTOP", False), XA_CARDINAL);
  size_t desk = current.empty() ? 0 : size_t(current[0]);
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (area.size() >= (desk + 1) * 4) {
    const long* a = &area[desk * 4];
    work = RECT{LONG(a[0]), LONG(a[1]), LONG(a[0] + a[2]), LONG(a[1] + a[3])};
  }
  SetDesktopWorkArea(&work);
}

void Presenter::checkWindowManager() {
  if (!c_.live()) return;
  bool wm = c_.selectionOwner(c_.atoms.wmS) != 0;
  if (!wm) {
    std::vector<long> check = c_.getCardinals(c_.root, c_.atoms.netSupportingWmCheck, XA_WINDOW);
    if (!check.empty() && check[0] && c_.live()) {
      // The check window names itself when the window manager is still there.
      ErrorTrap trap(c_.dpy);
      std::vector<long> self = c_.getCardinals(Window(check[0]), c_.atoms.netSupportingWmCheck,
                                               XA_WINDOW);
      wm = trap.end() == 0 && !self.empty() && self[0] == check[0];
    }
  }
  mirror_.setWindowManager(wm);
}

unsigned Presenter::modifierMask(UINT mods) const {
  unsigned m = 0;
  if (mods & MOD_SHIFT) m |= ShiftMask;
  if (mods & MOD_CONTROL) m |= ControlMask;
  if (mods & MOD_ALT) m |= Mod1Mask;
  if (mods & MOD_WIN) m |= Mod4Mask;
  return m;
}

bool Presenter::claimHotKey(UINT mods, UINT vk) {
  if (c_.lost) return false;
  unsigned keycode = KeycodeForVk(int(vk));
  // A key this keyboard does not have cannot be pressed: nothing to claim.
  if (!keycode) return true;
  unsigned m = modifierMask(mods);
  ErrorTrap trap(c_.dpy);
  for (unsigned lock : kLockVariants)
    XGrabKey(c_.dpy, int(keycode), m | lock, c_.root, False, GrabModeAsync, GrabModeAsync);
  if (trap.end() == 0) return true;
  // Another program holds the combination: what was taken is given back.
  for (unsigned lock : kLockVariants) XUngrabKey(c_.dpy, int(keycode), m | lock, c_.root);
  XFlush(c_.dpy);
  return false;
}

void Presenter::releaseHotKey(UINT mods, UINT vk) {
  unsigned keycode = KeycodeForVk(int(vk));
  if (!keycode || !c_.dpy || c_.lost) return;
  unsigned m = modifierMask(mods);
  for (unsigned lock : kLockVariants) XUngrabKey(c_.dpy, int(keycode), m | lock, c_.root);
  // Free for other programs by the time the call returns.
  XSync(c_.dpy, False);
}

void Presenter::paintDesktop(Surface& out, const RECT& area) {
  if (c_.lost) return;
  // While the session is to end the screen is not read again (a read of a large screen
  // can take seconds on a busy server): what was read last serves the last paints.
  desktop_.paint(out, area, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                 !SessionEndRequested());
}

void Presenter::poll() {
  if (busy_ || !c_.dpy || c_.lost) return;
  // The program peeks at its queue very often (every timer tick of every window): the
  // server is asked at most once per clock tick, and the windows brought in step when
  // something arrived or a frame's time went by; waits and flushes always do both.
  uint64_t now = GetTickCount64();
  if (now == lastPoll_) return;
  lastPoll_ = now;
  busy_ = true;
  bool arrived = drain();
  if (!c_.lost && (arrived || now - lastSync_ >= kPollSyncIntervalMs)) sync();
  busy_ = false;
}

void Presenter::flush() {
  if (busy_ || !c_.dpy || c_.lost) return;
  busy_ = true;
  sync();
  busy_ = false;
}

void Presenter::wait(DWORD ms) {
  if (!c_.dpy || c_.lost) return;
  flush();
  // A window waiting for its frame's transparency is looked at again soon, and the program
  // does not rest meanwhile: the window manager's answer comes on its frame, whose changes
  // the program is not told of.
  if (mirror_.veilPending()) ms = std::min<DWORD>(ms, DWORD(kPollSyncIntervalMs));
  if (!options_.frameShotPath.empty()) {
    const bool resting = ms >= kRestMarkMs;
    if (mirror_.stats().framesDelivered != shotFrames_) {
      if (resting) {
        // Nothing moves for a while: the last frame's shot is written now, whatever the
        // pacer says. Held back by the pacer, whose gap grows with a shot's cost, a slow
        // machine's shot would come after a text box's next caret blink every time, and
        // the rest mark would never stand. The program's timer waits no longer for it.
        const uint64_t began = GetTickCount64();
        writeShot();
        const uint64_t took = GetTickCount64() - began;
        ms = took >= ms ? 0 : DWORD(ms - took);
      } else {
        // A shot held back by the pacer is written once its gap is over, not at the next
        // wake-up: the shot would otherwise show an older frame.
        ms = std::min<DWORD>(ms, DWORD(shotPacer_.untilDue(GetTickCount64())));
      }
    }
    if (resting && !restMarked_ && !c_.lost && mirror_.stats().framesDelivered == shotFrames_ &&
        XEventsQueued(c_.dpy, QueuedAlready) == 0) {
      const std::string mark = options_.frameShotPath + ".rest";
      if (FILE* f = std::fopen(mark.c_str(), "w")) std::fclose(f);
      restMarked_ = true;
    }
  }
  if (!c_.lost && XEventsQueued(c_.dpy, QueuedAlready) == 0) {
    // An animated cursor shows its next frame through the server, so nothing else needs
    // a wake-up here; the end of the session does.
    pollfd fds[] = {{ConnectionNumber(c_.dpy), POLLIN, 0}, {SessionEndWakeFd(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, int(ms));
    if (fds[1].revents & POLLIN) DrainSessionEndWake();
    if (ready == 0 || (ready > 0 && fds[0].revents == 0)) {
      // Nothing came from the server: a timer's wake-up. The peeks of this tick need
      // not ask the server again.
      lastPoll_ = GetTickCount64();
      return;
    }
  }
  lastPoll_ = 0;
  poll();
}

bool Presenter::drain() {
  bool any = false, desktopChanged = false;
  while (c_.live() && XPending(c_.dpy) > 0) {
    XEvent e;
    XNextEvent(c_.dpy, &e);
    // A change of the desktop's pixels tells the desktop reader what to read again and
    // wakes what watches the desktop (a frame's glass); the windows need no look for it.
    if (desktop_.handle(e)) {
      mirror_.rootChanged(desktop_.lastChange());
      desktopChanged = true;
      continue;
    }
    dispatch(e);
    any = true;
  }
  if (desktopChanged) NoteDesktopChanged();
  if (any) eventsSinceSync_ = true;
  mirror_.eventsRead();
  afterEvents();
  return any;
}

void Presenter::afterEvents() {
  if (!c_.live()) return;
  mirror_.followDesktopRestack();
  if (leftPending_) {
    // The pointer left for another program's window and came to none of ours.
    leftPending_ = false;
    RawInput in;
    in.kind = RawInput::MouseMove;
    in.pt = leftAt_;
    in.elsewhere = true;
    detail::pushRawInput(in);
  }
  if (pointerMoved_) {
    pointerMoved_ = false;
    // Over a window of the program its own motion events tell where the pointer is.
    if (!pointerIn_ || !mirror_.hwndOf(pointerIn_)) followPointerElsewhere();
  }
  if (focusEvents_) {
    focusEvents_ = false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(c_.dpy, &focus, &revert);
    HWND hwnd = mirror_.windowOfFocus(focus);
    bool ours = hwnd != 0 || focus == c_.leader;
    if (ours && IsOtherProgramForeground()) {
      SetOtherProgramForeground(false);
      // The clipboard may have changed while another program was in front.
      clipboard_.start();
    } else if (!ours && !IsOtherProgramForeground()) {
      SetOtherProgramForeground(true);
    }
    if (ours) {
      releaseKeysUpAtTheServer();
      // The server's focus is followed once its own FocusIn is read (the next batch):
      // only then is it known whether the window manager gave it quietly.
      if (hwnd && mirror_.focusInSeen(focus) && !mirror_.focusRequestPending(focus))
        followDesktopActivation(hwnd);
    }
  }
}

// The pointer moved over no window of the program: its place is asked for (raw motion
// carries none) and handed on as a move elsewhere, which reaches no window but keeps the
// cursor position current for the program's pointer polls.
void Presenter::followPointerElsewhere() {
  if (mirror_.grabbing() || !c_.live()) return;
  Window rootReturn = 0, child = 0;
  int x = 0, y = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  if (!XQueryPointer(c_.dpy, c_.root, &rootReturn, &child, &x, &y, &wx, &wy, &mask)) return;
  // While a button is held the pointer belongs to the window it was pressed on.
  constexpr unsigned kButtons = Button1Mask | Button2Mask | Button3Mask;
  if ((mask & kButtons) || (x == elsewhereAt_.x && y == elsewhereAt_.y)) return;
  elsewhereAt_ = POINT{x, y};
  RawInput in;
  in.kind = RawInput::MouseMove;
  in.pt = elsewhereAt_;
  in.elsewhere = true;
  detail::pushRawInput(in);
}

void Presenter::dispatch(XEvent& e) {
  if (c_.haveXi2 && e.type == GenericEvent && e.xcookie.extension == c_.xiOpcode) {
    Time time = CurrentTime;
    int detail = 0;
    if (XGetEventData(c_.dpy, &e.xcookie)) {
      time = static_cast<const XIRawEvent*>(e.xcookie.data)->time;
      detail = static_cast<const XIRawEvent*>(e.xcookie.data)->detail;
      XFreeEventData(c_.dpy, &e.xcookie);
    }
    rawDeviceEvent(e.xcookie.evtype, time, detail);
    return;
  }
  if (keysHeldFor_ && ((e.type == ClientMessage && e.xclient.message_type == c_.atoms.wmProtocols &&
                        Atom(e.xclient.data.l[0]) == c_.atoms.wmDeleteWindow) ||
                       ((e.type == FocusIn || e.type == FocusOut) && e.xfocus.mode != NotifyGrab)))
    desktopAnswered();
  noteEventTime(e);
  if (c_.haveXfixes && e.type == c_.xfixesEventBase + XFixesSelectionNotify) {
    selectionOwnerChanged(reinterpret_cast<XFixesSelectionNotifyEvent&>(e));
    return;
  }
  if (c_.haveRandr && e.type == c_.randrEventBase + RRScreenChangeNotify) {
    XRRUpdateConfiguration(&e);
    readScreenSize();
    readWorkArea();
    return;
  }
  noteActivationRequest(e);
  if (rootEvent(e)) return;
  followPointerWindow(e);
  if (clipboard_.handleEvent(e)) return;
  if (tray_.handleEvent(e)) return;
  if (HWND hwnd = mirror_.hwndOf(e.xany.window)) {
    if (mirror_.handleEvent(e)) return;
    input(e, hwnd);
  } else if (e.type == KeyPress || e.type == KeyRelease) {
    // Keys come only to the program's own windows: this one went (its key was on its way
    // as it closed), and its keys are the person's, for the window that has the focus now.
    key(e.xkey, false);
  }
}

void Presenter::rawDeviceEvent(int evtype, Time time, int detail) {
  if (evtype == XI_RawMotion) pointerMoved_ = true;
  // The server reports a key's raw press before the press itself, and its raw release
  // before the release: a press that comes to the program comes between the two. A raw
  // event after a raw press whose own press did not come says that press went to another
  // client.
  if (evtype == XI_RawKeyPress || evtype == XI_RawKeyRelease) {
    if (rawKeyUnseen_) desktopTookKey();
    rawKeyUnseen_ = evtype == XI_RawKeyPress ? detail : 0;
  }
  // A press anywhere on the desktop: the X server reports it here before the event
  // itself, so where the program receives the press (a window of its own, its tray icon,
  // its hot key) its own input follows and gives the right to the foreground back.
  if (evtype == XI_RawKeyPress || evtype == XI_RawButtonPress) {
    NoteOtherProgramInput();
    mirror_.userPressed();
    // Elsewhere until the press reaches one of the program's windows (its event follows).
    c_.choseElsewhere(time);
  }
  // A key released while the program does not have the keyboard (an open menu's grab
  // ended with the key still down, and its release went to the program in front): the
  // program would hold the key down until it has the keyboard again, and a menu opened
  // meanwhile would read it as pressed.
  if (evtype == XI_RawKeyRelease && IsOtherProgramForeground() && !mirror_.keyboardGrabbed() &&
      std::find(keysHeld_.begin(), keysHeld_.end(), true) != keysHeld_.end())
    releaseKeysUpAtTheServer();
}

// A taskbar's or pager's request to activate a window, at the person's request (sent to
// the root, where the program hears it too): the person's latest choice is that window.
void Presenter::noteActivationRequest(const XEvent& e) {
  constexpr long kSourcePager = 2;
  if (e.type == ClientMessage && e.xclient.message_type == c_.atoms.netActiveWindow &&
      e.xclient.data.l[0] == kSourcePager) {
    const Time time = Time(e.xclient.data.l[1]);
    if (!mirror_.hwndOf(e.xclient.window))
      c_.choseElsewhere(time);
    else if (time != CurrentTime)
      c_.ownPress(time);  // the person chose the program through the taskbar
    else
      c_.choiceElsewhere = false;
  }
}

void Presenter::noteEventTime(const XEvent& e) {
  switch (e.type) {
    case KeyPress:
    case KeyRelease:
      c_.lastEventTime = e.xkey.time;
      break;
    case ButtonPress:
    case ButtonRelease:
      c_.lastEventTime = e.xbutton.time;
      break;
    case MotionNotify:
      c_.lastEventTime = e.xmotion.time;
      break;
    case PropertyNotify:
      c_.lastEventTime = e.xproperty.time;
      break;
    default:
      break;
  }
}

void Presenter::selectionOwnerChanged(const XFixesSelectionNotifyEvent& s) {
  if (s.selection == c_.atoms.netWmCm) {
    mirror_.setCompositing(c_.argbVisual && s.owner != 0);
  } else if (s.selection == c_.atoms.trayS) {
    tray_.trayChanged();
  } else if (s.selection == c_.atoms.clipboard) {
    clipboard_.ownerChanged(s.owner, s.selection_timestamp);
  } else if (s.selection == c_.atoms.wmS) {
    checkWindowManager();
  }
}

bool Presenter::rootEvent(const XEvent& e) {
  const bool aboutRoot =
      e.xany.window == c_.root || (e.type == ConfigureNotify && e.xconfigure.event == c_.root) ||
      ((e.type == MapNotify || e.type == UnmapNotify || e.type == DestroyNotify ||
        e.type == ReparentNotify || e.type == CirculateNotify) &&
       e.xmap.event == c_.root);
  if (!aboutRoot) return false;
  if (e.type == PropertyNotify) {
    if (e.xproperty.atom == c_.atoms.netWorkarea) readWorkArea();
    if (e.xproperty.atom == c_.atoms.netSupportingWmCheck) checkWindowManager();
    return true;
  }
  if (e.type == ConfigureNotify && e.xconfigure.window == c_.root) {
    // A display change without RandR: the root took the new size.
    readScreenSize();
    readWorkArea();
    return true;
  }
  if (e.type == KeyPress || e.type == KeyRelease) {
    key(e.xkey, true);
    return true;
  }
  mirror_.markStackingDirty();
  if (e.type == ConfigureNotify && !mirror_.hwndOf(e.xconfigure.window))
    mirror_.desktopWindowStacked(e.xconfigure.window, e.xconfigure.above);
  else if (e.type == DestroyNotify)
    mirror_.desktopWindowGone(e.xdestroywindow.window);
  return e.xany.window == c_.root;
}

void Presenter::followPointerWindow(const XEvent& e) {
  // Leaving, even a window whose mirror is gone (unmapped and destroyed under the pointer).
  if (e.type == LeaveNotify && e.xcrossing.window == pointerIn_ &&
      e.xcrossing.detail != NotifyInferior)
    pointerIn_ = 0;
  // A window of the program shown or hidden under a pointer that may not have moved, or
  // the focus changing hands: a pointer that jumped without raw motion (a warp) to another
  // program's window or the panel is found there now, so hover states and hints let go.
  if ((e.type == MapNotify || e.type == UnmapNotify || e.type == FocusIn ||
       e.type == FocusOut) &&
      mirror_.hwndOf(e.xany.window))
    pointerMoved_ = true;
}

void Presenter::input(const XEvent& e, HWND) {
  switch (e.type) {
    case MotionNotify: {
      RawInput in;
      in.kind = RawInput::MouseMove;
      in.pt = POINT{e.xmotion.x_root, e.xmotion.y_root};
      detail::pushRawInput(in);
      break;
    }
    case ButtonPress:
    case ButtonRelease:
      mouseButton(e.xbutton, e.type == ButtonPress);
      break;
    case EnterNotify:
      pointerEntered(e.xcrossing);
      break;
    case LeaveNotify:
      pointerLeft(e.xcrossing);
      break;
    case KeyPress:
    case KeyRelease:
      key(e.xkey, false);
      break;
    case FocusIn:
    case FocusOut:
      // An open menu's keyboard grab moves no focus (the focus is looked at again when
      // the grab ends).
      if (e.xfocus.detail != NotifyPointer && e.xfocus.detail != NotifyInferior &&
          e.xfocus.mode != NotifyGrab) {
        focusEvents_ = true;
        if (e.type == FocusIn) mirror_.focusSeen(e.xfocus.window);
      }
      break;
    default:
      break;
  }
}

void Presenter::mouseButton(const XButtonEvent& b, bool down) {
  if (down) c_.ownPress(b.time);
  POINT pt{b.x_root, b.y_root};
  if (b.button == Button4 || b.button == Button5) {
    if (!down) return;
    RawInput in;
    in.kind = RawInput::MouseWheel;
    in.wheel = b.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA;
    in.pt = pt;
    detail::pushRawInput(in);
    return;
  }
  int vk = b.button == Button1   ? VK_LBUTTON
           : b.button == Button2 ? VK_MBUTTON
           : b.button == Button3 ? VK_RBUTTON
                                 : 0;
  if (!vk) return;
  RawInput move;
  move.kind = RawInput::MouseMove;
  move.pt = pt;
  detail::pushRawInput(move);
  RawInput in;
  in.kind = RawInput::MouseButton;
  in.vk = vk;
  in.down = down;
  in.pt = pt;
  detail::pushRawInput(in);
}

void Presenter::pointerEntered(const XCrossingEvent& c) {
  if (c.mode == NotifyGrab) return;
  leftPending_ = false;
  pointerIn_ = c.window;
  elsewhereAt_ = POINT{-1, -1};
  RawInput in;
  in.kind = RawInput::MouseMove;
  in.pt = POINT{c.x_root, c.y_root};
  detail::pushRawInput(in);
}

void Presenter::pointerLeft(const XCrossingEvent& c) {
  if (c.mode == NotifyGrab || c.detail == NotifyInferior) return;
  // While a button is held the pointer stays with the window it was pressed on, and
  // with the window holding the capture while it grabs the pointer.
  constexpr unsigned kButtons = Button1Mask | Button2Mask | Button3Mask;
  if (c.mode == NotifyNormal && ((c.state & kButtons) || mirror_.grabbing())) return;
  leftPending_ = true;
  leftAt_ = POINT{c.x_root, c.y_root};
  elsewhereAt_ = leftAt_;
}

void Presenter::pushKey(int vk, bool down, DWORD scan, bool extended) {
  keysHeld_[size_t(vk & 0xFF)] = down;
  RawInput in;
  in.kind = RawInput::Key;
  in.vk = vk;
  in.down = down;
  in.scan = scan;
  in.extended = extended;
  detail::pushRawInput(in);
}

// The focus came (back) to the program: a key it holds down may have been released while
// another client had the keyboard (the window manager's grab of Alt+F4 takes the Alt
// release with it), and every later key would then come with Alt. Keys the server has up
// are let go.
void Presenter::releaseKeysUpAtTheServer() {
  if (!c_.live()) return;
  char keymap[32] = {};
  XQueryKeymap(c_.dpy, keymap);
  constexpr unsigned kFirstKeycode = 8;  // X keycodes below 8 are never keys
  std::array<bool, 256> downAtServer{};
  for (unsigned kc = kFirstKeycode; kc < 256; ++kc) {
    if (!(keymap[kc / 8] & (1 << (kc % 8)))) continue;
    for (bool numLock : {false, true})
      if (KeyCode k = MapKey(kc, numLock); k.vk) downAtServer[size_t(k.vk & 0xFF)] = true;
  }
  for (unsigned kc = kFirstKeycode; kc < 256; ++kc)
    for (bool numLock : {false, true}) {
      KeyCode k = MapKey(kc, numLock);
      size_t vk = size_t(k.vk & 0xFF);
      if (!k.vk || downAtServer[vk] || !keysHeld_[vk]) continue;
      pushKey(k.vk, false, k.scan, k.extended);
    }
}

// A key press carries the modifiers down at the server as it was made: a modifier the
// program holds that is not among them was released while another client had the keyboard
// (the window manager's grab of Alt+F4 takes the Alt release with it), before the focus
// moved. It is let go first, so that the key comes without it ("1" typed at once after
// Alt+F4 is a digit, not Alt+1). Alt counts as down with the third level's modifier too
// (a right Alt that is AltGr).
void Presenter::releaseModifiersUpAt(unsigned state) {
  struct Modifier {
    int vk;
    unsigned masks;
    DWORD scan;
  };
  static constexpr Modifier kModifiers[] = {{VK_SHIFT, ShiftMask, 0x2A},
                                            {VK_CONTROL, ControlMask, 0x1D},
                                            {VK_MENU, Mod1Mask | Mod5Mask, 0x38}};
  for (const Modifier& m : kModifiers)
    if (keysHeld_[size_t(m.vk)] && !(state & m.masks)) pushKey(m.vk, false, m.scan, false);
}

// The desktop gave the focus to one of the program's windows other than its active one
// (Alt+Tab, the taskbar, a click the window manager took): the program's active window
// follows, as a click on the window would make it. A window that cannot be active (one
// disabled under a modal window, one showing nothing) hands the focus back to the active
// window, as a click on a disabled owner brings its modal window forward.
void Presenter::followDesktopActivation(HWND hwnd) {
  HWND top = GetAncestor(hwnd, GA_ROOT);
  const HWND active = GetActiveWindow();
  if (!top || top == active) return;
  // The window manager's own focus goes back to the active window; with none, the window
  // it chose becomes active (the keys typed into it must reach it).
  if (active && mirror_.focusedQuietly(top)) {
    mirror_.focusAgain();
    return;
  }
  const detail::Wnd* w = detail::getWnd(top);
  const bool showsNothing = w && (w->exStyle & WS_EX_LAYERED) && detail::layeredShowsNothing(*w);
  if (IsWindowVisible(top) && IsWindowEnabled(top) && !showsNothing &&
      !(GetWindowLong(top, GWL_EXSTYLE) & WS_EX_NOACTIVATE) && SetForegroundWindow(top))
    return;
  mirror_.focusAgain();
}

void Presenter::desktopTookKey() {
  rawKeyUnseen_ = 0;
  if (!mirror_.windowManager() || mirror_.keyboardGrabbed() || IsOtherProgramForeground()) return;
  // Only while the program has the keyboard: with another program in front its keys are
  // that program's.
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(c_.dpy, &focus, &revert);
  const HWND hwnd = mirror_.windowOfFocus(focus);
  if (!hwnd) return;
  // The window manager acts on its shortcut when it gets to it, which on a busy machine
  // can be after the keys typed next have come to the program: Alt+F4 and then "12" at
  // once would give the "12" to the window about to close. They wait for its answer, a
  // second at most (a shortcut that does nothing to the program's windows).
  HoldKeyInput(hwnd);
  keysHeldFor_ = hwnd;
}

void Presenter::desktopAnswered() {
  // A close asked for is posted before the keys are taken again, and posted messages come
  // before input: the window closes, its owner takes the keyboard, and the keys go there.
  ReleaseKeyInput(keysHeldFor_);
  keysHeldFor_ = 0;
}

void Presenter::key(const XKeyEvent& e, bool grabbed) {
  bool down = e.type == KeyPress;
  if (down && int(e.keycode) == rawKeyUnseen_) rawKeyUnseen_ = 0;
  if (down) c_.ownPress(e.time);
  KeyCode k = MapKey(e.keycode, (e.state & Mod2Mask) != 0);
  if (grabbed) {
    // A hot key pressed while another program has the keyboard: the program has not seen
    // the modifiers go down, so they are pressed for it around the key.
    struct Mod {
      unsigned mask;
      int vk;
      DWORD scan;
    };
    static constexpr Mod kMods[] = {{ShiftMask, VK_SHIFT, 0x2A},
                                    {ControlMask, VK_CONTROL, 0x1D},
                                    {Mod1Mask, VK_MENU, 0x38},
                                    {Mod4Mask, VK_LWIN, 0x5B}};
    if (down) {
      for (const Mod& m : kMods)
        if ((e.state & m.mask) && !(detail::wm().asyncState[m.vk] & 0x80)) {
          pushKey(m.vk, true, m.scan, m.vk == VK_LWIN);
          synthesizedModifiers_.push_back(m.vk);
        }
    }
    if (k.vk) pushKey(k.vk, down, k.scan, k.extended);
    if (!down) {
      for (int vk : synthesizedModifiers_)
        for (const Mod& m : kMods)
          if (m.vk == vk) pushKey(vk, false, m.scan, vk == VK_LWIN);
      synthesizedModifiers_.clear();
    }
    return;
  }
  if (down) releaseModifiersUpAt(e.state);
  if (k.vk) pushKey(k.vk, down, k.scan, k.extended);
  if (!down) return;
  // The character the key types, unless the window system makes it from the key itself
  // (as it does for the keys it knows the characters of, with the modifiers the program
  // sees when it takes the key). With Ctrl or Alt held the window system types nothing for
  // the other keys: Ctrl+2 or Alt+2 is a command, never a "2" as well. (A layout's third
  // level, AltGr, is a modifier of its own and still types its characters.)
  if (k.vk && detail::keyMakesChars(k.vk)) return;
  if (e.state & (ControlMask | Mod1Mask)) return;
  XKeyEvent copy = e;
  KeySym sym = 0;
  char buffer[32];
  XLookupString(&copy, buffer, sizeof buffer, &sym, nullptr);
  uint32_t cp = KeysymToCodePoint(sym);
  if (cp >= 0x20 && cp != 0x7F) InjectChar(cp);
}

void Presenter::syncCursor() {
  if (!c_.live()) return;
  HCURSOR handle = GetCursor();
  POINT hot{};
  const Surface* frame = handle ? GetCursorFrame(handle, 0, &hot) : nullptr;
  if (handle == shownCursor_ && frame == shownCursorFrame_) return;
  shownCursor_ = handle;
  shownCursorFrame_ = frame;
  if (!frame) {
    mirror_.setCursor(0);
    return;
  }
  CursorKey key{handle, frame};
  auto it = cursors_.find(key);
  if (it == cursors_.end()) {
    // Every frame of an animated cursor, sampled in its own time steps; equal frames in a
    // row make one frame shown longer.
    struct Step {
      const Surface* frame;
      POINT hot;
      uint32_t ms;
    };
    std::vector<Step> steps;
    uint32_t loop = std::min(GetCursorLoopMs(handle), kMaxCursorLoopMs);
    for (uint32_t t = 0; t == 0 || t < loop; t += kCursorStepMs) {
      POINT h{};
      const Surface* f = GetCursorFrame(handle, t, &h);
      if (!f || f->empty() || f->bitsPerPixel != 32) break;
      if (!steps.empty() && steps.back().frame == f)
        steps.back().ms += kCursorStepMs;
      else
        steps.push_back(Step{f, h, kCursorStepMs});
      if (loop == 0) break;
    }
    ::Cursor made = 0;
    if (!steps.empty()) {
      XcursorImages* images = XcursorImagesCreate(int(steps.size()));
      for (const Step& s : steps) {
        XcursorImage* image = XcursorImageCreate(s.frame->width, s.frame->height);
        image->xhot = XcursorDim(std::clamp<LONG>(s.hot.x, 0, s.frame->width - 1));
        image->yhot = XcursorDim(std::clamp<LONG>(s.hot.y, 0, s.frame->height - 1));
        image->delay = s.ms;
        for (int y = 0; y < s.frame->height; ++y)
          for (int x = 0; x < s.frame->width; ++x)
            image->pixels[size_t(y) * size_t(s.frame->width) + size_t(x)] = s.frame->pixel(x, y);
        images->images[images->nimage++] = image;
      }
      made = XcursorImagesLoadCursor(c_.dpy, images);
      XcursorImagesDestroy(images);
    }
    it = cursors_.emplace(key, made).first;
  }
  mirror_.setCursor(it->second);
}

void Presenter::sync() {
  lastSync_ = GetTickCount64();
  // Nothing to look at when neither the window system nor the desktop said anything
  // since the last time: an idle program's timer ticks cost the presenter nothing.
  uint64_t serial = detail::wm().changeSerial;
  if (serial != lastSerial_ || eventsSinceSync_ || mirror_.needsSync()) {
    lastSerial_ = serial;
    eventsSinceSync_ = false;
    mirror_.sync();
    // A focus request gave way to the person's choice of another program: the program
    // looks at the desktop's focus after the next events and follows it.
    if (mirror_.takeYield()) focusEvents_ = true;
  }
  replayPress();
  tray_.sync();
  syncCursor();
  if (!c_.live()) return;
  // Xlib's flush also reads from the server: only when a request went out since the last.
  if (XNextRequest(c_.dpy) != flushedRequest_) {
    XFlush(c_.dpy);
    flushedRequest_ = XNextRequest(c_.dpy);
  }
  reportFrame();
}

void Presenter::handPressOn(int vk) {
  // How long a press handed on waits for its button to come up (a person may hold it).
  constexpr uint64_t kReplayWaitMs = 2000;
  replayButton_ = vk == VK_RBUTTON ? Button3 : vk == VK_MBUTTON ? Button2 : Button1;
  replayUntil_ = GetTickCount64() + kReplayWaitMs;
}

void Presenter::replayPress() {
  if (!replayButton_ || !c_.live() || mirror_.grabbing()) return;
#ifdef ORVEL_HAVE_XTEST
  if (c_.haveXtest) {
    Window rootReturn = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(c_.dpy, c_.root, &rootReturn, &child, &x, &y, &wx, &wy, &mask);
    // The server takes no second press of a button still down: the click is made once
    // the person's own press is over (its release came to the grab, or comes now).
    const unsigned held = Button1Mask << (replayButton_ - 1);
    if ((mask & held) && GetTickCount64() < replayUntil_) return;
    if (!(mask & held)) {
      XTestFakeButtonEvent(c_.dpy, replayButton_, True, CurrentTime);
      XTestFakeButtonEvent(c_.dpy, replayButton_, False, CurrentTime);
      XFlush(c_.dpy);
    }
  }
#endif
  replayButton_ = 0;
}

void Presenter::reportFrame() {
  uint64_t delivered = mirror_.stats().framesDelivered;
  if (!c_.live()) return;
  if (!firstFrameReported_ && delivered > 0 && options_.reportFirstFrame) {
    // On the screen once the server has done what was asked.
    XSync(c_.dpy, False);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - g_processStart)
                  .count();
    std::fprintf(stderr, ORVEL_PROGRAM_NAME ": first frame presented %lld ms after start\n",
                 static_cast<long long>(ms));
    firstFrameReported_ = true;
  }
  if (options_.frameShotPath.empty() || delivered == shotFrames_) return;
  if (restMarked_) {
    std::remove((options_.frameShotPath + ".rest").c_str());
    restMarked_ = false;
  }
  if (shotPacer_.due(GetTickCount64())) writeShot();
}

void Presenter::writeShot() {
  const uint64_t began = GetTickCount64();
  shotFrames_ = mirror_.stats().framesDelivered;
  if (!c_.live()) return;
  XSync(c_.dpy, False);
  Surface whole;
  whole.create(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 32, true);
  // The root as the user sees it, the program's windows included.
  XImage* image = readRootShared(whole.width, whole.height);
  const bool shared = image != nullptr;
  if (!image && c_.live())
    image = XGetImage(c_.dpy, c_.root, 0, 0, unsigned(whole.width), unsigned(whole.height),
                      AllPlanes, ZPixmap);
  if (!image) return;
  const int w = std::min(whole.width, image->width), h = std::min(whole.height, image->height);
  // A 24-bit screen's image comes as 32-bit little-endian pixels with red, green and blue
  // where a surface keeps them: read as words on a little-endian machine. Any other
  // layout goes through XGetPixel.
  const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                      image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
                      image->byte_order == LSBFirst && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
  for (int y = 0; y < h; ++y) {
    uint32_t* out = reinterpret_cast<uint32_t*>(whole.row(y));
    if (direct) {
      const uint32_t* in = reinterpret_cast<const uint32_t*>(image->data + size_t(y) * size_t(image->bytes_per_line));
      for (int x = 0; x < w; ++x) out[x] = 0xFF000000u | in[x];
    } else {
      for (int x = 0; x < w; ++x) out[x] = 0xFF000000u | uint32_t(XGetPixel(image, x, y) & 0xFFFFFF);
    }
  }
  if (!shared) XDestroyImage(image);
  std::string part = options_.frameShotPath + ".part";
  if (headless::WritePng(whole, part, headless::PngWrite::Fast))
    std::rename(part.c_str(), options_.frameShotPath.c_str());
  shotPacer_.written(began, GetTickCount64());
}

XImage* Presenter::readRootShared(int width, int height) {
  if (shotsUnshared_ || !c_.live()) return nullptr;
  if (shotImage_ && (shotImage_->width != width || shotImage_->height != height))
    releaseShotImage();
  if (!shotImage_)
    shotImage_ = c_.createSharedImage(c_.defaultVisual, c_.defaultDepth, width, height, shotShm_);
  if (!shotImage_) return nullptr;
  ErrorTrap trap(c_.dpy);
  const bool read = XShmGetImage(c_.dpy, c_.root, shotImage_, 0, 0, AllPlanes);
  if (trap.end() != 0 || !read) {
    // The server does not read the root this way: the shots read it through the socket.
    releaseShotImage();
    shotsUnshared_ = true;
    return nullptr;
  }
  return shotImage_;
}

void Presenter::releaseShotImage() {
  c_.destroySharedImage(shotImage_, shotShm_);
  shotImage_ = nullptr;
}

}  // namespace

bool Start(const Options& options, std::string& error) {
  if (g_presenter) return true;
  auto* p = new Presenter;
  g_presenter = p;
  if (!p->open(options, error)) {
    g_presenter = nullptr;
    delete p;
    return false;
  }
  return true;
}

void Stop() {
  if (!g_presenter) return;
  Presenter* p = g_presenter;
  p->close();
  g_presenter = nullptr;
  delete p;
}

bool IsStarted() {
  return g_presenter != nullptr;
}

void Resync() {
  if (g_presenter) g_presenter->resync();
}

void Pump() {
  if (g_presenter) g_presenter->pump();
}

bool IsCompositing() {
  return g_presenter && g_presenter->mirror().compositing();
}

bool HasWindowManager() {
  return g_presenter && g_presenter->mirror().windowManager();
}

unsigned long XWindowOf(HWND hwnd) {
  return g_presenter ? g_presenter->mirror().xidOf(hwnd) : 0;
}

unsigned long TrayIconWindow(HWND hwnd, UINT id) {
  return g_presenter ? g_presenter->tray().iconWindow(hwnd, id) : 0;
}

Stats GetStats() {
  Stats s;
  if (!g_presenter) return s;
  const MirrorStats& m = g_presenter->mirror().stats();
  s.framesDelivered = m.framesDelivered;
  s.pixelsUploaded = m.pixelsUploaded;
  s.restacks = m.restacks;
  const DesktopStats& d = g_presenter->desktop().stats();
  s.desktopReads = d.reads;
  s.desktopPixelsRead = d.pixelsRead;
  s.desktopTracksChanges = g_presenter->desktop().tracksChanges();
  return s;
}

uint64_t FramesDeliveredFor(HWND hwnd) {
  return g_presenter ? g_presenter->mirror().framesDeliveredFor(hwnd) : 0;
}

}  // namespace win::x11
