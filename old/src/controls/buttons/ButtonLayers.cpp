#include "controls/buttons/ButtonLayers.h"

namespace buttons {

namespace {

// One step up or down; a step that would leave 0..255 leaves the value as it is.
void Up(uint8_t& v) {
  if (v + kLayerStep <= kLayerOpaque) v = static_cast<uint8_t>(v + kLayerStep);
}
void Down(uint8_t& v) {
  if (v >= kLayerStep) v = static_cast<uint8_t>(v - kLayerStep);
}

bool AtEnd(uint8_t v) {
  return v == 0 || v == kLayerOpaque;
}

}  // namespace

AnimationParams AnimationParams::FromText(std::string_view animationType,
                                          std::string_view animateMouseDownEvent) {
  AnimationParams p;
  if (animationType == "0") p.Type = 0;
  if (animationType == "1") p.Type = 1;
  if (animationType == "2") p.Type = 2;
  if (animateMouseDownEvent == "0") p.MouseDown = 0;
  if (animateMouseDownEvent == "1") p.MouseDown = 1;
  return p;
}

ButtonLayers::TickResult ButtonLayers::Tick(const AnimationParams& p, bool leftButtonIdle) {
  uint8_t& normal = LayerAlpha[0];
  uint8_t& over = LayerAlpha[1];
  uint8_t& pressed = LayerAlpha[2];
  const bool t0 = p.Type == 0;

  // 1. The normal layer's base.
  if (p.Type == 2) {
    if (!(over != 0 && pressed != 0)) {
      if (over == 0) normal = static_cast<uint8_t>(kLayerOpaque - pressed);
      if (pressed == 0) normal = static_cast<uint8_t>(kLayerOpaque - over);
    }
  } else if (p.Type == 1) {
    normal = kLayerOpaque;
  } else if (t0) {
    normal = (over == 0 && pressed == 0) ? kLayerOpaque : 0;
  }

  // 2. The mouse-over layer.
  if (MouseOver) {
    if (p.Type == 2) {
      if (Pressed)
        Down(over);
      else
        Up(over);
    } else if (p.Type == 1) {
      Up(over);
    } else if (t0) {
      over = kLayerOpaque;
    }
  } else if (!t0) {
    Down(over);
  } else {
    over = 0;
    normal = kLayerOpaque;
  }

  // 3. The pressed layer.
  if (Pressed && MouseOver) {
    if (!t0 && p.MouseDown == 1) {
      Up(pressed);
    } else if (t0 || p.MouseDown == 0) {
      pressed = kLayerOpaque;
      over = 0;
    }
  } else if (Pressed) {
    if (!t0) {
      Down(pressed);
    } else {
      pressed = 0;
      normal = kLayerOpaque;
    }
  } else if (!t0) {
    Down(pressed);
  } else {
    pressed = 0;
  }

  // 4. A repaint for each layer that had not settled by the end of the previous tick.
  TickResult result;
  if (!NormalSettled) ++result.Repaints;
  NormalSettled = t0 ? normal == kLayerOpaque : AtEnd(normal);
  if (!PressedSettled) ++result.Repaints;
  PressedSettled = (!t0 && p.MouseDown == 0) ? normal == kLayerOpaque : AtEnd(pressed);
  if (!OverSettled) ++result.Repaints;
  if (t0) {
    OverSettled = over == 0;
  } else if (p.MouseDown == 1) {
    OverSettled = AtEnd(over);
  } else if (p.MouseDown == 0 && p.Type == 2) {
    OverSettled = over == 0;
  } else if (p.MouseDown == 0 && p.Type == 1) {
    OverSettled = over == 0 && pressed == 0;
  } else {
    // Parameters the skin never delivers: settle at either end so that the timer of an
    // idle button still stops.
    OverSettled = AtEnd(over);
  }

  // 5. A press survives one tick and ends at the first later tick with the button up.
  if (WasPressed && leftButtonIdle) Pressed = false;
  WasPressed = Pressed;

  // 6.
  result.Stop = NormalSettled && OverSettled && PressedSettled && !MouseOver;
  return result;
}

}  // namespace buttons
