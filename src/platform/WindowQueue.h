// Messages and pumping.
//
// SendMessage calls the window procedure at once. Posted messages, input and timers wait in
// the queue and are taken in this order: posted messages, then input (converted to window
// messages when it is taken, so hit testing and activation see the state of that moment),
// then WM_PAINT for windows with something to paint, then WM_TIMER last. WM_QUIT is
// returned once nothing posted is left.
#pragma once

#include "platform/WinTypes.h"

namespace win {

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// PostMessage from a thread other than the one that runs the windows (a helper thread that
// waited for something outside the program). The message waits in an inbox until the
// queue's next look, which posts it (a message for a window gone by then is dropped), and
// a wait for messages ends at once (through the wake-up of SessionEnd.h, which the thread
// of the windows has made before: its waits make it). Safe from any thread, not from a
// signal handler.
void PostMessageFromThread(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// hwnd 0 takes messages of every window (and thread messages posted to 0); otherwise those
// of hwnd and its descendants. min = max = 0 takes every message.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT min, UINT max, UINT removeFlags);
// Waits until a message is there: pumps the presenter's event source, and on the virtual
// clock advances the clock to the next timer. Returns 0 for WM_QUIT and -1 when nothing can
// ever arrive (virtual clock, no timer, no input, nothing posted). Once the end of the
// session is asked for (SessionEnd.h), the first idle call returns WM_NULL for no window
// instead of waiting.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT min, UINT max);
// Returns when a message is waiting: input, a posted or sent message, a paint or a due
// timer. Without anything queued it sleeps until one arrives, so a loop of DoEvents and
// WaitMessage rests while nothing happens.
void WaitMessage();
// Posts WM_CHAR / WM_SYSCHAR for a key message that has a character (to the front of the
// queue, so it is the next message taken).
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
// Handles everything that is pending once (what became pending while it runs waits for the
// next call) and returns; it may be entered again from inside a handler. WM_QUIT is left in
// the queue for the main loop.
void DoEvents();
// DoEvents that leaves key input waiting, and the input behind it: keys typed while a
// window that is closing still has the focus are addressed once it has gone.
void DoEventsExceptKeys();
// Key input, and the input behind it, waits (as DoEventsExceptKeys leaves it) while WINDOW
// holds it: until ReleaseKeyInput(WINDOW), the window goes, or LIMIT_MS pass. For a step
// that a person's choice starts and that acts later (a menu's command a tick after the
// choice, a window manager's answer to its own shortcut): the keys typed after the choice
// then come after that step, as they were typed. One hold at a time; a new one replaces it.
constexpr uint64_t kKeyHoldLimitMs = 1000;
void HoldKeyInput(HWND window, uint64_t limitMs = kKeyHoldLimitMs);
void ReleaseKeyInput(HWND window);
// Whether key input waits for a hold now.
bool KeyInputHeld();
DWORD GetMessageTime();
POINT GetMessagePos();
// Sees every message as it is taken from the queue, by whichever loop takes it (the main
// loop, DoEvents, a fade's or a dialog's own loop): for the input log of tests and
// measurements. One observer at a time; nullptr removes it.
void SetMessageObserver(void (*observe)(const MSG& msg));

}  // namespace win
