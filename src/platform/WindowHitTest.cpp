// Which window is under a screen point.
#include <algorithm>

#include "platform/Window.h"
#include "platform/WindowState.h"

namespace win {

using namespace detail;

namespace detail {

namespace {

bool contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool passed(const std::vector<HWND>* list, HWND h) {
  return list && std::find(list->begin(), list->end(), h) != list->end();
}

// Descends into the children of w (whose screen origin is origin) to the deepest window at
// pt; disabled children leave the answer to their parent.
HWND descend(const Wnd& w, POINT origin, POINT pt, bool skipDisabled,
             const std::vector<HWND>* excluded) {
  for (HWND c : w.children) {
    Wnd* cw = getWnd(c);
    if (!cw || !(cw->style & WS_VISIBLE) || (cw->exStyle & WS_EX_TRANSPARENT)) continue;
    if (passed(excluded, c)) continue;
    RECT r{origin.x + cw->rect.left, origin.y + cw->rect.top, origin.x + cw->rect.right,
           origin.y + cw->rect.bottom};
    if (!contains(r, pt)) continue;
    if (skipDisabled && (cw->style & WS_DISABLED)) return w.self;
    return descend(*cw, POINT{r.left, r.top}, pt, skipDisabled, excluded);
  }
  return w.self;
}

HWND hitTest(POINT pt, bool skipDisabled, const std::vector<HWND>* excluded) {
  ensureInit();
  for (HWND h : wm().topLevels) {
    Wnd* w = getWnd(h);
    if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) continue;
    if (passed(excluded, h)) continue;
    if (!contains(w->rect, pt) || !windowTakesMouseAt(*w, pt)) continue;
    return descend(*w, POINT{w->rect.left, w->rect.top}, pt, skipDisabled, excluded);
  }
  return 0;
}

}  // namespace

bool windowTakesMouseAt(const Wnd& w, POINT pt) {
  if (w.exStyle & WS_EX_TRANSPARENT) {
    // Only the margins let the mouse through where the window named them.
    RECT inner = GetWindowMouseRectWhileTransparent(w.self);
    if (!contains(inner, POINT{pt.x - w.rect.left, pt.y - w.rect.top})) return false;
  }
  if (!(w.exStyle & WS_EX_LAYERED)) return true;
  if (layeredShowsNothing(w)) return false;
  if (!w.layeredPicture) return true;  // faded in without a picture
  if (w.layeredOpaque) return true;
  int x = pt.x - w.rect.left, y = pt.y - w.rect.top;
  if (x < 0 || y < 0 || x >= w.layered.width || y >= w.layered.height) return false;
  // Fully transparent pixels of a layered picture let the mouse through.
  return (w.layered.pixel(x, y) >> 24) != 0;
}

bool layeredShowsNothing(const Wnd& w) {
  if ((w.layeredFlags & LWA_ALPHA) && w.layeredAlpha == 0) return true;
  if (!w.layeredPicture) return w.layeredFlags == 0;
  return w.layeredAlpha == 0;
}

HWND hitTestDeep(POINT pt, bool skipDisabledChildren) {
  return hitTest(pt, skipDisabledChildren, nullptr);
}

HWND hitTestDeepExcluding(POINT pt, const std::vector<HWND>& excluded) {
  return hitTest(pt, true, &excluded);
}

}  // namespace detail

}  // namespace win
