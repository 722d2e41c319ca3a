// The skinned single-selection list: an owner-drawn system list ("ListBox", fixed rows
// of 13 pixels, items in the order they are added) inside a skinned face, its rows drawn
// in the skin's ListBox colours, with a skinned vertical scroll bar standing over the
// list's own and following it. The list's parent is the control's own window, which
// carries the face and receives the list's notifications.
//
// Row indexes count from 0; every list operation is a message to the list, and its
// answer is the list's own (-1 for none or an error). Texts are kept as given.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/inputs/IPAOHook.h"
#include "controls/inputs/InnerWindowBinding.h"
#include "controls/inputs/InputControlBase.h"
#include "platform/ListBox.h"

namespace inputs {

class ucAlphaScrollbar;

class ucListBox : public InputControlBase {
 public:
  // Height of a row in pixels.
  static constexpr int kRowHeight = 13;
  // The smallest size the control takes.
  static constexpr int kMinWidth = 36;
  static constexpr int kMinHeight = 48;

  ucListBox(vb::Form& form, std::string name);
  ~ucListBox() override;

  // ---- Events -------------------------------------------------------------------------
  std::function<void()> DblClick, SelChange, UpdateStyle, ScrollVert;
  std::function<void(int32_t wDirection)> MouseWheel;
  std::function<void(int16_t Button, int16_t Shift, int32_t X, int32_t Y)> MouseMove, MouseDown,
      MouseUp;
  std::function<void(int32_t& KeyAscii)> KeyPress;
  std::function<void(int32_t&KeyCode, int16_t Shift)> KeyDown, KeyUp;

  // ---- Rows ---------------------------------------------------------------------------
  void AddItem(const std::string& sItem, int32_t lImage = 0);
  void InsertString(int32_t nIndex, const std::string& sItem, int32_t lImage = 0);
  void RemoveItem(int32_t nIndex);
  void Clear();
  int32_t Count() const;
  std::string List(int32_t nIndex) const;
  void set_List(int32_t nIndex, const std::string& inText);
  int32_t FindIndexByStr(const std::string& sText, int32_t lStart = -1) const;
  int32_t CurrSelect() const;
  void set_CurrSelect(int32_t nIndex);
  int32_t ItemData(int32_t nIndex) const;
  void set_ItemData(int32_t nIndex, int32_t inData);
  int32_t ItemHeight(int32_t nIndex) const;
  void set_ItemHeight(int32_t nIndex, int32_t inValue);
  bool Selected(int32_t nIndex) const;
  void set_Selected(int32_t nIndex, bool inValue);
  int32_t SelCount() const;
  void set_CurrCaretPos(int32_t inValue);
  void set_ColumnWidth(int32_t inValue);
  int32_t ScrlWidth() const;
  void set_ScrlWidth(int32_t inValue);
  void SetTabStops(const std::vector<int32_t>& inArray);

  HWND ListHWnd() const override { return list_; }
  HWND ScrollerHWnd() const;
  ucAlphaScrollbar& ScrollBar() { return *scrollBar_; }
  void set_Enabled(bool enabled) override;
  void UpdateControlStyle() override;

 protected:
  void UserControl_Initialize() override;
  void UserControl_ReadProperties() override;
  void UserControl_Resize() override;
  void UserControl_Paint() override;
  void UserControl_Terminate() override;
  void UserControl_GotFocus() override;
  void UserControl_MouseDown(int Button, int Shift, float X, float Y) override;
  void UserControl_MouseMove(int Button, int Shift, float X, float Y) override;
  void UserControl_MouseUp(int Button, int Shift, float X, float Y) override;
  bool IsOwnWindow(HWND hwnd) const override;
  bool OnControlTimer(UINT_PTR id) override;
  LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  LRESULT listProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void createListWindow();
  void destroyListWindow();
  void drawRow(const win::DRAWITEMSTRUCT& dis);
  void placeScrollBar();
  void syncScrollBar();
  void moveListIntoMargins();
  bool translateAccelerator(const win::MSG& msg);
  // Button and Shift of a mouse event: the buttons held now and the shift state.
  void raiseMouse(const std::function<void(int16_t, int16_t, int32_t, int32_t)>& event,
                  win::POINT listPoint);
  win::POINT ownToList(float X, float Y) const;

  HWND list_ = 0;
  InnerWindowBinding binding_;
  IPAOHook hook_;
  std::unique_ptr<ucAlphaScrollbar> scrollBar_;
};

}  // namespace inputs
