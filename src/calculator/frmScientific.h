// The scientific keypad: a small skinned window, owned by the main window and normally
// docked below it, with 35 calculator keys (trigonometric, inverse trigonometric,
// hyperbolic and inverse hyperbolic functions, the decimal and natural logarithm, the
// factorial through the gamma function, the constants Pi and e, the hexadecimal digits A
// to F and the two-operand keys LogN and nRoot), seven radio buttons for the number
// system and the angle unit, and eight group boxes.
//
// The keypad keeps no calculator state of its own: every key works on the main window's
// state, in the main window's angle unit. The window lays itself out from the skin on
// every skin change, labels itself from the language file, hides itself instead of
// closing, gives the keyboard focus back to the main window when clicked, and docks or
// undocks on a double click on its title bar. The main window shows, places, hides and
// finally closes it, and keeps its radio buttons and hexadecimal keys in step with the
// calculator (frmMain::ShowScientificKeypadState).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <variant>

#include "calculator/Undocking.h"
#include "controls/buttons/cAlphaButtonSB.h"
#include "controls/buttons/cAlphaRadioButton.h"
#include "controls/menus/cAlphaGroupBox.h"
#include "frame/ucAlphaSkinner.h"
#include "runtime/CheckedMath.h"
#include "runtime/Form.h"

class frmMain;

class frmScientific : public vb::Form {
 public:
  // The shortened constants the keypad computes with.
  static constexpr double kPi = 3.14159265358979;
  static constexpr double kE = 2.718281828459;
  // The window's size before the skin sets it, in twips.
  static constexpr int kDesignWidthTwips = 5085;
  static constexpr int kDesignHeightTwips = 2700;
  // The skinner's window style: a mini window attached to the main window.
  static constexpr int32_t kWindowStyle = SkinnedWindowStyle::MiniWindow;
  // Undocking waits this long, then moves the window this far down.
  static constexpr int kUndockPauseMs = Undocking::kPauseMs;
  static constexpr int kUndockShiftTwips = Undocking::kShiftTwips;
  // Fields of a key layout and of a group-box layout in the skin's tables.
  static constexpr size_t kKeyLayoutFields = 9;
  static constexpr size_t kGroupboxLayoutFields = 6;
  static constexpr int kGroupBoxCount = 8;

  // The name the keypad is registered and found by.
  static constexpr std::string_view kFormName = "frmScientific";

  // A keypad that works on the program's main window (found by name when needed).
  frmScientific();
  // A keypad that works on the given main window.
  explicit frmScientific(frmMain& main);
  ~frmScientific() override;

  // ---- Controls (declared in their z-order, bottom first) -----------------------------
  ucAlphaSkinner ucAlphaSkinner1{*this};
  cAlphaGroupBox cAlphaGroupBox1{*this, "cAlphaGroupBox1"};
  cAlphaGroupBox cAlphaGroupBox2{*this, "cAlphaGroupBox2"};
  cAlphaGroupBox cAlphaGroupBox3{*this, "cAlphaGroupBox3"};
  cAlphaGroupBox cAlphaGroupBox4{*this, "cAlphaGroupBox4"};
  cAlphaGroupBox cAlphaGroupBox5{*this, "cAlphaGroupBox5"};
  cAlphaGroupBox cAlphaGroupBox6{*this, "cAlphaGroupBox6"};
  cAlphaGroupBox cAlphaGroupBox7{*this, "cAlphaGroupBox7"};
  cAlphaGroupBox cAlphaGroupBox8{*this, "cAlphaGroupBox8"};
  cAlphaButtonSB cmd_ButtonSin{*this, "cmd_ButtonSin"};
  cAlphaButtonSB cmd_ButtonCos{*this, "cmd_ButtonCos"};
  cAlphaButtonSB cmd_ButtonTg{*this, "cmd_ButtonTg"};
  cAlphaButtonSB cmd_ButtonCtg{*this, "cmd_ButtonCtg"};
  cAlphaButtonSB cmd_ButtonSec{*this, "cmd_ButtonSec"};
  cAlphaButtonSB cmd_ButtonCosec{*this, "cmd_ButtonCosec"};
  cAlphaButtonSB cmd_ButtonArcSin{*this, "cmd_ButtonArcSin"};
  cAlphaButtonSB cmd_ButtonArcCos{*this, "cmd_ButtonArcCos"};
  cAlphaButtonSB cmd_ButtonArcTg{*this, "cmd_ButtonArcTg"};
  cAlphaButtonSB cmd_ButtonArcCtg{*this, "cmd_ButtonArcCtg"};
  cAlphaButtonSB cmd_ButtonHSin{*this, "cmd_ButtonHSin"};
  cAlphaButtonSB cmd_ButtonHCos{*this, "cmd_ButtonHCos"};
  cAlphaButtonSB cmd_ButtonHTg{*this, "cmd_ButtonHTg"};
  cAlphaButtonSB cmd_ButtonHCtg{*this, "cmd_ButtonHCtg"};
  cAlphaButtonSB cmd_ButtonHSec{*this, "cmd_ButtonHSec"};
  cAlphaButtonSB cmd_ButtonHCosec{*this, "cmd_ButtonHCosec"};
  cAlphaButtonSB cmd_ButtonHASin{*this, "cmd_ButtonHASin"};
  cAlphaButtonSB cmd_ButtonHACos{*this, "cmd_ButtonHACos"};
  cAlphaButtonSB cmd_ButtonHATg{*this, "cmd_ButtonHATg"};
  cAlphaButtonSB cmd_ButtonHACtg{*this, "cmd_ButtonHACtg"};
  cAlphaButtonSB cmd_ButtonHASec{*this, "cmd_ButtonHASec"};
  cAlphaButtonSB cmd_ButtonHACsec{*this, "cmd_ButtonHACsec"};
  cAlphaButtonSB cmd_ButtonLog{*this, "cmd_ButtonLog"};
  cAlphaButtonSB cmd_ButtonLn{*this, "cmd_ButtonLn"};
  cAlphaButtonSB cmd_ButtonLogN{*this, "cmd_ButtonLogN"};
  cAlphaButtonSB cmd_ButtonNRoot{*this, "cmd_ButtonNRoot"};
  cAlphaButtonSB cmd_ButtonFactorial{*this, "cmd_ButtonFactorial"};
  cAlphaButtonSB cmd_ButtonPi{*this, "cmd_ButtonPi"};
  cAlphaButtonSB cmd_ButtonEconst{*this, "cmd_ButtonEconst"};
  cAlphaButtonSB cmd_ButtonA{*this, "cmd_ButtonA"};
  cAlphaButtonSB cmd_ButtonB{*this, "cmd_ButtonB"};
  cAlphaButtonSB cmd_ButtonC{*this, "cmd_ButtonC"};
  cAlphaButtonSB cmd_ButtonD{*this, "cmd_ButtonD"};
  cAlphaButtonSB cmd_ButtonE{*this, "cmd_ButtonE"};
  cAlphaButtonSB cmd_ButtonF{*this, "cmd_ButtonF"};
  cAlphaRadioButton cAlphaRadioButtonDeg{*this, "cAlphaRadioButtonDeg"};
  cAlphaRadioButton cAlphaRadioButtonRad{*this, "cAlphaRadioButtonRad"};
  cAlphaRadioButton cAlphaRadioButtonGrad{*this, "cAlphaRadioButtonGrad"};
  cAlphaRadioButton cAlphaRadioButtonHex{*this, "cAlphaRadioButtonHex"};
  cAlphaRadioButton cAlphaRadioButtonDec{*this, "cAlphaRadioButtonDec"};
  cAlphaRadioButton cAlphaRadioButtonOct{*this, "cAlphaRadioButtonOct"};
  cAlphaRadioButton cAlphaRadioButtonBin{*this, "cAlphaRadioButtonBin"};

  // ---- The keys ----------------------------------------------------------------------
  // One key by its name ("Sin" ... "HACosec", "Log", "Ln", "n!", "Pi", "e", "A" to "F");
  // "LogN" and "nRoot" go to the main window's key input. Other names do nothing.
  void ScientificBtnProc(std::string_view sButtonName);
  // The same on a given main window's state (the main window's own entry uses it).
  static void RunKey(frmMain& main, std::string_view sButtonName);

  // x! as Gamma(x + 1), or the error text when that fails (the overflow text for an
  // overflow, the calculation-error text otherwise).
  std::variant<double, std::string> Factorial(double x) const;
  static std::variant<double, std::string> Factorial(const frmMain& main, double x);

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

  // The radio buttons (button 1 only): the number system and the angle unit.
  void cAlphaRadioButtonHex_Click(int Button) { NumSysRadio(Button, 16); }
  void cAlphaRadioButtonDec_Click(int Button) { NumSysRadio(Button, 10); }
  void cAlphaRadioButtonOct_Click(int Button) { NumSysRadio(Button, 8); }
  void cAlphaRadioButtonBin_Click(int Button) { NumSysRadio(Button, 2); }
  void cAlphaRadioButtonDeg_Click(int Button) { AngleRadio(Button, "deg"); }
  void cAlphaRadioButtonRad_Click(int Button) { AngleRadio(Button, "rad"); }
  void cAlphaRadioButtonGrad_Click(int Button) { AngleRadio(Button, "grad"); }

  // ---- The window ----------------------------------------------------------------------
  // Lays the window out from the skin (every UpdatingWindowStyle).
  void ApplySkinLayout();
  // Takes the texts of the current language (at load and on every language change).
  void UpdateLanguage();
  // Shows the calculator state the keypad mirrors: keys A to F enabled in base 16 only,
  // the radio buttons of the base and of the angle unit.
  void ShowCalculatorState(bool hexKeysEnabled, int numSys, std::string_view angle);

  // The skinner's fade in (True) or out (False), and whether the window is hidden: the
  // View menu's "Scientific" command calls them.
  void ShowHideWindow(bool IsShow) override { ucAlphaSkinner1.ShowHideWindow(IsShow); }
  std::optional<bool> IsWindowHidden() override { return ucAlphaSkinner1.IsWindowHidden(); }

  // Handlers of the window's skinner.
  void ucAlphaSkinner1_WindowIsStartToBeShowed();
  void ucAlphaSkinner1_SystemButtonCloseClick();
  void ucAlphaSkinner1_TitleBarDblClickLMB();
  void ucAlphaSkinner1_WindowFrameMouseDown();

 protected:
  void Form_Load() override;
  void Form_MouseDown(int Button, int Shift, float X, float Y) override;

 private:
  void Key(int Button, std::string_view name) {
    if (Button == 1) ScientificBtnProc(name);
  }
  void NumSysRadio(int Button, int numSys);
  void AngleRadio(int Button, std::string_view angle);
  static void FunctionKey(frmMain& main, std::string_view name);
  // The main window this keypad works on; null when there is none.
  frmMain* Main() const;
  void FocusMainWindow();
  void WireControls();
  void RegisterMembers();
  cAlphaGroupBox& GroupBox(int number);

  frmMain* main_ = nullptr;
};
