/*
 * Runs the window that averages the numbers typed into one box and shows the result in another, or
 * fills the input box with random numbers when the text is the generation command. Calculate is
 * the entry: it sets calculating_, disables its button and hands the text to GenerateNumbers or
 * ComputeMean, which leave parsing and arithmetic to the tools functions. Both run on the window's
 * own thread and process messages as they go, so handlers can run in the middle of them. Those
 * handlers only set abort_ or closing_, which the running code reads at its next check. Each path
 * ends in EndCalculation, directly or through Report.
 */
#include "toolwindows/frmArthMean.h"

#include <algorithm>
#include <initializer_list>

#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/SessionEnd.h"
#include "runtime/App.h"
#include "runtime/MemberTable.h"
#include "runtime/Screen.h"
#include "services/mLanguage.h"
#include "services/mSkinModuleServices.h"
#include "toolwindows/ToolMath.h"
#include "toolwindows/ToolWindow.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";

// Layout, in pixels from the client area's edges (W and H are its width and height).
constexpr int kGroupLeft = 16, kGroupTop = 12, kGroupWidthLess = 32, kGroupHeightLess = 28;
// The input box ends at h - 57 (top 32, height h - 89) and the result row starts at h - 46, which
// leaves 11 pixels between them. At the smallest height of 130 the input box is still 41 pixels
// high.
constexpr int kInputLeft = 24, kInputTop = 32, kInputWidthLess = 48, kInputHeightLess = 89;
// The result box ends at w - 200 (left 88, width w - 288), 10 pixels before Calculate at w - 190.
// A change to one of these numbers needs the other checked.
constexpr int kResultLeft = 88, kResultFromBottom = 46, kResultWidthLess = 288, kResultHeight = 19;
constexpr int kLabelLeft = 20, kLabelAboveResult = 6, kLabelWidth = 71, kLabelHeight = 27;
constexpr int kButtonFromRight = 190, kButtonFromBottom = 48, kButtonWidth = 73, kButtonHeight = 25;
constexpr int kButtonGap = 9;

std::string Text(std::string_view key) {
  return ToolWindow::Text(frmArthMean::kLanguageSection, key);
}

// Esc is down now or was pressed since the last look.
bool EscapePressed() {
  // The sign bit means the key is down, and bit 0 that it went down since the previous call.
  // Reading clears bit 0, so a short tap is reported once and the caller has to remember it.
  const int16_t state = win::GetAsyncKeyState(win::VK_ESCAPE);
  return state < 0 || (state & 1) != 0;
}

}  // namespace

frmArthMean::frmArthMean() : vb::Form(std::string(kFormName)) {
  ToolWindow::SetUpForm(*this, kMinWidth, kMinHeight);
  const ControlFont font{ToolWindow::kFontName, ToolWindow::kFontSize};

  cAlphaGroupBox1.set_Font(font);
  ucTextBoxExW1.set_MultiLine(true);
  // The number marked by SelectInInput stays visible while a message box or another control has
  // the focus.
  ucTextBoxExW1.set_HideSelection(false);
  ucTextBoxExW2.set_MultiLine(false);
  ucTextBoxExW2.set_Locked(true);
  ucTextBoxExW2.set_HintDelay(kResultHintDelayMs);
  for (inputs::ucTextBoxExW* box : {&ucTextBoxExW1, &ucTextBoxExW2}) {
    box->set_ForeColor(0);
    box->BackgroundControl1(&cAlphaGroupBox1);
    ToolWindow::AddTextBoxMembers(*box);
  }
  cAlphaLabelResult.set_Font(font);
  cAlphaLabelResult.set_AutoSize(false);
  cAlphaLabelResult.set_Alignment(cAlphaLabel::kAlignRight);
  for (cAlphaButton* b : {&cmd_ButtonCalculate, &cmd_ButtonClose}) {
    b->BackgroundControl1(&cAlphaGroupBox1);
    b->KeyDown = [this](int& KeyCode, int16_t /*Shift*/) { EscapeKeyDown(KeyCode); };
  }
  ucTextBoxExW2.KeyDown = [this](int16_t KeyCode, int16_t /*Shift*/) { EscapeKeyDown(KeyCode); };
  cmd_ButtonCalculate.Click = [this](int16_t Button) { cmd_ButtonCalculate_Click(Button); };
  cmd_ButtonClose.Click = [this](int16_t Button) { cmd_ButtonClose_Click(Button); };

  ToolWindow::SetTabOrder({&ucTextBoxExW1, &ucTextBoxExW2, &cmd_ButtonCalculate, &cmd_ButtonClose});

  ToolWindow::WireSkinner(
      *this, ucAlphaSkinner1, kSettingsSection, [this] { ucAlphaSkinner1_UpdatingLanguage(); },
      true);

  members_.method(this, "Calculate", &frmArthMean::Calculate);
  members_.property(this, "IsCalculating", &frmArthMean::IsCalculating);
}

frmArthMean::~frmArthMean() = default;

void frmArthMean::Form_Load() {
  ToolWindow::PlaceFromSettings(*this, kSettingsSection,
                                ToolWindow::MinimumSize{kMinWidth, kMinHeight});
  ucAlphaSkinner1.set_WindowStyle(SkinnedWindowStyle::Dialog);
  ucAlphaSkinner1.set_DoNotPaintTitleIcon(true);
  // The English title serves until ucAlphaSkinner1_UpdatingLanguage, called further down, sets the
  // one of the current language.
  ucAlphaSkinner1.set_WindowCaptionText(mLanguage::EnglishText(kLanguageSection, "Title"));
  ucAlphaSkinner1.InitializeMode();
  ToolWindow::KeepFrameOnScreen(*this, ucAlphaSkinner1);
  ucAlphaSkinner1.SetWndMinMaxInfo(kMinWidth, kMinHeight);
  // The smallest size once more on the window as it is.
  if (ScaleWidth() < kMinWidth || ScaleHeight() < kMinHeight)
    Move(Left(), Top(), std::max(ScaleWidth(), kMinWidth) * vb::kTwipsPerPixel,
         std::max(ScaleHeight(), kMinHeight) * vb::kTwipsPerPixel);
  ucAlphaSkinner1.SetWindowResizers(true, true, true, true, true, true, true, true);
  ucAlphaSkinner1_UpdatingLanguage();
  // Form_Unload leaves closing_ set. Without this reset, a form loaded again would leave Calculate
  // right after its first DoEvents.
  abort_ = false;
  closing_ = false;
  Form_Resize();
}

void frmArthMean::Form_Resize() {
  // The group box and the boxes on it copy what the window shows beneath them, so the
  // window paints its new area first.
  Refresh();
  // The width and height are spent on the two boxes, while the result row and the buttons keep
  // their distance from the bottom. At 490 by 130 the input box is 442 by 41 and the result box
  // 202 wide.
  const int w = ScaleWidth(), h = ScaleHeight();
  cAlphaGroupBox1.Move(kGroupLeft, kGroupTop, w - kGroupWidthLess, h - kGroupHeightLess);
  ucTextBoxExW1.Move(kInputLeft, kInputTop, w - kInputWidthLess, h - kInputHeightLess);
  const int resultTop = h - kResultFromBottom;
  ucTextBoxExW2.Move(kResultLeft, resultTop, w - kResultWidthLess, kResultHeight);
  cAlphaLabelResult.Move(kLabelLeft, resultTop - kLabelAboveResult, kLabelWidth, kLabelHeight);
  const int buttonTop = h - kButtonFromBottom;
  cmd_ButtonCalculate.Move(w - kButtonFromRight, buttonTop, kButtonWidth, kButtonHeight);
  // Close is placed from Calculate's new position, so Calculate has to be moved first.
  cmd_ButtonClose.Move(cmd_ButtonCalculate.Left() + cmd_ButtonCalculate.Width() + kButtonGap,
                       buttonTop, kButtonWidth, kButtonHeight);
}

void frmArthMean::Form_Unload(int& /*Cancel*/) {
  // The unload can arrive from a DoEvents inside a calculation, while the hourglass is still
  // showing.
  vb::Screen::set_MousePointer(vb::vbDefault);
  ToolWindow::ClearOpenFlag(Name());
  // A running calculation sees the flag at its next step and ends without a word.
  closing_ = true;
  ucTextBoxExW1.set_Text("");
}

void frmArthMean::ucAlphaSkinner1_UpdatingLanguage() {
  ucAlphaSkinner1.set_WindowCaptionText(Text("Title"));
  cAlphaGroupBox1.set_Caption(Text("Frame1"));
  cAlphaLabelResult.set_Caption(Text("LblResult"));
  cmd_ButtonCalculate.set_Caption(Text("BtnCalculate"));
  cmd_ButtonClose.set_Caption(Text("BtnClose"));
  std::string hint = Text("TextTip1_1");
  // The hint names the decimal separator in use, as in "<.>", followed by an empty line and the
  // second text.
  hint.append(" <").append(mSkinModule::GetDecimalSeparator()).append(">");
  hint.append(kCrLf).append(kCrLf).append(Text("TextTip1_2"));
  ucTextBoxExW1.set_HintText(hint);
}

tools::MeanTexts frmArthMean::Texts() const {
  tools::MeanTexts t;
  t.generating = Text("Str1");
  t.completed = Text("Str2");
  t.pressEscape = Text("Str3");
  t.generated = Text("Str4");
  t.aborted = Text("Msg2");
  t.pasting = Text("Str5");
  t.numbersCount = Text("TextTip2_1");
  t.arithmeticMean = Text("TextTip2_2");
  t.timeSpent = Text("TextTip2_3");
  t.milliseconds = Text("TextTip2_4");
  return t;
}

void frmArthMean::cmd_ButtonCalculate_Click(int16_t Button) {
  if (Button == 1) Calculate();
}

void frmArthMean::cmd_ButtonClose_Click(int16_t Button) {
  if (Button == 1) ucAlphaSkinner1.UnloadProc(true);
}

void frmArthMean::EscapeKeyDown(int KeyCode) {
  // Sets the flag only, and the running loop reads it at its next check. A flag left by Esc while
  // nothing runs is cleared when the next generation or mean starts.
  if (KeyCode == win::VK_ESCAPE) abort_ = true;
}

// ---- Calculate ------------------------------------------------------------------------------

void frmArthMean::Calculate() {
  // The DoEvents calls let a second request come in while one is running, also through the
  // registered Calculate member, which the disabled button does not hold back.
  if (calculating_ || !IsLoaded()) return;
  calculating_ = true;
  ucTextBoxExW2.set_Text("");
  ucTextBoxExW2.set_HintText("");
  cmd_ButtonCalculate.set_Enabled(false);
  vb::DoEvents();
  // The window may have been unloaded during the DoEvents above.
  if (closing_) {
    EndCalculation();
    return;
  }
  // A copy of the text: the box can change while messages are processed, and the selection offsets
  // of an error refer to this string.
  const std::string input = ucTextBoxExW1.Text();
  if (std::optional<int> count = tools::RandomNumbersCommand(input))
    GenerateNumbers(*count);
  else
    ComputeMean(input);
}

void frmArthMean::EndCalculation() {
  vb::Screen::set_MousePointer(vb::vbDefault);
  calculating_ = false;
  // The button is left alone once the form has unloaded.
  if (!closing_) cmd_ButtonCalculate.set_Enabled(true);
}

void frmArthMean::Report(const std::string& message, int32_t style) {
  // Ends the calculation before the message opens, so the hourglass is gone and calculating_ is
  // false while the user reads it.
  EndCalculation();
  if (closing_) return;
  ToolWindow::ShowMessageBox(ucAlphaSkinner1, message, style);
}

bool frmArthMean::PumpAndCheckStop() {
  // Messages come first, so that an Esc or an unload waiting in the queue has set its flag before
  // the flags are read.
  vb::DoEvents();
  // The end of the session stops a generation as Esc does.
  return closing_ || abort_ || EscapePressed() || win::SessionEndRequested();
}

void frmArthMean::ShowInputProgress(const std::string& text) {
  ucTextBoxExW1.set_Text(text);
  // Draws the new text at once instead of waiting for the next paint message.
  ucTextBoxExW1.Refresh();
}

void frmArthMean::GenerateNumbers(int count) {
  const tools::MeanTexts texts = Texts();
  ShowInputProgress(tools::GenerationStartText(texts, count));
  vb::Screen::set_MousePointer(vb::vbArrowHourglass);
  if (count <= 0) {
    // No numbers: the percentage of the progress cannot be taken.
    ucTextBoxExW2.set_Text("0");
    Report(Text("Msg5"), ToolWindow::kStyleInformation);
    return;
  }
  // An Esc pressed before the generation started does not stop it.
  win::GetAsyncKeyState(win::VK_ESCAPE);
  abort_ = false;
  bool stop = false;
  const tools::Generation g = tools::GenerateRandomNumbers(
      count, tools::ClockRandom, [&stop] { return stop || EscapePressed(); },
      [&](int i) {
        // The result is kept in stop because PumpAndCheckStop may have used up the pressed-since
        // bit of a short Esc tap; the stop test passed above would then no longer see it.
        ShowInputProgress(tools::GenerationProgressText(texts, count, i));
        stop = PumpAndCheckStop();
      });
  if (closing_) {
    EndCalculation();
    return;
  }
  // The outcome line by line, each shown before the next comes.
  const std::string final = tools::GenerationFinalText(texts, count, g);
  // Each pass shows the text up to the next line break. For "A\r\nB" the first pass shows "A"; the
  // search from position 3 finds nothing, and substr with npos gives the whole text before the
  // loop ends.
  for (size_t end = final.find(kCrLf);; end = final.find(kCrLf, end + kCrLf.size())) {
    ShowInputProgress(final.substr(0, end));
    vb::DoEvents();
    if (closing_) {
      EndCalculation();
      return;
    }
    if (end == std::string::npos) break;
  }
  // A generation stopped by Esc comes here too, since only closing_ returns earlier; the message
  // gives the number actually generated.
  ucTextBoxExW1.set_Text(g.numbers);
  Report(std::to_string(g.generated) + " " + Text("Msg6"), ToolWindow::kStyleInformation);
}

void frmArthMean::SelectInInput(const std::string& input, size_t start, size_t length) {
  // start and length count bytes of the string, while the box selects by characters, so both are
  // converted. start must not lie beyond the end of input, or substr throws.
  const int32_t from = ToolWindow::CharactersIn(input, start);
  const int32_t chars = ToolWindow::CharactersIn(std::string_view(input).substr(start), length);
  ucTextBoxExW1.SelectText(from, chars);
  if (ucTextBoxExW1.Visible() && ucTextBoxExW1.Enabled()) ucTextBoxExW1.SetFocus();
}

void frmArthMean::ComputeMean(const std::string& input) {
  vb::Screen::set_MousePointer(vb::vbArrowHourglass);
  const win::DWORD started = win::GetTickCount();
  abort_ = false;
  closing_ = false;
  win::GetAsyncKeyState(win::VK_ESCAPE);
  int item = 0;
  // Every few thousand numbers the window handles what is pending, so it repaints and
  // takes Esc and its closing while a long list is summed.
  const auto abortRequested = [this, &item] {
    if (abort_) return true;
    // Calls 0, 4096, 8192 and so on go past this line, so the first call already processes
    // messages.
    if (item++ % kItemsPerPump != 0) return false;
    vb::DoEvents();
    return abort_ || win::SessionEndRequested() || (!closing_ && EscapePressed());
  };
  const tools::MeanOutcome out =
      tools::ComputeMean(input, abortRequested, [this] { return closing_; });
  using tools::MeanStatus;
  switch (out.status) {
    case MeanStatus::Empty:
      ucTextBoxExW2.set_Text(out.result);
      EndCalculation();
      return;
    case MeanStatus::TrailingSemicolon:
      Report(Text("Msg1"), ToolWindow::kStyleExclamation);
      return;
    case MeanStatus::Aborted:
      abort_ = false;
      Report(Text("Msg2"), ToolWindow::kStyleInformation);
      return;
    case MeanStatus::Closed:
      EndCalculation();
      return;
    case MeanStatus::IncorrectNumber:
      // Selected before the message opens, so the user sees which number is meant while reading
      // it.
      SelectInInput(input, out.selectionStart, out.selectionLength);
      Report(Text("Msg3"), ToolWindow::kStyleExclamation);
      return;
    case MeanStatus::UndefinedNumber:
      SelectInInput(input, out.selectionStart, out.selectionLength);
      Report(Text("Msg4"), ToolWindow::kStyleExclamation);
      return;
    case MeanStatus::Failed:
      ucTextBoxExW2.set_Text(out.result);
      Report(Text("Msg5"), ToolWindow::kStyleInformation);
      return;
    case MeanStatus::Done:
      break;
  }
  mSkinModule::PlayInterfaceSound("Information");
  ucTextBoxExW2.set_Text(out.result);
  // The subtraction stays in unsigned 32 bits, so a tick counter that wraps meanwhile still gives
  // the right time: from 4294967290 to 10 is 16 ms. Widening the values first would make it
  // negative.
  const int64_t spent = static_cast<int64_t>(win::GetTickCount() - started);
  ucTextBoxExW2.set_HintText(tools::MeanHint(Texts(), out.count, out.result, spent));
  EndCalculation();
}
