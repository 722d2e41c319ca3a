#include <algorithm>
#include <cstring>

#include "platform/Clock.h"

// X headers last (see X11Windows.cpp).
#include "platform/present/x11/X11Desktop.h"
#include "platform/present/x11/X11Windows.h"

#if ORVEL_HAVE_XDAMAGE
#include <X11/extensions/Xdamage.h>
#endif

namespace win::x11 {

namespace {

// Without change reports, a tile read longer ago than this is read again.
constexpr uint64_t kUntrackedTileMs = 200;

}  // namespace

void DesktopReader::start() {
  stop();
#if ORVEL_HAVE_XDAMAGE
  int errorBase = 0;
  if (!c_.dpy || !XDamageQueryExtension(c_.dpy, &damageEventBase_, &errorBase)) return;
  int major = 0, minor = 0;
  if (!XDamageQueryVersion(c_.dpy, &major, &minor)) return;
  // Every rectangle the server draws on the root, the windows on it included, comes as
  // a report of its own: nothing to ask back, no region to keep at the server.
  ErrorTrap trap(c_.dpy);
  const Damage damage = XDamageCreate(c_.dpy, c_.root, XDamageReportRawRectangles);
  if (trap.end() == 0) damage_ = damage;
#endif
  // Whatever was read before may have changed unseen.
  std::fill(readAt_.begin(), readAt_.end(), 0);
}

void DesktopReader::stop() {
#if ORVEL_HAVE_XDAMAGE
  if (damage_ && c_.dpy && !c_.lost) XDamageDestroy(c_.dpy, Damage(damage_));
#endif
  damage_ = 0;
}

bool DesktopReader::handle(const XEvent& e) {
#if ORVEL_HAVE_XDAMAGE
  if (!damage_ || e.type != damageEventBase_ + XDamageNotify) return false;
  const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(e);
  ++stats_.damageEvents;
  lastChange_ = RECT{d.area.x, d.area.y, d.area.x + d.area.width, d.area.y + d.area.height};
  markChanged(lastChange_);
  return true;
#else
  (void)e;
  return false;
#endif
}

void DesktopReader::markChanged(const RECT& r) {
  if (readAt_.empty()) return;
  const int tx0 = std::clamp<int>(r.left / kTile, 0, tilesX_),
            tx1 = std::clamp<int>((r.right + kTile - 1) / kTile, 0, tilesX_);
  const int ty0 = std::clamp<int>(r.top / kTile, 0, tilesY_),
            ty1 = std::clamp<int>((r.bottom + kTile - 1) / kTile, 0, tilesY_);
  for (int ty = ty0; ty < ty1; ++ty)
    std::fill(readAt_.begin() + ty * tilesX_ + tx0, readAt_.begin() + ty * tilesX_ + tx1, 0);
}

void DesktopReader::paint(Surface& out, const RECT& area, int screenWidth, int screenHeight,
                          bool refresh) {
  if (desktop_.width != screenWidth || desktop_.height != screenHeight) {
    desktop_.create(screenWidth, screenHeight, 32, true);
    tilesX_ = (screenWidth + kTile - 1) / kTile;
    tilesY_ = (screenHeight + kTile - 1) / kTile;
    readAt_.assign(size_t(tilesX_) * size_t(tilesY_), 0);
    // The whole screen once: a window of the program moved later finds what lay there.
    if (!desktop_.empty()) read(RECT{0, 0, screenWidth, screenHeight});
  }
  const RECT cut{std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0),
                 std::min<LONG>(area.right, desktop_.width),
                 std::min<LONG>(area.bottom, desktop_.height)};
  if (cut.right <= cut.left || cut.bottom <= cut.top) return;
  // The tiles of the area that can have changed since they were read: their bounding
  // rectangle is read in one request (tiles between them that are still fresh are read
  // along, which costs less than a request each).
  const uint64_t now = GetTickCount64();
  const int tx0 = int(cut.left) / kTile, tx1 = (int(cut.right) + kTile - 1) / kTile;
  const int ty0 = int(cut.top) / kTile, ty1 = (int(cut.bottom) + kTile - 1) / kTile;
  int sx0 = tx1, sx1 = tx0, sy0 = ty1, sy1 = ty0;
  for (int ty = ty0; ty < ty1; ++ty)
    for (int tx = tx0; tx < tx1; ++tx) {
      const uint64_t at = readAt_[size_t(ty) * size_t(tilesX_) + size_t(tx)];
      if (at != 0 && (damage_ || now - at < kUntrackedTileMs)) continue;
      sx0 = std::min(sx0, tx);
      sx1 = std::max(sx1, tx + 1);
      sy0 = std::min(sy0, ty);
      sy1 = std::max(sy1, ty + 1);
    }
  if (refresh && sx1 > sx0)
    read(RECT{sx0 * kTile, sy0 * kTile, std::min(sx1 * kTile, desktop_.width),
              std::min(sy1 * kTile, desktop_.height)});
  const int w = std::min<int>(cut.right - cut.left, out.width);
  for (int y = 0; y < cut.bottom - cut.top && y < out.height; ++y)
    std::memcpy(out.row(y), desktop_.row(int(cut.top) + y) + size_t(cut.left) * 4,
                size_t(std::max(w, 0)) * 4);
}

void DesktopReader::read(const RECT& r) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0 || !c_.dpy || c_.lost) return;
  ErrorTrap trap(c_.dpy);
  XImage* image = XGetImage(c_.dpy, c_.root, int(r.left), int(r.top), unsigned(w), unsigned(h),
                            AllPlanes, ZPixmap);
  trap.end();
  ++stats_.reads;
  if (!image) return;
  stats_.pixelsRead += uint64_t(w) * uint64_t(h);
  const uint64_t now = std::max<uint64_t>(GetTickCount64(), 1);
  for (int ty = int(r.top) / kTile; ty < (int(r.bottom) + kTile - 1) / kTile; ++ty)
    for (int tx = int(r.left) / kTile; tx < (int(r.right) + kTile - 1) / kTile; ++tx)
      readAt_[size_t(ty) * size_t(tilesX_) + size_t(tx)] = now;
  // Where the program's windows show, the root shows them: keep what lay there before.
  mirror_.coverage(coverage_, r);
  const Visual* v = c_.defaultVisual;
  const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                      v->red_mask == 0xFF0000 && v->green_mask == 0xFF00 && v->blue_mask == 0xFF;
  auto channel = [](unsigned long px, unsigned long mask) -> uint32_t {
    if (!mask) return 0;
    const int shift = __builtin_ctzl(mask);
    const unsigned long max = mask >> shift;
    return uint32_t(((px & mask) >> shift) * 255 / max);
  };
  for (int y = 0; y < h && y < image->height; ++y) {
    uint32_t* d = reinterpret_cast<uint32_t*>(desktop_.row(int(r.top) + y)) + r.left;
    const uint8_t* covered = coverage_.data() + size_t(y) * size_t(w);
    const uint32_t* src = reinterpret_cast<const uint32_t*>(
        image->data + size_t(y) * size_t(image->bytes_per_line));
    for (int x = 0; x < w && x < image->width; ++x) {
      if (covered[x]) continue;
      if (direct) {
        d[x] = src[x] | 0xFF000000u;
      } else {
        const unsigned long p = XGetPixel(image, x, y);
        d[x] = 0xFF000000u | channel(p, v->red_mask) << 16 | channel(p, v->green_mask) << 8 |
               channel(p, v->blue_mask);
      }
    }
  }
  XDestroyImage(image);
}

}  // namespace win::x11
