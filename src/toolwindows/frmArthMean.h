// The arithmetic mean window: the mean of the numbers typed or pasted into its box,
// separated by semicolons, or, for the command "RandomNumbers(N)", the box filled with
// up to 999999 random numbers. It is the one sizable tool window; its layout follows
// every resize.
//
// A long generation or mean keeps the window alive: it processes pending messages as it
// goes, so the window repaints, Esc stops it (the key's state is read as well, wherever
// the focus is) and closing the window ends it. Calculate stays disabled and the pointer
// shows the hourglass meanwhile.
#pragma once

#include <cstdint>
#include <string>

#include "controls/buttons/cAlphaButton.h"
#include "controls/inputs/ucTextBoxExW.h"
#include "controls/menus/cAlphaGroupBox.h"
#include "controls/menus/cAlphaLabel.h"
#include "frame/ucAlphaSkinner.h"
#include "runtime/Form.h"
#include "toolwindows/ArithmeticMean.h"

class frmArthMean : public vb::Form {
 public:
  // The name the form is registered and found by.
  static constexpr std::string_view kFormName = "frmArthMean";
  static constexpr const char* kSettingsSection = "ArithmeticMean";
  static constexpr const char* kLanguageSection = "ArithmeticMean";
  // The smallest size of the window, in pixels.
  static constexpr int kMinWidth = 490;
  static constexpr int kMinHeight = 130;
  static constexpr int kResultHintDelayMs = 700;
  // A running mean processes pending messages and looks at the Esc key after this many
  // numbers (about a millisecond of work), so the window never stops answering.
  static constexpr int kItemsPerPump = 4096;

  frmArthMean();
  ~frmArthMean() override;

  ucAlphaSkinner ucAlphaSkinner1{*this};
  cAlphaGroupBox cAlphaGroupBox1{*this, "cAlphaGroupBox1"};
  inputs::ucTextBoxExW ucTextBoxExW1{*this, "ucTextBoxExW1"};
  cAlphaLabel cAlphaLabelResult{*this, "cAlphaLabelResult"};
  inputs::ucTextBoxExW ucTextBoxExW2{*this, "ucTextBoxExW2"};
  cAlphaButton cmd_ButtonCalculate{*this, "cmd_ButtonCalculate"};
  cAlphaButton cmd_ButtonClose{*this, "cmd_ButtonClose"};

  // The Calculate button's work: the mean of the box's numbers, or the random numbers.
  void Calculate();
  // A calculation or generation is running.
  bool IsCalculating() const { return calculating_; }

  // ---- Handlers -----------------------------------------------------------------------
  void ucAlphaSkinner1_UpdatingLanguage();
  void cmd_ButtonCalculate_Click(int16_t Button);
  void cmd_ButtonClose_Click(int16_t Button);
  // Esc on the result box and the buttons stops a running calculation.
  void EscapeKeyDown(int KeyCode);

 protected:
  void Form_Load() override;
  void Form_Resize() override;
  void Form_Unload(int& Cancel) override;

 private:
  tools::MeanTexts Texts() const;
  void GenerateNumbers(int count);
  void ComputeMean(const std::string& input);
  // The end of every calculation: the default pointer and Calculate enabled again.
  void EndCalculation();
  // Shows the message and ends the calculation.
  void Report(const std::string& message, int32_t style);
  void SelectInInput(const std::string& input, size_t start, size_t length);
  // Processes pending messages and reads the Esc key; true when the run should stop.
  bool PumpAndCheckStop();
  void ShowInputProgress(const std::string& text);

  bool abort_ = false;    // Esc was pressed on the result box or a button
  bool closing_ = false;  // the window unloaded
  bool calculating_ = false;
};
