// The program's skinned message box: a prompt, one of four icons or none, and one to
// three push buttons. The form skinner's ShowMessageBox loads it anew for each request,
// fills it through the SetMsgBox* members (each setter lays the box out again from the
// stored state, so the order of the calls does not matter), makes it report to itself
// through OwnerControlObj, shows it modal and waits while IsStillModal holds.
//
// A button reports its result code to the owner once and closes the box at once; Esc
// and the frame's close command close it without a result (0), except in the Abort/
// Retry/Ignore and Yes/No boxes, which only a button closes. Ctrl+C copies the prompt.
// The box sounds when it is shown: the skin's sound file of its style when custom sounds
// are asked for and the file exists, else the system beep of the style.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "controls/buttons/cAlphaButton.h"
#include "controls/menus/cAlphaLabel.h"
#include "controls/menus/cAlphaMsgBoxIcons.h"
#include "frame/ucAlphaSkinner.h"
#include "runtime/Form.h"

class frmMessageDialog : public vb::Form {
 public:
  // The name the form is registered and found by.
  static constexpr std::string_view kFormName = "frmMessageDialog";
  // Result codes, as the callers compare them.
  static constexpr int32_t kResultNone = 0;
  static constexpr int32_t kResultOK = 1;
  static constexpr int32_t kResultCancel = 2;
  static constexpr int32_t kResultAbort = 3;
  static constexpr int32_t kResultRetry = 4;
  static constexpr int32_t kResultIgnore = 5;
  static constexpr int32_t kResultYes = 6;
  static constexpr int32_t kResultNo = 7;
  // Button sets: OK; OK/Cancel; Abort/Retry/Ignore; Yes/No/Cancel; Yes/No; Retry/Cancel.
  static constexpr int32_t kLastButtonSet = 5;
  // Default-button codes: the second and the third button.
  static constexpr int32_t kDefaultButton2 = 256;
  static constexpr int32_t kDefaultButton3 = 512;
  // The show-window notification, on which the box sounds.
  static constexpr int32_t kShowWindowMessage = 24;

  // Layout, in pixels: where the prompt stands with and without an icon, the width the
  // prompt wraps in, the margins around the prompt, the gap between buttons, the margin
  // around the button row, the space above the buttons and the lowest button top beside
  // an icon.
  static constexpr int kPromptLeftIcon = 55, kPromptTopIcon = 13;
  static constexpr int kPromptLeftPlain = 6, kPromptTopPlain = 4;
  static constexpr int kPromptWrapWidth = 574;
  static constexpr int kExtraWidthIcon = 58, kExtraWidthPlain = 11;
  static constexpr int kButtonGap = 6;
  static constexpr int kRowMargin = 11;
  static constexpr int kButtonsBelowPrompt = 10;
  static constexpr int kMinButtonTopIcon = 60;
  static constexpr int kBottomMargin = 11;

  frmMessageDialog();
  ~frmMessageDialog() override;

  ucAlphaSkinner ucAlphaSkinner1{*this};
  cAlphaLabel LblMsgBoxPrompt{*this, "LblMsgBoxPrompt"};
  cAlphaMsgBoxIcons cAlphaMsgBoxIcons1{*this, "cAlphaMsgBoxIcons1"};
  cAlphaButton cmd_MsgButton1{*this, "cmd_MsgButton1"};
  cAlphaButton cmd_MsgButton2{*this, "cmd_MsgButton2"};
  cAlphaButton cmd_MsgButton3{*this, "cmd_MsgButton3"};

  // ---- What ShowMessageBox calls ----
  void SetMsgBoxPrompt(const std::string& sText) override;
  void SetMsgBoxStyle(int32_t eStyle) override;
  void SetMsgBoxButtons(int32_t eButtons) override;
  void SetMsgBoxDefaultButton(int32_t eButton) override;
  void SetMsgBoxTitle(const std::optional<std::string>& sText) override;
  void IsMsgBoxCustomSounds(bool bValue) override { customSounds_ = bValue; }
  // The box serves one caller at a time: a caller that takes over an open box leaves the
  // one before it with "closed without a button", so every caller gets an answer.
  void set_OwnerControlObj(vb::Object* owner) override;
  std::optional<bool> IsStillModal() override { return isStillModal_; }

  vb::Object* OwnerControlObj = nullptr;
  int32_t MsgBoxResult = kResultNone;

  // The stored request, for inspection.
  int32_t Style() const { return style_; }
  int32_t ButtonSet() const { return buttons_; }
  const std::string& Title() const { return title_; }
  // The button (1..3) the box focuses when it is shown; 0 none.
  int DefaultFocus() const { return defaultFocus_; }

  // A button reports its number (1..3): the result goes to the owner and the box closes.
  void MsgButtonPressed(int number);
  // The result code of button 1..3 in a button set; nothing for a set outside 0..5.
  static std::optional<int32_t> ButtonResult(int32_t set, int number);
  // How many buttons a set shows (0 for a set outside 0..5).
  static int ButtonCount(int32_t set);

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;

 private:
  cAlphaButton& button(int number);
  void ArrangeMsgBox();
  void PlayMsgBoxSound();
  void onButtonKeyDown(int& KeyCode, int16_t Shift);
  void focusDefaultButton();

  std::string prompt_;
  int32_t style_ = 0;
  int32_t buttons_ = 0;
  std::string title_;
  bool customSounds_ = false;
  bool resultReported_ = false;
  bool isStillModal_ = false;
  int defaultFocus_ = 0;
};
