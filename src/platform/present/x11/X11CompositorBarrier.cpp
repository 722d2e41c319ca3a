#include "platform/Clock.h"

// X headers last (see X11Windows.cpp).
#include "platform/present/x11/X11CompositorBarrier.h"

#include <X11/extensions/shape.h>

namespace win::x11 {

namespace {

// A poke not seen repainted by then is taken as lost. Longer than any wait of a ticket's
// holder, so that a lost poke's late repaint is hardly ever taken for the next one's.
constexpr uint64_t kPokeLostMs = 1000;
// Pokes lost, none ever seen, before the barrier gives up.
constexpr int kLostBeforeGivingUp = 2;
// The marker's place: one pixel in the screen's top left corner.
constexpr RECT kMarker{0, 0, 1, 1};

}  // namespace

void CompositorBarrier::enable(bool on) {
  if (on == enabled_) return;
  stop();
  enabled_ = on;
  givenUp_ = false;
  everSeen_ = false;
  lostUnseen_ = 0;
}

void CompositorBarrier::stop() {
  if (marker_ && c_.live()) XDestroyWindow(c_.dpy, marker_);
  marker_ = 0;
  pokedAt_ = 0;
  seen_ = poked_;
}

bool CompositorBarrier::ensureMarker() {
  if (marker_) return true;
  if (!enabled_ || givenUp_ || !c_.live() || !c_.argbVisual) return false;
  // Fully transparent, left to the desktop (no window manager frames it), and without
  // input where the server can say so: nobody sees it or clicks it.
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.background_pixel = 0;
  a.border_pixel = 0;
  a.colormap = c_.argbColormap;
  marker_ = XCreateWindow(c_.dpy, c_.root, kMarker.left, kMarker.top, 1, 1, 0, 32, InputOutput,
                          c_.argbVisual,
                          CWOverrideRedirect | CWBackPixel | CWBorderPixel | CWColormap, &a);
  if (c_.haveShapeInput)
    XShapeCombineRectangles(c_.dpy, marker_, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
  XLowerWindow(c_.dpy, marker_);
  XMapWindow(c_.dpy, marker_);
  return true;
}

void CompositorBarrier::poke() {
  if (!c_.live() || !ensureMarker()) return;
  XClearArea(c_.dpy, marker_, 0, 0, 1, 1, False);
  XFlush(c_.dpy);
  ++poked_;
  pokedAt_ = GetTickCount64();
}

uint64_t CompositorBarrier::ask() {
  if (!enabled_ || givenUp_ || !c_.live()) return 0;
  // A poke already out was sent before this moment: the ticket waits for the next one.
  if (pokedAt_) return poked_ + 1;
  poke();
  return pokedAt_ ? poked_ : 0;
}

bool CompositorBarrier::passed(uint64_t ticket) {
  // After a lost connection nothing waits, and no request goes out.
  if (ticket == 0 || ticket <= seen_ || givenUp_ || !enabled_ || !c_.live()) return true;
  if (pokedAt_ && GetTickCount64() - pokedAt_ >= kPokeLostMs) {
    pokedAt_ = 0;
    if (!everSeen_ && ++lostUnseen_ >= kLostBeforeGivingUp) {
      // The compositing manager's repaints never come back as the root's changes.
      givenUp_ = true;
      stop();
      return true;
    }
  }
  // No poke out for the ticket (its own was lost): a new one, sent after it, will do.
  if (!pokedAt_) poke();
  return !marker_;
}

void CompositorBarrier::rootChanged(const RECT& r) {
  if (!marker_ || !pokedAt_ || !(r == kMarker)) return;
  // Only a repaint of the one pixel alone: a larger one may be the repaint of something
  // older that happens to cover it.
  seen_ = poked_;
  pokedAt_ = 0;
  everSeen_ = true;
}

}  // namespace win::x11
