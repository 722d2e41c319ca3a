/*
 * Checks SolveEquation by its whole report text, down to the line ends, and by the state that goes
 * with it: the exclamation flag, the box to focus and whether its text is selected. Coefficients
 * go in as typed text and come back stripped of blanks. One table holds equations that get a full
 * report, including those without a solution; the other holds input and arithmetic failures, whose
 * report is just a message. The fixture installs the number format that both rely on.
 */
#include "toolwindows/EquationSolver.h"

#include <gtest/gtest.h>

#include "platform/Locale.h"

namespace tools {
namespace {

class EquationSolver : public ::testing::Test {
 protected:
  void SetUp() override {
    win::NumberFormat f;
    win::SetNumberFormatOverride(&f);
  }
  void TearDown() override { win::SetNumberFormatOverride(nullptr); }
};

// A std::string, so that the tables can join it to literals with +, which two literals cannot do.
const std::string kRule = "----------------------------------\r\n";

// The larger root comes first in the quadratic 1, -3, 2: D = 9 - 8 = 1, x1 = (3 + 1) / 2 = 2, x2 =
// 1. For a biquadratic, think of t = x^2: 1, -5, 4 gives t = 1 and 4, hence the pairs 1, -1 and 2,
// -2. A negative t has no real root, so 1, 3, -4 with t = 1 and -4 leaves one pair.
TEST_F(EquationSolver, ReportsToTheCharacter) {
  struct {
    EquationType type;
    const char *a, *b, *c;
    std::string report;
  } cases[] = {
      {EquationType::Quadratic, "4.18", "7.5", "3.14",
       "Type: quadratic equation\r\n4.18x^2 + 7.5x + 3.14 = 0\r\n" + kRule +
           "D=3.7492\r\nx1=-0.665516136007865\r\nx2=-1.12874223719788"},
      {EquationType::Linear, "2", "-4", "",
       "Type: linear equation\r\n2x + -4 = 0\r\n" + kRule + "x=2"},
      {EquationType::Linear, "0", "5", "junk",
       "Type: linear equation\r\n0x + 5 = 0\r\n" + kRule + "a = 0. No solution."},
      {EquationType::Linear, "4", "0", "",
       "Type: linear equation\r\n4x + 0 = 0\r\n" + kRule + "x=0"},
      {EquationType::Quadratic, "1", "-2", "1",
       "Type: quadratic equation\r\n1x^2 + -2x + 1 = 0\r\n" + kRule + "D=0\r\nx=1"},
      {EquationType::Quadratic, "1", "0", "1",
       "Type: quadratic equation\r\n1x^2 + 0x + 1 = 0\r\n" + kRule +
           "D=-4\r\nD < 0, no solution...\r\n"},
      {EquationType::Quadratic, "0", "2", "1",
       "Type: quadratic equation\r\n0x^2 + 2x + 1 = 0\r\n" + kRule +
           "D=4\r\na = 0. No solution.\r\n"},
      {EquationType::Quadratic, "1", "-3", "2",
       "Type: quadratic equation\r\n1x^2 + -3x + 2 = 0\r\n" + kRule + "D=1\r\nx1=2\r\nx2=1"},
      {EquationType::Biquadratic, "1", "-5", "4",
       "Type: biquadratic equation\r\n1x^4 + -5x^2 + 4 = 0\r\n" + kRule +
           "D=9\r\nx1=1; x2=-1\r\nx3=2; x4=-2\r\n"},
      {EquationType::Biquadratic, "1", "-2", "1",
       "Type: biquadratic equation\r\n1x^4 + -2x^2 + 1 = 0\r\n" + kRule +
           "D=0\r\nx1=1; x2=-1\r\nx3=1; x4=-1\r\n"},
      {EquationType::Biquadratic, "1", "3", "-4",
       "Type: biquadratic equation\r\n1x^4 + 3x^2 + -4 = 0\r\n" + kRule +
           "D=25\r\nx1=1\r\nx2=-1\r\n"},
      {EquationType::Biquadratic, "-1", "-3", "4",
       "Type: biquadratic equation\r\n-1x^4 + -3x^2 + 4 = 0\r\n" + kRule +
           "D=25\r\nx1=1\r\nx2=-1\r\n"},
      {EquationType::Biquadratic, "1", "5", "4",
       "Type: biquadratic equation\r\n1x^4 + 5x^2 + 4 = 0\r\n" + kRule + "D=9\r\nNo solution.\r\n"},
      {EquationType::Biquadratic, "1", "1", "1",
       "Type: biquadratic equation\r\n1x^4 + 1x^2 + 1 = 0\r\n" + kRule +
           "D=-3\r\nD < 0. No solution.\r\n"},
      {EquationType::Quadratic, "1E-20", "1", "1E20",
       "Type: quadratic equation\r\n1E-20x^2 + 1x + 1E+20 = 0\r\n" + kRule +
           "D=-3\r\nD < 0, no solution...\r\n"},
  };
  for (const auto& c : cases) {
    SolverOutcome out = SolveEquation(c.type, c.a, c.b, c.c);
    EXPECT_EQ(out.report, c.report) << c.a << " " << c.b << " " << c.c;
    // "No solution" is an ordinary answer, so it raises no exclamation and moves no focus.
    EXPECT_FALSE(out.exclamation);
    EXPECT_EQ(out.focusBox, -1);
  }
}

TEST_F(EquationSolver, MessagesFocusAndFailures) {
  // 1E200 squared is 1E400, past the double range of about 1.8E308, and 1E300 / 1E-300 leaves it
  // too. A biquadratic with a = 0 ends in a failure message, while the other two types report no
  // solution.
  struct {
    EquationType type;
    const char *a, *b, *c;
    const char* report;
    // 0 to 2 for a to c, or -1 when the failure points to no box. Empty boxes come before
    // unreadable ones: "x", "", "1" reports b, not a.
    int focus;
    // Set for unreadable text; an empty box has nothing to select.
    bool selectAll;
  } cases[] = {
      {EquationType::Quadratic, "", "1", "1", "Please define variable a", 0, false},
      {EquationType::Quadratic, "1", "  ", "1", "Please define variable b", 1, false},
      {EquationType::Quadratic, "1", "1", "", "Please define variable c", 2, false},
      {EquationType::Quadratic, "x", "", "1", "Please define variable b", 1, false},
      {EquationType::Quadratic, "1", "2", "abc", "Unexpected symbols.", 2, true},
      {EquationType::Quadratic, "1..", "abc", "1", "Unexpected symbols.", 0, true},
      {EquationType::Biquadratic, "0", "1", "1", "Calculation error.", -1, false},
      {EquationType::Biquadratic, "0", "0", "0", "Overflow.", -1, false},
      {EquationType::Quadratic, "1", "1E200", "1", "Overflow.", -1, false},
      {EquationType::Linear, "1E-300", "1E300", "", "Overflow.", -1, false},
      {EquationType::Linear, "1", "1E400", "", "Overflow.", -1, false},
  };
  for (const auto& c : cases) {
    SolverOutcome out = SolveEquation(c.type, c.a, c.b, c.c);
    EXPECT_EQ(out.report, c.report) << c.a << " " << c.b << " " << c.c;
    EXPECT_EQ(out.focusBox, c.focus) << c.report;
    EXPECT_EQ(out.selectAll, c.selectAll) << c.report;
    EXPECT_TRUE(out.exclamation);
  }
}

TEST_F(EquationSolver, BlanksAreRemovedAndTheLocaleWritesNumbers) {
  SolverOutcome out = SolveEquation(EquationType::Linear, " 1 2 ", "- 24", "x y");
  EXPECT_EQ(out.a, "12");
  EXPECT_EQ(out.b, "-24");
  // A linear equation does not use c, so "x y" causes no failure, yet it is stripped like the
  // others.
  EXPECT_EQ(out.c, "xy");
  EXPECT_EQ(out.report, "Type: linear equation\r\n12x + -24 = 0\r\n" + kRule + "x=2");

  win::NumberFormat f;
  f.decimalSeparator = std::string(1, ',');
  f.groupSeparator = std::string(1, '.');
  win::SetNumberFormatOverride(&f);
  SolverTexts texts;
  texts.typeLinear = "Typ: lineare Gleichung";
  // 2x = 2.5 gives 1.25, and the comma must show in both the equation and the root.
  out = SolveEquation(EquationType::Linear, "2", "-2,5", "", texts);
  EXPECT_EQ(out.report, "Typ: lineare Gleichung\r\n2x + -2,5 = 0\r\n" + kRule + "x=1,25");
}

}  // namespace
}  // namespace tools
