// The Roman numerals converter window: whole numbers from 1 to 3999 to Roman numerals
// and back, or, with the long mode, from 1 to 3999999 written with as many M as there
// are thousands. A typed numeral is checked against the rules of the notation, and the
// rule it breaks becomes the hint of both boxes.
//
// The window opens showing 1 and I. Enter in the input box converts; the box lets
// through only the characters of the chosen direction (digits, or the seven letters,
// typed in either case).
#pragma once

#include <cstdint>
#include <string>

#include "controls/buttons/cAlphaButton.h"
#include "controls/buttons/cAlphaCheckBox.h"
#include "controls/buttons/cAlphaRadioButton.h"
#include "controls/inputs/ucTextBoxExW.h"
#include "controls/menus/cAlphaGroupBox.h"
#include "controls/menus/cAlphaLabel.h"
#include "frame/ucAlphaSkinner.h"
#include "runtime/Form.h"

class frmRomanNumConv : public vb::Form {
 public:
  // The name the form is registered and found by.
  static constexpr std::string_view kFormName = "frmRomanNumConv";
  // The window's section in the settings file and in the language files.
  static constexpr const char* kSettingsSection = "RomanConverter";
  static constexpr const char* kLanguageSection = "RomanNumeralsConverter";
  // Client area in pixels.
  static constexpr int kClientWidth = 394;
  static constexpr int kClientHeight = 214;
  // The hint delay of both text boxes.
  static constexpr int kBoxHintDelayMs = 500;

  frmRomanNumConv();
  ~frmRomanNumConv() override;

  ucAlphaSkinner ucAlphaSkinner1{*this};
  cAlphaGroupBox cAlphaGroupBoxConvType{*this, "cAlphaGroupBoxConvType"};
  cAlphaRadioButton cAlphaRadioButtonRomToDec{*this, "cAlphaRadioButtonRomToDec"};
  cAlphaRadioButton cAlphaRadioButtonDecToRom{*this, "cAlphaRadioButtonDecToRom"};
  cAlphaCheckBox cAlphaCheckBoxLongConv{*this, "cAlphaCheckBoxLongConv"};
  cAlphaLabel cAlphaLabelInput{*this, "cAlphaLabelInput"};
  inputs::ucTextBoxExW ucTextBoxInput{*this, "ucTextBoxInput"};
  cAlphaLabel cAlphaLabelOutput{*this, "cAlphaLabelOutput"};
  inputs::ucTextBoxExW ucTextBoxResult{*this, "ucTextBoxResult"};
  cAlphaButton cmd_ButtonConvert{*this, "cmd_ButtonConvert"};
  cAlphaButton cmd_ButtonClose{*this, "cmd_ButtonClose"};

  // Converts the input box's number in the chosen direction and mode into the result box.
  void Convert();
  // The input label for the chosen direction and mode.
  void SetInputLabel();

  // ---- Handlers -----------------------------------------------------------------------
  void ucAlphaSkinner1_UpdatingLanguage();
  void cmd_ButtonConvert_Click(int16_t Button);
  void cmd_ButtonClose_Click(int16_t Button);
  void ModeOption_Click(int16_t Button);
  void ucTextBoxInput_KeyDown(int16_t KeyCode, int16_t Shift);
  void ucTextBoxInput_KeyPress(int32_t& KeyAscii, int16_t Shift);

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;

 private:
  bool RomanToDecimalChosen() const { return cAlphaRadioButtonRomToDec.Value(); }
  void FocusInput();
};
