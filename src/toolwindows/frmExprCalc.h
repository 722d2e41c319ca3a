// The expression calculator window: an arithmetic expression typed into the expression
// box or built with 61 keys, evaluated in the chosen angle unit, with every result or
// error appended to a log box. The log box's text lives in exp_log.txt beside the
// program from one opening of the window to the next: it is loaded after the window has
// faded in and written back when the window closes.
//
// A failed save never loses the log: the file is replaced only by a complete new copy,
// and when it cannot be written the text goes to the clipboard. A file the window could
// not read is never written over: the save keeps it under a dated name first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/buttons/cAlphaButtonSB.h"
#include "controls/buttons/cAlphaRadioButton.h"
#include "controls/inputs/ucTextBoxExW.h"
#include "controls/menus/cAlphaGroupBox.h"
#include "frame/ucAlphaSkinner.h"
#include "runtime/Form.h"
#include "toolwindows/CExpressionEvaluator.h"

class frmExprCalc : public vb::Form {
 public:
  // The name the form is registered and found by.
  static constexpr std::string_view kFormName = "frmExprCalc";
  static constexpr const char* kSettingsSection = "ExprCalc";
  static constexpr const char* kLanguageSection = "ExpressionCalculator";
  static constexpr const char* kLogFileName = "exp_log.txt";
  static constexpr int kClientWidth = 481;
  static constexpr int kClientHeight = 443;
  // The largest log file the window reads; a larger one is reported as unreadable.
  static constexpr size_t kMaxLogFileBytes = 64u << 20;
  // The name an exp_log.txt this opening could not read is kept under before the log
  // box is saved ("exp_log unread 2011-08-21 9-05-07.txt").
  static constexpr std::string_view kUnreadLogPrefix = "exp_log unread ";

  frmExprCalc();
  ~frmExprCalc() override;

  ucAlphaSkinner ucAlphaSkinner1{*this};
  cAlphaGroupBox cAlphaGroupBoxExpression{*this, "cAlphaGroupBoxExpression"};
  cAlphaGroupBox cAlphaGroupBox2{*this, "cAlphaGroupBox2"};
  cAlphaGroupBox cAlphaGroupBoxCalcButtons{*this, "cAlphaGroupBoxCalcButtons"};
  cAlphaGroupBox cAlphaGroupBox1{*this, "cAlphaGroupBox1"};
  cAlphaGroupBox cAlphaGroupBoxTrigonometrics{*this, "cAlphaGroupBoxTrigonometrics"};
  cAlphaGroupBox cAlphaGroupBoxAdditional{*this, "cAlphaGroupBoxAdditional"};
  inputs::ucTextBoxExW txtExpression{*this, "txtExpression"};
  inputs::ucTextBoxExW TextLog{*this, "TextLog"};
  cAlphaRadioButton cAlphaRadioButtonDegrees{*this, "cAlphaRadioButtonDegrees"};
  cAlphaRadioButton cAlphaRadioButtonRadians{*this, "cAlphaRadioButtonRadians"};
  cAlphaRadioButton cAlphaRadioButtonGrads{*this, "cAlphaRadioButtonGrads"};
  // The 61 keys, made from the key table; each is a control of the form by its name.
  std::vector<cAlphaButtonSB*> Keys;

  // Evaluates the expression box's text and appends the result or the error to the log.
  void EvaluateExpression();
  // Puts a key's text in place of the expression box's selection.
  void InsertExpressionText(std::string_view text);
  // exp_log.txt into the log box, and the log box back into the file.
  void LoadExpressionLog();
  void SaveExpressionLog();
  // The About box, modal to this window.
  void ShowAbout();
  // The full path of exp_log.txt.
  static std::string LogFilePath();
  // exp_log.txt could not be read at this opening and the user went on without it: the
  // save keeps that file under another name before it writes the log box.
  bool m_LogLoadAbandoned = false;

  // ---- Handlers -----------------------------------------------------------------------
  void ucAlphaSkinner1_UpdatingLanguage();
  void Key_Click(size_t index, int16_t Button);
  void txtExpression_KeyPress(int32_t& KeyAscii, int16_t Shift);
  void Box_KeyDown(int16_t KeyCode, int16_t Shift);

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;

 private:
  std::string AngleUnit() const;
  void Backspace();

  std::unique_ptr<CExpressionEvaluator> evaluator_;
};
