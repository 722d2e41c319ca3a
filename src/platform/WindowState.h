// The window manager's state, shared by the files of the window system. Not for use
// outside src/platform.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Compositor.h"
#include "platform/Handles.h"
#include "platform/Hooks.h"
#include "platform/HotKey.h"
#include "platform/Input.h"
#include "platform/Metrics.h"
#include "platform/Surface.h"
#include "platform/Timer.h"
#include "platform/Window.h"

namespace win::detail {

// Where the virtual clock starts: not 0, so that "0 = never" markers in the program do
// not meet a real time.
constexpr uint64_t kVirtualClockStart = 10000;

// Internal SetWindowPos flag: the window's minimised / maximised state changed, so WM_SIZE
// is sent even when the size stayed.
constexpr UINT kSwpStateChanged = 0x8000;

struct WndClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HCURSOR cursor = 0;
  HBRUSH background = 0;
  HICON icon = 0;
  int windows = 0;  // live windows of the class; a class in use cannot be unregistered
};

struct Wnd {
  HWND self = 0;
  WndClass* cls = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = 0;             // 0 for a top-level window
  HWND owner = 0;              // top-level windows only
  std::vector<HWND> children;  // z-order, top first
  RECT rect;                   // parent client coordinates (screen for top-level)
  RECT normalRect;             // the place to restore to while minimised or maximised
  LONG_PTR userData = 0;
  LONG_PTR id = 0;
  void* context = nullptr;
  std::string text;
  HICON smallIcon = 0;  // WM_SETICON; 0: the class icon
  HICON bigIcon = 0;
  std::map<std::string, HANDLE> props;
  HWND lastFocus = 0;  // top-level: the focus to give back when it is activated again
  bool destroying = false;
  bool created = false;           // WM_NCCREATE/WM_CREATE done
  bool hiddenByOwner = false;     // hidden because its owner was minimised
  bool restoreMaximized = false;  // minimised from the maximised state
  // SetWindowMouseThroughMargins: while WS_EX_TRANSPARENT is set, only these margins of
  // the window let the mouse through (the rest takes it as if the style were clear).
  bool hasMouseThroughMargins = false;
  RECT mouseThroughMargins{};

  // Layered state: constant alpha from SetLayeredWindowAttributes or UpdateLayeredWindow,
  // and the picture given to UpdateLayeredWindow.
  BYTE layeredAlpha = 255;
  DWORD layeredFlags = 0;
  bool layeredPicture = false;
  bool layeredOpaque = false;
  Surface layered;

  Surface backing;  // the whole window rectangle, top-down

  // Painting bookkeeping.
  bool needsPaint = false;
  RECT updateRect;
  uint64_t paintSeq = 0;  // when the update area last went from empty to non-empty

  // Compositor cache of this top-level window with its children composed in.
  Surface composed;
  bool composedValid = false;
  // Bumped (on the top-level window) whenever what the window shows may have changed.
  uint64_t contentGeneration = 1;
};

struct QueuedMsg {
  MSG msg;
  uint64_t seq = 0;
};

// One event of the program's input stream.
struct RawInput {
  // Pause: the input after it arrives `wheel` milliseconds after the pause is reached, so
  // injected input can carry its timing; timers run meanwhile.
  enum Kind { Key, Char, MouseMove, MouseButton, MouseWheel, Pause } kind = Key;
  int vk = 0;         // Key: virtual key; MouseButton: VK_LBUTTON, VK_RBUTTON, VK_MBUTTON
  bool down = false;  // Key, MouseButton
  DWORD scan = 0;     // Key
  bool extended = false;
  bool injected = false;
  // MouseMove: the pointer went over another program's window at pt (a presenter on a
  // real desktop): no window of the program is under it any more.
  bool elsewhere = false;
  uint32_t ch = 0;     // Char: code point
  POINT pt;            // Mouse*: screen position
  int wheel = 0;       // MouseWheel: delta; Pause: milliseconds
  uint64_t until = 0;  // Pause: clock time it ends, set when the pause is reached
  DWORD time = 0;
  uint64_t seq = 0;
};

struct TimerRec {
  HWND hwnd = 0;
  UINT_PTR id = 0;
  UINT interval = 0;
  uint64_t next = 0;  // clock time the timer comes due
  TIMERPROC proc = nullptr;
  bool ready = false;  // a WM_TIMER is pending
  uint64_t readySeq = 0;
  // A poll timer rests while nothing has happened since its last tick (WmState::activity
  // still stands at activitySeen); the next thing that happens wakes it.
  bool rests = false;
  uint64_t activitySeen = UINT64_MAX;
  // A watching timer's ticks wake no poll timer. Where every change of the desktop is
  // told (WmState::desktopChangesTold), it rests like a poll timer while neither activity
  // nor a change of the desktop (desktopSeen against WmState::desktopChanges) came.
  bool watches = false;
  uint64_t desktopSeen = UINT64_MAX;
};

struct HookRec {
  HHOOK handle = 0;
  HOOKPROC proc = nullptr;
};

struct HotKeyRec {
  HWND hwnd = 0;
  int id = 0;
  UINT mods = 0;
  UINT vk = 0;
};

struct AtomRec {
  std::string name;
  int refs = 0;
};

struct ClickRec {
  int vk = 0;
  HWND hwnd = 0;
  LRESULT hit = 0;
  POINT pt;
  DWORD time = 0;
  bool valid = false;
};

struct WmState {
  // Windows.
  HandleTable<Wnd> windows{HandleKind::Window};
  std::vector<std::unique_ptr<WndClass>> classes;
  ATOM nextClassAtom = 0xC000;
  std::vector<HWND> topLevels;  // z-order, top first
  int defaultPlaceIndex = 0;

  // Activation and focus.
  HWND active = 0;
  HWND focus = 0;
  bool otherProgramForeground = false;
  HWND activeBeforeOtherProgram = 0;
  bool appActive = false;  // WM_ACTIVATEAPP(TRUE) was sent last
  // The foreground rule: the program that received the latest input may take the
  // foreground from another program. The sequence number of the latest input the program
  // received (a key, a press on one of its windows, its hot key, a click on its tray icon)
  // and of the latest known to have gone to another program; the program may take the
  // foreground while its own is the later.
  uint64_t ownInputSeq = 0;
  uint64_t otherInputSeq = 0;

  // Queue.
  uint64_t seq = 1;
  std::deque<QueuedMsg> posted;
  std::deque<QueuedMsg> inputMsgs;  // input already converted to messages
  std::deque<RawInput> rawInput;
  bool quitPosted = false;
  int quitCode = 0;
  DWORD messageTime = 0;
  POINT messagePos;

  // Timers.
  std::vector<TimerRec> timers;
  UINT_PTR nextTimerId = 1;
  // Bookkeeping that spares the queue a look at every timer on every peek: no timer comes
  // due before timersEarliest, and timersReady of them have a WM_TIMER pending (a look at
  // all of them puts both right again).
  uint64_t timersEarliest = 0;
  size_t timersReady = 0;
  // Counts what can change what a poll timer looks at: input, messages sent or posted and
  // the ticks of timers that do not rest.
  uint64_t activity = 0;
  // Changes of the desktop under the windows told so far (NoteDesktopChanged), and
  // whether every change is told: the window system's own screen changes only through
  // it; a presenter on a real desktop says whether it hears of the desktop's changes.
  uint64_t desktopChanges = 0;
  bool desktopChangesTold = true;
  // Ticks taken so far of timers that do not rest. Each wakes every resting poll, so an
  // idle program should have none but a caret's blink; counted for the tests.
  uint64_t ordinaryTicks = 0;
  // How many windows have a non-empty update area (likewise put right by a look at all),
  // and whether a look found none of them to paint (hidden or minimised) while the windows
  // stood as changeSerial says; an invalidation or any change of the windows looks again.
  size_t paintPending = 0;
  bool paintIdle = false;
  uint64_t paintIdleSerial = 0;

  // Clock.
  ClockMode clockMode = ClockMode::Virtual;
  uint64_t virtualNow = kVirtualClockStart;
  std::chrono::steady_clock::time_point realStart = std::chrono::steady_clock::now();
  EventSource* eventSource = nullptr;
  // The time the program has spent waiting with nothing to do (for input, a posted message
  // or its next timer), in microseconds: a poll that has not come back after much idle
  // time has stopped, one behind a busy program has only not had its turn yet.
  uint64_t idleMicros = 0;

  // Input.
  uint8_t keyState[256] = {};    // 0x80 down, 0x01 toggle: as of the last message taken
  uint8_t asyncState[256] = {};  // 0x80 down now
  // The asynchronous key state as GetAsyncKeyState reports it (Input.cpp): the keys'
  // changes in the order they came, a press of a watched key shown until it is read.
  uint8_t asyncShown[256] = {};    // 0x80 down, as reported
  uint8_t asyncPressed[256] = {};  // pressed since the last query, as reported
  struct KeyChange {
    uint8_t vk;
    bool down;
  };
  std::deque<KeyChange> asyncBacklog;  // changes not reported yet, oldest first
  uint64_t asyncAskedAt[256] = {};     // when each key was last asked about (0: never)
  uint64_t asyncIdleAtAsk[256] = {};   // idleMicros at that moment
  int asyncUnread = -1;                // the watched key whose shown press holds the next
  bool asyncUnreadTaken = false;       // ... and whether it has been read
  uint64_t asyncTakenAt = 0;           // messagesTaken when it was read
  uint64_t messagesTaken = 0;          // messages taken from the queue so far
  POINT cursor{kDefaultCursorX, kDefaultCursorY};
  HWND capture = 0;
  ClickRec lastClick;
  HWND mouseOver = 0;  // the window the last mouse message went to
  HWND trackLeave = 0;
  HWND trackHover = 0;
  DWORD hoverTime = 0;
  uint64_t hoverDue = 0;
  int repeatCount[256] = {};
  bool altUsedInCombination = false;
  DesktopMouseHandler desktopMouse = nullptr;
  void* desktopMouseContext = nullptr;
  bool desktopIsOthers = false;  // see SetDesktopIsOthers
  DesktopPressHandler desktopPress = nullptr;  // see SetDesktopPressHandler
  void* desktopPressContext = nullptr;
  HWND keyHold = 0;           // see HoldKeyInput
  uint64_t keyHoldUntil = 0;  // the hold's last moment

  // Hooks, hot keys, atoms.
  std::vector<HookRec> hooks;  // installation order; called last first
  size_t hookCalling = 0;      // 1 + index of the filter being called, 0 outside the chain
  HHOOK nextHook = 0x61000001;
  std::vector<HotKeyRec> hotKeys;
  std::map<ATOM, AtomRec> atoms;

  // Screen.
  int screenW = kDefaultScreenWidth;
  int screenH = kDefaultScreenHeight;
  // The keyboard's repeat delay (a presenter hands over the desktop's).
  int keyboardDelayMs = kDefaultKeyboardDelayMs;

  // Compositor.
  COLORREF desktopColor = RGB(0x3A, 0x4A, 0x5C);
  TaskbarPainter taskbarPainter = nullptr;
  void* taskbarContext = nullptr;
  Surface screen;
  bool screenValid = false;
  uint64_t screenGeneration = 1;
  // Bumped by every change a presenter mirrors (content, place, z-order, visibility,
  // styles, texts, icons, activation, capture), so that it can tell nothing changed.
  uint64_t changeSerial = 1;

  // A move/size loop that waits for input on the virtual clock (see runSizeMoveLoop):
  // the message pump hands it every message first; it answers true for those it takes.
  std::function<bool(const MSG&)> parkedSizeMove;

  static constexpr int kDefaultCursorX = 0;
  static constexpr int kDefaultCursorY = 0;
};

WmState& wm();
void ensureInit();

Wnd* getWnd(HWND hwnd);
// The top-level window that contains hwnd (hwnd itself when it is top-level).
HWND rootOf(HWND hwnd);
bool isDescendant(HWND ancestor, HWND hwnd);  // hwnd is ancestor or inside it
RECT screenRectOf(const Wnd& w);
POINT clientOriginOf(const Wnd& w);
bool isVisibleChain(const Wnd& w);
// Sibling list that holds the window (top-level list or the parent's children).
std::vector<HWND>& siblingsOf(const Wnd& w);
// Whether the window can become the active window. A hidden window can only when asked
// for by SetForegroundWindow (hiddenAllowed), as a program does before it opens a menu
// for a window that stands in the notification area.
bool canActivate(const Wnd& w, bool hiddenAllowed = false);
uint64_t nextSeq();

// The foreground rule (see WmState::ownInputSeq): the program received the input of
// this sequence number, and whether it may take the foreground now.
void noteOwnInput(uint64_t seq);
bool mayTakeForeground();
// Activation internals shared by placement, destruction and input.
void activateWindow(HWND hwnd, WORD how, bool hiddenAllowed = false);
void activateOtherWindow(HWND leaving);
void focusLost(HWND goingAway);
// The window that gets the focus when top-level window HWND takes it back: its control that
// had it last, while that is still inside it, shown and enabled, else HWND itself.
HWND focusToGiveBack(HWND hwnd);
// Z-order internals.
void zInsert(HWND hwnd, HWND insertAfter, bool moveOwned);
void bringToTopForActivation(HWND hwnd);
// The move/size loop (DefWindowProc of SC_MOVE / SC_SIZE).
void runSizeMoveLoop(HWND hwnd, WPARAM command);
// The maximised place and the tracking limits, as the window's procedure adjusts them
// (WM_GETMINMAXINFO).
MINMAXINFO queryMinMax(HWND hwnd);
// Gives a message to a parked move/size loop first; true when the loop took it.
bool feedParkedSizeMove(const MSG& msg);
// Hit testing and mouse.
HWND hitTestDeep(POINT screenPt, bool skipDisabledChildren);
HWND hitTestDeepExcluding(POINT screenPt, const std::vector<HWND>& passed);
bool callDesktopMouseHandler(UINT message, POINT pt);
bool windowTakesMouseAt(const Wnd& w, POINT screenPt);
// A layered window at constant alpha 0, or never given a picture or a fade: nothing of it
// shows yet.
bool layeredShowsNothing(const Wnd& w);
// Marks the screen as needing recomposition (and the window's composed cache).
void markDirty(HWND hwnd);
// Something a presenter mirrors changed (see WmState::changeSerial).
inline void noteChange() {
  ++wm().changeSerial;
}
void resizeBacking(Wnd& w);
// Clock internals.
uint64_t nowMs();
// Waits on the real clock until input comes or ms milliseconds have passed (the event
// source's wait, or a sleep that the end of the session cuts short); counted as idle time.
void waitIdle(DWORD ms);
// Moves the virtual clock on to `to` (never back), the time passing as idle time.
void passIdleVirtualTime(uint64_t to);
// The earliest time a timer comes due, or UINT64_MAX.
uint64_t nextTimerDue();
void checkTimers();
bool takeTimer(MSG* msg, HWND filter, uint64_t seqLimit, bool remove);
void dropTimersOf(HWND hwnd);
// Something happened that can change what a poll timer looks at: resting timers wake.
inline void noteActivity() {
  ++wm().activity;
  wm().timersEarliest = 0;  // resting timers past their time come due at the next look
}
bool anyTimerReady(HWND filter, uint64_t seqLimit);
// Input internals.
void pushRawInput(RawInput in);
// keys false leaves key input waiting (raw, or converted already), and what comes behind it.
bool takeInputMessage(MSG* msg, HWND filter, UINT min, UINT max, uint64_t seqLimit, bool remove,
                      bool keys = true);
void dropInputOf(HWND hwnd);
// When the next input becomes available: now when some is there, the end of a pause at the
// front of the stream, UINT64_MAX when the stream is empty.
uint64_t nextInputDue();
// Whether the input to be taken next is key input (a key message already made, or a raw
// key or character).
bool keyInputNext();
// When input can next be taken: as nextInputDue, but key input at the front waits while a
// hold stands (HoldKeyInput), until the hold's end at the latest.
uint64_t nextTakeableInputDue();
// The character a key makes with the current shift state, 0 for none.
uint32_t charForKey(int vk);
// Whether the window system makes the characters of key VK itself (TranslateMessage), with
// whatever modifiers: the same answer however the key state stands.
bool keyMakesChars(int vk);
// Hooks and hot keys internals.
bool callKeyboardHooks(const RawInput& in, WPARAM msg, DWORD flags);
// The registered hot key a key press makes with the modifiers held, or nullptr.
const HotKeyRec* findHotKey(const RawInput& in);
constexpr UINT kHotKeyModifierMask = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;
void dropHotKeysOf(HWND hwnd);
// Tells the desktop that every hot key ends (before a reset forgets them).
void releaseAllHotKeys();
// Resets of each module.
void resetCompositor();

}  // namespace win::detail
