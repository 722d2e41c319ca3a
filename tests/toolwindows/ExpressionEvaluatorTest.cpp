/*
 * Runs expression texts through CExpressionEvaluator and compares what a user would see: the value
 * as text or the error message. Most cases are table rows that pass through CheckTable, Shown and
 * Eval, with a new evaluator for each row, so no state carries over between them. Tests that need
 * the failing token, other messages, a random source or the postfix form drive an evaluator
 * directly. The settings and the expression go in before Evaluate, and the error is read after it.
 * The fixture supplies the number format on which reading depends.
 */
#include "toolwindows/CExpressionEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/Locale.h"
#include "runtime/NumberText.h"

namespace {

struct Outcome {
  double value;
  // Empty after a success. A failure also gives the value 0, so this text is what tells it from a
  // real 0.
  std::string error;
};

Outcome Eval(const std::string& text, const char* angle = "deg") {
  CExpressionEvaluator e;
  e.SetAngle(angle);
  e.SetExpression(text);
  double v = e.Evaluate();
  return {v, e.Error()};
}

// Results compared as the expression calculator shows them: 15 significant digits.
std::string Shown(const std::string& text, const char* angle = "deg") {
  Outcome o = Eval(text, angle);
  // The message takes the place of the value, so one table form serves for both results and
  // failures.
  return o.error.empty() ? vb::DoubleToText(o.value, ".") : o.error;
}

class ExpressionEvaluator : public ::testing::Test {
 protected:
  void SetUp() override {
    win::NumberFormat f;  // "." and "," groups
    win::SetNumberFormatOverride(&f);
  }
  void TearDown() override { win::SetNumberFormatOverride(nullptr); }
};

struct Case {
  const char* text;
  const char* shown;
};

void CheckTable(const std::vector<Case>& cases, const char* angle = "deg") {
  for (const Case& c : cases)
    EXPECT_EQ(Shown(c.text, angle), c.shown) << c.text << " (" << angle << ")";
}

TEST_F(ExpressionEvaluator, PrecedenceSignsAndGrouping) {
  // Powers group from the left, (2^3)^2 = 64, and a leading sign belongs to its operand, so -2^2
  // is 4. "a % b" is a percent of b and binds tighter than +: 200 + 10 * 50 / 100 = 205. "\" and
  // "|" round their operands to whole numbers first, halves to even: 7.5\2 is 8\2 = 4 and 2.5|2 is
  // 2|2 = 0. "a l b" is the logarithm of a to base b. A function without brackets takes just the
  // next operand, so "sin 30*2" is sin(30)*2. A missing operand counts as 0 in "2-", which gives
  // -2.
  CheckTable({
      {"2+3*4", "14"},
      {"2*3^2", "36"},
      {"2^3^2", "64"},
      {"(2+3)*4", "20"},
      {"10-4-3", "3"},
      {"100/10/5", "2"},
      {"-2^2", "4"},
      {"2*-3", "-6"},
      {"-(2*3)", "-6"},
      {"-(2+(3*4))", "-14"},
      {"-(-3)", "3"},
      {"+5", "5"},
      {"2 3", "2"},
      {"(2+3", "5"},
      {"2+", "2"},
      {"2-", "-2"},
      {"2+*3", "0"},
      {"4 % 2", "0.08"},
      {"200+10%50", "205"},
      {"7\\2", "3"},
      {"7.5\\2", "4"},
      {"-7\\2", "-3"},
      {"-7|3", "-1"},
      {"8|3", "2"},
      {"2.5|2", "0"},
      {"1000 l 10", "3"},
      {"1000l10", "3"},
      {"1000 L 10", "3"},
      {"8l2+1", "4"},
      {"1,000+1", "1001"},
      {"2e3", "2000"},
      {"  7  ", "7"},
      {"sin 30*2", "0.999999999999999"},  // the short pi shows in the last digit
      {"sqrt 16 + 1", "5"},
      {"sqrt sqrt 16", "2"},
      {"-sqrt(16)", "-4"},
  });
}

TEST_F(ExpressionEvaluator, ConstantsAndEveryFunction) {
  // The constant e has fewer digits than exp(1), which is why Ln(e) falls just short of 1. int
  // rounds down, so int(-2.5) is -3, and frac is what remains above it: -2.5 - (-3) = 0.5. round
  // takes halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  CheckTable({
      {"pi", "3.14159265358979"},
      {"-pi", "-3.14159265358979"},
      {"e", "2.718281828459"},
      {"g*2", "19.62"},
      {"PI", "3.14159265358979"},
      {"sin(30)", "0.5"},
      {"-sin(30)", "-0.5"},
      {"cos(60)", "0.500000000000001"},
      {"tan(45)", "0.999999999999998"},
      {"ctg(45)", "1"},
      {"sec(60)", "2"},
      {"csc(30)", "2"},
      {"arcsin(0.5)", "30"},
      {"arccos(0.5)", "60.0000000000001"},
      {"arctan(1)", "45"},
      {"arcctg(1)", "45"},
      {"arcsec(2)", "60.0000000000001"},
      {"arccsc(2)", "30"},
      {"hsin(1)", "1.1752011936438"},
      {"hcos(1)", "1.54308063481524"},
      {"htan(1)", "0.761594155955765"},
      {"hctg(1)", "1.31303528549933"},
      {"hsec(1)", "0.648054273663885"},
      {"hcsc(1)", "0.850918128239322"},
      {"harcsin(1)", "0.881373587019543"},
      {"harccos(2)", "1.31695789692482"},
      {"harctan(0.5)", "0.549306144334055"},
      {"harcctg(2)", "0.549306144334055"},
      {"harcsec(0.5)", "1.31695789692482"},
      {"harccsc(2)", "0.481211825059603"},
      {"harccsc(-2)", "-0.481211825059603"},
      {"exp(1)", "2.71828182845905"},
      {"abs(-2.5)", "2.5"},
      {"Ln(e)", "0.999999999999983"},
      {"ln(e)", "Calculation error!"},  // lower-case l is the operator
      {"Log(100)", "2"},
      {"Ln(2)", "0.693147180559945"},
      {"sqrt(2)", "1.4142135623731"},
      {"cbrt(27)", "3"},
      {"int(-2.5)", "-3"},
      {"int(2.5)", "2"},
      {"frac(-2.5)", "0.5"},
      {"frac(2.75)", "0.75"},
      {"round(2.5)", "2"},
      {"round(3.5)", "4"},
      {"round(-2.5)", "-2"},
      {"fact(5)", "120"},
      {"fact(0)", "1"},
      {"fact(170)", "7.257415615308E+306"},
  });
  // The trigonometric functions take the angle unit; the evaluator's short pi shows.
  CheckTable({{"sin(pi/6)", "0.5"}, {"arctan(1)", "0.785398163397448"}, {"cos(pi)", "-1"}}, "rad");
  // A right angle is 100 grad, so arctan(1) is 50, and arcsin(1/2) is 33.33..., three times which
  // is 100.
  CheckTable({{"arctan(1)", "50"}, {"sin(100)", "1"}, {"arcsin(1/2)*3", "100"}}, "grad");
}

TEST_F(ExpressionEvaluator, FactIsGammaOfTheNextNumber) {
  // Reference values of the gamma function, to the approximation's accuracy.
  struct {
    const char* text;
    // The gamma function at the argument plus one: fact(-0.5) is gamma(0.5), the square root of
    // pi.
    double gamma;
  } cases[] = {
      {"fact(0.5)", 0.886226925452758},
      {"fact(-0.5)", 1.77245385090552},
      {"fact(-1.5)", -3.544907701811},
      {"fact(2.25)", 2.5492569667185},
      {"fact(10)", 3628800},
      {"fact(32.5)", 1.5058569756267e+36},
      {"fact(-40.5)", 2.4428226329823e-47},
      {"fact(-41.5)", -6.0316608221785e-49},
      {"fact(150.5)", 7.0149143037816e+263},
      {"fact(-0.0000000001)", 1.0000000000577},
  };
  for (const auto& c : cases) {
    Outcome o = Eval(c.text);
    EXPECT_EQ(o.error, "") << c.text;
    // Compares the ratio, since the values run from about 1e-49 to 1e263. A fixed absolute
    // tolerance would accept 0 for the smallest ones and fail on rounding for the largest.
    EXPECT_NEAR(o.value / c.gamma, 1, 1e-12) << c.text << " gives " << o.value;
  }
}

TEST_F(ExpressionEvaluator, FailuresAndTheirMessages) {
  // "\" and "|" work within signed 32-bit whole numbers, up to 2147483647. 2147483647.5 rounds to
  // 2147483648 and overflows, as does the quotient of -2147483648 and -1. In "5|0.4" the divisor
  // rounds to 0, and a zero divisor here gives the calculation message, unlike "/". fact(171) is
  // about 1.24E309, past the double range, while fact(170) still fits.
  CheckTable({
      {"1/0", "Division by zero!"},
      {"1/(2-2)", "Division by zero!"},
      {"1\\0", "Calculation error!"},
      {"5|0", "Calculation error!"},
      {"5|0.4", "Calculation error!"},
      {"3000000000\\2", "Overflow!"},
      {"2\\3000000000", "Overflow!"},
      {"2147483647.5|2", "Overflow!"},
      {"-2147483648\\-1", "Overflow!"},
      {"log(100)", "Calculation error!"},
      {"1000L10", "Unexpected symbols!"},
      {"abc", "Unexpected symbols!"},
      {"2+ABC", "Unexpected symbols!"},
      {"", "Unexpected symbols!"},
      {"   ", "Unexpected symbols!"},
      {"2*--3", "Unexpected symbols!"},
      {"1e-3", "Unexpected symbols!"},
      {"2+)", "Unexpected symbols!"},
      {"sqrt(-1)", "Calculation error!"},
      {"ln(0)", "Calculation error!"},
      {"ln(-1)", "Calculation error!"},
      {"cbrt(-8)", "Calculation error!"},
      {"(-8)^0.5", "Calculation error!"},
      {"0^-1", "Calculation error!"},
      {"exp(1000)", "Overflow!"},
      {"hsin(1000)", "Overflow!"},
      {"hsec(-1000)", "Overflow!"},
      {"1e400", "Overflow!"},
      {"1e308*10", "Overflow!"},
      {"10^400", "Overflow!"},
      {"fact(171)", "Overflow!"},
      {"fact(-1)", "Calculation error!"},
      {"fact(-2)", "Calculation error!"},
      {"fact(-41)", "Calculation error!"},
      {"ctg(0)", "Calculation error!"},
      {"csc(0)", "Calculation error!"},
      {"arcsin(1)", "Calculation error!"},
      {"arcsin(2)", "Calculation error!"},
      {"arcsec(1)", "Calculation error!"},
      {"hctg(0)", "Calculation error!"},
      {"hcsc(0)", "Calculation error!"},
      {"harctan(1)", "Calculation error!"},
      {"harccos(0.5)", "Calculation error!"},
      {"harcsec(0)", "Calculation error!"},
      {"1 l 1", "Calculation error!"},
      {"-1 l 10", "Calculation error!"},
      // The first failure ends the evaluation: the later division is never reached.
      {"abc+1/0", "Unexpected symbols!"},
      {"1/0+abc", "Division by zero!"},
  });
}

TEST_F(ExpressionEvaluator, FailureGivesZeroAndUnexpectedTokenIsSelected) {
  CExpressionEvaluator e;
  e.SetExpression("2+ABC*abc");
  EXPECT_EQ(e.Evaluate(), 0);
  EXPECT_EQ(e.Error(), "Unexpected symbols!");
  EXPECT_EQ(e.ErrorToken(), "abc");
  // Starting values that no expected answer uses, so the checks below show that both were written.
  size_t start = 99, length = 99;
  ASSERT_TRUE(e.ErrorSelection("2+ABC*abc", start, length));
  EXPECT_EQ(start, 6u);
  EXPECT_EQ(length, 3u);
  // The token is kept in lower case and looked up without regard to case, in whatever text the
  // caller passes.
  ASSERT_TRUE(e.ErrorSelection("xx aBc yy", start, length));
  EXPECT_EQ(start, 3u);
  EXPECT_FALSE(e.ErrorSelection("", start, length));
  EXPECT_FALSE(e.ErrorSelection("zzz", start, length));

  CExpressionEvaluator negated;
  negated.SetExpression("1+-Foo");
  negated.Evaluate();
  EXPECT_EQ(negated.ErrorToken(), "foo") << "the leading sign is not part of the token";

  CExpressionEvaluator other;
  other.SetExpression("1/0");
  other.Evaluate();
  EXPECT_FALSE(other.ErrorSelection("1/0", start, length)) << "only unexpected symbols select";
}

TEST_F(ExpressionEvaluator, MessagesComeFromTheLanguage) {
  CExpressionEvaluator e;
  CExpressionEvaluator::Messages m;
  m.divisionByZero = "Division durch Null!";
  e.SetMessages(m);
  e.SetExpression("1/0");
  e.Evaluate();
  EXPECT_EQ(e.Error(), "Division durch Null!");
}

TEST_F(ExpressionEvaluator, RndUsesTheInjectedGenerator) {
  // 0 gives 1, 0.5 gives 4 and 0.999999 gives 6: a source in [0, 1) covers 1 to 6 and never
  // reaches 7.
  for (double r : {0.0, 0.5, 0.999999}) {
    CExpressionEvaluator e;
    e.SetRandomSource([r] { return r; });
    e.SetExpression("rnd(6)");
    EXPECT_EQ(e.Evaluate(), std::floor(r * 6 + 1));
  }
  CExpressionEvaluator clock;
  clock.SetExpression("rnd(6)");
  // Without an injected source the value cannot be foretold, so just its range and wholeness are
  // checked.
  double v = clock.Evaluate();
  EXPECT_TRUE(v >= 1 && v <= 6 && v == std::floor(v)) << v;
}

TEST_F(ExpressionEvaluator, CommaLocaleReadsItsOwnNumbers) {
  win::NumberFormat f;
  f.decimalSeparator = std::string(1, ',');
  f.groupSeparator = std::string(1, '.');
  win::SetNumberFormatOverride(&f);
  // The comma that groups digits in "1,000+1" is the decimal mark here.
  EXPECT_EQ(Shown("1,5*2"), "3");
  EXPECT_EQ(Shown("7,5\\2"), "4");
}

TEST_F(ExpressionEvaluator, StackHolds2009Values) {
  // n ones followed by n-1 additions, written as 1+(1+(1+...)): every open level keeps
  // one value on the stack, so beyond 2009 levels the extra pushes are lost.
  auto nested = [](int n) {
    // nested(3) is "1+(1+(1". The brackets stay open, which the evaluator accepts, as in "(2+3".
    std::string s;
    for (int i = 1; i < n; ++i) s += "1+(";
    s += "1";
    return s;
  };
  EXPECT_EQ(Shown(nested(2009)), "2009");
  // With 2010 levels the innermost 1 is dropped and its addition takes the 1 below it.
  EXPECT_EQ(Shown(nested(2010)), "2009");
  // 91 ones are lost, and the 91 additions left without a second value add 0, so the sum stays at
  // 2009.
  EXPECT_EQ(Shown(nested(2100)), "2009");
}

TEST_F(ExpressionEvaluator, RunawayInputStaysBounded) {
  // Nesting beyond the parser's limit fails cleanly instead of exhausting the stack.
  std::string deep(200000, '(');
  // nested(2100) opens 2099 brackets and must still evaluate, so the parser's limit has to lie
  // above that and below this depth.
  deep += "1";
  EXPECT_EQ(Shown(deep), "Overflow!");
  std::string functions;
  for (int i = 0; i < 100000; ++i) functions += "abs ";
  functions += "2";
  EXPECT_EQ(Shown(functions), "Overflow!");
  // Long flat input evaluates fully.
  std::string sum = "0";
  // The additions follow one another without nesting, so the depth limit must not count them.
  for (int i = 0; i < 200000; ++i) sum += "+1";
  EXPECT_EQ(Shown(sum), "200000");
  std::string negs;
  for (int i = 0; i < 1000; ++i) negs += "-(";
  negs += "1";
  // An even number of minus signs cancels out.
  EXPECT_EQ(Shown(negs), "1");
}

TEST_F(ExpressionEvaluator, PostfixKeepsOperandSigns) {
  CExpressionEvaluator e;
  e.SetExpression("2*-3+-Sin 30");
  // A sign stays attached to its number or function name instead of becoming an operator, and a
  // blank follows each token, the last one included.
  EXPECT_EQ(e.Postfix(), "2 -3 * 30 -sin + ");
}

}  // namespace
