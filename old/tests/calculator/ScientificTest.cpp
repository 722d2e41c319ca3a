// The scientific keypad's functions on the main calculator's state: results, log lines
// and errors in each angle unit, the factorial through the gamma function, the constants
// and the refusals.
#include <cmath>
#include <string>
#include <vector>

#include "CalcFixture.h"
#include "calculator/frmScientific.h"
#include "runtime/NumberText.h"

namespace calc_test {
namespace {

struct FunctionCase {
  const char* angle;
  const char* input;  // typed (a leading "-" is typed with the sign key)
  const char* key;
  const char* shown;
  const char* logLine;
};

void PrintTo(const FunctionCase& c, std::ostream* os) {
  *os << c.key << "(" << c.input << ") " << c.angle;
}

class ScientificFixture : public CalcFixture {
 protected:
  // The minus cannot be typed ahead of the digits, so the number goes in first and the sign key
  // follows.
  void Type(const std::string& number) {
    bool negative = number.starts_with("-");
    Keys(negative ? number.substr(1) : number);
    if (negative) Keys("+/-");
  }
  // Works on the fixture's own main calculator, so its results can be read from main, Log and
  // Sounds.
  frmScientific sci{main};
};

class Function : public ScientificFixture, public ::testing::WithParamInterface<FunctionCase> {};

// Sets the angle unit first, because the function reads it when its key is pressed. Failures go
// through the same checks as results: the message shows on the display and in the log, and no
// sound is played.
TEST_P(Function, ResultAndLog) {
  const FunctionCase& c = GetParam();
  main.ChangeAngle(c.angle);
  Type(c.input);
  sci.ScientificBtnProc(c.key);
  EXPECT_EQ(main.view.displayText, c.shown);
  EXPECT_EQ(Log(), std::vector<std::string>{c.logLine});
  EXPECT_TRUE(Sounds().empty());
}

// Several rows back each other up: HASec(0.5) equals HACos(2) and HACtg(2) equals HATg(0.5), as
// the arguments are reciprocals. The last digits, such as those of Cos(60), are pinned on purpose
// and change with the constant or the order of the steps. Display and log differ in the exponent
// letter, e against E. For the factorial, 171 overflows because 171! is about 1.2E+309, above the
// largest double.
INSTANTIATE_TEST_SUITE_P(
    Calculator, Function,
    ::testing::Values(
        // The shortened pi shows in the trigonometric results.
        FunctionCase{"deg", "30", "Sin", "0.5", "Sin(30)=0.5"},
        FunctionCase{"deg", "60", "Cos", "0.500000000000001", "Cos(60)=0.500000000000001"},
        FunctionCase{"deg", "0.5", "ArcSin", "30", "ArcSin(0.5)=30"},
        FunctionCase{"grad", "1", "ArcTg", "50", "ArcTg(1)=50"},
        FunctionCase{"grad", "100", "Sin", "1", "Sin(100)=1"},
        FunctionCase{"rad", "0", "Cos", "1", "Cos(0)=1"},
        FunctionCase{"deg", "45", "Tg", "0.999999999999998", "Tg(45)=0.999999999999998"},
        FunctionCase{"deg", "45", "Ctg", "1", "Ctg(45)=1"},
        FunctionCase{"deg", "60", "Sec", "2", "Sec(60)=2"},
        FunctionCase{"deg", "30", "Cosec", "2", "Cosec(30)=2"},
        FunctionCase{"deg", "0", "ArcCos", "90.0000000000001", "ArcCos(0)=90.0000000000001"},
        FunctionCase{"rad", "1", "ArcCtg", "0.785398163397447", "ArcCtg(1)=0.785398163397447"},
        FunctionCase{"rad", "1", "ArcTg", "0.785398163397448", "ArcTg(1)=0.785398163397448"},
        FunctionCase{"deg", "-0.5", "ArcSin", "-30", "ArcSin(-0.5)=-30"},
        // Hyperbolic functions ignore the angle unit.
        FunctionCase{"deg", "1", "HSin", "1.1752011936438", "HSin(1)=1.1752011936438"},
        FunctionCase{"grad", "1", "HCos", "1.54308063481524", "HCos(1)=1.54308063481524"},
        FunctionCase{"deg", "0", "HTg", "0", "HTg(0)=0"},
        FunctionCase{"deg", "1", "HCtg", "1.31303528549933", "HCtg(1)=1.31303528549933"},
        FunctionCase{"deg", "0", "HSec", "1", "HSec(0)=1"},
        FunctionCase{"deg", "1", "HCosec", "0.850918128239322", "HCosec(1)=0.850918128239322"},
        FunctionCase{"deg", "1", "HASin", "0.881373587019543", "HASin(1)=0.881373587019543"},
        FunctionCase{"deg", "2", "HACos", "1.31695789692482", "HACos(2)=1.31695789692482"},
        FunctionCase{"deg", "0.5", "HATg", "0.549306144334055", "HATg(0.5)=0.549306144334055"},
        FunctionCase{"deg", "2", "HACtg", "0.549306144334055", "HACtg(2)=0.549306144334055"},
        FunctionCase{"deg", "0.5", "HASec", "1.31695789692482", "HASec(0.5)=1.31695789692482"},
        FunctionCase{"deg", "-1", "HACosec", "-0.881373587019543",
                     "HACosec(-1)=-0.881373587019543"},
        FunctionCase{"deg", "1000", "Log", "3", "Log(1000)=3"},
        FunctionCase{"deg", "1", "Ln", "0", "Ln(1)=0"},
        // The factorial through the gamma function.
        FunctionCase{"deg", "0", "n!", "1", "Fact(0)=1"},
        FunctionCase{"deg", "1", "n!", "1", "Fact(1)=1"},
        FunctionCase{"deg", "5", "n!", "120", "Fact(5)=120"},
        FunctionCase{"deg", "20", "n!", "2.43290200817664e+18", "Fact(20)=2.43290200817664E+18"},
        FunctionCase{"deg", "0.5", "n!", "0.886226925452758", "Fact(0.5)=0.886226925452758"},
        // Failures: division by zero, invalid arguments, overflow.
        FunctionCase{"deg", "0", "Ctg", "Calculation error.", "Ctg(0)=Calculation error."},
        FunctionCase{"deg", "1", "ArcSin", "Calculation error.", "ArcSin(1)=Calculation error."},
        FunctionCase{"deg", "-1", "ArcCos", "Calculation error.", "ArcCos(-1)=Calculation error."},
        FunctionCase{"deg", "2", "ArcSin", "Calculation error.", "ArcSin(2)=Calculation error."},
        FunctionCase{"deg", "0", "HCtg", "Calculation error.", "HCtg(0)=Calculation error."},
        FunctionCase{"deg", "1", "HATg", "Calculation error.", "HATg(1)=Calculation error."},
        FunctionCase{"deg", "0", "Log", "Calculation error.", "Log(0)=Calculation error."},
        FunctionCase{"deg", "0.5", "HACos", "Calculation error.", "HACos(0.5)=Calculation error."},
        FunctionCase{"deg", "1000", "HSin", "Calculation error.", "HSin(1000)=Calculation error."},
        FunctionCase{"deg", "0", "HACosec", "Calculation error.", "HACosec(0)=Calculation error."},
        FunctionCase{"deg", "171", "n!", "Overflow.", "Fact(171)=Overflow."},
        FunctionCase{"deg", "-1", "n!", "Calculation error.", "Fact(-1)=Calculation error."},
        FunctionCase{"deg", "-172", "n!", "Calculation error.", "Fact(-172)=Calculation error."},
        FunctionCase{"deg", "-173", "n!", "Overflow.", "Fact(-173)=Overflow."}));

TEST_F(ScientificFixture, TangentOfNinetyDegreesIsLargeButFinite) {
  Keys("90");
  sci.ScientificBtnProc("Tg");
  EXPECT_EQ(main.m_Error, "");
  std::optional<double> shown = vb::TextToDouble(main.pDisplayText());
  // Just a lower bound, since the exact digits depend on how far the pi in use is from the true
  // one.
  ASSERT_TRUE(shown);
  EXPECT_GT(*shown, 1e14);
}

// The largest whole number whose factorial fits in a double; the table above has 171 overflowing.
TEST_F(ScientificFixture, FactorialOfOneHundredSeventy) {
  Keys("170");
  sci.ScientificBtnProc("n!");
  // Compares the leading digits and the exponent and leaves the last digits of the approximation
  // open.
  EXPECT_TRUE(main.pDisplayText().starts_with("7.2574156153")) << main.pDisplayText();
  EXPECT_TRUE(main.pDisplayText().ends_with("E+306")) << main.pDisplayText();
}

TEST(GammaFunction, AgreesWithTheLibraryGammaAcrossItsBranches) {
  // Below 2, between 2 and 3, the reduction from above, Stirling's formula with and
  // without the split power, and the reflection for large negative arguments.
  for (double x : {0.001, 0.3, 1.5, 2.5, 7.25, 20.0, 32.9, 33.5, 100.5, 143.5, 160.25, -0.5, -2.5,
                   -20.25, -33.5, -40.25, -100.5}) {
    // The negative arguments are all fractions, because zero and the negative whole numbers are
    // poles, which the checks after the loop cover.
    vb::MathResult r = frmScientific::Gamma(x);
    ASSERT_TRUE(r.ok()) << x;
    double expected = std::tgamma(x);
    // The ratio is compared, not the difference: the values run from far below 1E-100 to above
    // 1E+200, where no single absolute tolerance would fit.
    EXPECT_NEAR(r.value / expected, 1.0, 1e-12) << x;
  }
  EXPECT_EQ(frmScientific::Gamma(0).status, vb::MathStatus::DivisionByZero);
  EXPECT_EQ(frmScientific::Gamma(-3).status, vb::MathStatus::DivisionByZero);
  EXPECT_EQ(frmScientific::Gamma(-40).status, vb::MathStatus::DivisionByZero);
  // Gamma(172) is 171!, the first whole-number argument whose value is too large for a double.
  EXPECT_EQ(frmScientific::Gamma(172).status, vb::MathStatus::Overflow);
  EXPECT_EQ(frmScientific::Gamma(1000).status, vb::MathStatus::Overflow);
}

TEST_F(ScientificFixture, FunctionResultBecomesBothOperandsAndCompletesTheInput) {
  Keys("100 + 30");
  // The result replaces the first operand and the argument becomes the second, so the 100 typed
  // earlier is gone while the "+" still waits: "=" gives 0.5 + 30 = 30.5.
  sci.ScientificBtnProc("Sin");
  EXPECT_EQ(main.m_Operand1.text(), "0.5");
  EXPECT_EQ(main.m_Operand2.text(), "30");
  EXPECT_EQ(main.m_MathOperation, "+");
  // A digit starts a new number; "=" combines the result with the argument.
  Keys("=");
  EXPECT_EQ(main.view.displayText, "30.5");
  Keys("C 30");
  sci.ScientificBtnProc("Sin");
  // The function has closed the input, so the 7 replaces 0.5 and is not appended to it.
  Keys("7");
  EXPECT_EQ(main.view.displayText, "7");
}

// A constant behaves like typed digits: the next digit is appended, turning 3.14159265358979 into
// 3.141592653589791, and nothing is logged.
TEST_F(ScientificFixture, ConstantsLeaveTheInputOpen) {
  sci.ScientificBtnProc("Pi");
  EXPECT_EQ(main.view.displayText, "3.14159265358979");
  Keys("1");
  EXPECT_EQ(main.view.displayText, "3.141592653589791");
  Keys("C");
  sci.ScientificBtnProc("e");
  EXPECT_EQ(main.view.displayText, "2.718281828459");
  EXPECT_EQ(main.logText, "");
}

TEST_F(ScientificFixture, RefusedOutsideBaseTenAndDuringAnError) {
  main.ChangeNumSys(16);
  // F is a valid digit here, so an unchanged F shows that both the constant and the function were
  // refused.
  Keys("F");
  sci.ScientificBtnProc("Pi");
  sci.ScientificBtnProc("Sin");
  EXPECT_EQ(main.view.displayText, "F");
  main.ChangeNumSys(10);
  Keys("C 0 1/x");
  // Discards the sounds made so far, leaving the two refusals during the error to be counted.
  Sounds();
  sci.ScientificBtnProc("n!");
  sci.ScientificBtnProc("e");
  EXPECT_EQ(main.view.displayText, "Division by zero.");
  EXPECT_EQ(Sounds(), (std::vector<std::string>{kDing, kDing}));
  // A key name that is not known is ignored without a ding, even while the error stands.
  sci.ScientificBtnProc("Unknown");
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(ScientificFixture, HexDigitsAndTwoOperandKeysGoToTheMainKeys) {
  // In base 10 the hex digit reaches the main keys and is refused there with a ding.
  sci.ScientificBtnProc("A");
  EXPECT_EQ(Sounds(), std::vector<std::string>{kDing});
  main.ChangeNumSys(16);
  sci.cmd_ButtonA_Click(1);
  sci.cmd_ButtonE_Click(1);
  // A click with argument 2 types nothing, so the display ends at AE.
  sci.cmd_ButtonF_Click(2);
  EXPECT_EQ(main.view.displayText, "AE");
  main.ChangeNumSys(10);
  Keys("C 8");
  // 8 LogN 2 is the logarithm of 8 to base 2, which is 3. That 3 is the left operand of the root
  // that follows, giving the cube root of 3.
  sci.cmd_ButtonLogN_Click(1);
  Keys("2 =");
  sci.cmd_ButtonNRoot_Click(1);
  Keys("3 =");
  EXPECT_EQ(Log().back(), "3 nRoot 3 = 1.44224957030741");
}

TEST_F(ScientificFixture, FactorialErrorTextFollowsTheLanguage) {
  // Translates a single message and returns an empty text for any other key.
  main.LanguageText = [](std::string_view section, std::string_view key) {
    return section == "Calculator" && key == "Str1" ? std::string("Ueberlauf.") : std::string();
  };
  // 200! is beyond a double, so the overflow message is requested, and the translated text must
  // reach both the display and the log.
  Keys("200");
  sci.cmd_ButtonFactorial_Click(1);
  EXPECT_EQ(main.view.displayText, "Ueberlauf.");
  EXPECT_EQ(Log(), std::vector<std::string>{"Fact(200)=Ueberlauf."});
}

TEST_F(ScientificFixture, CommaLocale) {
  UseFormat(CommaFormat());
  // The "." key stands for the decimal separator of the locale, so the number is stored and logged
  // as 0,5.
  Keys("0 . 5");
  sci.ScientificBtnProc("ArcSin");
  EXPECT_EQ(Log(), std::vector<std::string>{"ArcSin(0,5)=30"});
  Keys("1 . 5");
  sci.ScientificBtnProc("HSin");
  EXPECT_EQ(main.view.displayText, "2,12927945509482");
}

}  // namespace
}  // namespace calc_test
