// A helper of the display tests: reads the stacking of the program's X windows from the X
// tree (the root's children, a managed window counted at the place of the window manager's
// frame that holds it) and checks the order a person must see.
//
//   window_order list            the program's viewable windows, top first: id, the id it
//                                is transient for, its type and its name
//   window_order frames          each window's frame stands above it and its menu bar
//                                above the frame, with nothing between them but their own
//                                windows (button and glow windows)
//   window_order above NAME      the window named NAME stands above every other viewable
//                                window of the program that is not its own
//
// A check prints what is wrong and exits 1; 0 when the order holds, 2 on a usage or
// display error. Fast enough for a test's poll loop (one pass over the tree).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Win {
  Window id = 0;
  Window top = 0;         // the root's child that holds it
  Window transientFor = 0;
  std::string name, type;
  int x = 0, y = 0, w = 0, h = 0;
  size_t at = 0;           // place among the root's children, 0 at the bottom
};

Display* d = nullptr;
constexpr int kBlankSide = 10;
// The title of the main window's menu bar, the one window without a frame that has one.
constexpr std::string_view kMenuBarTitle = "Menu bar of Orvel Calculator";

int IgnoreError(Display*, XErrorEvent*) {
  return 0;
}

Atom atom(const char* name) {
  return XInternAtom(d, name, False);
}

std::string textProperty(Window w, const char* name) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string out;
  if (XGetWindowProperty(d, w, atom(name), 0, 1024, False, AnyPropertyType, &type, &format,
                         &count, &after, &data) == Success &&
      data) {
    if (format == 8) out.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return out;
}

std::string windowType(Window w) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string out;
  if (XGetWindowProperty(d, w, atom("_NET_WM_WINDOW_TYPE"), 0, 1, False, XA_ATOM, &type, &format,
                         &count, &after, &data) == Success &&
      data) {
    if (count == 1) {
      char* n = XGetAtomName(d, *reinterpret_cast<Atom*>(data));
      if (n) {
        out = n;
        XFree(n);
      }
    }
    XFree(data);
  }
  const std::string prefix = "_NET_WM_WINDOW_TYPE_";
  return out.rfind(prefix, 0) == 0 ? out.substr(prefix.size()) : out;
}

bool programWindow(Window w) {
  XClassHint cls{};
  if (!XGetClassHint(d, w, &cls)) return false;
  const bool ours = cls.res_class && std::strcmp(cls.res_class, "OrvelCalc") == 0;
  if (cls.res_name) XFree(cls.res_name);
  if (cls.res_class) XFree(cls.res_class);
  return ours;
}

bool viewable(Window w, Win& out) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return false;
  Window child = 0;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &out.x, &out.y, &child);
  out.w = a.width;
  out.h = a.height;
  return true;
}

// The program's viewable windows among the root's children and one level inside them
// (a window manager's frame holds the managed ones), bottom first.
std::vector<Win> programWindows() {
  std::vector<Win> out;
  const Window root = DefaultRootWindow(d);
  Window r = 0, p = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, root, &r, &p, &children, &count)) return out;
  for (unsigned i = 0; i < count; ++i) {
    std::vector<Window> candidates{children[i]};
    Window r2 = 0, p2 = 0, *inner = nullptr;
    unsigned innerCount = 0;
    if (XQueryTree(d, children[i], &r2, &p2, &inner, &innerCount)) {
      for (unsigned k = 0; k < innerCount; ++k) candidates.push_back(inner[k]);
      if (inner) XFree(inner);
    }
    for (Window c : candidates) {
      Win w;
      if (!programWindow(c) || !viewable(c, w)) continue;
      // The blank stand-ins of button, glow and menu windows that show nothing (the
      // program keeps them mapped at 10 pixels square) are left out.
      if (w.w <= kBlankSide && w.h <= kBlankSide) continue;
      w.id = c;
      w.top = children[i];
      w.at = i;
      XGetTransientForHint(d, c, &w.transientFor);
      w.name = textProperty(c, "_NET_WM_NAME");
      w.type = windowType(c);
      out.push_back(w);
    }
  }
  if (children) XFree(children);
  return out;
}

std::string describe(const Win& w) {
  char head[96];
  std::snprintf(head, sizeof head, "0x%lx (%s, %d,%d %dx%d", w.id, w.type.c_str(), w.x, w.y, w.w,
                w.h);
  return std::string(head) + (w.name.empty() ? ")" : ", \"" + w.name + "\")");
}

// The window a window belongs to: up its transient chain, the first window with a name
// (a form; its frame, menu bar and button windows have none but the menu bar's).
Window formOf(const Win& w, const std::map<Window, const Win*>& byId) {
  const Win* at = &w;
  for (int guard = 0; at && guard < 8; ++guard) {
    if (!at->name.empty() && at->name != kMenuBarTitle) return at->id;
    auto next = byId.find(at->transientFor);
    at = next == byId.end() ? nullptr : next->second;
  }
  return 0;
}

// Whether `upper` stands above `lower` with only windows of `form` between them.
bool directlyAbove(const std::vector<Win>& all, const Win& upper, const Win& lower, Window form,
                   const std::map<Window, const Win*>& byId, const char* what) {
  bool ok = true;
  if (upper.at < lower.at) {
    std::printf("%s %s stands below %s\n", what, describe(upper).c_str(), describe(lower).c_str());
    return false;
  }
  for (const Win& w : all) {
    if (w.at <= lower.at || w.at >= upper.at || w.top == upper.top || w.top == lower.top) continue;
    if (formOf(w, byId) == form) continue;
    std::printf("%s: %s stands between %s and %s\n", what, describe(w).c_str(),
                describe(upper).c_str(), describe(lower).c_str());
    ok = false;
  }
  return ok;
}

void list(const std::vector<Win>& all) {
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    std::printf("0x%lx for 0x%lx %s %d,%d %dx%d \"%s\"\n", it->id, it->transientFor,
                it->type.c_str(), it->x, it->y, it->w, it->h, it->name.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: window_order list | frames | above NAME\n");
    return 2;
  }
  d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "window_order: no X display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreError);
  XGrabServer(d);  // one consistent look at the tree
  const std::vector<Win> all = programWindows();
  XUngrabServer(d);
  std::map<Window, const Win*> byId;
  for (const Win& w : all) byId[w.id] = &w;
  const std::string mode = argv[1];
  bool ok = true;
  if (mode == "list") {
    list(all);
  } else if (mode == "frames") {
    // A frame: an untitled window transient for a titled one, around it.
    for (const Win& frame : all) {
      if (!frame.name.empty()) continue;
      auto owner = byId.find(frame.transientFor);
      if (owner == byId.end() || owner->second->name.empty() ||
          owner->second->name == kMenuBarTitle)
        continue;
      const Win& form = *owner->second;
      if (frame.x > form.x || frame.y > form.y || frame.x + frame.w < form.x + form.w ||
          frame.y + frame.h < form.y + form.h)
        continue;
      const std::string what = "the frame of \"" + form.name + "\"";
      ok = directlyAbove(all, frame, form, form.id, byId, what.c_str()) && ok;
      for (const Win& bar : all)
        if (bar.name == kMenuBarTitle && bar.transientFor == frame.id) {
          const std::string barWhat = "the menu bar of \"" + form.name + "\"";
          ok = directlyAbove(all, bar, frame, form.id, byId, barWhat.c_str()) && ok;
        }
    }
  } else if (mode == "above" && argc == 3) {
    const Win* modal = nullptr;
    for (const Win& w : all)
      if (w.name == argv[2]) modal = &w;
    if (!modal) {
      std::printf("no viewable window named \"%s\"\n", argv[2]);
      ok = false;
    } else {
      // Menus and hints stand above everything by their kind.
      for (const Win& w : all)
        if (w.at > modal->at && w.top != modal->top && formOf(w, byId) != modal->id &&
            w.type != "POPUP_MENU" && w.type != "TOOLTIP") {
          std::printf("%s stands above %s\n", describe(w).c_str(), describe(*modal).c_str());
          ok = false;
        }
    }
  } else {
    std::fprintf(stderr, "usage: window_order list | frames | above NAME\n");
    XCloseDisplay(d);
    return 2;
  }
  XCloseDisplay(d);
  return ok ? 0 : 1;
}
