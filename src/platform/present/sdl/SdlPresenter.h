// The sdl presenter: the program on a real display. One real window shows the virtual
// screen at 1:1 (its size is the virtual screen's), real mouse, keyboard and text input
// go into the program's input stream, the real clock runs the timers, the desktop's
// clipboard text is kept in step with the program's, and sounds play through the audio
// device when there is one.
#pragma once

#include <string>

#include "Product.h"

namespace win::sdl {

struct Options {
  std::string title = Product::kName;
  // The virtual screen's size; 0 takes the display's usable area, capped at
  // kMaxDefaultWidth x kMaxDefaultHeight.
  int width = 0;
  int height = 0;
  // When set, every presented frame (the screen with the cursor) is also written there
  // as a PNG, for tests that look at what the user saw.
  std::string frameShotPath;
  // When set, the time from start to the first presented frame goes to stderr.
  bool reportFirstFrame = false;
  // The caller found no X display at DISPLAY already (and has said why): only a Wayland
  // display is looked for, and where none is reachable Start fails with an empty error.
  bool x11DisplayFailed = false;
};

// The largest default screen.
constexpr int kMaxDefaultWidth = 1600;
constexpr int kMaxDefaultHeight = 1000;

// Opens the window and installs the presenter (real clock, event source, clipboard and
// sound links). False with the reason in `error` when there is no display to open.
bool Start(const Options& options, std::string& error);
// Closes the window and removes the presenter's links.
void Stop();

}  // namespace win::sdl
