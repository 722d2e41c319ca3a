// The presenter's view of the connection SDL keeps to the display, kept apart so that the
// X headers SDL's window-manager interface brings in stay out of the presenter itself.
#pragma once

struct SDL_Window;

namespace win::sdl {

// The file descriptor of the window's connection to its X display, or -1 when the window
// is not shown through X11.
int X11ConnectionFd(SDL_Window* window);

}  // namespace win::sdl
