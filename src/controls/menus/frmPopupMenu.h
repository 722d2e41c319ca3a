// The window in which one open menu is shown: a drop-down or popup of the menu bar, or a
// window frame's skinned system menu.
//
// It draws nothing itself: its owner composes the menu picture, puts it into the window
// with per-pixel alpha, places it and shows and hides it. The window finds the row under
// the pointer, reads Up, Down, Enter and Esc from the asynchronous key state (it is never
// activated, so the focus stays with the owner's form), watches the mouse capture, lets
// the mouse through on its edges, and reports all of it to its owner object through
// MenuEvents(Event, Button, X, Y, ItemIndex), the Event a vb::MenuEvent:
//
//   Event              Button              X, Y     ItemIndex   when
//   MouseMove          buttons held        pointer  -1          every move, before the row test
//   ActiveItemIndex    new active row      0, 0     -1          the mouse or a key moved it
//   MouseDown          button pressed      pointer  -1          every press received
//   SelectedItemIndex  active row          pointer  active row  left release
//   MouseUp            button released     pointer  active row  any other release
//   KeyDown            VK_ESCAPE           0, 0     -1          each check while Esc is down
//   KeyDown            VK_RETURN           0, 0     active row  each check while Enter is down
//   LostCapture        0                   0, 0     -1          each check without the capture
//
// A release outside the client area makes the active row -1 first. Each owner keeps its
// own instance for its whole life.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/Form.h"
#include "runtime/Timer.h"

class frmPopupMenu : public vb::Form {
 public:
  // The name the form is registered and found by.
  static constexpr std::string_view kFormName = "frmPopupMenu";
  // The key step: a press of Up or Down moves the active row at once; a key held for the
  // desktop's keyboard repeat delay (SPI_GETKEYBOARDDELAY) then moves it this often.
  static constexpr int kKeyRepeatMs = 20;
  // Interval of the capture, key and edge checks (the window system raises it to 10 ms).
  static constexpr int kPollMs = 1;

  frmPopupMenu();

  // Takes a copy of the row table: -1 per selectable row, 0 per separator.
  void SetMenuItems(const std::vector<int16_t>& Items) { items_ = Items; }
  const std::vector<int16_t>& MenuItems() const { return items_; }
  // The object that receives MenuEvents; null detaches it.
  void SetOwnerWindowHandle(vb::Object* objOwner) override { owner_ = objOwner; }
  // On: losing the mouse capture is not reported.
  void DoNotLostCapture(bool Value) { doNotLostCapture_ = Value; }
  // Whether the window lets the mouse through now (the pointer is on its edges).
  bool IsClickThrough() const { return clickThrough_; }

  // The active row: -1 none, a row index, or the number of rows (below the last row).
  int16_t CurrentActiveMenuItem = -1;

  // The capture and edge polls run while the menu is shown (they look at nothing while it
  // is hidden).
  vb::Timer TimerCheckCapture{*this, "TimerCheckCapture", kPollMs, false};
  vb::Timer TimerKeyBoardEvents{*this, "TimerKeyBoardEvents", kKeyRepeatMs, false};
  vb::Timer TimerSetTransparentBorders{*this, "TimerSetTransparentBorders", kPollMs, false};

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;
  void Form_MouseDown(int Button, int Shift, float X, float Y) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;
  void Form_MouseUp(int Button, int Shift, float X, float Y) override;
  vb::LRESULT WindowProc(vb::HWND hwnd, vb::UINT msg, vb::WPARAM wParam,
                         vb::LPARAM lParam) override;

 private:
  void SendMenuEvent(vb::MenuEvent Event, int Button, float X, float Y, int ItemIndex);
  void TimerCheckCapture_Timer();
  void TimerKeyBoardEvents_Timer();
  void TimerSetTransparentBorders_Timer();
  // Whether a screen point lies on the menu's shadowed edges, which let the mouse through.
  bool OnClickThroughEdge(win::POINT screen) const;
  // One step of the active row back (Up) or forward (Down) to the next selectable row.
  void StepActiveRow(bool forward);
  void ActivateRow(int16_t row);
  bool IsShown() const;
  // The menu reads its keys while it holds the mouse, and also while its owner holds the
  // mouse for it (the pointer on the menu bar that opened it, no-lost-capture on), so a
  // key pressed there acts at once: a press left unread would be remembered and act only
  // when the pointer comes into the menu.
  bool ReadsKeys() const;

  std::vector<int16_t> items_;
  vb::Object* owner_ = nullptr;
  bool doNotLostCapture_ = false;
  bool clickThrough_ = false;
  bool keyHeld_ = false;
  // Up and Down held at the last check.
  bool upHeld_ = false;
  bool downHeld_ = false;
};
