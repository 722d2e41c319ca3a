// The scientific keypad's functions: trigonometric, inverse trigonometric, hyperbolic
// and inverse hyperbolic functions, the decimal and natural logarithm, the factorial
// (through the gamma function), the constants Pi and e, and the hexadecimal digits.
// The keypad keeps no calculator state of its own: every key works on the main
// window's state, in the main window's angle unit.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "runtime/CheckedMath.h"

class frmMain;

class frmScientific {
 public:
  // The shortened constants the keypad computes with.
  static constexpr double kPi = 3.14159265358979;
  static constexpr double kE = 2.718281828459;

  explicit frmScientific(frmMain& main) : main_(main) {}

  // One key by its name ("Sin" ... "HACosec", "Log", "Ln", "n!", "Pi", "e", "A" to "F");
  // "LogN" and "nRoot" go to the main window's key input. Other names do nothing.
  void ScientificBtnProc(std::string_view sButtonName);

  // x! as Gamma(x + 1), or the error text when that fails (the overflow text for an
  // overflow, the calculation-error text otherwise).
  std::variant<double, std::string> Factorial(double x) const;

  // The gamma function; an overflow or a division by zero is reported in the status.
  static vb::MathResult Gamma(double x);
  // Stirling's formula for x > 33.
  static vb::MathResult StirlingGamma(double x);

  // Key handlers (button 1 only); the factorial's is also pressed by the "!" key.
  void cmd_ButtonFactorial_Click(int Button) { Key(Button, "n!"); }
  void cmd_ButtonSin_Click(int Button) { Key(Button, "Sin"); }
  void cmd_ButtonCos_Click(int Button) { Key(Button, "Cos"); }
  void cmd_ButtonTg_Click(int Button) { Key(Button, "Tg"); }
  void cmd_ButtonCtg_Click(int Button) { Key(Button, "Ctg"); }
  void cmd_ButtonSec_Click(int Button) { Key(Button, "Sec"); }
  void cmd_ButtonCosec_Click(int Button) { Key(Button, "Cosec"); }
  void cmd_ButtonArcSin_Click(int Button) { Key(Button, "ArcSin"); }
  void cmd_ButtonArcCos_Click(int Button) { Key(Button, "ArcCos"); }
  void cmd_ButtonArcTg_Click(int Button) { Key(Button, "ArcTg"); }
  void cmd_ButtonArcCtg_Click(int Button) { Key(Button, "ArcCtg"); }
  void cmd_ButtonHSin_Click(int Button) { Key(Button, "HSin"); }
  void cmd_ButtonHCos_Click(int Button) { Key(Button, "HCos"); }
  void cmd_ButtonHTg_Click(int Button) { Key(Button, "HTg"); }
  void cmd_ButtonHCtg_Click(int Button) { Key(Button, "HCtg"); }
  void cmd_ButtonHSec_Click(int Button) { Key(Button, "HSec"); }
  void cmd_ButtonHCosec_Click(int Button) { Key(Button, "HCosec"); }
  void cmd_ButtonHASin_Click(int Button) { Key(Button, "HASin"); }
  void cmd_ButtonHACos_Click(int Button) { Key(Button, "HACos"); }
  void cmd_ButtonHATg_Click(int Button) { Key(Button, "HATg"); }
  void cmd_ButtonHACtg_Click(int Button) { Key(Button, "HACtg"); }
  void cmd_ButtonHASec_Click(int Button) { Key(Button, "HASec"); }
  void cmd_ButtonHACsec_Click(int Button) { Key(Button, "HACosec"); }
  void cmd_ButtonLog_Click(int Button) { Key(Button, "Log"); }
  void cmd_ButtonLn_Click(int Button) { Key(Button, "Ln"); }
  void cmd_ButtonPi_Click(int Button) { Key(Button, "Pi"); }
  void cmd_ButtonEconst_Click(int Button) { Key(Button, "e"); }
  void cmd_ButtonA_Click(int Button) { Key(Button, "A"); }
  void cmd_ButtonB_Click(int Button) { Key(Button, "B"); }
  void cmd_ButtonC_Click(int Button) { Key(Button, "C"); }
  void cmd_ButtonD_Click(int Button) { Key(Button, "D"); }
  void cmd_ButtonE_Click(int Button) { Key(Button, "E"); }
  void cmd_ButtonF_Click(int Button) { Key(Button, "F"); }
  void cmd_ButtonLogN_Click(int Button);
  void cmd_ButtonNRoot_Click(int Button);

 private:
  void Key(int Button, std::string_view name) {
    if (Button == 1) ScientificBtnProc(name);
  }
  void FunctionKey(std::string_view name);

  frmMain& main_;
};
