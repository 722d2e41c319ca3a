/*
 * Runs the calculator window: key presses change a number text, a pending two-operand operation,
 * the memory, the number base and the angle unit, and results go to the display control and the
 * log. Key names arrive in CalcBtnProc, which passes them to handlers; two-operand keys store
 * operands and go through PerformOperation and ComputeOperation. set_pDisplayText stores the plain
 * text and shows a grouped copy, while temporary messages go straight to the control. A non-empty
 * m_Error makes the key handlers refuse input until C or CE clears it, and m_InputCompleted tells
 * whether the next digit starts a new number.
 */
#include "calculator/frmMain.h"

#include <cmath>
#include <optional>

#include "calculator/CalcClipboard.h"
#include "calculator/DisplayGrouping.h"
#include "calculator/frmScientific.h"
#include "calculator/mConvertNumSys.h"
#include "platform/Locale.h"
#include "platform/MessageBox.h"
#include "platform/Trim.h"
#include "runtime/App.h"
#include "runtime/CheckedMath.h"
#include "runtime/NumberText.h"
#include "services/mLanguage.h"
#include "services/mSkinModuleServices.h"

namespace {

// Longest display text that takes another digit, by base (sign and decimal separator
// count as characters): what the display shows and the converter reads.
constexpr size_t kMaxDigitsBase10 = 28;
constexpr size_t kMaxDigitsBase8 = 22;
constexpr size_t kMaxDigitsBase16 = 16;
constexpr size_t kMaxDigitsBase2 = 64;

// Results of Decimal arithmetic above 28 nines count as an overflow.
constexpr std::string_view kOverflowLimitText = "9999999999999999999999999999";

// The same limit as a Double, for the tests made on Double readings.
constexpr double kOverflowLimitDouble = 9999999999999999999999999999.0;

// The largest octal text that fits in 64 bits, 22 digits long.
constexpr std::string_view kMaxOctalText = "1777777777777777777777";

// The period of the display-message timer after Copy (milliseconds); after CLR it is
// frmMain::kDisplayMessageMs.
constexpr int kCopyMessageMs = 200;

// Positions of the View menu's base and angle items.
constexpr int kMenuItemHex = 3, kMenuItemDec = 4, kMenuItemOct = 5, kMenuItemBin = 6;
constexpr int kMenuItemDeg = 8, kMenuItemRad = 9, kMenuItemGrad = 10;

// The hint delay of the window's display (milliseconds).
constexpr int kDisplayHintDelay = 1000;

// The V-key count that opens the clipboard viewer; one press more cancels.
constexpr int kViewerKeyPresses = 2;

// Parsed once, on the first call, and kept for the life of the program. The text must be readable
// as a Decimal, because value() is called on the result without a test.
const vb::Decimal& OverflowLimit() {
  static const vb::Decimal limit = vb::Decimal::Parse(kOverflowLimitText).value();
  return limit;
}

// The text with every upper-case "E" as "e", as the display writes exponents.
std::string WithLowerExponent(std::string text) {
  for (char& c : text)
    if (c == 'E') c = 'e';
  return text;
}

// Case-insensitive search, as the calculator looks for the decimal separator; the empty
// text is found in every text.
bool ContainsNoCase(std::string_view text, std::string_view part) {
  if (part.empty()) return true;
  auto lower = [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  // The length is added on the left instead of subtracted on the right, since text.size() -
  // part.size() would wrap around for a part longer than the text.
  for (size_t i = 0; i + part.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < part.size() && lower(text[i + k]) == lower(part[k])) ++k;
    if (k == part.size()) return true;
  }
  return false;
}

std::string_view BaseName(int base) {
  switch (base) {
    case 2:
      return "Bin";
    case 8:
      return "Oct";
    case 16:
      return "Hex";
    default:
      return "Dec";
  }
}

// Marks the base of a number in the log lines of ChangeNumSys; decimal numbers carry no mark.
std::string_view BaseSuffix(int base) {
  switch (base) {
    case 2:
      return "b";
    case 8:
      return "q";
    case 16:
      return "h";
    default:
      return "";
  }
}

// Names accepted here are stored as m_MathOperation by OperationKey, so PerformOperation and
// ComputeOperation must know each of them.
bool IsTwoOperandKey(std::string_view name) {
  return name == "+" || name == "-" || name == "*" || name == "/" || name == "^" ||
         name == "LogN" || name == "nRoot";
}

// The operand of a log line: negative second operands of the signed operations stand in
// parentheses.
std::string Bracketed(const CalcNumber& operand) {
  // Keeps two signs from meeting in the log: 5 minus -3 is written 5-(-3)=8 and not 5--3=8.
  if (operand.isNegative()) return "(" + operand.text() + ")";
  return operand.text();
}

}  // namespace

// Gives null when no form is registered under the name, and also when the form found there is not
// a frmMain.
frmMain* frmMain::Loaded() {
  return dynamic_cast<frmMain*>(vb::Forms::Find(kFormName));
}

frmMain::frmMain(bool WithSkinner) : vb::Form(std::string(kFormName)) {
  if (WithSkinner) ucAlphaSkinner1 = AddControl<ucAlphaSkinner>(std::string(kSkinnerName));
  TimerDisplayMsg.OnTimer = [this] { TimerDisplayMsg_Timer(); };
  TimerShowClpbViewer.OnTimer = [this] { TimerShowClpbViewer_Timer(); };
  DoEvents = [] { vb::DoEvents(); };
  RegisterMembers();
  WireTrayAndHotKey();
  RegisterStartupMembers();
  WireKeypad();
  WireMenus();
  WireSatellites();
  view.digitKeyEnabled.fill(true);
  // ChangeNumSys and ChangeAngle return early when asked for the value already set, so the
  // starting check marks have to be placed here.
  view.viewMenuChecked[kMenuItemDec] = true;
  view.viewMenuChecked[kMenuItemDeg] = true;
  // The display as the window stores it; the calculator's own state is shown from here on.
  cAlphaDisplay1.set_HintDelay(kDisplayHintDelay);
  cAlphaDisplay1.set_DegRadGradOffsetX(1);
  ShowMemoryCellText("0");
  ShowDisplayText("0");
}

// Changes what is seen but not displayText_, the number that the keys work on. Messages can
// therefore cover the number without losing it.
void frmMain::ShowDisplayText(std::string text) {
  view.displayText = std::move(text);
  cAlphaDisplay1.set_DisplayText(view.displayText);
}

void frmMain::ShowMemoryCellText(std::string text) {
  view.memoryCellText = std::move(text);
  cAlphaDisplay1.set_MemoryCellText(view.memoryCellText);
}

// Publishes state and handlers by name. The log and the operands are registered as functions, so
// their text is built at the time of reading and not at registration.
void frmMain::RegisterMembers() {
  members_.field("m_NumSys", m_NumSys);
  members_.field("m_Angle", m_Angle);
  members_.field("m_MathOperation", m_MathOperation);
  members_.field("m_InputCompleted", m_InputCompleted);
  members_.field("m_ScientificNotation", m_ScientificNotation);
  members_.field("m_Error", m_Error);
  members_.field("m_OperationPending", m_OperationPending);
  members_.field("m_MemoryValue", m_MemoryValue);
  members_.field("m_DigitGrouping", m_DigitGrouping);
  members_.field("bSatellitesReady", bSatellitesReady);
  members_.field("m_AllowLogging", m_AllowLogging);
  members_.field("m_ViewerKeyCount", m_ViewerKeyCount);
  members_.add("logText", [this] { return std::string(LogText()); });
  members_.add("m_Operand1", [this] { return m_Operand1.text(); });
  members_.add("m_Operand2", [this] { return m_Operand2.text(); });
  members_.property(this, "pDisplayText", &frmMain::pDisplayText, &frmMain::set_pDisplayText);
  // What the display control shows.
  members_.field("DisplayShownText", view.displayText);
  members_.field("MemoryCellText", view.memoryCellText);
  members_.method(this, "CalcBtnProc", &frmMain::CalcBtnProc);
  members_.method(this, "ScientificBtnProc", &frmMain::ScientificBtnProc);
  members_.method(this, "PerformOperation", &frmMain::PerformOperation);
  members_.method(this, "ChangeNumSys", &frmMain::ChangeNumSys);
  members_.method(this, "ChangeAngle", &frmMain::ChangeAngle);
  members_.method(this, "LogTextAppend", &frmMain::LogTextAppend);
  members_.method(this, "TimerDisplayMsg_Timer", &frmMain::TimerDisplayMsg_Timer);
  members_.method(this, "TimerShowClpbViewer_Timer", &frmMain::TimerShowClpbViewer_Timer);
  members_.method(this, "ViewerKeyDown", &frmMain::ViewerKeyDown);
  members_.method(this, "OverflowText", &frmMain::OverflowText);
  members_.method(this, "DivisionByZeroText", &frmMain::DivisionByZeroText);
  members_.method(this, "CalculationErrorText", &frmMain::CalculationErrorText);
  members_.method(this, "cmd_ButtonDigit0_Click", &frmMain::cmd_ButtonDigit0_Click);
  members_.method(this, "cmd_ButtonDigit1_Click", &frmMain::cmd_ButtonDigit1_Click);
  members_.method(this, "cmd_ButtonDigit2_Click", &frmMain::cmd_ButtonDigit2_Click);
  members_.method(this, "cmd_ButtonDigit3_Click", &frmMain::cmd_ButtonDigit3_Click);
  members_.method(this, "cmd_ButtonDigit4_Click", &frmMain::cmd_ButtonDigit4_Click);
  members_.method(this, "cmd_ButtonDigit5_Click", &frmMain::cmd_ButtonDigit5_Click);
  members_.method(this, "cmd_ButtonDigit6_Click", &frmMain::cmd_ButtonDigit6_Click);
  members_.method(this, "cmd_ButtonDigit7_Click", &frmMain::cmd_ButtonDigit7_Click);
  members_.method(this, "cmd_ButtonDigit8_Click", &frmMain::cmd_ButtonDigit8_Click);
  members_.method(this, "cmd_ButtonDigit9_Click", &frmMain::cmd_ButtonDigit9_Click);
  members_.method(this, "cmd_ButtonDecimalSeparator_Click",
                  &frmMain::cmd_ButtonDecimalSeparator_Click);
  members_.method(this, "cmd_ButtonSign_Click", &frmMain::cmd_ButtonSign_Click);
  members_.method(this, "cmd_ButtonBackspace_Click", &frmMain::cmd_ButtonBackspace_Click);
  members_.method(this, "cmd_ButtonAdd_Click", &frmMain::cmd_ButtonAdd_Click);
  members_.method(this, "cmd_ButtonSubtract_Click", &frmMain::cmd_ButtonSubtract_Click);
  members_.method(this, "cmd_ButtonMultiply_Click", &frmMain::cmd_ButtonMultiply_Click);
  members_.method(this, "cmd_ButtonDivide_Click", &frmMain::cmd_ButtonDivide_Click);
  members_.method(this, "cmd_ButtonResult_Click", &frmMain::cmd_ButtonResult_Click);
  members_.method(this, "cmd_ButtonPercent_Click", &frmMain::cmd_ButtonPercent_Click);
  members_.method(this, "cmd_ButtonSqrt_Click", &frmMain::cmd_ButtonSqrt_Click);
  members_.method(this, "cmd_ButtonCbrt_Click", &frmMain::cmd_ButtonCbrt_Click);
  members_.method(this, "cmd_ButtonSquare_Click", &frmMain::cmd_ButtonSquare_Click);
  members_.method(this, "cmd_ButtonCube_Click", &frmMain::cmd_ButtonCube_Click);
  members_.method(this, "cmd_Button1DivX_Click", &frmMain::cmd_Button1DivX_Click);
  members_.method(this, "cmd_ButtonRaiseToThePower_Click",
                  &frmMain::cmd_ButtonRaiseToThePower_Click);
  members_.method(this, "cmd_ButtonC_Click", &frmMain::cmd_ButtonC_Click);
  members_.method(this, "cmd_ButtonCE_Click", &frmMain::cmd_ButtonCE_Click);
  members_.method(this, "cmd_ButtonMemoryClear_Click", &frmMain::cmd_ButtonMemoryClear_Click);
  members_.method(this, "cmd_ButtonMemoryLoad_Click", &frmMain::cmd_ButtonMemoryLoad_Click);
  members_.method(this, "cmd_ButtonMemorySubtract_Click", &frmMain::cmd_ButtonMemorySubtract_Click);
  members_.method(this, "cmd_ButtonMemoryAdd_Click", &frmMain::cmd_ButtonMemoryAdd_Click);
  members_.method(this, "cmd_ButtonCopy_Click", &frmMain::cmd_ButtonCopy_Click);
  members_.method(this, "cmd_ButtonPaste_Click", &frmMain::cmd_ButtonPaste_Click);
  members_.method(this, "cmd_ButtonCLR_Click", &frmMain::cmd_ButtonCLR_Click);
}

// ---- Error texts ----------------------------------------------------------------------

std::string frmMain::TextOr(std::string_view section, std::string_view key,
                            std::string_view english) const {
  // The LanguageText hook, when set, replaces the global language table. An empty text from either
  // source falls back to the English wording.
  std::string text =
      LanguageText ? LanguageText(section, key) : mLanguage::g_LanguageTexts.Text(section, key);
  return text.empty() ? std::string(english) : text;
}

std::string frmMain::OverflowText() const {
  return TextOr("Calculator", "Str1", "Overflow.");
}

std::string frmMain::DivisionByZeroText() const {
  return TextOr("Calculator", "Str2", "Division by zero.");
}

std::string frmMain::CalculationErrorText() const {
  return TextOr("Calculator", "Str3", "Calculation error.");
}

void frmMain::Refuse() const {
  mSkinModule::PlayInterfaceSound("Ding");
}

// m_Error has to be set before the call to set_pDisplayText, which then shows the error and
// ignores its argument. Unlike RaiseError, this writes nothing to the log.
void frmMain::CalculationFailed() {
  m_Error = CalculationErrorText();
  set_pDisplayText("");
}

// Logs the started expression together with the error, for example "1/0=" followed by the division
// text, and then shows the error. The stored number stays as it was.
void frmMain::RaiseError(std::string errorText, std::string_view logPrefix) {
  m_Error = std::move(errorText);
  LogTextAppend(std::string(logPrefix) + m_Error);
  set_pDisplayText("");
}

// ---- Display text ----------------------------------------------------------------------

void frmMain::set_pDisplayText(std::string_view sText) {
  // While an error stands, the new text is dropped and displayText_ keeps the last number. Code
  // that wants to show a number again must clear m_Error first.
  if (!m_Error.empty()) {
    ShowDisplayText(win::TrimSpaces(m_Error));
    return;
  }
  // The stored text has no grouping, so the handlers can read it back as a number and measure its
  // length; grouping goes into the working copy alone.
  displayText_ = win::TrimSpaces(sText);
  std::string working = displayText_;
  if (m_NumSys == 10) working = WithLowerExponent(working);
  const win::NumberFormat& format = win::CurrentNumberFormat();

  // Text with an exponent, or text that is not a number, is shown without grouping. In base 8 the
  // digits also read as a decimal number, so both bases share this branch.
  if (m_DigitGrouping && (m_NumSys == 10 || m_NumSys == 8) && vb::TextToDouble(working) &&
      working.find_first_of("eE") == std::string::npos) {
    // Counts the typed decimals so that the formatter is asked for the same number of them: with
    // "." as separator, "1234.50" gives 2.
    int decimals = 0;
    const std::string& separator = format.decimalSeparator;
    if (!separator.empty() && ContainsNoCase(working, separator)) {
      size_t at = working.find(separator);
      // Exactly two parts: the separator stands once.
      if (at != std::string::npos &&
          working.find(separator, at + separator.size()) == std::string::npos) {
        std::string fraction = working.substr(at + separator.size());
        std::erase(fraction, ' ');
        decimals = static_cast<int>(fraction.size());
      }
    }
    if (std::optional<std::string> grouped =
            display_grouping::FormatNumberText(working, decimals, format))
      working = *grouped;
  } else if (m_DigitGrouping && (m_NumSys == 2 || m_NumSys == 16)) {
    working = display_grouping::GroupInFours(working);
  }

  if (m_NumSys == 10) {
    // The number format drops a trailing separator; a typed "12." keeps it.
    const std::string separator = mSkinModule::GetDecimalSeparator();
    if (!separator.empty() && displayText_.ends_with(separator) && !working.ends_with(separator))
      working += separator;
  }
  ShowDisplayText(win::TrimSpaces(working));
}

void frmMain::TimerDisplayMsg_Timer() {
  // The timer fires once per message. Setting the stored text again puts the number back on the
  // display, or the error text when m_Error is set.
  TimerDisplayMsg.Enabled = false;
  set_pDisplayText(pDisplayText());
}

// Goes past set_pDisplayText, so the number survives underneath until TimerDisplayMsg_Timer
// restores it.
void frmMain::ShowDisplayMessage(std::string_view message) {
  ShowDisplayText(win::TrimSpaces(message));
}

// ---- Key input ---------------------------------------------------------------------------

void frmMain::ScientificBtnProc(std::string_view name) {
  frmScientific::RunKey(*this, name);
}

// Maps a key name to its handler; a name that matches nothing is ignored. The name "C" is the
// hexadecimal digit here, while clearing is done by cmd_ButtonC_Click.
void frmMain::CalcBtnProc(std::string_view name) {
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return DigitKey(name[0]);
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'F') return HexLetterKey(name[0]);
  if (name == ".") return SeparatorKey();
  if (name == "+/-") return SignKey();
  if (name == "Bksp") return BackspaceKey();
  if (IsTwoOperandKey(name)) return OperationKey(name);
  if (name == "=") return ResultKey();
  if (name == "%") return PercentKey();
  if (name == "x^2") return PowerKey(2);
  if (name == "x^3") return PowerKey(3);
  if (name == "1/x") return ReciprocalKey();
  if (name == "Sqrt") return RootKey(false);
  if (name == "Cbrt") return RootKey(true);
}

void frmMain::DigitKey(char digit) {
  if (!m_Error.empty()) return Refuse();
  if (m_InputCompleted) {
    // The new number starts even when the digit is then refused, which leaves the
    // display empty until a valid digit comes.
    set_pDisplayText("");
    m_InputCompleted = false;
  }
  if ((m_NumSys == 8 && digit >= '8') || (m_NumSys == 2 && digit >= '2')) return Refuse();
  // The limit is tested before the digit is added: in base 10 a text of 27 characters still takes
  // one and a text of 28 does not.
  size_t limit = m_NumSys == 10   ? kMaxDigitsBase10
                 : m_NumSys == 8  ? kMaxDigitsBase8
                 : m_NumSys == 16 ? kMaxDigitsBase16
                                  : kMaxDigitsBase2;
  if (pDisplayText().size() >= limit) return Refuse();
  // A lone zero is replaced, so 0 then 5 gives "5" and a repeated 0 stays "0". "0." is a different
  // text and is extended to "0.5".
  std::string text = pDisplayText() == "0" ? "" : pDisplayText();
  set_pDisplayText(text + digit);
}

// The base is tested before a new number is started, so a letter pressed in another base leaves a
// finished result on the display.
void frmMain::HexLetterKey(char letter) {
  if (!m_Error.empty() || m_NumSys != 16) return Refuse();
  if (m_InputCompleted) {
    set_pDisplayText("");
    m_InputCompleted = false;
  }
  if (pDisplayText().size() >= kMaxDigitsBase16) return Refuse();
  std::string text = pDisplayText() == "0" ? "" : pDisplayText();
  set_pDisplayText(text + letter);
}

void frmMain::SeparatorKey() {
  if (!m_Error.empty() || m_NumSys != 10) return Refuse();
  if (m_InputCompleted) {
    // After a finished result the new number starts from zero, which makes a first separator read
    // "0." and not a bare separator.
    set_pDisplayText("0");
    m_InputCompleted = false;
  }
  std::string separator = mSkinModule::GetDecimalSeparator();
  // A second separator is ignored without the refusal sound. An empty separator also ends here,
  // since the search finds it in every text.
  if (ContainsNoCase(pDisplayText(), separator)) return;
  set_pDisplayText(pDisplayText() + win::TrimSpaces(separator));
}

// Works on the number being typed and refuses a finished result. The text is read, negated and
// written anew, so "5." becomes "-5" and loses its trailing separator.
void frmMain::SignKey() {
  if (!m_Error.empty() || m_NumSys != 10 || m_InputCompleted) return Refuse();
  if (m_ScientificNotation) {
    std::optional<double> x = vb::TextToDouble(pDisplayText());
    if (!x) return CalculationFailed();
    set_pDisplayText(vb::DoubleToText(-*x));
  } else {
    std::optional<vb::Decimal> x = vb::TextToDecimal(pDisplayText());
    if (!x) return CalculationFailed();
    set_pDisplayText(vb::DecimalToText(-*x));
  }
}

// Removes the last character of the number being typed. A value that is already zero is refused in
// base 16; in the other bases this applies to a one-character zero, so "0.0" can still be
// shortened.
void frmMain::BackspaceKey() {
  if (!m_Error.empty() || m_InputCompleted) return Refuse();
  const std::string& text = pDisplayText();
  // Hexadecimal letters do not read as a decimal number, so the value is found through the
  // converter.
  if (m_NumSys == 16) {
    std::optional<double> value = vb::TextToDouble(mConvertNumSys::ConvertNumSys(16, 10, text));
    if (!value) return CalculationFailed();
    if (*value == 0) return Refuse();
  } else if (text.size() == 1) {
    std::optional<double> value = vb::TextToDouble(text);
    if (value && *value == 0 && text != mSkinModule::GetDecimalSeparator()) return Refuse();
  }
  std::string rest = text.empty() ? "" : text.substr(0, text.size() - 1);
  // What is left must still be a number: "-5" would leave "-" and becomes "0". Base 16 skips the
  // number test, because "A1" rightly leaves "A".
  if (rest.empty() || (m_NumSys != 16 && !vb::TextToDouble(rest))) rest = "0";
  set_pDisplayText(rest);
}

// Stores the operation and waits for its second operand. In a chain the earlier operation is
// worked out first: for 2 + 3 *, the * key shows 5, and 5 becomes the first operand of the
// multiplication.
void frmMain::OperationKey(std::string_view operation) {
  if (!m_Error.empty() || m_NumSys != 10) return Refuse();
  std::optional<double> x = vb::TextToDouble(pDisplayText());
  if (!x) return CalculationFailed();
  if (!m_OperationPending) m_Operand1 = CalcNumber::FromDouble(*x);
  // The second operand is preset to the shown number, so 5 + = gives 10 without more input.
  m_Operand2 = CalcNumber::FromDouble(*x);
  // With m_InputCompleted set, no new operand was typed, so pressing + and then * just exchanges
  // the operation. This must run before m_MathOperation is overwritten, because PerformOperation
  // reads the earlier one.
  if (m_OperationPending && !m_InputCompleted) PerformOperation();
  m_MathOperation = std::string(operation);
  m_OperationPending = true;
  m_InputCompleted = true;
}

// Works out the stored operation and keeps it, which makes = repeatable: 2 + 3 = shows 5, and
// another = shows 8, as the first operand is now 5 and the second is still 3.
void frmMain::ResultKey() {
  if (!m_Error.empty() || m_NumSys != 10) return Refuse();
  // After a finished input the second operand stays as stored; reading the display here would put
  // the last result in its place.
  if (!m_InputCompleted) {
    std::optional<double> x = vb::TextToDouble(pDisplayText());
    if (!x) return CalculationFailed();
    m_Operand2 = CalcNumber::FromDouble(*x);
  }
  m_OperationPending = false;
  m_InputCompleted = true;
  PerformOperation();
}

// Takes the second operand as a percentage of the first and leaves the operation pending. For 200
// + 10 % it shows 20, and = then gives 220.
void frmMain::PercentKey() {
  if (!m_Error.empty() || m_NumSys != 10) return Refuse();
  // Without a pending operation there is no first operand to take a share of, so the result is
  // zero.
  if (!m_OperationPending) return set_pDisplayText("0");
  if (!m_InputCompleted) {
    std::optional<double> x = vb::TextToDouble(pDisplayText());
    if (!x) return CalculationFailed();
    m_Operand2 = CalcNumber::FromDouble(*x);
  }
  vb::MathResult share = vb::CheckedDivide(m_Operand2.toDouble(), 100);
  if (!share.ok()) return CalculationFailed();
  vb::MathResult r = vb::CheckedMultiply(m_Operand1.toDouble(), share.value);
  if (!r.ok()) return CalculationFailed();
  set_pDisplayText(vb::DoubleToText(r.value));
  LogTextAppend(m_Operand1.text() + "*(" + m_Operand2.text() + "/100)=" + pDisplayText());
  // The amount becomes the second operand. Together with m_InputCompleted set below, this makes
  // ResultKey use it without reading the display again. It is read from the text, so it matches
  // the number shown.
  m_Operand2 = CalcNumber::FromDouble(vb::TextToDouble(pDisplayText()).value_or(0));
  m_InputCompleted = true;
}

// Squares or cubes the shown number at once, without waiting for a second operand. The exponent is
// 2 or 3: the calculation treats each value other than 2 as a cube.
void frmMain::PowerKey(int exponent) {
  if (!m_Error.empty() || m_NumSys != 10) return Refuse();
  std::optional<double> x = vb::TextToDouble(pDisplayText());
  if (!x) return CalculationFailed();
  m_Operand1 = CalcNumber::FromDouble(*x);
  m_Operand2 = CalcNumber::FromDouble(*x);
  std::string prefix = m_Operand1.text() + "^" + std::to_string(exponent) + "=";
  // The square is tested as a product and the cube as a power, matching the way each is calculated
  // below.
  bool overflow = exponent == 2 ? IsOverflowExpected(m_Operand1, m_Operand2, "*")
                                : IsOverflowExpected(m_Operand1, CalcNumber::Integer(3), "^");
  if (overflow) {
    // Yes goes on into the error; No leaves the number on the display. In both cases the input
    // counts as completed.
    if (AskOverflow()) RaiseError(OverflowText(), prefix);
  } else {
    vb::MathResult r = exponent == 2 ? vb::CheckedMultiply(*x, *x) : vb::CheckedPower(*x, 3);
    if (!r.ok()) return CalculationFailed();
    set_pDisplayText(vb::DoubleToText(r.value));
    LogTextAppend(prefix + pDisplayText());
    m_Operand1 = CalcNumber::FromDouble(vb::TextToDouble(pDisplayText()).value_or(0));
  }
  m_InputCompleted = true;
}

// Inverts the shown number. Zero ends in the division error, logged with its expression; otherwise
// the result is logged before it is shown.
void frmMain::ReciprocalKey() {
  if (!m_Error.empty() || m_NumSys != 10) return Refuse();
  // A copy is needed, because set_pDisplayText replaces the stored text.
  const std::string before = pDisplayText();
  std::optional<double> x = vb::TextToDouble(before);
  if (!x) return CalculationFailed();
  if (*x == 0) {
    RaiseError(DivisionByZeroText(), "1/" + before + "=");
  } else {
    std::string result;
    if (m_ScientificNotation) {
      vb::MathResult r = vb::CheckedDivide(1, *x);
      if (!r.ok()) return CalculationFailed();
      result = vb::DoubleToText(r.value);
    } else {
      // Outside scientific notation the number is read and divided as a Decimal, which carries
      // more digits than a Double: 1/3 is not cut to Double precision.
      std::optional<vb::Decimal> d = vb::TextToDecimal(before);
      if (!d) return CalculationFailed();
      std::optional<vb::Decimal> r = vb::Divide(vb::Decimal::FromInt(1), *d);
      if (!r) return CalculationFailed();
      result = vb::DecimalToText(*r);
    }
    LogTextAppend("1/" + before + "=" + result);
    set_pDisplayText(result);
  }
  m_InputCompleted = true;
}

// Both roots are calculated as powers in Double arithmetic, and a negative number is refused for
// both. The result becomes the first operand.
void frmMain::RootKey(bool cube) {
  if (!m_Error.empty() || m_NumSys != 10) return Refuse();
  std::string_view label = cube ? "Cbrt" : "Sqrt";
  std::optional<double> x = vb::TextToDouble(pDisplayText());
  if (!x) return CalculationFailed();
  if (*x < 0) {
    m_Error = CalculationErrorText();
    set_pDisplayText("");
    // With m_Error set, set_pDisplayText has left the stored number alone, so pDisplayText() still
    // gives the operand and the line starts with, for example, "Sqrt(-4)=".
    LogTextAppend(std::string(label) + "(" + pDisplayText() + ")=" + m_Error);
    return;
  }
  m_Operand1 = CalcNumber::FromDouble(*x);
  m_Operand2 = CalcNumber::FromDouble(*x);
  // The cube root is the power one third, with the third as a Double.
  vb::MathResult r = vb::CheckedPower(*x, cube ? 1.0 / 3.0 : 0.5);
  if (!r.ok()) return CalculationFailed();
  set_pDisplayText(vb::DoubleToText(r.value));
  LogTextAppend(std::string(label) + "(" + m_Operand1.text() + ")=" + pDisplayText());
  m_Operand1 = CalcNumber::FromDouble(vb::TextToDouble(pDisplayText()).value_or(0));
  m_InputCompleted = true;
}

// Resets the calculation: operands, operation, input state and error. The memory, the base, the
// angle unit and the log are kept. Buttons other than 1 are ignored, as in the other click
// handlers.
void frmMain::cmd_ButtonC_Click(int Button) {
  if (Button != 1) return;
  m_Operand1 = CalcNumber::Integer(0);
  m_Operand2 = CalcNumber::Integer(0);
  m_MathOperation.clear();
  m_OperationPending = false;
  m_InputCompleted = false;
  // Has to come before the display is set, or set_pDisplayText would show the old error again in
  // place of "0".
  m_Error.clear();
  set_pDisplayText("0");
}

// Clears the error and the shown number but keeps the operands and the pending operation: 5 + 3,
// CE, 4 = gives 9.
void frmMain::cmd_ButtonCE_Click(int Button) {
  if (Button != 1) return;
  m_Error.clear();
  set_pDisplayText("0");
}

// ---- Two-operand operations --------------------------------------------------------------

bool frmMain::IsOverflowExpected(const CalcNumber& Operand1, const CalcNumber& Operand2,
                                 std::string_view Operation) {
  // Tries the operation without storing or showing anything. In scientific notation the limit is
  // that of the Double; otherwise it is the Decimal limit of 28 nines. Operations outside the five
  // listed here are reported as no overflow.
  std::string op = win::TrimSpaces(Operation);
  if (m_ScientificNotation) {
    double a = Operand1.toDouble(), b = Operand2.toDouble();
    vb::MathResult r;
    if (op == "+")
      r = vb::CheckedAdd(a, b);
    else if (op == "-")
      r = vb::CheckedSubtract(a, b);
    else if (op == "*")
      r = vb::CheckedMultiply(a, b);
    else if (op == "/")
      r = vb::CheckedDivide(a, b);
    else if (op == "^")
      r = vb::CheckedPower(a, b);
    else
      return false;
    return r.status == vb::MathStatus::Overflow;
  }
  std::optional<vb::Decimal> result;
  if (op == "^") {
    // Powers are calculated as Double in both modes. A failure other than overflow returns false,
    // so that ComputeOperation meets it and it is shown as a calculation error and not as an
    // overflow.
    vb::MathResult r = vb::CheckedPower(Operand1.toDouble(), Operand2.toDouble());
    if (r.status == vb::MathStatus::Overflow) return true;
    if (!r.ok()) return false;
    result = vb::Decimal::FromDouble(r.value);
  } else if (op == "+" || op == "-" || op == "*" || op == "/") {
    std::optional<vb::Decimal> a = Operand1.toDecimal(), b = Operand2.toDecimal();
    // An operand that does not fit a Decimal already counts as an overflow.
    if (!a || !b) return true;
    if (op == "/" && b->isZero()) return false;  // a division by zero is no overflow
    if (op == "+")
      result = vb::Add(*a, *b);
    else if (op == "-")
      result = vb::Subtract(*a, *b);
    else if (op == "*")
      result = vb::Multiply(*a, *b);
    else
      result = vb::Divide(*a, *b);
  } else {
    return false;
  }
  // A missing result means that it did not fit a Decimal. For example, 1E14 * 1E14 gives 1E28,
  // which is one more than 28 nines, and counts as an overflow.
  return !result || *result > OverflowLimit();
}

// Returns true when the user wants to go on into the overflow error. Without a ShowMessageBox hook
// the answer is No, which is also the default button.
bool frmMain::AskOverflow() {
  MessageBoxRequest request;
  request.prompt =
      TextOr("Calculator", "Msg2", "Next operation will cause an overflow error!\r\nContinue?");
  request.style = win::MB_ICONEXCLAMATION;
  request.buttons = win::MB_YESNO;
  request.defaultButton = win::MB_DEFBUTTON2;
  request.customSounds = true;
  return ShowMessageBox && ShowMessageBox(request) == kMsgResultYes;
}

// Applies m_MathOperation to the two operands: first the overflow question, then the zero divisor,
// then the calculation. On success the result is shown and logged and becomes the first operand.
// An empty operation, as after C, does nothing.
void frmMain::PerformOperation() {
  const std::string op = m_MathOperation;
  const bool signedOperation = op == "+" || op == "-" || op == "*" || op == "/" || op == "^";
  if (!signedOperation && op != "LogN" && op != "nRoot") return;

  // A division, LogN or nRoot is not asked about in advance; when one of them cannot be
  // calculated, it ends as a calculation error below. After No, the operands and the display stay
  // unchanged.
  if (op != "/" && signedOperation && IsOverflowExpected(m_Operand1, m_Operand2, op)) {
    if (AskOverflow()) RaiseError(OverflowText(), m_Operand1.text() + op + m_Operand2.text() + "=");
    return;
  }
  // Tested before the calculation, so that the user gets the division text and not the general
  // calculation error.
  if (op == "/" && m_Operand2.toDouble() == 0) {
    RaiseError(DivisionByZeroText(), m_Operand1.text() + "/" + m_Operand2.text() + "=");
    return;
  }
  // On success ComputeOperation has already put the result on the display, which is why the log
  // lines below read it from pDisplayText().
  if (!ComputeOperation(op)) {
    m_Error = CalculationErrorText();
    set_pDisplayText("");
    if (!signedOperation)
      LogTextAppend(m_Operand1.text() + " " + op + " " + m_Operand2.text() + " = " + m_Error);
    return;
  }
  if (signedOperation)
    LogTextAppend(m_Operand1.text() + op + Bracketed(m_Operand2) + "=" + pDisplayText());
  else
    LogTextAppend(m_Operand1.text() + " " + op + " " + m_Operand2.text() + " = " + pDisplayText());

  // The shown result is the first operand of what follows.
  const bool decimalResult = !m_ScientificNotation && op != "^" && signedOperation;
  // A Decimal result is read back as a Decimal, so a chain of additions does not lose digits by
  // passing through a Double.
  if (decimalResult)
    m_Operand1 = CalcNumber::FromDecimal(vb::TextToDecimal(pDisplayText()).value_or(vb::Decimal()));
  else
    m_Operand1 = CalcNumber::FromDouble(vb::TextToDouble(pDisplayText()).value_or(0));
}

// Calculates and shows the result, or returns false and leaves the display and m_Error to the
// caller. The caller must have checked the operation name, since the last branches take every
// other name as a division.
bool frmMain::ComputeOperation(const std::string& op) {
  const double a = m_Operand1.toDouble(), b = m_Operand2.toDouble();
  vb::MathResult r;
  if (op == "^") {
    r = vb::CheckedPower(a, b);
  } else if (op == "LogN") {
    // The second operand is the base: 8 LogN 2 is log 8 / log 2, which is 3. Base 1 fails, because
    // its logarithm is zero and becomes the divisor.
    vb::MathResult la = vb::CheckedLog(a), lb = vb::CheckedLog(b);
    if (!la.ok() || !lb.ok()) return false;
    r = vb::CheckedDivide(la.value, lb.value);
  } else if (op == "nRoot") {
    // The second operand is the index: 27 nRoot 3 is 27 to the power 1/3, about 3. Index 0 fails
    // at this division.
    vb::MathResult index = vb::CheckedDivide(1, b);
    if (!index.ok()) return false;
    r = vb::CheckedPower(a, index.value);
  } else if (m_ScientificNotation) {
    if (op == "+")
      r = vb::CheckedAdd(a, b);
    else if (op == "-")
      r = vb::CheckedSubtract(a, b);
    else if (op == "*")
      r = vb::CheckedMultiply(a, b);
    else
      r = vb::CheckedDivide(a, b);
  } else {
    // The Decimal branch shows its result itself and returns, because the common ending below
    // writes a Double.
    std::optional<vb::Decimal> da = m_Operand1.toDecimal(), db = m_Operand2.toDecimal();
    if (!da || !db) return false;
    std::optional<vb::Decimal> d;
    if (op == "+")
      d = vb::Add(*da, *db);
    else if (op == "-")
      d = vb::Subtract(*da, *db);
    else if (op == "*")
      d = vb::Multiply(*da, *db);
    else
      d = vb::Divide(*da, *db);
    if (!d) return false;
    set_pDisplayText(vb::DecimalToText(*d));
    return true;
  }
  if (!r.ok()) return false;
  set_pDisplayText(vb::DoubleToText(r.value));
  return true;
}

// ---- Number systems and angle unit ----------------------------------------------------

void frmMain::ChangeNumSys(int IntNewNumSys) {
  // An error blocks the change of base. The radio buttons are set from m_NumSys again, so that
  // they agree with the base still in use.
  if (!m_Error.empty()) {
    Refuse();
    if (bSatellitesReady) {
      view.sciRadioHex = m_NumSys == 16;
      view.sciRadioDec = m_NumSys == 10;
      view.sciRadioOct = m_NumSys == 8;
      view.sciRadioBin = m_NumSys == 2;
      ShowScientificKeypadState();
    }
    return;
  }
  if (IntNewNumSys == m_NumSys ||
      (IntNewNumSys != 2 && IntNewNumSys != 8 && IntNewNumSys != 10 && IntNewNumSys != 16))
    return;

  // The new base is stored before the display is written, because set_pDisplayText groups by
  // m_NumSys. The old base is still needed for the converter and the log line.
  const int oldBase = m_NumSys;
  m_NumSys = static_cast<int16_t>(IntNewNumSys);
  std::string input = pDisplayText();

  if (oldBase == 10) {
    // Numbers the converter cannot take are clamped to its largest value first; the
    // decimal text also loses a trailing separator and trailing zeros (5. gives 5).
    std::optional<double> asDouble = vb::TextToDouble(input);
    // Larger numbers skip the clamping and go to the converter as they stand. The test on the
    // Double comes before the text is read as a Decimal.
    if (asDouble && *asDouble < kOverflowLimitDouble) {
      if (std::optional<vb::Decimal> d = vb::TextToDecimal(input)) {
        if (*d > vb::Decimal::Parse(mConvertNumSys::kMaxValueText).value()) {
          input = std::string(mConvertNumSys::kMaxValueText);
          mSkinModule::PlayInterfaceSound("Exclamation");
        } else {
          input = vb::DecimalToText(*d);
        }
      }
    }
  }

  bool invalid = false;
  std::string result = mConvertNumSys::ConvertNumSys(oldBase, m_NumSys, input);
  // The converter reports failure through special texts and not through a status, so both must be
  // tested before the result is shown as a number.
  if (result == mConvertNumSys::kInvalid) {
    mSkinModule::PlayInterfaceSound("Exclamation");
    set_pDisplayText("0");
    invalid = true;
  } else if (result == mConvertNumSys::kOverflow) {
    mSkinModule::PlayInterfaceSound("Exclamation");
    // On overflow the display gets the value with all 64 bits set, written in the new base.
    set_pDisplayText(mConvertNumSys::ConvertNumSys(16, m_NumSys, "FFFFFFFFFFFFFFFF"));
  } else {
    set_pDisplayText(result);
  }

  if (bSatellitesReady) {
    // The line names the new base and marks both numbers: 255 to base 16 gives "Hex(255)=FFh", and
    // back gives "Dec(FFh)=255".
    std::string line = std::string(BaseName(m_NumSys)) + "(" + input +
                       std::string(BaseSuffix(oldBase)) + ")=" + pDisplayText() +
                       std::string(BaseSuffix(m_NumSys));
    if (invalid) line += " (Invalid number)";
    LogTextAppend(line);
  }

  view.viewMenuChecked[kMenuItemHex] = m_NumSys == 16;
  view.viewMenuChecked[kMenuItemDec] = m_NumSys == 10;
  view.viewMenuChecked[kMenuItemOct] = m_NumSys == 8;
  view.viewMenuChecked[kMenuItemBin] = m_NumSys == 2;
  view.displayNumSys = m_NumSys;
  cAlphaDisplay1.set_CurrentNumSys(m_NumSys);
  // Disables the digits that the base does not have: 2 to 7 in base 2, and 8 and 9 in bases 2 and
  // 8. Keys 0 and 1 are valid in all four bases and are not touched.
  for (int d = 2; d <= 7; ++d) view.digitKeyEnabled[static_cast<size_t>(d)] = m_NumSys != 2;
  view.digitKeyEnabled[8] = view.digitKeyEnabled[9] = m_NumSys == 10 || m_NumSys == 16;
  ShowViewState();
  // The scientific keypad state is set only once the satellites are ready; the main window's part
  // above is complete by then.
  if (!bSatellitesReady) return;

  view.sciHexKeysEnabled = m_NumSys == 16;
  view.sciRadioHex = m_NumSys == 16;
  view.sciRadioDec = m_NumSys == 10;
  view.sciRadioOct = m_NumSys == 8;
  view.sciRadioBin = m_NumSys == 2;
  ShowScientificKeypadState();
}

// Changes the unit without converting the shown number. During an error the radio buttons are set
// back to the unit in use, as in ChangeNumSys.
void frmMain::ChangeAngle(std::string_view sNewAngle) {
  if (!m_Error.empty()) {
    Refuse();
    if (bSatellitesReady) {
      view.sciRadioDeg = m_Angle == "deg";
      view.sciRadioRad = m_Angle == "rad";
      view.sciRadioGrad = m_Angle == "grad";
      ShowScientificKeypadState();
    }
    return;
  }
  if (sNewAngle == m_Angle) return;
  // The text is stored as given. The marks below know "deg", "rad" and "grad"; with another text
  // all three would be off.
  m_Angle = std::string(sNewAngle);
  view.viewMenuChecked[kMenuItemDeg] = m_Angle == "deg";
  view.viewMenuChecked[kMenuItemRad] = m_Angle == "rad";
  view.viewMenuChecked[kMenuItemGrad] = m_Angle == "grad";
  view.displayAngle = m_Angle;
  cAlphaDisplay1.set_CurrentAngle(m_Angle);
  ShowViewState();
  if (!bSatellitesReady) return;
  view.sciRadioDeg = m_Angle == "deg";
  view.sciRadioRad = m_Angle == "rad";
  view.sciRadioGrad = m_Angle == "grad";
  ShowScientificKeypadState();
}

// ---- Memory ---------------------------------------------------------------------------------

void frmMain::set_pMemoryText(std::string_view text) {
  // The memory is kept as text, so a Decimal value is stored with all the digits of its text.
  m_MemoryValue = std::string(text);
  ShowMemoryCellText(m_MemoryValue);
}

void frmMain::cmd_ButtonMemoryClear_Click(int Button) {
  if (Button != 1) return;
  if (!m_Error.empty() || m_NumSys != 10) return Refuse();
  set_pMemoryText("0");
}

void frmMain::cmd_ButtonMemoryLoad_Click(int Button) {
  if (Button != 1) return;
  if (!m_Error.empty() || m_NumSys != 10) return Refuse();
  std::optional<double> memory = vb::TextToDouble(pMemoryText());
  if (!memory) return Refuse();
  if (m_ScientificNotation) return set_pDisplayText(vb::DoubleToText(*memory));
  // Outside scientific notation a stored number above the limit is refused and the display keeps
  // its number. This can matter after the notation has changed since the value was stored.
  if (*memory > kOverflowLimitDouble) return Refuse();
  std::optional<vb::Decimal> d = vb::TextToDecimal(pMemoryText());
  if (!d) return Refuse();
  set_pDisplayText(vb::DecimalToText(*d));
}

// Adds the shown number to the memory or subtracts it. The memory is written as the last step, so
// a refusal on the way leaves the old value in place.
void frmMain::MemoryArithmetic(bool add) {
  if (!m_Error.empty() || m_NumSys != 10) return Refuse();
  std::optional<double> memory = vb::TextToDouble(pMemoryText());
  std::optional<double> shown = vb::TextToDouble(pDisplayText());
  if (!memory || !shown) return Refuse();
  // The mode decides the arithmetic: Double in scientific notation, otherwise Decimal with its
  // lower limit.
  if (m_ScientificNotation) {
    vb::MathResult r = add ? vb::CheckedAdd(*memory, *shown) : vb::CheckedSubtract(*memory, *shown);
    if (!r.ok()) return Refuse();
    return set_pMemoryText(vb::DoubleToText(r.value));
  }
  if (*memory > kOverflowLimitDouble || *shown > kOverflowLimitDouble) return Refuse();
  std::optional<vb::Decimal> m = vb::TextToDecimal(pMemoryText());
  std::optional<vb::Decimal> s = vb::TextToDecimal(pDisplayText());
  if (!m || !s) return Refuse();
  std::optional<vb::Decimal> r = add ? vb::Add(*m, *s) : vb::Subtract(*m, *s);
  // No result means that it did not fit a Decimal. A sum above 28 nines is refused as well,
  // although a Decimal could still hold somewhat more.
  if (!r || (add && *r > OverflowLimit())) return Refuse();
  set_pMemoryText(vb::DecimalToText(*r));
}

void frmMain::cmd_ButtonMemorySubtract_Click(int Button) {
  if (Button == 1) MemoryArithmetic(false);
}

void frmMain::cmd_ButtonMemoryAdd_Click(int Button) {
  if (Button == 1) MemoryArithmetic(true);
}

// ---- Clipboard ----------------------------------------------------------------------------

void frmMain::cmd_ButtonCopy_Click(int Button) {
  if (Button != 1) return;
  // In the error state the shown error text is copied, without the "Copying..." message.
  if (!m_Error.empty()) {
    calc_clipboard::SetText(view.displayText);
    return;
  }
  // Takes the stored number and not the shown one, so the copied text has no grouping.
  std::string text = pDisplayText();
  if (m_NumSys == 10) text = WithLowerExponent(text);
  calc_clipboard::SetText(text);
  ShowDisplayMessage(TextOr("Calculator", "Str6", "Copying..."));
  TimerDisplayMsg.Interval = kCopyMessageMs;
  TimerDisplayMsg.Enabled = true;
}

// Reports a refused paste and then opens the clipboard viewer if that hook is set. The stored
// number is not changed; the timer brings it back on the display.
void frmMain::PasteFailed(std::string_view message) {
  mSkinModule::PlayInterfaceSound("Exclamation");
  ShowDisplayMessage(message);
  // Lets the window handle its waiting events, so that the message can be painted before the
  // viewer opens.
  if (DoEvents) DoEvents();
  TimerDisplayMsg.Enabled = true;
  if (ShowClipboardViewer) ShowClipboardViewer();
}

void frmMain::cmd_ButtonPaste_Click(int Button) {
  if (Button != 1) return;
  if (!m_Error.empty()) return Refuse();
  std::string text = calc_clipboard::GetText();
  if (win::TrimSpaces(text).empty()) {
    ShowDisplayMessage(TextOr("Calculator", "Str5", "Clipboard is empty."));
    TimerDisplayMsg.Enabled = true;
    return;
  }
  // Removes spaces used for grouping, so "FFFF FFFF" is read as "FFFFFFFF".
  std::erase(text, ' ');
  // The letter keys enter A to F in upper case, so a pasted number is brought to the same form.
  if (m_NumSys == 16)
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  const std::string invalid = TextOr("Calculator", "Str4", "Invalid Clipboard Number!");
  if (m_NumSys != 10) {
    // Validity comes first: the length tests and the octal text comparison below count on a text
    // made of digits of the base.
    if (!mConvertNumSys::IsValidInBase(text, m_NumSys)) return PasteFailed(invalid);
    if ((m_NumSys == 16 && text.size() > kMaxDigitsBase16) ||
        (m_NumSys == 2 && text.size() > kMaxDigitsBase2))
      return PasteFailed(OverflowText());
    if (m_NumSys == 8 && text.size() > kMaxDigitsBase8) return PasteFailed("Overflow!");
    // Same length, digits only: the texts compare as their values do.
    if (m_NumSys == 8 && text.size() == kMaxDigitsBase8 && text > kMaxOctalText)
      return PasteFailed(OverflowText());
    // In bases 2, 8 and 16 the text is taken over as it stands. In base 10 it is read as a number
    // and written anew.
    set_pDisplayText(text);
  } else {
    std::optional<double> value = vb::TextToDouble(text);
    if (!value) return PasteFailed(invalid);
    if (m_ScientificNotation) {
      set_pDisplayText(vb::DoubleToText(*value));
    } else {
      // A number beyond the Decimal's range is beyond the limit as well.
      std::optional<vb::Decimal> d = vb::TextToDecimal(text);
      if (!d || *d > OverflowLimit()) return PasteFailed(OverflowText());
      set_pDisplayText(vb::DecimalToText(*d));
    }
  }
  // The pasted number counts as still being typed: further digits are added to it, Backspace works
  // on it, and an operation key or = takes it as an operand. Failed pastes return earlier and
  // leave this flag alone.
  m_InputCompleted = false;
}

void frmMain::cmd_ButtonCLR_Click(int Button) {
  if (Button != 1) return;
  // Asks before clearing; without a ShowMessageBox hook the clipboard is kept. When it holds no
  // text, a message is shown for a moment instead of the question.
  if (calc_clipboard::HasText()) {
    MessageBoxRequest request;
    request.prompt = TextOr("Calculator", "Msg1", "Do you really want to clear clipboard?");
    request.style = win::MB_ICONEXCLAMATION;
    request.buttons = win::MB_YESNO;
    request.defaultButton = 0;
    request.customSounds = true;
    if (ShowMessageBox && ShowMessageBox(request) == kMsgResultYes) calc_clipboard::Clear();
    return;
  }
  ShowDisplayMessage(TextOr("Calculator", "Str5", "Clipboard is empty."));
  TimerDisplayMsg.Interval = kDisplayMessageMs;
  TimerDisplayMsg.Enabled = true;
}

// Counts key presses within the timer's period. The count runs 0, 1, 2 and then back to 0, so a
// third press takes back the request. A timer already running is not started again.
void frmMain::ViewerKeyDown() {
  if (!TimerShowClpbViewer.Enabled) TimerShowClpbViewer.Enabled = true;
  m_ViewerKeyCount =
      m_ViewerKeyCount + 1 > kViewerKeyPresses ? 0 : static_cast<int16_t>(m_ViewerKeyCount + 1);
}

void frmMain::TimerShowClpbViewer_Timer() {
  // The viewer opens when the count stands at exactly two as the period ends, and the timer is
  // then switched off. With another count it stays enabled.
  if (m_ViewerKeyCount == kViewerKeyPresses) {
    if (ShowClipboardViewer) ShowClipboardViewer();
    mSkinModule::PlayInterfaceSound("Information");
    TimerShowClpbViewer.Enabled = false;
  }
  // Presses are not carried over into the next period, so two slow presses in different periods do
  // not open the viewer.
  m_ViewerKeyCount = 0;
}
