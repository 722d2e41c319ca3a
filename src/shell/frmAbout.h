// The About window: the program's name, version and a notice, two links (the product's
// web page and a support e-mail address) and a warning against unauthorised copying.
// A skinned dialog (window style 2), opened modal from Help "About..." and from the tray
// menu's "About...", closed by OK or Esc with a fade.
//
// Each link is a plain transparent label over an empty skinned label of the same place,
// which takes the link's clicks and shows the address as a hint; a 1 ms timer underlines the link
// exactly while the cursor is over it. A click opens the address through the shell.
#pragma once

#include <string>
#include <string_view>

#include "controls/buttons/cAlphaButton.h"
#include "controls/menus/cAlphaGroupBox.h"
#include "controls/menus/cAlphaLabel.h"
#include "frame/ucAlphaSkinner.h"
#include "graphics/cAlphaImage.h"
#include "runtime/Form.h"
#include "runtime/Label.h"
#include "runtime/Timer.h"
#include "shell/ProductSite.h"

class frmAbout : public vb::Form {
 public:
  // The name the form is registered and found by.
  static constexpr std::string_view kFormName = "frmAbout";
  // The window's size in twips (366 x 262 pixels) and its place beside a main window in
  // the normal state, in pixels from the main window's top-left corner.
  static constexpr int kWidthTwips = 5490;
  static constexpr int kHeightTwips = 3930;
  static constexpr int kOffsetFromMainX = 53;
  static constexpr int kOffsetFromMainY = 66;
  static constexpr int kLinkHintDelay = 1000;

  // The link targets.
  static constexpr std::string_view kSiteAddress = ProductSite::kHomePage;
  static constexpr std::string_view kMailAddress = ProductSite::kSupportMail;
  static constexpr std::string_view kMailScheme = "mailto:";

  frmAbout();
  ~frmAbout() override;

  // Opens the About window modal to `owner` (the main window); a window that is open
  // already is only brought to the front.
  static void ShowModal(vb::Form& owner);

  ucAlphaSkinner ucAlphaSkinner1{*this};
  cAlphaImage cAlphaImage1{*this, "cAlphaImage1"};
  cAlphaButton cmd_buttonOK{*this, "cmd_buttonOK"};
  vb::Label LabelAppName{*this, "LabelAppName"};
  vb::Label LabelVersion{*this, "LabelVersion"};
  vb::Label LabelNotice{*this, "LabelNotice"};
  // The tips lie under their links: a transparent link shows the window through itself
  // and lets the mouse through to its tip.
  cAlphaLabel cAlphaLabelTip1{*this, "cAlphaLabelTip1"};
  cAlphaLabel cAlphaLabelTip2{*this, "cAlphaLabelTip2"};
  vb::Label LblHyperLinkSite{*this, "LblHyperLinkSite"};
  vb::Label LblHyperLinkMail{*this, "LblHyperLinkMail"};
  cAlphaGroupBox cAlphaGroupBox1{*this, "cAlphaGroupBox1"};
  cAlphaLabel cAlphaLabel1{*this, "cAlphaLabel1"};
  vb::Timer TimerCursorPos{*this, "TimerCursorPos", 1, true};

  // ---- Handlers ----
  void cmd_buttonOK_Click(int16_t Button);
  void cmd_buttonOK_KeyDown(int& KeyCode, int16_t Shift);
  void cAlphaLabelTip1_Click(int16_t Button);
  void cAlphaLabelTip2_Click(int16_t Button);
  void TimerCursorPos_Timer();
  void ucAlphaSkinner1_WindowIsStartToBeShowed();
  void ucAlphaSkinner1_UpdatingLanguage();

 protected:
  void Form_Load() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;

 private:
  void PlaceWindow();
  void TakeLabelColourFromSkin();
  void CloseWindow();
};
