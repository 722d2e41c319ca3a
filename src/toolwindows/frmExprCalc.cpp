/*
 * Runs the expression calculator's window: it lays out its keys from one table, edits the
 * expression, evaluates it and keeps a log of the results in a file. A key click goes through
 * Key_Click to the expression box or to EvaluateExpression, which Enter also reaches. Each
 * evaluation sets up a CExpressionEvaluator, appends its value or error text to TextLog and then
 * replaces the evaluator. The log is read once the window is showing and written when the window
 * is asked to close, before Form_Unload empties the box. m_LogLoadAbandoned links the two: after a
 * failed read, the save first moves the old file aside.
 */
#include "toolwindows/frmExprCalc.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Product.h"
#include "platform/Clipboard.h"
#include "platform/File.h"
#include "platform/FileText.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Path.h"
#include "runtime/FormClasses.h"
#include "runtime/MemberTable.h"
#include "runtime/NumberText.h"
#include "services/mINISettingsManage.h"
#include "services/mLanguage.h"
#include "services/mSkinModuleServices.h"
#include "shell/mLogFile.h"
#include "toolwindows/ToolWindow.h"
#include "toolwindows/frmAboutExpr.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kLogMarker = ">> ";
// The three angle buttons carry this same group number, which sets them up as one choice among
// degrees, radians and grads.
constexpr int kAngleGroup = 1;

// ---- The keys -------------------------------------------------------------------------------

// What a key does: insert its text, or one of the four actions.
enum class Action { Insert, Backspace, Clear, Evaluate, DecimalSeparator };
// The key pads: the calculator keys (on their group box, or plain: the digits, "00" and
// "="), the trigonometric and the additional function keys.
enum class Pad { Calc, CalcPlain, Trig, Additional };

// One row of the key table. Column and row are indexes into the pixel tables of the key's pad, not
// pixels, and must stay inside them because KeyPlace does not check.
struct KeySpec {
  const char* name;
  const char* caption;
  const char* text;  // inserted by Action::Insert
  Action action;
  const char* hintKey;  // language key of the hint; null for none
  Pad pad;
  int column, row;
  int span = 1;  // columns a calculator key covers
};

constexpr Action I = Action::Insert;
constexpr Pad C = Pad::Calc, P = Pad::CalcPlain, T = Pad::Trig, A = Pad::Additional;

// A key's position in this table is its identity: Keys holds the controls in the same order, and
// each click handler carries the index. The array size has to follow the number of rows, since a
// missing row would leave an entry with a null name. Caption and inserted text may differ: "HASin"
// inserts "HArcSin()", "Mod" inserts "|" and "LgN" inserts "l". Keys whose action is not Insert
// leave the text empty.
constexpr std::array<KeySpec, 61> kKeys{{
    {"cmd_ButtonLParentheses", "(", "(", I, nullptr, C, 0, 0},
    {"cmd_ButtonRParentheses", ")", ")", I, nullptr, C, 1, 0},
    {"cmd_ButtonBackspace", "Bksp", "", Action::Backspace, "BtnBkspTip", C, 2, 0},
    {"cmd_ButtonC", "C", "", Action::Clear, "BtnClearTip", C, 3, 0, 2},
    {"cmd_ButtonExp", "Exp", "Exp()", I, "BtnExpTip", C, 0, 1},
    {"cmd_ButtonLog", "Log", "Log()", I, "BtnLogTip", C, 1, 1},
    {"cmd_ButtonLn", "Ln", "Ln()", I, "BtnLnTip", C, 2, 1},
    {"cmd_ButtonSqrt", "Sqrt", "Sqrt()", I, "BtnSqrtTip", C, 3, 1},
    {"cmd_ButtonCbrt", "Cbrt", "Cbrt()", I, "BtnCbrtTip", C, 4, 1},
    {"cmd_ButtonDigit7", "7", "7", I, nullptr, P, 0, 2},
    {"cmd_ButtonDigit8", "8", "8", I, nullptr, P, 1, 2},
    {"cmd_ButtonDigit9", "9", "9", I, nullptr, P, 2, 2},
    {"cmd_ButtonDivide", "/", "/", I, "BtnDivTip", C, 3, 2},
    {"cmd_ButtonIntegerDivide", "\\", "\\", I, "BtnIntDivTip", C, 4, 2},
    {"cmd_ButtonDigit4", "4", "4", I, nullptr, P, 0, 3},
    {"cmd_ButtonDigit5", "5", "5", I, nullptr, P, 1, 3},
    {"cmd_ButtonDigit6", "6", "6", I, nullptr, P, 2, 3},
    {"cmd_ButtonMultiply", "*", "*", I, "BtnMulTip", C, 3, 3},
    {"cmd_ButtonPower", "^", "^", I, "BtnPowerTip", C, 4, 3},
    {"cmd_ButtonDigit1", "1", "1", I, nullptr, P, 0, 4},
    {"cmd_ButtonDigit2", "2", "2", I, nullptr, P, 1, 4},
    {"cmd_ButtonDigit3", "3", "3", I, nullptr, P, 2, 4},
    {"cmd_ButtonSubtract", "-", "-", I, "BtnSubTip", C, 3, 4},
    {"cmd_ButtonPercents", "%", "%", I, "BtnPercentTip", C, 4, 4},
    {"cmd_ButtonDigit0", "0", "0", I, nullptr, P, 0, 5},
    {"cmd_ButtonDigit00", "00", "00", I, nullptr, P, 1, 5},
    {"cmd_ButtonDecimalSeparator", ".", "", Action::DecimalSeparator, "BtnPointTip", C, 2, 5},
    {"cmd_ButtonAdd", "+", "+", I, "BtnAddTip", C, 3, 5},
    {"cmd_ButtonResult", "=", "", Action::Evaluate, nullptr, P, 4, 5},

    {"cmd_ButtonSin", "Sin", "Sin()", I, "BtnSinTip", T, 0, 0},
    {"cmd_ButtonCos", "Cos", "Cos()", I, "BtnCosTip", T, 1, 0},
    {"cmd_ButtonTg", "Tan", "Tan()", I, "BtnTanTip", T, 2, 0},
    {"cmd_ButtonCtg", "Ctg", "Ctg()", I, "BtnCtgTip", T, 3, 0},
    {"cmd_ButtonSec", "Sec", "Sec()", I, "BtnSecTip", T, 4, 0},
    {"cmd_ButtonCosec", "Csc", "Csc()", I, "BtnCscTip", T, 5, 0},
    {"cmd_ButtonArcSin", "ArcSin", "ArcSin()", I, "BtnArcSinTip", T, 0, 1},
    {"cmd_ButtonArcCos", "ArcCos", "ArcCos()", I, "BtnArcCosTip", T, 1, 1},
    {"cmd_ButtonArcTg", "ArcTan", "ArcTan()", I, "BtnArcTanTip", T, 2, 1},
    {"cmd_ButtonArcCtg", "ArcCtg", "ArcCtg()", I, "BtnArcCtgTip", T, 3, 1},
    {"cmd_ButtonASec", "ArcSec", "ArcSec()", I, "BtnArcSecTip", T, 4, 1},
    {"cmd_ButtonArcCosec", "ArcCsc", "ArcCsc()", I, "BtnArcCscTip", T, 5, 1},
    {"cmd_ButtonHSin", "HSin", "HSin()", I, "BtnHSinTip", T, 0, 2},
    {"cmd_ButtonHCos", "HCos", "HCos()", I, "BtnHCosTip", T, 1, 2},
    {"cmd_ButtonHTg", "HTan", "HTan()", I, "BtnHTanTip", T, 2, 2},
    {"cmd_ButtonHCtg", "HCtg", "HCtg()", I, "BtnHCtgTip", T, 3, 2},
    {"cmd_ButtonHSec", "HSec", "HSec()", I, "BtnHSecTip", T, 4, 2},
    {"cmd_ButtonHCsec", "HCsc", "HCsc()", I, "BtnHCscTip", T, 5, 2},
    {"cmd_ButtonHASin", "HASin", "HArcSin()", I, "BtnHArcSinTip", T, 0, 3},
    {"cmd_ButtonHACos", "HACos", "HArcCos()", I, "BtnHArcCosTip", T, 1, 3},
    {"cmd_ButtonHATg", "HATan", "HArcTan()", I, "BtnHArcTanTip", T, 2, 3},
    {"cmd_ButtonHACtg", "HACtg", "HArcCtg()", I, "BtnHArcCtgTip", T, 3, 3},
    {"cmd_ButtonHASec", "HASec", "HArcSec()", I, "BtnHArcSecTip", T, 4, 3},
    {"cmd_ButtonHACsec", "HACsc", "HArcCsc()", I, "BtnHArcCscTip", T, 5, 3},

    {"cmd_ButtonAbs", "Abs", "Abs()", I, "BtnAbsTip", A, 0, 0},
    {"cmd_ButtonInt", "Int", "Int()", I, "BtnIntTip", A, 1, 0},
    {"cmd_ButtonMod", "Mod", "|", I, "BtnModTip", A, 0, 1},
    {"cmd_ButtonFrac", "Frac", "Frac()", I, "BtnFracTip", A, 1, 1},
    {"cmd_ButtonRnd", "Rnd", "Rnd()", I, "BtnRndTip", A, 0, 2},
    {"cmd_ButtonRound", "Round", "Round()", I, "BtnRoundTip", A, 1, 2},
    {"cmd_ButtonLgN", "LgN", "l", I, "BtnLgNTip", A, 0, 3},
    {"cmd_ButtonFact", "Fact", "Fact()", I, "BtnFactTip", A, 1, 3},
}};

// Key places in pixels.
constexpr std::array<int, 5> kCalcColumns{248, 292, 336, 380, 424};
constexpr std::array<int, 6> kCalcRows{80, 112, 144, 176, 208, 240};
constexpr int kCalcKeyWidth = 37, kCalcKeyHeight = 25;
constexpr std::array<int, 6> kTrigColumns{25, 76, 127, 178, 229, 280};
constexpr std::array<int, 2> kAdditionalColumns{368, 418};
// The trigonometric and the additional pad share these rows, so their keys line up across the two
// group boxes. A change here moves both pads.
constexpr std::array<int, 4> kFunctionRows{332, 356, 380, 404};
constexpr int kFunctionKeyWidth = 41, kFunctionKeyHeight = 17;

using ToolWindow::Place;
using ToolWindow::Put;
constexpr Place kGroupExpression{8, 8, 465, 57};
constexpr Place kExpression{16, 32, 449, 19};
constexpr Place kGroupLog{8, 72, 225, 235};
// The log box sits 8 pixels inside its group box on every side: left 8 + 8 = 16, top 72 + 8 = 80,
// width 225 - 16 = 209, height 235 - 16 = 219.
constexpr Place kLog{16, 80, 209, 219};
constexpr Place kGroupCalcButtons{240, 72, 233, 201};
constexpr Place kGroupAngles{240, 278, 233, 29};
constexpr Place kDegrees{248, 283, 73, 20};
constexpr Place kRadians{328, 283, 73, 20};
constexpr Place kGrads{408, 283, 57, 20};
constexpr Place kGroupTrig{8, 312, 329, 121};
constexpr Place kGroupAdditional{352, 312, 121, 121};

// Turns a key's grid cell into pixels by the tables of its pad. The plain calculator keys share
// the grid of the others, and only calculator keys take span into account.
Place KeyPlace(const KeySpec& k) {
  const auto col = static_cast<size_t>(k.column), row = static_cast<size_t>(k.row);
  switch (k.pad) {
    case Pad::Calc:
    case Pad::CalcPlain: {
      // The right edge is that of the last column covered, so a wide key also takes in the gap
      // between columns. "C" starts in column 3 with span 2: right is 424 + 37 = 461 and the width
      // 461 - 380 = 81, against 37 for a single key.
      const int right = kCalcColumns[col + static_cast<size_t>(k.span) - 1] + kCalcKeyWidth;
      return {kCalcColumns[col], kCalcRows[row], right - kCalcColumns[col], kCalcKeyHeight};
    }
    case Pad::Trig:
      return {kTrigColumns[col], kFunctionRows[row], kFunctionKeyWidth, kFunctionKeyHeight};
    case Pad::Additional:
      return {kAdditionalColumns[col], kFunctionRows[row], kFunctionKeyWidth, kFunctionKeyHeight};
  }
  // Reached only with a pad value outside the enumeration, as each of the four pads returns above.
  return {};
}

std::string Text(std::string_view key) {
  return ToolWindow::Text(frmExprCalc::kLanguageSection, key);
}

bool EndsWith(std::string_view s, std::string_view end) {
  // The length test must come first: with a shorter s the subtraction would wrap around to a huge
  // position and substr would throw.
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

}  // namespace

frmExprCalc::frmExprCalc() : vb::Form(std::string(kFormName)) {
  ToolWindow::SetUpForm(*this, kClientWidth, kClientHeight);
  const ControlFont font{ToolWindow::kFontName, ToolWindow::kFontSize};

  Put(cAlphaGroupBoxExpression, kGroupExpression);
  Put(cAlphaGroupBox2, kGroupLog);
  Put(cAlphaGroupBoxCalcButtons, kGroupCalcButtons);
  Put(cAlphaGroupBox1, kGroupAngles);
  Put(cAlphaGroupBoxTrigonometrics, kGroupTrig);
  Put(cAlphaGroupBoxAdditional, kGroupAdditional);
  for (cAlphaGroupBox* g :
       {&cAlphaGroupBoxExpression, &cAlphaGroupBox2, &cAlphaGroupBoxCalcButtons, &cAlphaGroupBox1,
        &cAlphaGroupBoxTrigonometrics, &cAlphaGroupBoxAdditional})
    g->set_Font(font);
  // The group boxes around the log, the keys and the angle units have no caption.
  for (cAlphaGroupBox* g : {&cAlphaGroupBox2, &cAlphaGroupBoxCalcButtons, &cAlphaGroupBox1})
    g->set_Caption("");

  Put(txtExpression, kExpression);
  txtExpression.set_MultiLine(false);
  txtExpression.set_HideSelection(false);
  txtExpression.BackgroundControl1(&cAlphaGroupBoxExpression);
  txtExpression.KeyPress = [this](int32_t& KeyAscii, int16_t Shift) {
    txtExpression_KeyPress(KeyAscii, Shift);
  };
  Put(TextLog, kLog);
  TextLog.set_MultiLine(true);
  TextLog.BackgroundControl1(&cAlphaGroupBox2);
  for (inputs::ucTextBoxExW* box : {&txtExpression, &TextLog}) {
    box->set_ForeColor(0);
    // Both boxes share this handler, so F1 opens the About box from the log as well as from the
    // expression.
    box->KeyDown = [this](int16_t KeyCode, int16_t Shift) { Box_KeyDown(KeyCode, Shift); };
    ToolWindow::AddTextBoxMembers(*box);
  }

  Put(cAlphaRadioButtonDegrees, kDegrees);
  Put(cAlphaRadioButtonRadians, kRadians);
  Put(cAlphaRadioButtonGrads, kGrads);
  for (cAlphaRadioButton* r :
       {&cAlphaRadioButtonDegrees, &cAlphaRadioButtonRadians, &cAlphaRadioButtonGrads}) {
    r->set_Font(font);
    r->set_Group(kAngleGroup);
  }
  cAlphaRadioButtonDegrees.set_Value(true);

  for (size_t i = 0; i < kKeys.size(); ++i) {
    const KeySpec& k = kKeys[i];
    auto* key = AddControl<cAlphaButtonSB>(k.name);
    // The pointer is stored even when it is null. Skipping it would shift all later entries, and
    // Keys[i] would no longer belong to kKeys[i].
    Keys.push_back(key);
    if (!key) continue;
    const Place p = KeyPlace(k);
    key->Move(p.Left, p.Top, p.Width, p.Height);
    key->set_Caption(k.caption);
    // Only the index is captured; Key_Click looks up the action and the text in the table by it.
    key->Click = [this, i](int16_t Button) { Key_Click(i, Button); };
    switch (k.pad) {
      case Pad::Calc:
        key->BackgroundControl1(&cAlphaGroupBoxCalcButtons);
        break;
      case Pad::Trig:
        key->BackgroundControl1(&cAlphaGroupBoxTrigonometrics);
        break;
      case Pad::Additional:
        key->BackgroundControl1(&cAlphaGroupBoxAdditional);
        break;
      // The digits, "00" and "=" are given no background control; in everything else they are set
      // up like the other calculator keys.
      case Pad::CalcPlain:
        break;
    }
  }

  // Just the two text boxes and the angle buttons are listed here; the keys of the table are not
  // part of this order.
  ToolWindow::SetTabOrder({&txtExpression, &TextLog, &cAlphaRadioButtonDegrees,
                           &cAlphaRadioButtonRadians, &cAlphaRadioButtonGrads});

  ToolWindow::WireSkinner(*this, ucAlphaSkinner1, kSettingsSection,
                          [this] { ucAlphaSkinner1_UpdatingLanguage(); });
  // Loading can bring up message boxes, so it waits until the skinner reports that the window is
  // showing.
  ucAlphaSkinner1.WindowAlreadyShowed = [this] { LoadExpressionLog(); };
  ucAlphaSkinner1.SystemButtonHelpClick = [this] { ShowAbout(); };
  // The log has to be saved at this point, because Form_Unload empties TextLog and an empty log is
  // not written. Cancel is left untouched, so a failed save does not keep the window open.
  ucAlphaSkinner1.FormQueryUnload = [this](int32_t& /*Cancel*/) {
    ToolWindow::SavePlacement(*this, kSettingsSection);
    SaveExpressionLog();
  };

  // These methods become reachable by name through the member table; the names are what callers
  // use, so renaming a method must not change its string.
  members_.method(this, "EvaluateExpression", &frmExprCalc::EvaluateExpression);
  members_.method(this, "InsertExpressionText", &frmExprCalc::InsertExpressionText);
  members_.method(this, "LoadExpressionLog", &frmExprCalc::LoadExpressionLog);
  members_.method(this, "SaveExpressionLog", &frmExprCalc::SaveExpressionLog);
  members_.method(this, "ShowAbout", &frmExprCalc::ShowAbout);
}

frmExprCalc::~frmExprCalc() = default;

void frmExprCalc::Form_Load() {
  ToolWindow::PlaceFromSettings(*this, kSettingsSection);
  ucAlphaSkinner1.set_WindowStyle(SkinnedWindowStyle::Dialog);
  ucAlphaSkinner1.set_HelpButton(true);
  ucAlphaSkinner1.set_WindowCaptionText(mLanguage::EnglishText(kLanguageSection, "Title"));
  ucAlphaSkinner1.InitializeMode();
  ToolWindow::KeepFrameOnScreen(*this, ucAlphaSkinner1);
  ucAlphaSkinner1_UpdatingLanguage();
  evaluator_ = std::make_unique<CExpressionEvaluator>();
  // Every load goes back to degrees, whatever unit was chosen before.
  cAlphaRadioButtonDegrees.set_Value(true);
}

void frmExprCalc::Form_Unload(int& /*Cancel*/) {
  // Must come after the save made in FormQueryUnload, or there would be no text left to write.
  TextLog.set_Text("");
  ToolWindow::ClearOpenFlag(Name());
}

void frmExprCalc::ucAlphaSkinner1_UpdatingLanguage() {
  ucAlphaSkinner1.set_WindowCaptionText(Text("Title"));
  cAlphaGroupBoxExpression.set_Caption(Text("Frame1"));
  cAlphaGroupBoxTrigonometrics.set_Caption(Text("Frame2"));
  cAlphaGroupBoxAdditional.set_Caption(Text("Frame3"));
  cAlphaRadioButtonDegrees.set_Caption(Text("OptionDegrees"));
  cAlphaRadioButtonRadians.set_Caption(Text("OptionRadians"));
  cAlphaRadioButtonGrads.set_Caption(Text("OptionGrads"));
  // Runs again at each language change. Only the hints are translated; the key captions come from
  // the table and stay. Keys without a hint key, such as the digits, are passed over, as is a
  // control that could not be created.
  for (size_t i = 0; i < kKeys.size(); ++i)
    if (kKeys[i].hintKey && Keys[i]) Keys[i]->set_HintText(Text(kKeys[i].hintKey));
}

// ---- Keys and the expression box ------------------------------------------------------------

void frmExprCalc::Key_Click(size_t index, int16_t Button) {
  // The index is checked because kKeys is read without a range check below.
  if (Button != 1 || index >= kKeys.size()) return;
  const KeySpec& k = kKeys[index];
  switch (k.action) {
    case Action::Insert:
      InsertExpressionText(k.text);
      break;
    case Action::DecimalSeparator:
      // The separator is asked for at the moment of the click; the table's text for this key is
      // empty and its "." is only the caption.
      InsertExpressionText(mSkinModule::GetDecimalSeparator());
      break;
    case Action::Backspace:
      Backspace();
      break;
    case Action::Clear:
      txtExpression.set_Text("");
      break;
    case Action::Evaluate:
      EvaluateExpression();
      break;
  }
}

void frmExprCalc::InsertExpressionText(std::string_view text) {
  // Setting SelText replaces the selection, or inserts at the caret when nothing is selected. With
  // "2+" in the box and the caret at its end, "Sin()" gives "2+Sin()" with the caret at 7; the
  // step back puts it at 6, ready for the argument.
  txtExpression.set_SelText(std::string(text));
  // A function's parentheses take the caret between them.
  if (EndsWith(text, "()")) txtExpression.set_SelStart(txtExpression.SelStart() - 1);
  // Clicking a key can take the focus from the box; it is given back so that typing can go on.
  if (txtExpression.Visible() && txtExpression.Enabled()) txtExpression.SetFocus();
}

void frmExprCalc::Backspace() {
  // The focus must be moved before the keystroke is made, because keybd_event sends it to whatever
  // window has the focus, not to a chosen control.
  if (txtExpression.Visible() && txtExpression.Enabled()) txtExpression.SetFocus();
  // With no text there is nothing to delete, so no keystroke is sent.
  if (txtExpression.TextLength() == 0) return;
  // One Backspace keystroke, as if typed: it deletes the selection or the character
  // before the caret.
  win::keybd_event(win::VK_BACK, 0, 0, 0);
  // The release completes the press; without it the system would go on treating Backspace as held
  // down.
  win::keybd_event(win::VK_BACK, 0, win::KEYEVENTF_KEYUP, 0);
}

void frmExprCalc::txtExpression_KeyPress(int32_t& KeyAscii, int16_t /*Shift*/) {
  if (KeyAscii == ',' || KeyAscii == '.') {
    // Comma and point both become the decimal separator in use, so either key can be typed for it.
    // A result of 0 leaves the typed character as it is.
    if (const int32_t sep = ToolWindow::DecimalSeparatorKey()) KeyAscii = sep;
  } else if (KeyAscii == win::VK_ESCAPE) {
    KeyAscii = 0;
    // Esc selects the whole expression, so the next typed character replaces it; it does not close
    // the window.
    txtExpression.SelectText(0, txtExpression.TextLength());
  } else if (KeyAscii == win::VK_RETURN) {
    KeyAscii = 0;
    EvaluateExpression();
  }
}

void frmExprCalc::Box_KeyDown(int16_t KeyCode, int16_t /*Shift*/) {
  if (KeyCode == win::VK_F1) ShowAbout();
}

std::string frmExprCalc::AngleUnit() const {
  if (cAlphaRadioButtonRadians.Value()) return "rad";
  if (cAlphaRadioButtonGrads.Value()) return "grad";
  // Degrees are the fallback when neither of the other two buttons is set.
  return "deg";
}

void frmExprCalc::EvaluateExpression() {
  const std::string expression = txtExpression.Text();
  // An empty box adds nothing to the log and plays no sound.
  if (expression.empty()) return;
  // Form_Load normally makes the evaluator, but this method can also be called by name through the
  // member table, so a missing one is made here.
  if (!evaluator_) evaluator_ = std::make_unique<CExpressionEvaluator>();
  // Messages, angle unit and expression must all be set before Evaluate runs. They are set every
  // time because each evaluator is new, and this also picks up a changed language or angle button.
  evaluator_->SetMessages({Text("Str1"), Text("Str2"), Text("Str3"), Text("Str4")});
  evaluator_->SetAngle(AngleUnit());
  evaluator_->SetExpression(expression);
  const double value = evaluator_->Evaluate();
  // Each entry brings its line break in front, so a value whose text is 4 is appended as a line
  // break and ">> 4". The log therefore never ends in an open line that the next entry could run
  // into.
  std::string entry(kCrLf);
  entry += kLogMarker;
  // The error text decides, not the value: Evaluate returns a double in either case, and it is
  // logged only when no error is set.
  if (!evaluator_->Error().empty()) {
    mSkinModule::PlayInterfaceSound("Exclamation");
    entry += evaluator_->Error();
    // A token that is no number nor a known name is shown selected in the expression.
    size_t start = 0, length = 0;
    // ErrorSelection answers in positions of the string, while the box selects by characters, so
    // both numbers are converted. The length is counted from the token's own start, hence the
    // substr. In plain ASCII "2+foo", a start of 2 and a length of 3 stay 2 and 3.
    if (evaluator_->ErrorSelection(expression, start, length))
      txtExpression.SelectText(
          ToolWindow::CharactersIn(expression, start),
          ToolWindow::CharactersIn(std::string_view(expression).substr(start), length));
  } else {
    entry += vb::DoubleToText(value);
  }
  TextLog.set_TextAppend(entry);
  // One evaluator serves one expression.
  evaluator_ = std::make_unique<CExpressionEvaluator>();
}

// ---- The About box -------------------------------------------------------------------------

void frmExprCalc::ShowAbout() {
  // A box that is already open only gets the focus, so repeated F1 presses do not create a second
  // one.
  if (vb::Form* open = vb::Forms::Find(frmAboutExpr::kFormName)) {
    open->SetFocus();
    return;
  }
  vb::Form* about = vb::FormClasses::New(frmAboutExpr::kFormName);
  // The registered form class is tried first; the form is built directly only when that yields
  // nothing.
  if (!about) about = &vb::NewForm<frmAboutExpr>();
  // The form has to be loaded before its skinner can show it; if loading fails, nothing is shown.
  if (!about->Load()) return;
  if (vb::Control* skinner = about->Skinner()) skinner->ShowWindow(1, this, false);
}

// ---- The log file ------------------------------------------------------------------------------

std::string frmExprCalc::LogFilePath() {
  // Load and save both take the path from here, so they always mean the same file in the program
  // folder.
  return win::ResolvePath(mINISettingsManage::ProgramFolderFile(kLogFileName));
}

// Each turn of the loop is one try at reading the file. It ends when text has arrived, when the
// file is empty, when the file cannot be created, or when the user does not ask for another try.
void frmExprCalc::LoadExpressionLog() {
  for (;;) {
    // Every try starts with a clear flag; only a failed read sets it again.
    m_LogLoadAbandoned = false;
    const std::string path = LogFilePath();
    // A missing file is created empty. The second test then shows whether the folder let that
    // happen; if not, the user is told and there is nothing to read.
    if (!win::PathFileExists(path)) win::WriteFileAtomically(path, "");
    if (!win::PathFileExists(path)) {
      ToolWindow::ShowMessageBox(ucAlphaSkinner1, Text("Str8"), ToolWindow::kStyleExclamation);
      return;
    }
    // An empty file is a valid empty log. It must leave here, because the success test further
    // down asks for text in the box and would take it for a failed read.
    if (win::GetFileSizeOf(path) == 0) return;
    std::string bytes;
    bool ok = win::ReadWholeFile(path, bytes, kMaxLogFileBytes);
    if (ok) {
      std::string text = win::DecodeAnsiText(bytes);
      // NUL characters become blanks, since text handled as a C string would end at the first one
      // and the rest of the log would be lost from view.
      for (char& ch : text)
        if (ch == '\0') ch = ' ';
      // The box is emptied before the append, so a second try or a repeated call does not double
      // the log.
      TextLog.set_Text("");
      TextLog.set_TextAppend(text);
      // Reading the bytes is not enough: the try counts only if the box really holds text
      // afterwards.
      ok = TextLog.TextLength() > 0;
    }
    if (ok) return;
    // Until a later try reads it, the file is one the save must not write over.
    m_LogLoadAbandoned = true;
    const int32_t answer = ToolWindow::ShowMessageBox(
        ucAlphaSkinner1, Text("Str7"), ToolWindow::kStyleExclamation, ToolWindow::kButtonsYesNo);
    // The window may be closed while the question is open, so a Yes starts another try only if the
    // form is still loaded. Leaving here keeps the flag set for the save.
    if (answer != ToolWindow::kResultYes || !IsLoaded()) return;
  }
}

void frmExprCalc::SaveExpressionLog() {
  const std::string text = TextLog.Text();
  // An empty log leaves the file as it was.
  if (text.empty()) return;
  // The new text goes to a new file that replaces the old one only once it is complete,
  // so a failed save leaves the earlier log whole.
  const std::string path = LogFilePath();
  // True at once when the last load did not fail. Otherwise the unread file is first moved aside
  // under the prefix, and if that fails the write below is skipped so the file is not overwritten.
  const bool unreadKept = !m_LogLoadAbandoned ||
                          mLogFile::KeepFileAside(path, kUnreadLogPrefix, mLogFile::LocalTimeNow());
  // In the end's save group the file is put in place later, when the window is gone: a
  // failure then is told on standard error.
  auto failedLater = [path](int error, size_t) {
    // The path is captured by copy because this can run after SaveExpressionLog has returned and
    // its local variables are gone.
    std::fprintf(stderr, ORVEL_PRODUCT_NAME ": the expression log could not be saved in %s (%s).\n",
                 path.c_str(), std::strerror(error));
  };
  // The steps depend on their order: each runs only if the one before it succeeded. The size check
  // compares the file with the text byte for byte in length, but is left out while a save group is
  // open, because the file is not yet in its place then.
  const bool saved =
      unreadKept && win::WriteFileAtomically(path, text, failedLater) &&
      (win::SaveGroup::Open() || win::GetFileSizeOf(path) == static_cast<int64_t>(text.size()));
  if (saved) {
    // The file now holds this log, so a later save may replace it without moving it aside.
    m_LogLoadAbandoned = false;
    return;
  }
  // When the save fails, the log text goes to the clipboard in place of what was there, so the
  // user can paste it elsewhere. This is done before the message appears. The flag stays as it
  // was, so a later save still treats an unread file as one to keep.
  win::ClearClipboard();
  win::SetClipboardText(text);
  ToolWindow::ShowMessageBox(ucAlphaSkinner1, Text("Str6"), ToolWindow::kStyleExclamation);
}
