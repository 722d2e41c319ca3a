// The text box control: a window of the system class "Edit" with the control's
// procedure placed before the class's own, so that the host sees the keys, characters
// and mouse first (KeyDown, KeyPress, KeyUp, MouseDown, ...) and may swallow or change
// them, while the Edit does the editing.
//
// Texts are UTF-8; SelStart, SelLength and MaxLength count characters (code points), as
// the Edit does. Change is raised when the text really changed, by typing or by code;
// setting the text it already has raises none. The Edit asks its parent for colours
// (WM_CTLCOLOREDIT) and reports changes (EN_CHANGE); the form or container passes both to
// the text box, which answers with its ForeColor and BackColor.
//
// MultiLine and ScrollBars shape the window as it is made (as the system's text box is
// made); Alignment, Locked, BorderStyle and HideSelection may change at any time.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "runtime/Control.h"
#include "runtime/ControlEvents.h"

namespace vb {

class TextBox : public Control, public MouseEvents {
 public:
  // Alignment values.
  static constexpr int kLeftJustify = 0;
  static constexpr int kRightJustify = 1;
  static constexpr int kCenter = 2;
  // ScrollBars values.
  static constexpr int kScrollNone = 0;
  static constexpr int kScrollHorizontal = 1;
  static constexpr int kScrollVertical = 2;
  static constexpr int kScrollBoth = 3;

  TextBox(Form& form, std::string name);
  ~TextBox() override;

  // ---- Text and selection --------------------------------------------------------------
  std::string Text() const;
  void set_Text(std::string_view text);
  // Length of the text in characters.
  int TextLength() const;
  int SelStart() const;
  // Places the caret there (no selection); past the end means the end.
  void set_SelStart(int start);
  int SelLength() const;
  // Selects that many characters from SelStart (cut at the end of the text).
  void set_SelLength(int length);
  std::string SelText() const;
  // Replaces the selection (even in a Locked box: only the user is kept from typing).
  void set_SelText(std::string_view text);
  // Lines of the text as the Edit lays them out (wrapped lines count).
  int LineCount() const;

  // ---- Behaviour -----------------------------------------------------------------------
  bool Locked() const { return locked_; }
  void set_Locked(bool locked);
  bool MultiLine() const { return multiLine_; }
  void set_MultiLine(bool multiLine);
  int ScrollBars() const { return scrollBars_; }
  void set_ScrollBars(int bars);
  int Alignment() const { return alignment_; }
  void set_Alignment(int alignment);
  // Largest text in characters the user may type or paste; 0 for no limit.
  int MaxLength() const { return maxLength_; }
  void set_MaxLength(int length);
  // 0 none, 1 fixed single (a sunken edge).
  int BorderStyle() const { return borderStyle_; }
  void set_BorderStyle(int style);
  bool HideSelection() const { return hideSelection_; }
  void set_HideSelection(bool hide);

  // ---- Look ----------------------------------------------------------------------------
  COLORREF ForeColor() const { return foreColor_; }
  void set_ForeColor(COLORREF color);
  COLORREF BackColor() const { return backColor_; }
  void set_BackColor(COLORREF color);
  const std::string& FontName() const { return fontName_; }
  void set_FontName(std::string_view name);
  int FontSize() const { return fontSize_; }  // points
  void set_FontSize(int points);
  bool FontBold() const { return fontBold_; }
  void set_FontBold(bool bold);
  bool FontItalic() const { return fontItalic_; }
  void set_FontItalic(bool italic);

  // ---- Events --------------------------------------------------------------------------
  std::function<void()> Change;
  std::function<void(int& KeyCode, int Shift)> KeyDown;
  std::function<void(int& KeyAscii)> KeyPress;
  std::function<void(int& KeyCode, int Shift)> KeyUp;
  std::function<void()> GotFocus;
  std::function<void()> LostFocus;

 protected:
  const char* WindowClassName() const override;
  DWORD WindowStyleBits() const override;
  void Start() override;
  void Stop() override;
  bool OnNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  void OnKeyDown(int& KeyCode, int Shift) override {
    if (KeyDown) KeyDown(KeyCode, Shift);
  }
  void OnKeyPress(int& KeyAscii) override {
    if (KeyPress) KeyPress(KeyAscii);
  }
  void OnKeyUp(int& KeyCode, int Shift) override {
    if (KeyUp) KeyUp(KeyCode, Shift);
  }
  void OnGotFocus() override {
    if (GotFocus) GotFocus();
  }
  void OnLostFocus() override {
    if (LostFocus) LostFocus();
  }
  void OnClick() override {
    if (Click) Click();
  }
  void OnDblClick() override {
    if (DblClick) DblClick();
  }
  void OnMouseDown(int b, int s, float x, float y) override {
    if (MouseDown) MouseDown(b, s, x, y);
  }
  void OnMouseMove(int b, int s, float x, float y) override {
    if (MouseMove) MouseMove(b, s, x, y);
  }
  void OnMouseUp(int b, int s, float x, float y) override {
    if (MouseUp) MouseUp(b, s, x, y);
  }

 private:
  // Reads the Edit's selection as character positions.
  void selection(int& start, int& end) const;
  void applyStyle();
  void applyFont();
  void replaceBrush();
  // Raises Change when the text differs from the one last reported.
  void noteChange();

  // The text while there is no window; with a window the Edit holds it.
  std::string text_;
  // The text Change last reported (or the text the window started with).
  std::string reported_;
  int selStart_ = 0;
  int selLength_ = 0;
  bool locked_ = false;
  bool multiLine_ = false;
  int scrollBars_ = kScrollNone;
  int alignment_ = kLeftJustify;
  int maxLength_ = 0;
  int borderStyle_ = 1;
  bool hideSelection_ = true;
  COLORREF foreColor_ = 0x00000000;  // the system's window text
  COLORREF backColor_ = 0x00FFFFFF;  // the system's window background
  std::string fontName_ = "MS Sans Serif";
  int fontSize_ = 8;
  bool fontBold_ = false;
  bool fontItalic_ = false;
  win::HFONT font_ = 0;    // owned; given to the Edit
  win::HBRUSH brush_ = 0;  // owned; BackColor for the Edit's background
};

}  // namespace vb
