// A small preview of one mouse cursor, from a cursor file (.cur or .ani) or from one of
// the program's cursor resources. The control animates nothing itself: it hands the
// cursor to a child "Static" window with the icon style, which shows it and plays an
// animated one.
//
// Two states: showing (State 0: a cursor and its child window exist) and stopped
// (State 1: neither exists). Without a cursor the control shows "None" in its frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"
#include "runtime/UserControl.h"

class ucAniCursorViewer : public vb::UserControl {
 public:
  // The system's button-face colour as a colour value: the default background.
  static constexpr win::COLORREF kDefaultBackColor = 0x8000000F;
  // The frame's light grey.
  static constexpr win::COLORREF kFrameColor = 0xC0C0C0;
  // Where the cursor's window goes inside the control.
  static constexpr int kCursorLeft = 2, kCursorTop = 2;
  static constexpr int kStateShowing = 0, kStateStopped = 1;

  ucAniCursorViewer(vb::Form& form, std::string name);
  ~ucAniCursorViewer() override;

  // Events; no host handles them, but they are raised as the control receives them.
  std::function<void()> StateChanged;
  std::function<void(int16_t Button)> Click;
  std::function<void(int16_t Button)> DblClick;
  std::function<void(int& KeyCode, int Shift)> KeyDown;
  std::function<void(int& KeyAscii)> KeyPress;
  std::function<void(int& KeyCode, int Shift)> KeyUp;
  std::function<void(int Button, int Shift, float X, float Y)> MouseDown;
  std::function<void(int Button, int Shift, float X, float Y)> MouseMove;
  std::function<void(int Button, int Shift, float X, float Y)> MouseUp;
  std::function<void()> Resize;

  // Shows the cursor of the resource number, or else of Filename; false when nothing
  // is shown.
  bool Play();
  // Removes the shown cursor.
  void Pause();
  // The resource number the next Play shows (0: none); shows nothing by itself.
  void LoadCursorFromRes(int32_t ResID);
  // Writes the program resource's bytes to a new temporary file and shows that file.
  bool LoadFromResource(int32_t ResourceID, std::string_view resType);

  bool AutoPlay() const { return autoPlay_; }
  void set_AutoPlay(bool value);
  // The background; setting it plays the cursor again. (Enabled is the control's own.)
  void set_BackColor(win::COLORREF color);
  const std::string& Filename() const { return filename_; }
  void set_Filename(std::string_view name);
  int State() const { return state_; }

  // What is shown now (for the host and tests): the cursor, its child window, and
  // whether the frame says "None".
  win::HCURSOR CursorHandle() const { return cursor_; }
  win::HWND CursorWindow() const { return cursorWindow_; }
  bool ShowsNone() const { return showsNone_; }

 protected:
  void UserControl_Initialize() override;
  void UserControl_Resize() override;
  void UserControl_Terminate() override;
  void UserControl_Click() override;
  void UserControl_DblClick() override;
  void UserControl_KeyDown(int& KeyCode, int Shift) override;
  void UserControl_KeyPress(int& KeyAscii) override;
  void UserControl_KeyUp(int& KeyCode, int Shift) override;
  void UserControl_MouseDown(int Button, int Shift, float X, float Y) override;
  void UserControl_MouseMove(int Button, int Shift, float X, float Y) override;
  void UserControl_MouseUp(int Button, int Shift, float X, float Y) override;

 private:
  void RegisterMembers();
  // Clears the control, writes "None" when asked, and draws the frame.
  void DrawFrame(bool none);
  void RaiseStateChanged() {
    if (StateChanged) StateChanged();
  }
  void DestroyShown();

  bool autoPlay_ = true;
  std::string filename_;
  int state_ = kStateStopped;
  win::HCURSOR cursor_ = 0;
  win::HWND cursorWindow_ = 0;
  int32_t resourceId_ = 0;
  bool showsNone_ = true;
};
