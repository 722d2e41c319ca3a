// The expression calculator's About box: the tool's name and the syntax of its functions
// and constants, shown modal to the expression calculator and centred on the screen.
// OK, Esc on the box or on OK close it with a fade. Its texts are English only.
#pragma once

#include <array>
#include <memory>

#include "controls/buttons/cAlphaButton.h"
#include "controls/menus/cAlphaGroupBox.h"
#include "controls/menus/cAlphaLabel.h"
#include "frame/ucAlphaSkinner.h"
#include "runtime/Form.h"

class frmAboutExpr : public vb::Form {
 public:
  // The name the form is registered and found by.
  static constexpr std::string_view kFormName = "frmAboutExpr";
  // The design size; the box grows wider when a font draws its lines wider than the
  // columns' design places allow.
  static constexpr int kClientWidth = 535;
  static constexpr int kClientHeight = 312;
  static constexpr int kSyntaxLines = 35;

  frmAboutExpr();
  ~frmAboutExpr() override;

  ucAlphaSkinner ucAlphaSkinner1{*this};
  cAlphaGroupBox cAlphaGroupBoxAbout{*this, "cAlphaGroupBoxAbout"};
  cAlphaGroupBox cAlphaGroupBoxSyntax{*this, "cAlphaGroupBoxSyntax"};
  cAlphaLabel LabelName{*this, "LabelName"};
  cAlphaButton cmd_ButtonOK{*this, "cmd_ButtonOK"};
  // Lbl_syntax(0) to Lbl_syntax(34), one line each.
  std::array<cAlphaLabel*, kSyntaxLines> Lbl_syntax{};

  void cmd_ButtonOK_Click(int16_t Button);

 protected:
  void Form_Load() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;

 private:
  // Places the syntax columns so that every line shows whole, and the boxes and the OK
  // button with them.
  void LayOutSyntax();

  // How many pixels the box is wider than its design width for its longest lines.
  int growth_ = 0;
};
