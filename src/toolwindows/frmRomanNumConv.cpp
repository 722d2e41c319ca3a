/*
 * Builds and runs a window that converts between whole numbers and Roman numerals. The constructor
 * places the controls and wires their events; Form_Load then frames the window, fills in the
 * captions and runs a first conversion. The direction and the long mode are held nowhere but in
 * the option controls, and the input label, the key filter and Convert read them afresh when
 * needed. The Convert button, Enter in the input box and the registered member name all lead to
 * Convert, which leaves the notation itself to the tools functions.
 */
#include "toolwindows/frmRomanNumConv.h"

#include "platform/Messages.h"
#include "runtime/MemberTable.h"
#include "services/mLanguage.h"
#include "services/mSkinModuleServices.h"
#include "toolwindows/RomanNumerals.h"
#include "toolwindows/ToolWindow.h"

namespace {

// Design places: left, top, width, height in pixels.
using ToolWindow::Place;
using ToolWindow::Put;
// Places count from the form, not from the group box: the options at 24 and 56 lie inside the
// group because it spans 8 to 81 downwards.
constexpr Place kGroupConvType{8, 8, 377, 73};
constexpr Place kRomToDec{24, 28, 169, 20};
constexpr Place kDecToRom{200, 28, 169, 20};
constexpr Place kLongConv{24, 56, 345, 20};
// Width and height are 0 because the label sizes itself to its caption (set_AutoSize in the
// constructor).
constexpr Place kLabelInput{0, 80, 0, 0};
constexpr Place kInput{8, 104, 377, 19};
// The input box ends at 104 + 19 = 123, so this top of 120 overlaps it; Form_Load's stacking order
// depends on that.
constexpr Place kLabelOutput{0, 120, 0, 0};
constexpr Place kResult{8, 144, 377, 19};
constexpr Place kConvert{216, 176, 81, 25};
constexpr Place kClose{304, 176, 81, 25};

std::string Text(std::string_view key) {
  return ToolWindow::Text(frmRomanNumConv::kLanguageSection, key);
}

}  // namespace

frmRomanNumConv::frmRomanNumConv() : vb::Form(std::string(kFormName)) {
  ToolWindow::SetUpForm(*this, kClientWidth, kClientHeight);

  const ControlFont font{ToolWindow::kFontName, ToolWindow::kFontSize};
  Put(cAlphaGroupBoxConvType, kGroupConvType);
  cAlphaGroupBoxConvType.set_Font(font);
  // The three controls are of two classes, so they are cast to their common base to share one loop
  // and one handler.
  for (CheckControl* c : {static_cast<CheckControl*>(&cAlphaRadioButtonRomToDec),
                          static_cast<CheckControl*>(&cAlphaRadioButtonDecToRom),
                          static_cast<CheckControl*>(&cAlphaCheckBoxLongConv)}) {
    c->set_Font(font);
    c->Click = [this](int16_t Button) { ModeOption_Click(Button); };
  }
  Put(cAlphaRadioButtonRomToDec, kRomToDec);
  Put(cAlphaRadioButtonDecToRom, kDecToRom);
  Put(cAlphaCheckBoxLongConv, kLongConv);
  // Must be set before Form_Load, whose first conversion takes the "1" as a decimal number.
  cAlphaRadioButtonDecToRom.set_Value(true);

  for (cAlphaLabel* l : {&cAlphaLabelInput, &cAlphaLabelOutput}) {
    l->set_Font(font);
    l->set_AutoSize(true);
  }
  Put(cAlphaLabelInput, kLabelInput);
  Put(cAlphaLabelOutput, kLabelOutput);

  for (inputs::ucTextBoxExW* box : {&ucTextBoxInput, &ucTextBoxResult}) {
    box->set_MultiLine(false);
    box->set_HintDelay(kBoxHintDelayMs);
    box->set_ForeColor(0);
    ToolWindow::AddTextBoxMembers(*box);
  }
  Put(ucTextBoxInput, kInput);
  Put(ucTextBoxResult, kResult);
  // The result box gets no key handlers, so Enter and the character filter work in the input box
  // alone.
  ucTextBoxInput.KeyDown = [this](int16_t KeyCode, int16_t Shift) {
    ucTextBoxInput_KeyDown(KeyCode, Shift);
  };
  ucTextBoxInput.KeyPress = [this](int32_t& KeyAscii, int16_t Shift) {
    ucTextBoxInput_KeyPress(KeyAscii, Shift);
  };

  Put(cmd_ButtonConvert, kConvert);
  Put(cmd_ButtonClose, kClose);
  cmd_ButtonConvert.Click = [this](int16_t Button) { cmd_ButtonConvert_Click(Button); };
  cmd_ButtonClose.Click = [this](int16_t Button) { cmd_ButtonClose_Click(Button); };

  ToolWindow::SetTabOrder({&cAlphaRadioButtonRomToDec, &cAlphaRadioButtonDecToRom,
                           &cAlphaCheckBoxLongConv, &ucTextBoxInput, &ucTextBoxResult,
                           &cmd_ButtonConvert, &cmd_ButtonClose});

  ToolWindow::WireSkinner(*this, ucAlphaSkinner1, kSettingsSection,
                          [this] { ucAlphaSkinner1_UpdatingLanguage(); });
  // Shown, the window gives its input box the keyboard, the caret after the number.
  ucAlphaSkinner1.WindowAlreadyShowed = [this] { FocusInput(); };

  // Lets Convert be called by its name through the form's member table.
  members_.method(this, "Convert", &frmRomanNumConv::Convert);
}

frmRomanNumConv::~frmRomanNumConv() = default;

void frmRomanNumConv::Form_Load() {
  // The output label's place reaches 3 px into the input box above it; the labels are
  // windows of their own here, so the boxes stand in front or the label would paint over
  // the box's bottom edge.
  ucTextBoxInput.ZOrder(vb::vbBringToFront);
  ucTextBoxResult.ZOrder(vb::vbBringToFront);
  ToolWindow::PlaceFromSettings(*this, kSettingsSection);
  ucAlphaSkinner1.set_WindowStyle(SkinnedWindowStyle::Dialog);
  // This English title stands only until the language update below replaces it.
  ucAlphaSkinner1.set_WindowCaptionText(mLanguage::EnglishText(kLanguageSection, "Title"));
  ucAlphaSkinner1.InitializeMode();
  ToolWindow::KeepFrameOnScreen(*this, ucAlphaSkinner1);
  ucAlphaSkinner1_UpdatingLanguage();
  // The window opens with the smallest number converted.
  ucTextBoxInput.set_Text("1");
  Convert();
}

void frmRomanNumConv::Form_Unload(int& /*Cancel*/) {
  ToolWindow::ClearOpenFlag(Name());
}

void frmRomanNumConv::ucAlphaSkinner1_UpdatingLanguage() {
  ucAlphaSkinner1.set_WindowCaptionText(Text("Title"));
  cAlphaGroupBoxConvType.set_Caption(Text("Frame1"));
  cAlphaRadioButtonRomToDec.set_Caption(Text("Option1"));
  cAlphaRadioButtonDecToRom.set_Caption(Text("Option2"));
  cAlphaCheckBoxLongConv.set_Caption(Text("Flag1"));
  cAlphaLabelOutput.set_Caption(Text("LblOutput"));
  cmd_ButtonConvert.set_Caption(Text("BtnConvert"));
  cmd_ButtonClose.set_Caption(Text("BtnClose"));
  // The input label's key depends on the chosen mode, so it has a method of its own, which
  // ModeOption_Click uses too.
  SetInputLabel();
}

// The long mode matters only from decimal to Roman: with Roman to decimal chosen the key is
// LblInput1_1 whether the box is ticked or not.
void frmRomanNumConv::SetInputLabel() {
  const char* key = RomanToDecimalChosen()           ? "LblInput1_1"
                    : cAlphaCheckBoxLongConv.Value() ? "LblInput1_3"
                                                     : "LblInput1_2";
  cAlphaLabelInput.set_Caption(Text(key));
}

void frmRomanNumConv::FocusInput() {
  if (ucTextBoxInput.Visible() && ucTextBoxInput.Enabled()) ucTextBoxInput.SetFocus();
}

void frmRomanNumConv::Convert() {
  // Hints of an earlier failed conversion are cleared first, since a successful one returns before
  // the hints are set.
  ucTextBoxInput.set_HintText("");
  ucTextBoxResult.set_HintText("");
  const bool longMode = cAlphaCheckBoxLongConv.Value();
  const tools::RomanTexts texts{Text("Str1"), Text("Str2"), Text("Str3")};
  tools::RomanOutcome out;
  if (RomanToDecimalChosen()) {
    out = tools::RomanToDecimal(ucTextBoxInput.Text(), longMode, texts);
  } else {
    // The box shows the whole number that was converted, with the caret at its end.
    out = tools::DecimalToRoman(ucTextBoxInput.Text(), longMode, texts);
    // Written back even when the conversion failed; the Roman direction leaves the typed text as
    // it is.
    ucTextBoxInput.set_Text(out.input);
    ucTextBoxInput.set_SelStart(ucTextBoxInput.TextLength());
  }
  ucTextBoxResult.set_Text(out.result);
  // Success ends here, without a sound and without moving the keyboard focus.
  if (!out.failed) return;
  mSkinModule::PlayInterfaceSound("Exclamation");
  // A failure may come without a hint; then the sound and the returned focus are the only signs
  // besides the result text.
  if (!out.hint.empty()) {
    ucTextBoxResult.set_HintText(out.hint);
    ucTextBoxInput.set_HintText(out.hint);
  }
  FocusInput();
}

void frmRomanNumConv::cmd_ButtonConvert_Click(int16_t Button) {
  if (Button == 1) Convert();
}

void frmRomanNumConv::cmd_ButtonClose_Click(int16_t Button) {
  if (Button == 1) ucAlphaSkinner1.UnloadProc(true);
}

// Changes the label but converts nothing: the old result and the typed text stay until the next
// Convert. SetInputLabel reads the controls, so the click has to arrive after their values have
// changed.
void frmRomanNumConv::ModeOption_Click(int16_t Button) {
  if (Button != 1) return;
  SetInputLabel();
  FocusInput();
}

void frmRomanNumConv::ucTextBoxInput_KeyDown(int16_t KeyCode, int16_t /*Shift*/) {
  if (KeyCode == win::VK_RETURN) Convert();
}

void frmRomanNumConv::ucTextBoxInput_KeyPress(int32_t& KeyAscii, int16_t /*Shift*/) {
  // Code points beyond the 16-bit range are never digits or letters of a numeral.
  constexpr int32_t kLastFiltered = 0xFFFF;
  if (KeyAscii > kLastFiltered) {
    // A code of 0 drops the character.
    KeyAscii = 0;
    return;
  }
  // The direction decides what passes: a 5 is kept for decimal to Roman and dropped for Roman to
  // decimal.
  KeyAscii = tools::FilterRomanInputKey(KeyAscii, RomanToDecimalChosen());
}
