#include "Product.h"
#include "platform/Cursor.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/SessionEnd.h"
#include "platform/Tray.h"

#include "platform/present/x11/X11Tray.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <vector>

namespace win::x11 {

namespace {

// The system tray protocol's request to dock a window.
constexpr long kTrayRequestDock = 0;
// _XEMBED_INFO: protocol version 0, mapped.
constexpr long kXembedVersion = 0;
constexpr long kXembedMapped = 1;
// The size an icon window asks for; the tray gives it its own.
constexpr int kIconSide = 22;
// An icon pixel shows where no alpha can be had when its alpha reaches half.
constexpr uint32_t kMaskThreshold = 128;

// The icon's picture at w x h: centred at its own size when it fits, else scaled down by
// averaging (premultiplied, so the average is right), keeping its proportions.
std::vector<uint32_t> renderIcon(const Surface* src, int w, int h) {
  std::vector<uint32_t> out(size_t(w) * size_t(h), 0);
  if (!src || src->empty() || src->bitsPerPixel != 32) return out;
  int sw = src->width, sh = src->height;
  double scale = std::min({1.0, double(w) / sw, double(h) / sh});
  int dw = std::max(1, int(sw * scale)), dh = std::max(1, int(sh * scale));
  int ox = (w - dw) / 2, oy = (h - dh) / 2;
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x) {
      int x0 = x * sw / dw, x1 = std::max(x0 + 1, (x + 1) * sw / dw);
      int y0 = y * sh / dh, y1 = std::max(y0 + 1, (y + 1) * sh / dh);
      uint32_t sum[4] = {}, n = 0;
      for (int yy = y0; yy < y1 && yy < sh; ++yy)
        for (int xx = x0; xx < x1 && xx < sw; ++xx) {
          uint32_t p = src->pixel(xx, yy);
          for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xFF;
          ++n;
        }
      uint32_t p = 0;
      for (int c = 0; c < 4; ++c) p |= ((sum[c] + n / 2) / std::max(1u, n)) << (8 * c);
      out[size_t(oy + y) * size_t(w) + size_t(ox + x)] = p;
    }
  return out;
}

}  // namespace

TrayDock::~TrayDock() {
  destroyAll();
}

Window TrayDock::iconWindow(HWND hwnd, UINT id) const {
  auto it = icons_.find(Key{hwnd, id});
  return it == icons_.end() ? 0 : it->second.xid;
}

void TrayDock::destroy(Icon& icon) {
  // On a lost connection only the program's side is let go of.
  if (c_.live()) {
    if (icon.picture) XFreePixmap(c_.dpy, icon.picture);
    if (icon.mask) XFreePixmap(c_.dpy, icon.mask);
    if (icon.xid) XDestroyWindow(c_.dpy, icon.xid);
  }
  icon = Icon{};
}

void TrayDock::destroyAll() {
  for (auto& [k, icon] : icons_) destroy(icon);
  icons_.clear();
}

void TrayDock::trayChanged() {
  if (!c_.live()) return;
  Window owner = c_.selectionOwner(c_.atoms.trayS);
  if (owner == tray_) return;
  // The icons of the tray that ended were handed back to the root: make them anew.
  destroyAll();
  tray_ = owner;
  if (tray_ && c_.live()) XSelectInput(c_.dpy, tray_, StructureNotifyMask);
  sync();
}

void TrayDock::dock(const Key& key, Icon& icon) {
  if (!c_.live()) return;
  // The tray says which visual its icons should use; one with alpha lets them blend.
  Visual* visual = c_.defaultVisual;
  int depth = c_.defaultDepth;
  Colormap colormap = c_.defaultColormap;
  std::vector<long> v = c_.getCardinals(tray_, c_.atoms.trayVisual, XA_VISUALID);
  if (!v.empty() && c_.argbVisual && VisualID(v[0]) == XVisualIDFromVisual(c_.argbVisual)) {
    visual = c_.argbVisual;
    depth = 32;
    colormap = c_.argbColormap;
    icon.argb = true;
  }
  XSetWindowAttributes a{};
  a.colormap = colormap;
  a.border_pixel = 0;
  a.background_pixmap = icon.argb ? None : ParentRelative;
  a.event_mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | StructureNotifyMask |
                 ExposureMask;
  icon.width = icon.height = kIconSide;
  if (!c_.live()) return;
  icon.xid = XCreateWindow(c_.dpy, c_.root, 0, 0, kIconSide, kIconSide, 0, depth, InputOutput,
                           visual, CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &a);
  const long info[2] = {kXembedVersion, kXembedMapped};
  c_.setProperty32(icon.xid, c_.atoms.xembedInfo, c_.atoms.xembedInfo, info, 2);
  c_.setUtf8(icon.xid, c_.atoms.netWmName, icon.tip);
  c_.setCardinals(icon.xid, c_.atoms.orvelHwnd, {long(key.first)});
  XClassHint cls{};
  std::string name = Product::kProgramName, klass = Product::kWindowClass;
  cls.res_name = name.data();
  cls.res_class = klass.data();
  if (!c_.live()) return;
  XSetClassHint(c_.dpy, icon.xid, &cls);
  draw(icon);
  // Looked at again right before the request, which goes out at once: an end asked for
  // while the icon was made leaves it undocked, out of sight until the program ends.
  if (SessionEndRequested()) return;
  c_.sendClientMessage(tray_, tray_, c_.atoms.trayOpcode, long(c_.lastEventTime),
                       kTrayRequestDock, long(icon.xid), 0, 0, NoEventMask);
  XFlush(c_.dpy);
}

void TrayDock::draw(Icon& icon) {
  if (!icon.xid || icon.width <= 0 || icon.height <= 0 || !c_.live()) return;
  std::vector<uint32_t> px = renderIcon(icon.icon ? GetIconSurface(icon.icon) : nullptr,
                                        icon.width, icon.height);
  if (icon.picture) XFreePixmap(c_.dpy, icon.picture);
  if (icon.mask) XFreePixmap(c_.dpy, icon.mask);
  icon.mask = 0;
  int depth = icon.argb ? 32 : c_.defaultDepth;
  icon.picture = XCreatePixmap(c_.dpy, icon.xid, unsigned(icon.width), unsigned(icon.height),
                               unsigned(depth));
  XImage* image = XCreateImage(c_.dpy, icon.argb ? c_.argbVisual : c_.defaultVisual,
                               unsigned(depth), ZPixmap, 0, nullptr, unsigned(icon.width),
                               unsigned(icon.height), 32, 0);
  if (!image) return;
  image->data = static_cast<char*>(calloc(size_t(image->bytes_per_line), size_t(icon.height)));
  std::vector<unsigned char> maskBits(size_t((icon.width + 7) / 8) * size_t(icon.height), 0);
  for (int y = 0; y < icon.height; ++y)
    for (int x = 0; x < icon.width; ++x) {
      uint32_t p = px[size_t(y) * size_t(icon.width) + size_t(x)];
      uint32_t a = p >> 24;
      if (!icon.argb) {
        // No alpha in the tray: the colour itself where the pixel shows.
        if (a >= kMaskThreshold) maskBits[size_t(y) * size_t((icon.width + 7) / 8) + size_t(x / 8)] |=
            uint8_t(1u << (x % 8));
        if (a && a != 255) {
          uint32_t r = std::min<uint32_t>(255, (((p >> 16) & 0xFF) * 255 + a / 2) / a);
          uint32_t g = std::min<uint32_t>(255, (((p >> 8) & 0xFF) * 255 + a / 2) / a);
          uint32_t b = std::min<uint32_t>(255, ((p & 0xFF) * 255 + a / 2) / a);
          p = (r << 16) | (g << 8) | b;
        }
        p &= 0xFFFFFF;
      }
      XPutPixel(image, x, y, p);
    }
  GC gc = XCreateGC(c_.dpy, icon.picture, 0, nullptr);
  XPutImage(c_.dpy, icon.picture, gc, image, 0, 0, 0, 0, unsigned(icon.width),
            unsigned(icon.height));
  XFreeGC(c_.dpy, gc);
  XDestroyImage(image);
  if (icon.argb) {
    XSetWindowBackgroundPixmap(c_.dpy, icon.xid, icon.picture);
    XClearWindow(c_.dpy, icon.xid);
  } else {
    icon.mask = XCreateBitmapFromData(c_.dpy, icon.xid, reinterpret_cast<char*>(maskBits.data()),
                                      unsigned(icon.width), unsigned(icon.height));
    XClearWindow(c_.dpy, icon.xid);
    paint(icon);
  }
  icon.drawn = true;
}

void TrayDock::paint(Icon& icon) {
  // The tray's own background shows around the icon (ParentRelative); the icon's
  // pixels go over it through the mask.
  if (icon.argb || !icon.picture || !icon.mask || !c_.live()) return;
  XGCValues v{};
  v.clip_mask = icon.mask;
  GC gc = XCreateGC(c_.dpy, icon.xid, GCClipMask, &v);
  XCopyArea(c_.dpy, icon.picture, icon.xid, gc, 0, 0, unsigned(icon.width),
            unsigned(icon.height), 0, 0);
  XFreeGC(c_.dpy, gc);
}

void TrayDock::sync() {
  if (!c_.live()) return;
  const std::vector<TrayIcon>& want = TrayIcons();
  // Icons that went away.
  for (auto it = icons_.begin(); it != icons_.end();) {
    bool still = std::any_of(want.begin(), want.end(), [&](const TrayIcon& t) {
      return t.hwnd == it->first.first && t.id == it->first.second;
    });
    if (!still) {
      destroy(it->second);
      it = icons_.erase(it);
    } else {
      ++it;
    }
  }
  if (!tray_) return;
  for (const TrayIcon& t : want) {
    if (!c_.live()) return;
    Key key{t.hwnd, t.id};
    auto it = icons_.find(key);
    if (it == icons_.end()) {
      // An icon added just before the end of the session was asked for is not docked: it
      // would show for a moment and go.
      if (SessionEndRequested()) continue;
      Icon icon;
      icon.icon = t.icon;
      icon.tip = t.tip;
      auto [slot, added] = icons_.emplace(key, icon);
      dock(key, slot->second);
      continue;
    }
    Icon& icon = it->second;
    if (icon.icon != t.icon) {
      icon.icon = t.icon;
      draw(icon);
    }
    if (icon.tip != t.tip) {
      icon.tip = t.tip;
      c_.setUtf8(icon.xid, c_.atoms.netWmName, icon.tip);
    }
  }
}

void TrayDock::mouse(const Key& key, const XEvent& e) {
  UINT message = 0;
  int x = 0, y = 0;
  if (e.type == MotionNotify) {
    message = WM_MOUSEMOVE;
    x = e.xmotion.x_root;
    y = e.xmotion.y_root;
  } else {
    bool down = e.type == ButtonPress;
    x = e.xbutton.x_root;
    y = e.xbutton.y_root;
    if (down)
      c_.ownPress(e.xbutton.time);
    else
      c_.lastUserTime = e.xbutton.time;
    switch (e.xbutton.button) {
      case Button1:
        message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        if (down) {
          // A second press soon after the first on the same icon is a double click, as
          // the notification area reports it.
          if (lastPressValid_ && lastPress_ == key &&
              e.xbutton.time - lastPressTime_ <= GetDoubleClickTime()) {
            message = WM_LBUTTONDBLCLK;
            lastPressValid_ = false;
          } else {
            lastPress_ = key;
            lastPressTime_ = e.xbutton.time;
            lastPressValid_ = true;
          }
        }
        break;
      case Button2:
        message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        break;
      case Button3:
        message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        break;
      default:
        return;
    }
  }
  // The program asks where the pointer is (to open the tray menu there).
  SetCursorPos(x, y);
  DeliverTrayMouseEvent(key.first, key.second, message);
}

bool TrayDock::handleEvent(const XEvent& e) {
  if (tray_ && e.xany.window == tray_ && e.type == DestroyNotify) {
    trayChanged();
    return true;
  }
  for (auto& [key, icon] : icons_) {
    if (icon.xid != e.xany.window) continue;
    switch (e.type) {
      case ConfigureNotify:
        if (e.xconfigure.width != icon.width || e.xconfigure.height != icon.height) {
          icon.width = e.xconfigure.width;
          icon.height = e.xconfigure.height;
          draw(icon);
        }
        break;
      case Expose:
        if (e.xexpose.count == 0) paint(icon);
        break;
      case ReparentNotify:
        // Handed back to the root: the tray ended without its selection being seen to go.
        if (e.xreparent.parent == c_.root) {
          Key k = key;
          destroy(icon);
          icons_.erase(k);
          tray_ = 0;
          trayChanged();
          return true;
        }
        break;
      case ButtonPress:
      case ButtonRelease:
      case MotionNotify:
        mouse(key, e);
        break;
      default:
        break;
    }
    return true;
  }
  return false;
}

}  // namespace win::x11
