/*
 * Maps the enumerators of MenuEvent and FrameEvent to their own spelling, with one switch for each
 * overload. The results are views of string literals, so they stay valid for the whole run and own
 * nothing. Neither switch has a default label, so a compiler that warns about unhandled
 * enumerators can point out a new event that has no name yet.
 */
#include "runtime/WindowEvents.h"

namespace vb {

std::string_view EventName(MenuEvent event) {
  switch (event) {
    case MenuEvent::MouseDown:
      return "MouseDown";
    case MenuEvent::MouseUp:
      return "MouseUp";
    case MenuEvent::MouseMove:
      return "MouseMove";
    case MenuEvent::KeyDown:
      return "KeyDown";
    case MenuEvent::LostCapture:
      return "LostCapture";
    case MenuEvent::ActiveItemIndex:
      return "ActiveItemIndex";
    case MenuEvent::SelectedItemIndex:
      return "SelectedItemIndex";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "";
}

std::string_view EventName(FrameEvent event) {
  switch (event) {
    case FrameEvent::Unloading:
      return "Unloading";
    case FrameEvent::CaptionActive:
      return "CaptionActive";
    case FrameEvent::CaptionInactive:
      return "CaptionInactive";
    case FrameEvent::WindowFrameMouseDown:
      return "WindowFrameMouseDown";
    case FrameEvent::TitleBarMouseDown:
      return "TitleBarMouseDown";
    case FrameEvent::TitleBarMouseDownLMB:
      return "TitleBarMouseDownLMB";
    case FrameEvent::TitleBarMouseUpLMB:
      return "TitleBarMouseUpLMB";
    case FrameEvent::TitleBarDblClickLMB:
      return "TitleBarDblClickLMB";
    // MenuEvent has a MouseMove too, so the text alone does not tell the two reports apart.
    case FrameEvent::MouseMove:
      return "MouseMove";
    case FrameEvent::WindowIsStartMoving:
      return "WindowIsStartMoving";
    case FrameEvent::WindowFrameIsMoving:
      return "WindowFrameIsMoving";
    case FrameEvent::WindowIsFinishedMoving:
      return "WindowIsFinishedMoving";
    case FrameEvent::Moving:
      return "Moving";
    case FrameEvent::Sizing:
      return "Sizing";
    case FrameEvent::WindowPosChanged:
      return "WindowPosChanged";
    case FrameEvent::MaximizeRestore:
      return "MaximizeRestore";
    case FrameEvent::MenuHide:
      return "MenuHide";
    case FrameEvent::SystemButtonCloseClick:
      return "SystemButtonCloseClick";
  }
  return "";
}

}  // namespace vb
