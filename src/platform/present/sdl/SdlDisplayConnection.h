// The presenter's view of the connection SDL keeps to the display, kept apart so that the
// X headers SDL's window-manager interface brings in stay out of the presenter itself.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;

namespace win::sdl {

// The file descriptor of the window's connection to its X display, or -1 when the window
// is not shown through X11.
int X11ConnectionFd(SDL_Window* window);

// Where the window is shown through X11: a broken connection to the display no longer
// ends the process inside the X library; `lost` is called there instead (it may only take
// note) and every later call on the connection returns at once.
void WatchX11ConnectionLoss(SDL_Window* window, void (*lost)());

// Where the window is shown through X11: sets its icon property (_NET_WM_ICON) to `data`
// (pictures as DesktopIconData gives them, every size the program's icon comes in).
// False where the window is not shown through X11 or the program is built without Xlib.
bool SetX11WindowIcon(SDL_Window* window, const std::vector<uint32_t>& data);

}  // namespace win::sdl
