// The reports a popup menu makes to its owner (Object::MenuEvents) and a frame window to
// its form skinner (Object::WindowFrameEvents), each with its name for logs and tests.
#pragma once

#include <string_view>

namespace vb {

// What a popup menu tells its owner: a button pressed or released over it (Button is the
// mouse button), the pointer moved, a key (Button is VK_ESCAPE or VK_RETURN), the capture
// lost, another row made active (Button is the row) or a row chosen with the left button
// (ItemIndex is the row, -1 for none).
enum class MenuEvent {
  MouseDown,
  MouseUp,
  MouseMove,
  KeyDown,
  LostCapture,
  ActiveItemIndex,
  SelectedItemIndex,
};

// What a frame window tells its form skinner: the closing fade's steps, the caption made
// active or inactive, presses on the frame and its title bar, the window's move (the
// frame's place with WindowFrameIsMoving), the frame moved or sized or its place changed,
// a change between maximized and normal, the system menu hidden, the close button.
enum class FrameEvent {
  Unloading,
  CaptionActive,
  CaptionInactive,
  WindowFrameMouseDown,
  TitleBarMouseDown,
  TitleBarMouseDownLMB,
  TitleBarMouseUpLMB,
  TitleBarDblClickLMB,
  MouseMove,
  WindowIsStartMoving,
  WindowFrameIsMoving,
  WindowIsFinishedMoving,
  Moving,
  Sizing,
  WindowPosChanged,
  MaximizeRestore,
  MenuHide,
  SystemButtonCloseClick,
};

// The event's name as written above ("MouseDown", "CaptionActive").
std::string_view EventName(MenuEvent event);
std::string_view EventName(FrameEvent event);

}  // namespace vb
