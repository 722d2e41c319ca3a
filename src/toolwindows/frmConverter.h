// The unit converter window: one tab per measurement category, the category's units
// listed twice (From and To), an input box and an output box, and an optional rounding
// of the result to 1 to 18 digits after the decimal point. Every change of the input, of
// a unit, of the category or of the rounding converts at once; a number that cannot be
// read or converted shows "Invalid Input!" or "Overflow!" in the output box with the
// warning sound.
//
// The window keeps nothing but its place: every opening starts on "Data Rate" with both
// lists at their first unit, rounding off with 15 digits chosen, and the input taken
// from the number on the calculator's display. The frame's Help button opens the About
// box, frmAboutConv.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "controls/buttons/cAlphaButton.h"
#include "controls/buttons/cAlphaCheckBox.h"
#include "controls/inputs/cAlphaComboBox.h"
#include "controls/inputs/ucListBox.h"
#include "controls/inputs/ucTextBoxExW.h"
#include "controls/menus/cAlphaGroupBox.h"
#include "controls/menus/cAlphaLabel.h"
#include "controls/menus/cAlphaTabStrip.h"
#include "frame/ucAlphaSkinner.h"
#include "runtime/Form.h"

class frmConverter : public vb::Form {
 public:
  // The name the form is registered and found by.
  static constexpr std::string_view kFormName = "frmConverter";
  // The window's section in the settings file and in the language files.
  static constexpr const char* kSettingsSection = "Converter";
  static constexpr const char* kLanguageSection = "Converter";
  // Client area in pixels.
  static constexpr int kClientWidth = 497;
  static constexpr int kClientHeight = 467;
  // The tab selected at every opening: "Data Rate".
  static constexpr int kFirstTab = 6;
  // The rounding choices "1" to "18"; the one chosen at every opening ("15").
  static constexpr int kRoundChoices = 18;
  static constexpr int kFirstRoundChoice = 14;

  frmConverter();
  ~frmConverter() override;

  ucAlphaSkinner ucAlphaSkinner1{*this};
  cAlphaTabStrip cAlphaTabStrip1{*this, "cAlphaTabStrip1"};
  cAlphaGroupBox cAlphaGroupBox1{*this, "cAlphaGroupBox1"};
  inputs::ucListBox ucListBox1{*this, "ucListBox1"};
  cAlphaGroupBox cAlphaGroupBox2{*this, "cAlphaGroupBox2"};
  inputs::ucListBox ucListBox2{*this, "ucListBox2"};
  cAlphaGroupBox cAlphaGroupBox3{*this, "cAlphaGroupBox3"};
  cAlphaLabel cAlphaLabelInput{*this, "cAlphaLabelInput"};
  inputs::ucTextBoxExW ucTextBoxExW1{*this, "ucTextBoxExW1"};
  cAlphaLabel cAlphaLabelInputTip{*this, "cAlphaLabelInputTip"};
  cAlphaLabel cAlphaLabelOutput{*this, "cAlphaLabelOutput"};
  inputs::ucTextBoxExW ucTextBoxExW2{*this, "ucTextBoxExW2"};
  cAlphaLabel cAlphaLabelOutputTip{*this, "cAlphaLabelOutputTip"};
  cAlphaCheckBox cAlphaCheckBoxRound{*this, "cAlphaCheckBoxRound"};
  inputs::cAlphaComboBox cAlphaComboBox1{*this, "cAlphaComboBox1"};
  cAlphaLabel cAlphaLabelRoundTip{*this, "cAlphaLabelRoundTip"};
  cAlphaButton cmd_ButtonConvert{*this, "cmd_ButtonConvert"};
  cAlphaButton cmd_ButtonSwapUnits{*this, "cmd_ButtonSwapUnits"};
  cAlphaButton cmd_ButtonClose{*this, "cmd_ButtonClose"};

  // Converts the input box's number from the From unit to the To unit of the selected
  // category into the output box.
  void ConvertProc();
  // Fills both lists with the units of the category of this name and converts.
  void FillUnitLists(std::string_view category);
  // The names of the selected units beside the input and the output box.
  void UpdateUnitTips();
  // Exchanges the From and the To unit and converts.
  void SwapUnits();
  // The selected category: the key of the selected tab.
  std::string Category() const;
  // The number of digits the result is rounded to; 0 while rounding is off.
  int RoundDigits() const;
  // The About box, modal to this window.
  void ShowAbout();

  // ---- Handlers -----------------------------------------------------------------------
  void ucAlphaSkinner1_UpdatingLanguage();
  void cAlphaTabStrip1_TabClick(int16_t NewTab);
  void ucListBox_SelChange();
  void ucTextBoxExW1_KeyPress(int32_t& KeyAscii, int16_t Shift);
  void cAlphaCheckBoxRound_Click(int16_t Button);
  void cmd_ButtonConvert_Click(int16_t Button);
  void cmd_ButtonSwapUnits_Click(int16_t Button);
  void cmd_ButtonClose_Click(int16_t Button);

 protected:
  void Form_Load() override;
  void Form_Resize() override;
  void Form_Unload(int& Cancel) override;
};
