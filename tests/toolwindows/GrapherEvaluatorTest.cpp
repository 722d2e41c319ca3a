/*
 * Pins down what grapher formulas evaluate to and checks two ways of computing them against each
 * other. Plain expressions go through Calculate. GrapherFunctionValue writes the abscissa into the
 * formula as text before it is read, while GrapherFormula is prepared once and then asked for many
 * values. The text path is the yardstick: a prepared formula has to match it down to the sign of a
 * zero. The tests share the number format override, which the fixture sets before each test and
 * removes after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Locale.h"
#include "runtime/NumberText.h"
#include "toolwindows/Calculate.h"
#include "toolwindows/GrapherFormula.h"

namespace {

class GrapherEvaluator : public ::testing::Test {
 protected:
  void SetUp() override { UseFormat(".", ","); }
  void TearDown() override { win::SetNumberFormatOverride(nullptr); }
  static void UseFormat(std::string point, std::string group) {
    win::NumberFormat f;
    f.decimalSeparator = std::move(point);
    f.groupSeparator = std::move(group);
    win::SetNumberFormatOverride(&f);
  }
};

// Uses a new Calculate for each expression, so one case can't affect the next.
double Eval(const std::string& text) {
  Calculate c;
  c.SetExpression(text);
  return c.Evaluate();
}

// Failure is reported as 0, so a caller can't tell it from a true zero such as ln(1). Powers group
// from the left, (2 ^ 3) ^ 2 = 64, and a leading minus binds tighter than a power: - 2 ^ 2 is 4
// but -(2 ^ 2) is -4. Percent takes a share: 10 % 50 = 10 * 50 / 100 = 5.
TEST_F(GrapherEvaluator, ValuesAndFailuresGiveZero) {
  struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"2 + 3 * 4", "14"},
      {"2 * 3 ^ 2", "36"},
      {"2 ^ 3 ^ 2", "64"},
      {"10 % 50", "5"},
      {"- 2 ^ 2", "4"},
      {"2 * - 3", "-6"},
      {"-pi", "-3.14159265358979"},
      {"e", "2.718281828459"},
      {"-(1.5 + 2)", "-3.5"},
      {"-(2 ^ 2)", "-4"},
      {"-((3) * (2))", "-6"},
      {"1e3", "1000"},
      {"fact(5)", "120"},
      {"fact(0.5)", "0.886226925452758"},
      {"arcsin(0.5)", "0.523598775598299"},
      {"arcctg(1)", "0.785398163397447"},  // the short pi
      {"sqrt(2)", "1.4142135623731"},
      {"cbrt(8)", "2"},
      {"log(1000)", "3"},
      {"ln(1)", "0"},
      {"2 3", "2"},
      {"(1 + 2", "3"},
      {"2 +", "2"},
      {"2 -", "-2"},
      {"2 * - - 3", "0"},
      {"", "0"},
      {"1e-3", "0"},
      {"fact(-1)", "0"},
      {"cbrt(-8)", "0"},
      {"sqrt(-1)", "0"},
      {"1 / 0", "0"},
      {"0 / 0", "0"},
      {"ln(0)", "0"},
      {"arcsin(1)", "0"},
      {"exp(1000)", "0"},
      {"fact(171)", "0"},
      {"sinn(1)", "0"},
      {"abs(-2)", "0"},  // not a grapher function
      {"g", "0"},        // nor a grapher constant
      {"7\\2", "0"},
      {"7 \\ 2", "7"},
      // Nor the calculator's remainder and logarithm to a base: what follows the first
      // operand is left over.
      {"7 | 2", "7"},
      {"100 l 10", "100"},
      {"100 L 10", "100"},
      {"1e400", "0"},
  };
  // Compared as text of up to 15 significant digits, trailing zeros dropped: sqrt(2) rounds to
  // 1.41421356237310 and shows as 1.4142135623731.
  for (const auto& c : cases) EXPECT_EQ(vb::DoubleToText(Eval(c.text), "."), c.shown) << c.text;
  EXPECT_EQ(Eval("SIN(0.5)"), std::sin(0.5));
  EXPECT_EQ(Eval("-sin(1)"), -std::sin(1.0));
  EXPECT_EQ(Eval("hsin(1)"), (std::exp(1.0) - std::exp(-1.0)) / 2);
}

TEST_F(GrapherEvaluator, StackDropsPushesBeyond2009) {
  std::string s;
  // Writes 2009 ones and the next line adds the 2010th. The full sum would be 2010; the expected
  // 2009 shows that one push was lost without failing the evaluation.
  for (int i = 1; i < 2010; ++i) s += "1+(";
  s += "1";
  EXPECT_EQ(Eval(s), 2009);
}

TEST_F(GrapherEvaluator, DeepNestingFailsWithZero) {
  // The unclosed brackets alone don't cause the 0, since "(1 + 2" gives 3; the depth does.
  std::string deep(100000, '(');
  EXPECT_EQ(Eval(deep + "1"), 0);
  std::string functions;
  // The sine applied over and over to 1 shrinks but stays positive, so an exact 0 can only mean
  // failure.
  for (int i = 0; i < 50000; ++i) functions += "sin ";
  EXPECT_EQ(Eval(functions + "1"), 0);
}

TEST_F(GrapherEvaluator, AbscissaIsWrittenWithElevenDecimals) {
  EXPECT_EQ(GrapherAbscissaText(1.5), "1.50000000000");
  EXPECT_EQ(GrapherAbscissaText(-0.2), "-0.20000000000");
  EXPECT_EQ(GrapherAbscissaText(0), "0.00000000000");
  EXPECT_EQ(GrapherAbscissaText(1.0 / 3), "0.33333333333");
  UseFormat(",", ".");
  EXPECT_EQ(GrapherAbscissaText(-12.25), "-12,25000000000");
}

TEST_F(GrapherEvaluator, FunctionValueSubstitutesTheAbscissa) {
  EXPECT_EQ(GrapherFunctionValue("x", 2), 2);
  EXPECT_EQ(GrapherFunctionValue("x * x", 2), 4);
  EXPECT_EQ(GrapherFunctionValue("X*X", -3), 9);
  EXPECT_EQ(GrapherFunctionValue("exp(x)", 1), std::exp(1.0)) << "exp keeps its x";
  EXPECT_EQ(GrapherFunctionValue("EXP(x)+x", 0), 1);
  // Gives 2 and not 25: the abscissa isn't glued to the digit before it, so this reads like "2 3"
  // above.
  EXPECT_EQ(GrapherFunctionValue("2x", 5), 2) << "the product needs an operator";
  EXPECT_EQ(GrapherFunctionValue("ln(x)", -1), 0);
  EXPECT_EQ(GrapherFunctionValue("-x", -1.5), 1.5);
  EXPECT_EQ(GrapherFunctionValue("x", 1.0 / 3), 0.33333333333) << "the abscissa's text is read";
  // The abscissa is now written as 1,50000000000, so writing and reading must use the same
  // separator.
  UseFormat(",", ".");
  EXPECT_EQ(GrapherFunctionValue("x/2", 1.5), 0.75);
}

TEST_F(GrapherEvaluator, PreparedFormulaEqualsSubstitutionBitForBit) {
  const char* formulas[] = {"sin(x)*x^2+ln(x*x+1)",
                            "x",
                            "-x",
                            "- x ^ 2",
                            "2x",
                            "x2",
                            "exp(x)",
                            "exp(-x)/x",
                            "fact(x)",
                            "sqrt(x)",
                            "cbrt(x)",
                            "1/x",
                            "x%x",
                            "-(x)",
                            "--x",
                            "(x",
                            "x)",
                            "ln(x)",
                            "arcsin(x/10)",
                            "hcsc(x)",
                            "pi*x+e",
                            "xx",
                            "e^x",
                            "1,5*x",
                            "x + abc",
                            "",
                            "sinx",
                            "harccsc(x)",
                            "x^x",
                            "exp(x^3)",
                            "Exp(X)",
                            "<function1>(x)"};
  // Both -1e-12 and 1e-13 round to zero at eleven decimals, which exercises the zero's sign and
  // the division in 1/x.
  double xs[] = {-25.6, -2, -1.5, -1, -0.4, -1e-12, 0, 1e-13, 0.2, 1, 2.5, 7.7, 25.6, 128};
  for (const char* locale : {".", ","}) {
    UseFormat(locale, locale[0] == '.' ? "," : ".");
    for (const char* f : formulas) {
      // Prepared after the format is set, because the separator decides how a text such as "1,5*x"
      // is read.
      GrapherFormula prepared(f);
      for (double x : xs) {
        double a = GrapherFunctionValue(f, x), b = prepared.value(x);
        // The sign bits are compared separately because 0 == -0 holds; a NaN from either side
        // fails the test.
        EXPECT_TRUE(a == b && std::signbit(a) == std::signbit(b))
            << f << " at " << x << ": " << a << " vs " << b << " (" << locale << ")";
      }
    }
  }
  // Stack overflow behaves the same in both.
  std::string s;
  // Opens 2014 levels, so the full sum at x = 1 would be 2015; both paths must stop at 2009.
  for (int i = 1; i < 2015; ++i) s += "x+(";
  s += "x";
  EXPECT_EQ(GrapherFormula(s).value(1), GrapherFunctionValue(s, 1));
  EXPECT_EQ(GrapherFormula(s).value(1), 2009);
}

TEST_F(GrapherEvaluator, PreparedAbscissaReadsLikeItsText) {
  // Multiples of 2^-12 put the rounding at the 11th decimal exactly on a half; the
  // others are spread over the plot ranges and beyond.
  std::vector<double> xs;
  // 1/4096 = 0.000244140625 has twelve decimals ending in 5, so odd k are exact ties, while even k
  // fit in eleven.
  for (int k = -300; k <= 300; ++k) xs.push_back(k / 4096.0);
  // The exponents run from -30 to 9, so with the factor 128 the magnitudes stay within 65536.
  for (int k = 0; k < 2000; ++k) xs.push_back(std::ldexp(std::sin(k * 1.7), k % 40 - 30) * 128);
  for (double x : {0.000000000005, 0.000000000015, 0.000000000025, 9999.999999999995, 12345.678,
                   -1e20, 3.0000000000049996})
    xs.push_back(x);
  GrapherFormula prepared("x");
  for (double x : xs) {
    double text = GrapherFunctionValue("x", x), fast = prepared.value(x);
    // An assertion, so the first mismatch ends the test instead of reporting up to 2608 values.
    ASSERT_TRUE(text == fast && std::signbit(text) == std::signbit(fast))
        << x << ": " << GrapherAbscissaText(x) << " vs " << fast;
  }
}

TEST_F(GrapherEvaluator, TypedSlotByteIsJustAnUnreadableToken) {
  // If the byte were taken for the abscissa, the result would be 1 + 1 = 2.
  std::string odd = "x+\xFF";
  EXPECT_EQ(GrapherFunctionValue(odd, 1), 0);
  EXPECT_EQ(GrapherFormula(odd).value(1), 0);
}

}  // namespace
