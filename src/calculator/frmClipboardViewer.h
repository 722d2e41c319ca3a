// The clipboard viewer: a small sizable dialog that shows the clipboard's text in a
// multi-line text box, with a line below that counts its characters (or says that the
// clipboard holds a picture or no text) and a Close button. The main window opens it
// modal when a paste fails and when V is pressed twice quickly.
//
// It stands 450 twips right of and 1230 twips below the main window's top-left corner,
// is at least 340 x 130 pixels, sizes on every edge and corner, reloads the clipboard
// on F5 and closes with its fade on Esc and on Close.
#pragma once

#include <cstdint>
#include <string>

#include "controls/buttons/cAlphaButton.h"
#include "controls/inputs/ucTextBoxExW.h"
#include "controls/menus/cAlphaLabel.h"
#include "frame/ucAlphaSkinner.h"
#include "runtime/Form.h"

class frmClipboardViewer : public vb::Form {
 public:
  // The name the form is registered and found by.
  static constexpr std::string_view kFormName = "frmClipboardViewer";
  // The smallest size and the designed size, in pixels.
  static constexpr int kMinWidth = 340;
  static constexpr int kMinHeight = 130;
  // The place relative to the main window's top-left corner, in twips.
  static constexpr int kOffsetLeftTwips = 450;
  static constexpr int kOffsetTopTwips = 1230;
  // Layout, in pixels of the client area: the text box's place and how much narrower and
  // lower than the window it is; the Close button's and the info line's distances from
  // the right and bottom edges and the info line's left.
  static constexpr int kTextLeft = 16, kTextTop = 16;
  static constexpr int kTextWidthLess = 32, kTextHeightLess = 60;
  static constexpr int kButtonFromRight = 90, kRowFromBottom = 33;
  static constexpr int kButtonWidth = 75, kButtonHeight = 23;
  static constexpr int kInfoLeft = 8;
  // The skinner's dialog style.
  static constexpr int32_t kWindowStyleDialog = 2;

  frmClipboardViewer();
  ~frmClipboardViewer() override;

  // Makes a new viewer by its class name, loads it and shows it modal to `owner` through
  // its skinner; returns at once (the owner stays disabled until the viewer closes).
  // Null when the class is not registered or the window cannot be made.
  static frmClipboardViewer* ShowModal(vb::Form& owner);

  ucAlphaSkinner ucAlphaSkinner1{*this};
  inputs::ucTextBoxExW ucTextBoxExW1{*this, "ucTextBoxExW1"};
  cAlphaButton cmd_ButtonClose{*this, "cmd_ButtonClose"};
  cAlphaLabel cAlphaLabelInfo{*this, "cAlphaLabelInfo"};

  // Fills the text box with the clipboard's text again (F5).
  void ReloadClipboardText();

 protected:
  void Form_Load() override;
  void Form_Resize() override;
  vb::LRESULT WindowProc(vb::HWND hwnd, vb::UINT msg, vb::WPARAM wParam,
                         vb::LPARAM lParam) override;

 private:
  void ucAlphaSkinner1_UpdatingLanguage();
  void ucAlphaSkinner1_WindowIsStartToBeShowed();
  void ucTextBoxExW1_Change();
  void ucTextBoxExW1_KeyDown(int16_t KeyCode, int16_t Shift);
  void cmd_ButtonClose_Click(int16_t Button);
  void cmd_ButtonClose_KeyDown(int& KeyCode, int16_t Shift);
  // Esc and F5 of the text box and the button.
  void onKeyDown(int KeyCode);
};
