// The unit converter's About box: the tool's name and what it holds, shown modal to the
// converter and centred over it. OK, and Esc on the box or on OK, close it with a fade.
// Its texts are English only.
#pragma once

#include <cstdint>

#include "controls/buttons/cAlphaButton.h"
#include "controls/menus/cAlphaGroupBox.h"
#include "controls/menus/cAlphaLabel.h"
#include "frame/ucAlphaSkinner.h"
#include "runtime/Form.h"
#include "toolwindows/ToolShapes.h"

class frmAboutConv : public vb::Form {
 public:
  // The name the form is registered and found by.
  static constexpr std::string_view kFormName = "frmAboutConv";
  // Client area in pixels.
  static constexpr int kClientWidth = 426;
  static constexpr int kClientHeight = 107;

  frmAboutConv();
  ~frmAboutConv() override;

  ucAlphaSkinner ucAlphaSkinner1{*this};
  cAlphaGroupBox cAlphaGroupBox1{*this, "cAlphaGroupBox1"};
  // The tool's name in a plain font, coloured like the skin's labels.
  PlainLabel LabelName{*this, "LabelName"};
  cAlphaLabel cAlphaLabelContents{*this, "cAlphaLabelContents"};
  cAlphaButton cmd_ButtonOK{*this, "cmd_ButtonOK"};

  void cmd_ButtonOK_Click(int16_t Button);
  void cmd_ButtonOK_KeyDown(int& KeyCode, int16_t Shift);

 protected:
  void Form_Load() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;

 private:
  // The name label takes the colour of the skin's labels when the skin gives a complete
  // text style for them.
  void TakeLabelColourFromSkin();
};
