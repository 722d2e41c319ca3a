/*
 * Builds the solver window at fixed pixel places, wires its controls to handlers and passes the
 * coefficients on as typed text. Every route to a result ends in Solve: the Solve button, Enter in
 * the last usable box, the example at first show and the member registered by name. Solve hands
 * the equation type, the three texts and the language strings to tools::SolveEquation, then puts
 * the outcome back into the boxes. Reading the numbers and wording the report therefore lie
 * outside the form. The radio buttons hold the only record of the equation type, which is read
 * afresh at each solve.
 */
#include "toolwindows/frmEquationSolver.h"

#include <initializer_list>

#include "platform/Messages.h"
#include "runtime/MemberTable.h"
#include "runtime/NumberText.h"
#include "services/mLanguage.h"
#include "services/mSkinModuleServices.h"
#include "toolwindows/EquationSolver.h"
#include "toolwindows/ToolWindow.h"

namespace {

using ToolWindow::Place;
using ToolWindow::Put;
// Left, top, width and height. The labels give 0 for both sizes because the constructor turns on
// AutoSize before it places them.
constexpr Place kLabels[3] = {{0, 10, 0, 0}, {0, 37, 0, 0}, {0, 63, 0, 0}};
constexpr Place kBoxes[3] = {{32, 15, 166, 19}, {32, 42, 166, 19}, {32, 68, 166, 19}};
constexpr Place kLabelSolution{24, 88, 0, 0};
constexpr Place kResult{32, 112, 265, 75};
constexpr Place kGroupEqType{216, 8, 169, 97};
constexpr Place kLinear{232, 28, 137, 20};
constexpr Place kQuadratic{232, 52, 137, 20};
constexpr Place kBiquadratic{232, 76, 137, 20};
constexpr Place kSolve{312, 120, 73, 25};
constexpr Place kClose{312, 152, 73, 25};

std::string Text(std::string_view key) {
  return ToolWindow::Text(frmEquationSolver::kLanguageSection, key);
}

}  // namespace

frmEquationSolver::frmEquationSolver() : vb::Form(std::string(kFormName)) {
  ToolWindow::SetUpForm(*this, kClientWidth, kClientHeight);
  const ControlFont font{ToolWindow::kFontName, ToolWindow::kFontSize};

  Put(cAlphaGroupBoxEqType, kGroupEqType);
  cAlphaGroupBoxEqType.set_Font(font);
  Put(cAlphaRadioButtonLinear, kLinear);
  Put(cAlphaRadioButtonQuadratic, kQuadratic);
  Put(cAlphaRadioButtonBiquadratic, kBiquadratic);
  cAlphaRadioButtonLinear.set_Caption("ax + b = 0");
  cAlphaRadioButtonQuadratic.set_Caption("ax^2 + bx + c = 0");
  cAlphaRadioButtonBiquadratic.set_Caption("ax^4 + bx^2 + c = 0");
  for (cAlphaRadioButton* r :
       {&cAlphaRadioButtonLinear, &cAlphaRadioButtonQuadratic, &cAlphaRadioButtonBiquadratic}) {
    r->set_Font(font);
    // All three buttons share one handler, which reads the state of the Linear button instead of
    // being told which one was clicked.
    r->Click = [this](int16_t Button) { EquationType_Click(Button); };
  }
  // Quadratic fits the starting state: the constructor leaves box c enabled, and the example fills
  // all three coefficients.
  cAlphaRadioButtonQuadratic.set_Value(true);

  cAlphaLabel* labels[3] = {&cAlphaLabel1, &cAlphaLabel2, &cAlphaLabel3};
  constexpr const char* kLabelCaptions[3] = {"a =", "b =", "c ="};
  for (int i = 0; i < 3; ++i) {
    labels[i]->set_Font(font);
    labels[i]->set_AutoSize(true);
    Put(*labels[i], kLabels[i]);
    labels[i]->set_Caption(kLabelCaptions[i]);

    inputs::ucTextBoxA& box = Box(i);
    Put(box, kBoxes[i]);
    box.set_MaxLength(kCoefficientMaxLength);
    box.set_HideSelection(false);
    box.set_ForeColor(0);
    box.FontParams(ToolWindow::kFontName, static_cast<int32_t>(ToolWindow::kFontSize), false,
                   false);
    // The index is captured by value, so each box keeps its own number after the loop has ended.
    box.KeyPress = [this, i](int16_t& KeyAscii) { CoefficientKeyPress(i, KeyAscii); };
    ToolWindow::AddTextBoxMembers(box);
  }

  cAlphaLabelSolution.set_Font(font);
  cAlphaLabelSolution.set_AutoSize(true);
  Put(cAlphaLabelSolution, kLabelSolution);
  Put(ucTextBoxResult, kResult);
  ucTextBoxResult.set_MultiLine(true);
  ucTextBoxResult.set_ForeColor(0);
  ToolWindow::AddTextBoxMembers(ucTextBoxResult);

  Put(cmd_ButtonSolve, kSolve);
  Put(cmd_ButtonClose, kClose);
  cmd_ButtonSolve.Click = [this](int16_t Button) { cmd_ButtonSolve_Click(Button); };
  cmd_ButtonClose.Click = [this](int16_t Button) { cmd_ButtonClose_Click(Button); };

  ToolWindow::SetTabOrder({&ucTextBoxA1, &ucTextBoxA2, &ucTextBoxA3, &ucTextBoxResult,
                           &cAlphaRadioButtonLinear, &cAlphaRadioButtonQuadratic,
                           &cAlphaRadioButtonBiquadratic, &cmd_ButtonSolve, &cmd_ButtonClose});

  ToolWindow::WireSkinner(*this, ucAlphaSkinner1, kSettingsSection,
                          [this] { ucAlphaSkinner1_UpdatingLanguage(); });
  // The example waits for the skinner's WindowAlreadyShowed event instead of running in Form_Load,
  // since Solve may move the focus and play a sound.
  ucAlphaSkinner1.WindowAlreadyShowed = [this] { SolveExample(); };

  members_.method(this, "Solve", &frmEquationSolver::Solve);
}

frmEquationSolver::~frmEquationSolver() = default;

// Any index other than 0 or 1 gives box c, with no range check, so callers must rule out a
// negative index first.
inputs::ucTextBoxA& frmEquationSolver::Box(int index) {
  return index == 0 ? ucTextBoxA1 : index == 1 ? ucTextBoxA2 : ucTextBoxA3;
}

void frmEquationSolver::Form_Load() {
  ToolWindow::PlaceFromSettings(*this, kSettingsSection);
  ucAlphaSkinner1.set_WindowStyle(SkinnedWindowStyle::Dialog);
  // The English title stands only until the last call of this method puts the current language's
  // title in its place.
  ucAlphaSkinner1.set_WindowCaptionText(mLanguage::EnglishText(kLanguageSection, "Title"));
  ucAlphaSkinner1.InitializeMode();
  ToolWindow::KeepFrameOnScreen(*this, ucAlphaSkinner1);
  ucAlphaSkinner1_UpdatingLanguage();
}

void frmEquationSolver::Form_Unload(int& /*Cancel*/) {
  ToolWindow::ClearOpenFlag(Name());
}

void frmEquationSolver::ucAlphaSkinner1_UpdatingLanguage() {
  ucAlphaSkinner1.set_WindowCaptionText(Text("Title"));
  cAlphaGroupBoxEqType.set_Caption(Text("Frame1"));
  cAlphaLabelSolution.set_Caption(Text("Label1"));
  cmd_ButtonSolve.set_Caption(Text("BtnSolve"));
  cmd_ButtonClose.set_Caption(Text("BtnClose"));
}

void frmEquationSolver::SolveExample() {
  ucTextBoxA1.set_Text(vb::DoubleToText(kExampleA));
  ucTextBoxA2.set_Text(vb::DoubleToText(kExampleB));
  ucTextBoxA3.set_Text(vb::DoubleToText(kExampleC));
  Solve();
}

void frmEquationSolver::Solve() {
  // Quadratic is the fallback: it is taken whenever neither Linear nor Biquadratic is set.
  const tools::EquationType type = cAlphaRadioButtonLinear.Value() ? tools::EquationType::Linear
                                   : cAlphaRadioButtonBiquadratic.Value()
                                       ? tools::EquationType::Biquadratic
                                       : tools::EquationType::Quadratic;
  const tools::SolverTexts texts{Text("Str1"), Text("Str2"), Text("Str3"), Text("Str4"),
                                 Text("Str5"), Text("Str6"), Text("Str7")};
  ucTextBoxResult.set_Text("");
  const tools::SolverOutcome out =
      tools::SolveEquation(type, ucTextBoxA1.Text(), ucTextBoxA2.Text(), ucTextBoxA3.Text(), texts);
  // The boxes show their texts without blanks; a box already without blanks keeps its
  // caret and selection.
  const std::string* cleaned[3] = {&out.a, &out.b, &out.c};
  for (int i = 0; i < 3; ++i)
    if (Box(i).Text() != *cleaned[i]) Box(i).set_Text(*cleaned[i]);
  ucTextBoxResult.set_Text(out.report);
  if (out.exclamation) mSkinModule::PlayInterfaceSound("Exclamation");
  // A negative focusBox means that no box is to be pointed out. The return has to come before Box
  // is called, which would answer -1 with box c.
  if (out.focusBox < 0) return;
  inputs::ucTextBoxA& box = Box(out.focusBox);
  // Box c can be disabled, so the focus moves only to a box that can take it; the selection below
  // does not depend on that.
  if (box.Visible() && box.Enabled()) box.SetFocus();
  if (out.selectAll) box.SelectText(0, box.TextLength());
}

void frmEquationSolver::cmd_ButtonSolve_Click(int16_t Button) {
  if (Button == 1) Solve();
}

void frmEquationSolver::cmd_ButtonClose_Click(int16_t Button) {
  if (Button == 1) ucAlphaSkinner1.UnloadProc(true);
}

void frmEquationSolver::EquationType_Click(int16_t Button) {
  // For ax + b = 0 box c is disabled; for the other two types it is enabled again.
  if (Button != 1) return;
  // Box c stays as it is while disabled: its text comes back with a quadratic type.
  ucTextBoxA3.set_Enabled(!cAlphaRadioButtonLinear.Value());
}

void frmEquationSolver::CoefficientKeyPress(int box, int16_t& KeyAscii) {
  if (KeyAscii == win::VK_ESCAPE) {
    // KeyAscii is a reference, and 0 tells the box that the key has been used up. It is cleared
    // before the unload starts.
    KeyAscii = 0;
    ucAlphaSkinner1.UnloadProc(true);
    return;
  }
  // Every other key passes through unchanged; unreadable input is dealt with at solving, not while
  // typing.
  if (KeyAscii != win::VK_RETURN) return;
  KeyAscii = 0;
  // Enter moves on to the next box that takes input, and solves from the last one.
  inputs::ucTextBoxA* next = box == 0 ? &ucTextBoxA2 : box == 1 ? &ucTextBoxA3 : nullptr;
  // From box c next is null, so the null test must come first. With Linear chosen, Enter in box b
  // finds c disabled and solves at once.
  if (next && next->Enabled())
    next->SetFocus();
  else
    Solve();
}
