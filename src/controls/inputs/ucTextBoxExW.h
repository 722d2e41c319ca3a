// The program's main text field: a Unicode system Edit inside a skinned face, with its
// own skinned vertical scroll bar kept in step with the Edit, a property set close to a
// standard text box, and a fade scrolling for the calculation log.
//
// The Edit's messages pass through WindowProc (the Edit is bound to this instance), the
// messages of the control's own window (the Edit's parent) through ParentMsgProc: key,
// character, mouse and wheel messages become the control's events; Locked refuses every
// change by the keyboard and the clipboard; ContextMenu False keeps the Edit's menu shut.
// A change that can move the text (typing, pasting, scrolling, restyling) starts a
// one-shot synchronisation of the scroll bar from the Edit's scroll information.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "controls/inputs/IPAOHook.h"
#include "controls/inputs/InnerWindowBinding.h"
#include "controls/inputs/InputControlBase.h"

namespace inputs {

class ucAlphaScrollbar;

// Where the keyboard filter learns of a key it must swallow once (the Apps key of a box
// without context menu): the frame's keyboard filter by default; tests replace it.
extern std::function<void(int vk)> g_SetKeyToSwallowOnce;

class ucTextBoxExW : public InputControlBase {
 public:
  // Own window timers (the scroll-bar synchronisation is InputControlBase's).
  static constexpr UINT_PTR kTimerTextChange = 30;
  static constexpr UINT_PTR kTimerAllowDoEvents = 31;
  static constexpr UINT_PTR kTimerScroller = 32;
  static constexpr UINT_PTR kTimerFadeScroll = 33;
  static constexpr UINT kTextChangeMs = 100;
  static constexpr UINT kAllowDoEventsMs = 3000;
  static constexpr UINT kFadeScrollMs = 50;
  // The fade scroller is stopped at this delay and above.
  static constexpr int kScrollStopped = 50;
  // A text limit of this value or none at all means no limit.
  static constexpr int32_t kNoLimit = 2147483647;

  ucTextBoxExW(vb::Form& form, std::string name);
  ~ucTextBoxExW() override;

  // ---- Events -------------------------------------------------------------------------
  std::function<void()> Change, VScroll, MouseEnter, MouseLeave;
  // The focus went from the box to another window of the same window (the box's window
  // losing the activation takes the focus along and raises nothing).
  std::function<void()> LostFocus;
  std::function<void(int16_t Button)> Click, DblClick;
  std::function<void(int16_t KeyCode, int16_t Shift)> KeyDown, KeyUp;
  // KeyAscii is in and out: 0 drops the character. It carries every code point whole.
  std::function<void(int32_t& KeyAscii, int16_t Shift)> KeyPress;
  std::function<void(int16_t Button, int16_t Shift, float X, float Y)> MouseDown, MouseMove,
      MouseUp;
  std::function<void(int32_t wDirection)> MouseWheel;

  // ---- Text ---------------------------------------------------------------------------
  std::string Text() const;
  void set_Text(const std::string& sText);
  int32_t TextLength() const;
  void set_TextAppend(const std::string& sText);
  // The whole text without a copy, for texts of many megabytes: set taking the string's
  // memory (room beyond its size takes appends without a copy), read in place (valid
  // until the text changes), and taken out, leaving the box empty.
  void set_TextOwned(std::string&& sText);
  std::string_view TextView() const;
  std::string TakeText();
  int32_t SelStart() const;
  void set_SelStart(int32_t lSelStart);
  int32_t SelLength() const;
  void set_SelLength(int32_t lSelLength);
  void SelectText(int32_t lSelStart, int32_t lSelLength);
  std::string SelText() const;
  void set_SelText(const std::string& sSelText);
  void ScrollCaret();
  void ScrollText(int32_t lScrollDirection, bool bFadeScrolling);
  int32_t LineCount() const;
  void FontParams(const std::string& sFontName, int16_t lFontSize, int16_t IsBold,
                  int16_t IsItalic);
  const std::string& FontName() const { return fontName_; }
  int FontSize() const { return fontSize_; }
  bool FontBold() const { return fontBold_; }
  bool FontItalic() const { return fontItalic_; }

  // ---- Properties ---------------------------------------------------------------------
  win::COLORREF BackColor() const { return backColor_; }
  void set_BackColor(win::COLORREF lColor);
  win::COLORREF ForeColor() const { return foreColor_; }
  void set_ForeColor(win::COLORREF lColor);
  bool MultiLine() const { return multiLine_; }
  void set_MultiLine(bool bValue);
  bool HideSelection() const { return hideSelection_; }
  void set_HideSelection(bool bValue);
  int Alignment() const { return alignment_; }
  void set_Alignment(int nValue);
  bool TrapTabKey() const { return trapTabKey_; }
  void set_TrapTabKey(bool bState) { trapTabKey_ = bState; }
  // Whether F10 and the Alt combinations reach the box while it has the focus (a box
  // that records keys), instead of being kept from the window by the keyboard filter.
  bool TakesSystemKeys() const { return takesSystemKeys_; }
  void set_TakesSystemKeys(bool bValue);
  bool Locked() const { return locked_; }
  void set_Locked(bool bValue) { locked_ = bValue; }
  int32_t MaxLength() const { return maxLength_; }
  void set_MaxLength(int32_t lValue);
  int BorderStyle() const { return borderStyle_; }
  void set_BorderStyle(int nStyle);
  bool ContextMenu() const { return contextMenu_; }
  void set_ContextMenu(bool bValue) { contextMenu_ = bValue; }
  void set_Enabled(bool enabled) override;
  HWND EditHWnd() const { return edit_; }
  HWND ScrollerHWnd() const;
  ucAlphaScrollbar& ScrollBar() { return *scrollBar_; }
  int GetTextBoxVScrollBarLeft() const;
  bool IsTextBoxVScrollBarAtTheLeft() const;
  static int16_t LOWORD(int32_t inVal) { return static_cast<int16_t>(inVal & 0xFFFF); }
  static int16_t HiWord(int32_t inVal) { return static_cast<int16_t>((inVal >> 16) & 0xFFFF); }
  void UpdateControlStyle() override;
  // The fade scroller's speed (tests and the log window read it).
  int ScrollDelay() const { return scrollDelay_; }
  bool FadeScrollerRuns() const { return scrollerOn_; }

 protected:
  void UserControl_Initialize() override;
  void UserControl_ReadProperties() override;
  void UserControl_Resize() override;
  void UserControl_Paint() override { PaintFace(); }
  void UserControl_Terminate() override;
  void UserControl_MouseDown(int Button, int Shift, float X, float Y) override;
  void UserControl_MouseMove(int Button, int Shift, float X, float Y) override;
  void UserControl_KeyDown(int& KeyCode, int Shift) override;
  void UserControl_KeyUp(int& KeyCode, int Shift) override;
  void UserControl_GotFocus() override;
  bool IsOwnWindow(HWND hwnd) const override;
  void OnMouseEnter() override {
    if (MouseEnter) MouseEnter();
  }
  void OnMouseLeave() override {
    if (MouseLeave) MouseLeave();
  }
  bool OnControlTimer(UINT_PTR id) override;
  // The control's own window: the Edit's colours and notifications.
  LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  LRESULT editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT onKeyDown(HWND hwnd, WPARAM wParam, LPARAM lParam);
  LRESULT onChar(HWND hwnd, WPARAM wParam, LPARAM lParam);
  bool onButton(UINT msg, LPARAM lParam);
  void createEditWindow();
  void applyFont();
  void placeScrollBar();
  void syncScrollBar();
  void moveEditIntoMargins();
  void startSync() { StartTimer(kTimerGetScrollInfo, kFastTimerMs); }
  void startTextChange() { StartTimer(kTimerTextChange, kTextChangeMs); }
  void scrollLines(int lines);
  // Starts the fade scroller's timers when they rest.
  void wakeScroller();
  void takeSkinColours();

  HWND edit_ = 0;
  InnerWindowBinding binding_;
  IPAOHook hook_;
  std::unique_ptr<ucAlphaScrollbar> scrollBar_;
  win::HBRUSH brush_ = 0;
  win::HFONT font_ = 0;
  std::string fontName_ = "MS Sans Serif";
  int fontSize_ = 8;
  bool fontBold_ = false, fontItalic_ = false;

  win::COLORREF foreColor_ = 0;
  win::COLORREF backColor_ = 0xFFFFFF;
  bool multiLine_ = false;
  bool trapTabKey_ = false;
  bool takesSystemKeys_ = false;
  bool hideSelection_ = true;
  bool locked_ = false;
  bool contextMenu_ = true;
  int alignment_ = 0;
  int borderStyle_ = 1;
  int32_t maxLength_ = 0;
  bool leftHeld_ = false;
  bool allowPumping_ = false;
  bool placingScrollBar_ = false;

  int scrollDelay_ = 0;
  // Whether the fade scroller's two timers run (they rest while the scroll is stopped).
  bool scrollerOn_ = false;
  int scrollTicks_ = 0;
  int scrollStep_ = 0;
  int lastScrollStep_ = 0;
};

}  // namespace inputs
