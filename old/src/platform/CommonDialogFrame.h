// The frame the system dialogs are built in: a modal popup window with a caption bar
// drawn in the plain system look, controls made of the system classes, keyboard
// navigation (Tab, Shift+Tab, Enter for the default button, Esc for Cancel) and a modal
// run that disables the owner meanwhile. Used by the message box and the common dialogs.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/Window.h"

namespace win::dialog {

// Height of the caption bar and width of the frame around the dialog face.
constexpr int kCaptionHeight = 20;
constexpr int kFrameWidth = 3;

class Frame {
 public:
  // The dialog's face (where controls go) is clientWidth x clientHeight.
  Frame(HWND owner, std::string_view title, int clientWidth, int clientHeight);
  ~Frame();
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  HWND hwnd() const { return hwnd_; }
  // A control at (x, y) of the face, with the default GUI font, WS_CHILD | WS_VISIBLE
  // added to the style.
  HWND add(const char* className, std::string_view text, DWORD style, int x, int y, int w, int h,
           int id, DWORD exStyle = 0);
  HWND item(int id) const;
  // Ends the modal run with the result.
  void end(int result);
  bool ended() const { return ended_; }
  // Shows the dialog centred over its owner (or the work area), gives `focus` the
  // keyboard focus, and runs until end() is called; returns the result (IDCANCEL when the
  // run ended otherwise: the window destroyed, the program quitting, no input left).
  int run(HWND focus);

  // The button Enter presses when the focus is not on a push button.
  int defaultId = 1;
  // WM_COMMAND from a control or from the keys: id, notification code, control.
  std::function<void(int id, WORD code, HWND control)> onCommand;
  // Other messages of the dialog window; set *handled to take them.
  std::function<LRESULT(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled)> onMessage;
  // Extra drawing on the face after the frame is drawn (DC of the dialog window).
  std::function<void(HDC hdc)> onPaint;

  // Face coordinates to the dialog window's own coordinates.
  static POINT facePoint(int x, int y) {
    return POINT{x + kFrameWidth, y + kFrameWidth + kCaptionHeight};
  }

 private:
  static LRESULT proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static bool filter(MSG& msg, void* self);
  void paint();
  void moveFocus(bool backwards);

  HWND owner_ = 0;
  HWND hwnd_ = 0;
  bool ended_ = false;
  int result_ = 2;
  std::string title_;
};

}  // namespace win::dialog
