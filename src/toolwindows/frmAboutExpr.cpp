#include "toolwindows/frmAboutExpr.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "platform/Messages.h"
#include "runtime/Screen.h"
#include "toolwindows/ToolWindow.h"

namespace {

constexpr const char* kCaption = "About Expression Calculator";

// The syntax lines, column by column as the box shows them: index, x, y.
struct SyntaxLine {
  const char* text;
  int left, top;
};
constexpr int kColumn1 = 32, kColumn2 = 168, kColumn3 = 320;
constexpr int kFirstLine = 88, kLineStep = 16;
constexpr int Line(int n) {
  return kFirstLine + n * kLineStep;
}
constexpr SyntaxLine kSyntax[frmAboutExpr::kSyntaxLines] = {
    {"Sin() - sine", kColumn1, Line(0)},
    {"Cos() - cosine", kColumn1, Line(1)},
    {"Tan() - tangent", kColumn1, Line(2)},
    {"Ctg() - cotangent", kColumn1, Line(3)},
    {"Sec() - secant", kColumn1, Line(4)},
    {"Csc() - cosecant", kColumn1, Line(5)},
    {"ArcSin() - inverse sine", kColumn1, Line(6)},
    {"ArcCos() - inverse cosine", kColumn1, Line(7)},
    {"ArcTan() - inverse tangent", kColumn2, Line(0)},
    {"ArcCtg() - inverse cotangent", kColumn2, Line(1)},
    {"ArcSec() - inverse secant", kColumn2, Line(2)},
    {"ArcCsc() - inverse cosecant", kColumn2, Line(3)},
    {"HSin() - hyperbolic sine", kColumn2, Line(4)},
    {"HCos() - hyperbolic cosine", kColumn2, Line(5)},
    {"HTan() - hyperbolic tangent", kColumn2, Line(6)},
    {"HCtg() - hyperbolic cotangent", kColumn2, Line(7)},
    {"HSec() - hyperbolic secant", kColumn3, Line(0)},
    {"HCsc() - hyperbolic cosecant", kColumn3, Line(1)},
    {"HArcSin() - inverse hyperbolic sine", kColumn3, Line(2)},
    {"HArcCos() - inverse hyperbolic cosine", kColumn3, Line(3)},
    {"HArcTan() - inverse hyperbolic tangent", kColumn3, Line(4)},
    {"HArcCtg() - inverse hyperbolic cotangent", kColumn3, Line(5)},
    {"HArcSec() - inverse hyperbolic secant", kColumn3, Line(6)},
    {"HArcCsc() - inverse hyperbolic cosecant", kColumn3, Line(7)},
    {"Exp() - Raise e to the power", kColumn1, Line(8)},
    {"Abs() - Absolute value", kColumn1, Line(9)},
    {"Sqrt() - Square root", kColumn1, Line(10)},
    {"Cbrt() - Cube root", kColumn1, Line(11)},
    {"Log() - Decimal logarithm", kColumn2, Line(8)},
    {"Ln() - Natural logarithm", kColumn2, Line(9)},
    {"pi - pi (3,14159265358979)", kColumn3, Line(8)},
    {"e - e (2.7182818285)", kColumn3, Line(9)},
    {"g - g (9.81)", kColumn3, Line(10)},
    {"Int() - Integer value", kColumn2, Line(10)},
    {"Frac() - fractional part", kColumn2, Line(11)},
};

// The name label's font: Arial, 14.25 points, italic.
constexpr double kNameFontSize = 14.25;
// The right edge of the syntax group box's inside; the last column reaches it.
constexpr int kSyntaxRight = 517;
// The group boxes' places and the OK button's.
constexpr int kBoxLeft = 16, kBoxWidth = 505;
constexpr int kAboutTop = 8, kAboutHeight = 57;
constexpr int kSyntaxTop = 72, kSyntaxHeight = 225;
constexpr int kOkLeft = 392, kOkTop = 29, kOkWidth = 73, kOkHeight = 25;

// The rows of syntax lines, and a label's height: its text with the room a skinned label
// keeps above it.
constexpr int kLastRow = 11;
constexpr int kLabelHeight = 20;

constexpr int kColumnLefts[] = {kColumn1, kColumn2, kColumn3};
constexpr size_t kColumns = std::size(kColumnLefts);

size_t ColumnOf(int left) {
  return left == kColumn1 ? 0 : left == kColumn2 ? 1 : 2;
}

// The width a label needs to show its whole line: its picture less the renderer's
// margins, as an auto-sized label takes it.
int NeededWidth(const cAlphaLabel& label) {
  return std::max(0, label.PictureWidth() - cAlphaLabel::kAutoSizeShrink);
}

}  // namespace

frmAboutExpr::frmAboutExpr() : vb::Form(std::string(kFormName)) {
  set_BorderStyle(0);
  set_ShowInTaskbar(false);
  set_KeyPreview(true);
  const ControlFont font{ToolWindow::kFontName, ToolWindow::kFontSize};

  cAlphaGroupBoxAbout.set_Font(font);
  cAlphaGroupBoxAbout.set_Caption("About");
  cAlphaGroupBoxSyntax.set_Font(font);
  cAlphaGroupBoxSyntax.set_Caption("Syntax");

  LabelName.set_AutoSize(true);
  LabelName.Move(104, 21, 0, 0);
  LabelName.FontParams("Arial", kNameFontSize, 0, 1, 0, 0);
  LabelName.set_Caption("Expression Calculator");

  cmd_ButtonOK.set_Caption("OK");
  cmd_ButtonOK.Click = [this](int16_t Button) { cmd_ButtonOK_Click(Button); };

  // The text of a line reaches a little below its 16-pixel row, into the empty top of
  // the label under it. The labels are made from the bottom row up, so that each one
  // lies above the row below it and shows its text whole.
  for (int row = kLastRow; row >= 0; --row) {
    for (int i = 0; i < kSyntaxLines; ++i) {
      const SyntaxLine& line = kSyntax[i];
      if (line.top != Line(row)) continue;
      cAlphaLabel* label = AddControl<cAlphaLabel>("Lbl_syntax(" + std::to_string(i) + ")");
      Lbl_syntax[static_cast<size_t>(i)] = label;
      label->set_Font(font);
      label->set_AutoSize(false);
      label->Move(line.left, line.top, 0, kLabelHeight);
      label->set_Caption(line.text);
    }
  }
  LayOutSyntax();

  ucAlphaSkinner1.WindowIsStartToBeShowed = [this] {
    ToolWindow::ApplyAlwaysOnTop(ucAlphaSkinner1);
  };
}

frmAboutExpr::~frmAboutExpr() = default;

void frmAboutExpr::LayOutSyntax() {
  // Each column starts at its place or, when the column before it holds a longer line,
  // right after that line; the box grows by what the last column needs beyond its edge.
  std::array<int, kColumns> needed{};
  for (int i = 0; i < kSyntaxLines; ++i) {
    const size_t column = ColumnOf(kSyntax[i].left);
    needed[column] = std::max(needed[column], NeededWidth(*Lbl_syntax[static_cast<size_t>(i)]));
  }
  std::array<int, kColumns> lefts{};
  for (size_t c = 0; c < kColumns; ++c)
    lefts[c] = c == 0 ? kColumnLefts[0] : std::max(kColumnLefts[c], lefts[c - 1] + needed[c - 1]);
  const int right = std::max(kSyntaxRight, lefts[kColumns - 1] + needed[kColumns - 1]);
  growth_ = right - kSyntaxRight;
  for (int i = 0; i < kSyntaxLines; ++i) {
    const size_t column = ColumnOf(kSyntax[i].left);
    const int columnRight = column + 1 < kColumns ? lefts[column + 1] : right;
    Lbl_syntax[static_cast<size_t>(i)]->Move(lefts[column], kSyntax[i].top,
                                             columnRight - lefts[column], kLabelHeight);
  }
  cAlphaGroupBoxAbout.Move(kBoxLeft, kAboutTop, kBoxWidth + growth_, kAboutHeight);
  cAlphaGroupBoxSyntax.Move(kBoxLeft, kSyntaxTop, kBoxWidth + growth_, kSyntaxHeight);
  cmd_ButtonOK.Move(kOkLeft + growth_, kOkTop, kOkWidth, kOkHeight);
}

void frmAboutExpr::Form_Load() {
  // The box keeps its size, wider only by what its longest lines need, and opens in the
  // middle of the screen.
  const int width = (kClientWidth + growth_) * vb::kTwipsPerPixel;
  const int height = kClientHeight * vb::kTwipsPerPixel;
  Move((vb::Screen::Width() - width) / 2, (vb::Screen::Height() - height) / 2, width, height);
  ucAlphaSkinner1.set_WindowStyle(SkinnedWindowStyle::Dialog);
  ucAlphaSkinner1.set_DoNotPaintTitleIcon(true);
  ucAlphaSkinner1.set_WindowCaptionText(kCaption);
  ucAlphaSkinner1.InitializeMode();
}

void frmAboutExpr::Form_KeyDown(int& KeyCode, int /*Shift*/) {
  if (KeyCode != win::VK_ESCAPE) return;
  KeyCode = 0;
  ucAlphaSkinner1.UnloadProc(true);
}

void frmAboutExpr::cmd_ButtonOK_Click(int16_t Button) {
  if (Button == 1) ucAlphaSkinner1.UnloadProc(true);
}
