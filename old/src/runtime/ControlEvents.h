// The mouse events that the intrinsic controls raise to their host, bound by the host as
// members named after the event.
#pragma once

#include <functional>

namespace vb {

struct MouseEvents {
  std::function<void()> Click;
  std::function<void()> DblClick;
  std::function<void(int Button, int Shift, float X, float Y)> MouseDown;
  std::function<void(int Button, int Shift, float X, float Y)> MouseMove;
  std::function<void(int Button, int Shift, float X, float Y)> MouseUp;
};

}  // namespace vb
