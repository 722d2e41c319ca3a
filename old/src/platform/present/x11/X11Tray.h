// The program's notification-area icons in the desktop's system tray: each icon of the
// window system's tray becomes a small window docked into the tray that owns the
// screen's _NET_SYSTEM_TRAY selection (the system tray and XEmbed protocols). Mouse
// events on it reach the program as the icon's callback message, as the notification
// area delivers them. Where no tray runs the icons wait, and dock when one appears. Not
// for use outside src/platform/present/x11.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "platform/WinTypes.h"
#include "platform/present/x11/X11Connection.h"

namespace win::x11 {

class TrayDock {
 public:
  explicit TrayDock(Connection& c) : c_(c) {}
  ~TrayDock();

  // Brings the docked icons in step with the window system's tray.
  void sync();
  // The tray's owner changed (a tray started or ended).
  void trayChanged();
  // Events of the icon windows; false when the event is not about one.
  bool handleEvent(const XEvent& e);
  void destroyAll();
  // The window of an icon, 0 when it has none (tests).
  Window iconWindow(HWND hwnd, UINT id) const;

 private:
  struct Icon {
    Window xid = 0;
    HICON icon = 0;
    std::string tip;
    int width = 0, height = 0;
    bool argb = false;
    Pixmap picture = 0;  // the icon as drawn at the window's size
    Pixmap mask = 0;     // where it shows, for trays without alpha
    bool drawn = false;
  };
  using Key = std::pair<HWND, UINT>;

  void dock(const Key& key, Icon& icon);
  void draw(Icon& icon);
  void paint(Icon& icon);
  void destroy(Icon& icon);
  void mouse(const Key& key, const XEvent& e);

  Connection& c_;
  Window tray_ = 0;  // the tray's owner window, 0 while none runs
  std::map<Key, Icon> icons_;
  // The last left press, for double clicks.
  Key lastPress_{};
  Time lastPressTime_ = 0;
  bool lastPressValid_ = false;
};

}  // namespace win::x11
