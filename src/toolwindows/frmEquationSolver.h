// The equation solver window: a linear, quadratic or biquadratic equation with the
// coefficients typed into three boxes, solved into a small report (type, the equation,
// a rule, the discriminant and the real roots).
//
// It opens with an example solved. Enter moves from box a to b to c and solves from c
// (from b too while c is disabled for a linear equation); Esc in a box closes the window.
// A missing or unreadable coefficient is named in the result box, and its box takes the
// focus (with its text selected when it is not a number).
#pragma once

#include <cstdint>

#include "controls/buttons/cAlphaButton.h"
#include "controls/buttons/cAlphaRadioButton.h"
#include "controls/inputs/ucTextBoxA.h"
#include "controls/inputs/ucTextBoxExW.h"
#include "controls/menus/cAlphaGroupBox.h"
#include "controls/menus/cAlphaLabel.h"
#include "frame/ucAlphaSkinner.h"
#include "runtime/Form.h"

class frmEquationSolver : public vb::Form {
 public:
  // The name the form is registered and found by.
  static constexpr std::string_view kFormName = "frmEquationSolver";
  static constexpr const char* kSettingsSection = "EquationSolver";
  static constexpr const char* kLanguageSection = "EquationSolver";
  static constexpr int kClientWidth = 399;
  static constexpr int kClientHeight = 201;
  // The coefficient boxes take at most this many characters.
  static constexpr int kCoefficientMaxLength = 11;
  // The example solved when the window opens.
  static constexpr double kExampleA = 4.18;
  static constexpr double kExampleB = 7.5;
  static constexpr double kExampleC = 3.14;

  frmEquationSolver();
  ~frmEquationSolver() override;

  ucAlphaSkinner ucAlphaSkinner1{*this};
  cAlphaGroupBox cAlphaGroupBoxEqType{*this, "cAlphaGroupBoxEqType"};
  cAlphaRadioButton cAlphaRadioButtonLinear{*this, "cAlphaRadioButtonLinear"};
  cAlphaRadioButton cAlphaRadioButtonQuadratic{*this, "cAlphaRadioButtonQuadratic"};
  cAlphaRadioButton cAlphaRadioButtonBiquadratic{*this, "cAlphaRadioButtonBiquadratic"};
  cAlphaLabel cAlphaLabel1{*this, "cAlphaLabel1"};
  cAlphaLabel cAlphaLabel2{*this, "cAlphaLabel2"};
  cAlphaLabel cAlphaLabel3{*this, "cAlphaLabel3"};
  inputs::ucTextBoxA ucTextBoxA1{*this, "ucTextBoxA1"};
  inputs::ucTextBoxA ucTextBoxA2{*this, "ucTextBoxA2"};
  inputs::ucTextBoxA ucTextBoxA3{*this, "ucTextBoxA3"};
  cAlphaLabel cAlphaLabelSolution{*this, "cAlphaLabelSolution"};
  inputs::ucTextBoxExW ucTextBoxResult{*this, "ucTextBoxResult"};
  cAlphaButton cmd_ButtonSolve{*this, "cmd_ButtonSolve"};
  cAlphaButton cmd_ButtonClose{*this, "cmd_ButtonClose"};

  // Solves the equation of the chosen type into the result box.
  void Solve();
  // Fills the boxes with the example and solves it.
  void SolveExample();

  // ---- Handlers -----------------------------------------------------------------------
  void ucAlphaSkinner1_UpdatingLanguage();
  void cmd_ButtonSolve_Click(int16_t Button);
  void cmd_ButtonClose_Click(int16_t Button);
  void EquationType_Click(int16_t Button);
  // Enter and Esc in coefficient box 0 (a), 1 (b) or 2 (c).
  void CoefficientKeyPress(int box, int16_t& KeyAscii);

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;

 private:
  inputs::ucTextBoxA& Box(int index);
};
