// The skinned drop-down list: a one-line control, 21 pixels high, that shows the
// selected one of its items over a face from the skin's ComboBox section and opens a
// list window below itself from which the user picks an item. It cannot be typed into.
//
// The face has four states cut side by side from the section's Image (normal, hot,
// pressed, disabled); the first three are blended with the alphas of a fade that a
// 10 ms timer moves by the section's AnimationType, the last one stands alone while the
// control is disabled. Enabled is a flag of the control's own: the window stays enabled
// and takes mouse and keys whatever it says.
//
// The list window, picPopupList, is a borderless top-most tool window without a parent
// that lies under the control (above it when the screen ends below). It fades in, holds
// the mouse capture so that it sees a click anywhere, highlights the row under the
// cursor or the row moved to with Up and Down, and closes on a choice, on Esc, on a
// press outside it, when the control loses the focus and when the control's form stops
// being the active window. Its rows are 13 pixels apart: row i (from 1) starts at
// y = 13 * i - 12.
//
// Item positions are 1-based inside the control (SelectedIndex, HotIndex, DeleteItem)
// and 0-based in SelectedItemIndex. The selection changes silently from code; Click is
// raised only for a choice of the user.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controls/StatesTimer.h"
#include "controls/buttons/ButtonLayers.h"
#include "controls/inputs/InputControlBase.h"

namespace inputs {

class cAlphaComboBox : public InputControlBase {
 public:
  // The control's fixed height and the list's geometry, in pixels.
  static constexpr int kHeight = 21;
  static constexpr int kRowHeight = 13;
  static constexpr int kEmptyListHeight = 15;
  // Rows are drawn this far from the list's left edge.
  static constexpr int kRowTextLeft = 3;
  // The text rectangle starts this far inside the text area's left edge.
  static constexpr int kTextInset = 2;
  // The control's own window timers and their intervals.
  static constexpr UINT_PTR kTimerUserControlStates = 40;
  static constexpr UINT_PTR kTimerShowList = 41;
  static constexpr UINT_PTR kTimerIsParentWindowActive = 42;
  static constexpr UINT kUserControlStatesMs = controls::kStatesIntervalMs;
  static constexpr UINT kShowListMs = 10;
  // The list's alpha climbs this much per tick of its fade-in (15 ticks to 255).
  static constexpr int kListAlphaStep = 17;
  // The text colour of a disabled control.
  static constexpr win::COLORREF kDisabledTextColor = 0x00C0C0C0;

  cAlphaComboBox(vb::Form& form, std::string name);
  ~cAlphaComboBox() override;

  // ---- Events, in declaration order -----------------------------------------------------
  // KeyCode, Shift, KeyAscii and Param are in and out: the control's own handling after
  // the event takes them as the host's handler left them (KeyCode 0 cancels a key).
  std::function<void()> Click;
  std::function<void(int16_t Button)> DblClick;
  std::function<void(int& KeyCode, int16_t& Shift)> KeyDown;
  std::function<void(int& KeyAscii)> KeyPress;
  std::function<void(int& KeyCode, int16_t& Shift)> KeyUp;
  std::function<void()> Paint;
  std::function<void(int32_t& Param)> MouseWheel;

  // ---- Items ----------------------------------------------------------------------------
  // Appends the text as it is.
  void AddItem(std::string sItem);
  // Replaces the items by these (each CR LF becomes one blank); an empty array changes
  // nothing. The selection stays.
  void AddItems(const std::vector<std::string>& Items);
  // Removes the item at the 1-based position and selects the second item; nothing for a
  // position outside the list.
  void DeleteItem(int ItemIndex);
  // Empties the list; the selection index stays as it was.
  void Clear();
  int ListCount() const { return static_cast<int>(items_.size()); }
  // The item at the 1-based position; "" outside the list.
  std::string List(int Position) const;

  // ---- Selection ------------------------------------------------------------------------
  // -1 for an empty list, else SelectedIndex - 1 (not compared with the count).
  int16_t SelectedItemIndex() const;
  // Selects Index + 1, kept within 1..count (-1 for an empty list); raises no event.
  void set_SelectedItemIndex(int16_t Index);
  // The selected item's text; "" when the list is empty or the selection lies outside.
  std::string SelectedItemText() const;
  // Selects the first item of exactly this text, without an event; false when none.
  bool SelectItemByString(std::string sItemText);

  // ---- Properties -----------------------------------------------------------------------
  bool ShowFocusRect() const { return showFocusRect_; }
  void set_ShowFocusRect(bool value) { showFocusRect_ = value; }
  // Stores the flag and starts (True) or stops the face's fade; repaints. The window
  // stays enabled.
  void set_Enabled(bool enabled) override;
  // Whether the window under the cursor is the control's own.
  bool IsMouseOverTheControl() const;
  void UpdateControlStyle() override;

  // ---- The drop-down list ----------------------------------------------------------------
  void OpenList();
  void CloseList();
  // Draws every row and highlights row `hot` (1-based); HotIndex becomes `hot`.
  void DrawList(int16_t hot);
  // The 1-based row under y (pixels of the list) among `count` rows; 0 for none. The
  // ranges of neighbouring rows share one line, which goes to the lower row.
  static int RowAt(int y, int count);
  // The list's height for `count` items.
  static int ListHeight(int count);

  // ---- State a host or a test reads --------------------------------------------------------
  HWND PopupListHWnd() const { return list_; }
  bool IsListVisible() const;
  int16_t SelectedIndex() const { return selectedIndex_; }
  int16_t HotIndex() const { return hotIndex_; }
  int ListAlpha() const { return listAlpha_; }
  bool HasFocus() const { return hasFocus_; }
  bool IsPressed() const { return layers_.Pressed; }
  // The face's layer alphas: normal, hot, pressed.
  int NormalAlpha() const { return layers_.Normal(); }
  int HotAlpha() const { return layers_.Over(); }
  int PressedAlpha() const { return layers_.PressedAlpha(); }
  // State image k (0 normal, 1 hot, 2 pressed, 3 disabled); 0 before they are built.
  HDC StateImage(int k) const { return k >= 0 && k < 4 ? stateImages_[k] : 0; }
  // The text rectangle of the face (left, top, right, bottom) as the last paint took it.
  const win::RECT& TextRect() const { return textRect_; }

 protected:
  void UserControl_Initialize() override;
  void UserControl_ReadProperties() override;
  void UserControl_Resize() override;
  void UserControl_Paint() override;
  void UserControl_Terminate() override;
  void UserControl_MouseDown(int Button, int Shift, float X, float Y) override;
  void UserControl_MouseMove(int Button, int Shift, float X, float Y) override;
  void UserControl_MouseUp(int Button, int Shift, float X, float Y) override;
  void UserControl_DblClick() override;
  void UserControl_KeyDown(int& KeyCode, int Shift) override;
  void UserControl_KeyPress(int& KeyAscii) override;
  void UserControl_KeyUp(int& KeyCode, int Shift) override;
  void UserControl_GotFocus() override;
  void UserControl_LostFocus() override;
  bool EnabledDisablesWindow() const override { return false; }
  bool IsOwnWindow(HWND hwnd) const override { return hwnd != 0 && hwnd == hWnd(); }
  bool HintAllowed() const override;
  bool HoverSwitchesFace() const override { return false; }
  bool OnControlTimer(UINT_PTR id) override;
  LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  // Rows of the skin's ComboBox parameter table.
  static constexpr int kRowTextAreaMarginLeft = 0;
  static constexpr int kRowTextAreaMarginTop = 1;
  static constexpr int kRowTextAreaMarginRight = 2;
  static constexpr int kRowTextAreaMarginBottom = 3;
  static constexpr int kRowNormalItemTextColor = 4;
  static constexpr int kRowSelectedItemTextColor = 5;
  static constexpr int kRowSelectedItemTextBackgroundColor = 6;
  static constexpr int kRowListBackgroundColor = 7;
  static constexpr int kRowAnimationType = 8;
  // The colour value of a row of that table.
  static win::COLORREF SkinColour(int row);

  static LRESULT ListStaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT listProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void createListWindow();
  void destroyListWindow();
  void listMouseMove(int x, int y);
  void listButtonDown(int x, int y);
  void listButtonUp(int button, int x, int y);
  // The key-down path of keys and wheel turns; KeyCode as the host's handler left it.
  void keyDownPath(int& KeyCode, int16_t Shift);
  void moveSelection(int step);
  void moveHighlight(int step);
  void captureParentBackground();
  void buildStateImages();
  void freeStateImages();
  void statesTick();
  void showListTick();
  void parentActiveTick();

  std::vector<std::string> items_;
  int16_t selectedIndex_ = 1;
  int16_t hotIndex_ = 0;
  bool hasFocus_ = false;
  bool openedByPress_ = false;
  bool showFocusRect_ = false;
  buttons::ButtonLayers layers_;
  HDC stateImages_[4] = {0, 0, 0, 0};
  win::RECT textRect_{0, 0, 0, 0};
  HWND list_ = 0;
  int listAlpha_ = 0;
};

}  // namespace inputs
