// Tells when the compositing manager has taken in everything the X server did up to a
// moment: a change a window manager made to its frame, say, which the compositing manager
// reads only when it comes to its event, maybe long after.
//
// A compositing manager that paints on the root (xcompmgr) repaints a window's place when
// the window's pixels change. The barrier keeps a window of one transparent pixel in the
// screen's top left corner and clears that pixel (a "poke"): the compositing manager hears
// of it after everything that came before it, and once its repaint of that one pixel
// comes back as a change report of the root, it has taken in all of that. One poke is
// out at a time; a ticket asked for while one is out waits for the next.
//
// Where the compositing manager paints elsewhere (an overlay window) or the server tells
// no changes of the root, no poke comes back: after two pokes lost, none ever back, the barrier
// gives up and every ticket passes at once, as without it.
//
// Not for use outside src/platform/present/x11.
#pragma once

#include <cstdint>

#include "platform/WinTypes.h"
#include "platform/present/x11/X11Connection.h"

namespace win::x11 {

class CompositorBarrier {
 public:
  explicit CompositorBarrier(Connection& c) : c_(c) {}
  ~CompositorBarrier() { stop(); }

  // Whether the barrier may be used: a compositing manager runs and the root's changes
  // are told. Off, every ticket passes at once.
  void enable(bool on);
  // Lets go of the marker window (the connection's end, a new window system).
  void stop();
  // A ticket for "everything done so far": it passes once the compositing manager has
  // taken in what came before this call. 0 passes at once.
  uint64_t ask();
  // Whether the ticket has passed; pokes again where the ticket waits and no poke is out
  // (the next one, or a new one for a poke lost).
  bool passed(uint64_t ticket);
  // A change report of the root (one rectangle).
  void rootChanged(const RECT& r);
  // Whether the barrier gave up on this compositing manager.
  bool givenUp() const { return givenUp_; }

 private:
  bool ensureMarker();
  void poke();

  Connection& c_;
  bool enabled_ = false;
  bool givenUp_ = false;
  Window marker_ = 0;
  uint64_t poked_ = 0;     // the number of the latest poke
  uint64_t seen_ = 0;      // the latest poke seen repainted
  uint64_t pokedAt_ = 0;   // when the poke still out was sent (0: none out)
  bool everSeen_ = false;  // a poke came back since the barrier was enabled
  int lostUnseen_ = 0;     // pokes lost before any came back
};

}  // namespace win::x11
