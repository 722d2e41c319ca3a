// The layer model of the skinned buttons: three 8-bit layer alphas (normal, mouse-over,
// pressed) that the button's 10 ms states timer moves towards the picture of its state,
// in steps of 17 (so 15 steps from 0 to 255), as the skin's AnimationType orders:
//   "0" no fading: the layer of the current state at 255, the others at 0;
//   "1" the normal layer stays at 255 and the mouse-over and pressed layers fade over it;
//   "2" cross-fade: the normal layer is the complement of whichever other layer is up.
// AnimateMouseDownEvent "1" fades the pressed layer in; "0" switches it on at once.
//
// The skin delivers AnimationType as "0", "1" or "2" and AnimateMouseDownEvent as "0" or
// "1"; any other text takes only the rules for a type other than "0" and none of the
// rules that name a value of AnimateMouseDownEvent.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace buttons {

// The step of every fade, and the opaque end (15 steps of 17).
inline constexpr int kLayerStep = 17;
inline constexpr int kLayerOpaque = 255;

// The animation parameters as read from the skin for one tick.
struct AnimationParams {
  int Type = -1;       // 0, 1, 2; -1 for any other text
  int MouseDown = -1;  // 0, 1; -1 for any other text
  static AnimationParams FromText(std::string_view animationType,
                                  std::string_view animateMouseDownEvent);
};

struct ButtonLayers {
  // 1 normal, 2 mouse-over, 3 pressed, stored at indexes 0..2.
  std::array<uint8_t, 3> LayerAlpha{0, 0, 0};
  bool MouseOver = false;
  bool Pressed = false;
  bool WasPressed = false;
  bool NormalSettled = false;
  bool OverSettled = false;
  bool PressedSettled = false;

  bool operator==(const ButtonLayers&) const = default;

  uint8_t Normal() const { return LayerAlpha[0]; }
  uint8_t Over() const { return LayerAlpha[1]; }
  uint8_t PressedAlpha() const { return LayerAlpha[2]; }

  struct TickResult {
    int Repaints = 0;   // repaint requests: one per layer that had not settled
    bool Stop = false;  // every layer settled and the button is not hovered
  };
  // One tick of the states timer. leftButtonIdle: the asynchronous state of the left
  // mouse button is entirely zero (neither down now nor pressed since the last query),
  // or the query failed; it ends a press from the press's second tick on.
  TickResult Tick(const AnimationParams& p, bool leftButtonIdle);
};

}  // namespace buttons
