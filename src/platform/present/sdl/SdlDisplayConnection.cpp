/*
 * Gets through SDL to the X11 connection beneath a window, so the caller can sleep on its
 * descriptor, outlive its loss and set an icon on it. Each entry point asks SDL for the native
 * handles and goes on only if they are X11 ones with a display. Loss handling and the icon also
 * need ORVEL_SDL_WATCH_X11 at build time.
 */
#include "platform/present/sdl/SdlDisplayConnection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(ORVEL_SDL_WATCH_X11)
#include <X11/Xatom.h>
#endif

namespace win::sdl {

int X11ConnectionFd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL reads this version to learn which struct layout the caller was built with, so it must be
  // set before the query.
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 &&
      info.info.x11.display)
    return ConnectionNumber(info.info.x11.display);
#else
  (void)window;
#endif
  return -1;
}

#if defined(SDL_VIDEO_DRIVER_X11) && defined(ORVEL_SDL_WATCH_X11)
namespace {

void (*g_lost)() = nullptr;

// Xlib calls the I/O error handler and then the display's exit handler, and by default
// each ends the process; both return here.
int connectionBroken(Display*) {
  return 0;
}

void connectionLost(Display*, void*) {
  if (g_lost) g_lost();
}

}  // namespace
#endif

void WatchX11ConnectionLoss(SDL_Window* window, void (*lost)()) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(ORVEL_SDL_WATCH_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
      !info.info.x11.display)
    return;
  // Stored before the handlers go in, so a loss right after finds it; one pointer serves the whole
  // process, and a later call replaces it.
  g_lost = lost;
  XSetIOErrorHandler(connectionBroken);
  XSetIOErrorExitHandler(info.info.x11.display, connectionLost, nullptr);
#else
  (void)window;
  (void)lost;
#endif
}

bool SetX11WindowIcon(SDL_Window* window, const std::vector<uint32_t>& data) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(ORVEL_SDL_WATCH_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || data.empty() || !SDL_GetWindowWMInfo(window, &info) ||
      info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
    return false;
  Display* dpy = info.info.x11.display;
  // A property of format 32 is handed over as longs, whatever their size.
  std::vector<long> items(data.begin(), data.end());
  // The length counts items, not bytes: one 16x16 picture is 2 + 256 = 258.
  XChangeProperty(dpy, info.info.x11.window, XInternAtom(dpy, "_NET_WM_ICON", False),
                  XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(items.data()), int(items.size()));
  // Xlib only queues the request; flushing sends it now.
  XFlush(dpy);
  return true;
#else
  (void)window;
  (void)data;
  return false;
#endif
}

}  // namespace win::sdl
