// The end of the desktop session.
//
// On the window system the program was designed for, the end of the session (logging off,
// shutting down) reaches every top-level window as WM_QUERYENDSESSION and then
// WM_ENDSESSION, and a program saves what it keeps before it goes. On a Linux desktop the
// session ends otherwise: with a signal (SIGTERM from the session manager or from `kill`,
// SIGHUP when the session or the terminal goes away, SIGINT from Ctrl+C) or with the loss
// of the display connection. Both become a request for the end of the session:
//
// - The signal handler only notes the request (an atomic flag) and writes one byte to a
//   pipe, so nothing unsafe runs inside it. The presenters and the queue's own waits watch
//   the pipe, so an idle program wakes at once.
// - While a request stands, no modal wait waits for an answer: GetMessage hands an idle
//   caller WM_NULL once instead of sleeping, the system's modal loops (message box,
//   dialogs) and the move/size loop end as if dismissed, and the program's own waits do
//   likewise. No timer ticks any more and WaitFor does not wait, so that every loop that
//   pumps messages (DoEvents in a handler, a fade, a tool's long calculation, the exit
//   save's own) runs through what is pending and returns to the outermost loop at once,
//   however long a tick would take on this skin and screen.
// - The program's outermost message loop then calls EndSessionIfRequested, outside every
//   handler: every top-level window gets WM_QUERYENDSESSION, then WM_ENDSESSION (TRUE).
//   The session cannot be refused (lParam ENDSESSION_CRITICAL).
// - The end is bounded from the first signal on (a session manager may send one and wait
//   only a few seconds), and a later signal never costs a save that makes progress (a
//   session manager sends SIGTERM and SIGHUP together, a person presses Ctrl+C twice).
//   Once the program has saved (it lets go of the display) a later signal ends it at once,
//   as the signal does by default. Before that a watchdog thread, woken by the first
//   signal, watches the user-interface thread's processor time: a save that works goes on
//   however long a busy machine makes it; one that takes none for a few seconds (waiting
//   for a disk that does not answer) is cut short, and the process ends by the latest
//   signal, after telling on standard error what the save's flushing process has not
//   finished yet and where each file's new contents stand (File.h: TellUnfinishedSaves;
//   that process goes on and puts them in place when the disk answers) and running what
//   the program registered to do last. A lost display alone is not watched; followed by a
//   signal (the session manager's, as the display goes) it is still one request.
// - The signals reach the program on a thread of their own (InstallSessionEndSignals), so
//   that a user-interface thread blocked in the kernel cannot hold them back, and the
//   files the end saves are all written before the first flush (File.h: SaveGroup).
#pragma once

#include "platform/WinTypes.h"

namespace win {

// Installs the handlers of SIGTERM, SIGHUP and SIGINT (and makes the wake-up pipe). False
// when a handler could not be installed. The handlers run on a thread of their own that
// does nothing else, the listener: the calling thread, and every thread it starts from
// now on, keeps the three blocked, so that a signal reaches the program at once even
// while its own thread is blocked in the kernel (a flush the disk holds up). Call it
// before any other thread is started. A signal raised on a thread that blocks it
// (raise(3)) waits there: send it to the process (kill(2)).
bool InstallSessionEndSignals();
// Gives the three signals their default action again and unblocks them in the calling
// thread.
void RemoveSessionEndSignals();
// How many session signals the process has handled so far: their handler has done its
// work (a sender waits for its signal to take effect with it).
int SessionSignalsHandled();

// Asks for the end of the session (a presenter whose display went away). Safe in a signal
// handler; a request while one stands changes nothing.
void RequestSessionEnd();
// Whether the end of the session has been asked for (and not reset since).
bool SessionEndRequested();

// The read end of the wake-up pipe, -1 when it could not be made. It becomes readable when
// the request comes; a waiter that sees it readable calls DrainSessionEndWake.
int SessionEndWakeFd();
void DrainSessionEndWake();
// Makes the wake-up pipe readable without asking for anything, from any thread (not from a
// signal handler): a waiter wakes and looks at its queue again (PostMessageFromThread).
// Nothing when the pipe was never made.
void WakeMessageWait();
// Sleeps ms milliseconds or until the end of the session is asked for (the queue's wait
// where no presenter waits).
void SleepUntilSessionEnd(DWORD ms);

// Ends the session when it was asked for and has not been ended yet: WM_QUERYENDSESSION
// and then WM_ENDSESSION (TRUE) go to every top-level window, windows without an owner
// first (an owner closes what it owns itself), each group in z-order, inside one
// SaveGroup (File.h), so that what they save is all written before the first flush.
// True when it ran. Only the program's outermost loop calls it, never a window procedure.
bool EndSessionIfRequested();

// The program has done its work (saved, its windows gone) and lets go of the display,
// ending with `exitCode`. From now on nothing is left to wait for on the display: when
// its connection is lost while the presenter lets go of it (a logout ends the X server at
// that moment), the process ends at once with that status, instead of waiting inside the
// display library for an answer that cannot come. A later session signal ends the
// process at once from now on.
void BeginDisplayRelease(int exitCode);
// Where a presenter learns that its display connection was lost: after
// BeginDisplayRelease the process ends here; before it, this returns.
void EndProcessIfReleasingDisplay();

// What the program does last when the watchdog ends a save that made no progress: run in a
// process forked from the watchdog's thread (the disk may hold it up too; the program ends
// meanwhile) while the user-interface thread is blocked, so it may only touch what it owns
// (a path kept for the purpose, the file system). Null: nothing.
using StalledSaveLastResort = void (*)();
void SetStalledSaveLastResort(StalledSaveLastResort lastResort);

// The program has ended its work (after BeginDisplayRelease): the watchdog no longer
// ends the process, whatever the last steps of its end cost.
void EndSessionEndWatch();

// Forgets a request and an ended session. For tests.
void ResetSessionEndForTests();

namespace detail {
// True once per request: the first idle GetMessage after it returns WM_NULL instead of
// waiting, so that the loop it waits in looks up. Later calls wait as usual, so a loop
// that does not look up blocks rather than spins.
bool takeSessionEndWakeUp();
}  // namespace detail

}  // namespace win
