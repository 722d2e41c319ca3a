#include "platform/present/sdl/SdlDisplayConnection.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace win::sdl {

int X11ConnectionFd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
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
  g_lost = lost;
  XSetIOErrorHandler(connectionBroken);
  XSetIOErrorExitHandler(info.info.x11.display, connectionLost, nullptr);
#else
  (void)window;
  (void)lost;
#endif
}

}  // namespace win::sdl
