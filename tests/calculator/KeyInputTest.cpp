// Key sequences of the main keypad: the display they leave, the log lines they write and
// the sounds they play, in Double and in Decimal arithmetic.
#include <string>
#include <vector>

#include "CalcFixture.h"

namespace calc_test {
namespace {

// Presses calculator keys on the fixture and compares the display, the log and the sounds they
// leave. KeyCase rows run in Double or Decimal, OverflowCase rows run with Yes and again with No
// as the reply, and TypedCase rows go through the form's KeyPress handler. Arithmetic, number
// format, clipboard and the prepared reply are state on the fixture and have to be set before the
// keys that use them. The single tests follow state that outlasts a key: pending operation,
// memory, number base and error text.
struct KeyCase {
  const char* keys;
  const char* shown;  // the display's text afterwards
  std::vector<std::string> log;
  std::vector<std::string> sounds;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in KeyCase's namespace.
// Without it a failing row is reported as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.keys;
}

class DoubleKeys : public CalcFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DoubleKeys, ShowLogAndSound) {
  const KeyCase& c = GetParam();
  Keys(c.keys);
  EXPECT_EQ(main.view.displayText, c.shown);
  EXPECT_EQ(Log(), c.log);
  EXPECT_EQ(Sounds(), c.sounds);
}

const std::string kDivZero = "Division by zero.";
const std::string kCalcError = "Calculation error.";

// Operations run left to right without precedence: 5 + 3 * 2 = finishes 8 first, then 8*2=16.
// After "=" the result becomes the first operand while the operation and second operand stay, so 5
// + 3 = = = goes 8, 11, 14. Percent takes its share of the first operand, 200*(10/100)=20, and
// leaves the addition pending for 220; with nothing pending it yields 0. A finished result refuses
// +/- and Bksp with a ding.
INSTANTIATE_TEST_SUITE_P(
    Calculator, DoubleKeys,
    ::testing::Values(
        // Entering numbers.
        KeyCase{"0 0", "0", {}, {}}, KeyCase{"0 5", "5", {}, {}},
        KeyCase{"1234567890123456789012345678 9", "1234567890123456789012345678", {}, {kDing}},
        KeyCase{"1234567890123456789012345678 . 9", "1234567890123456789012345678.", {}, {kDing}},
        KeyCase{"1 . 2 .", "1.2", {}, {}}, KeyCase{"Nope 7 sin", "7", {}, {}},
        KeyCase{"A", "0", {}, {kDing}},
        // Results, repeats, chains.
        KeyCase{"5 + 3 =", "8", {"5+3=8"}, {}},
        KeyCase{"5 + 3 = = =", "14", {"5+3=8", "8+3=11", "11+3=14"}, {}},
        KeyCase{"5 + =", "10", {"5+5=10"}, {}},
        KeyCase{"5 + 3 * 2 =", "16", {"5+3=8", "8*2=16"}, {}},
        KeyCase{"5 + - 2 =", "3", {"5-2=3"}, {}},
        KeyCase{"0.1 + 0.2 =", "0.3", {"0.1+0.2=0.3"}, {}},
        KeyCase{"10 / 4 =", "2.5", {"10/4=2.5"}, {}}, KeyCase{"5 + 3 +/- =", "2", {"5+(-3)=2"}, {}},
        KeyCase{"2 ^ 1 +/- =", "0.5", {"2^(-1)=0.5"}, {}},
        KeyCase{"2 ^ 10 =", "1024", {"2^10=1024"}, {}},
        KeyCase{"2 ^ 3 = = =", "134217728", {"2^3=8", "8^3=512", "512^3=134217728"}, {}},
        KeyCase{"2 ^ 0.5 =", "1.4142135623731", {"2^0.5=1.4142135623731"}, {}},
        KeyCase{"8 +/- ^ 0.5 =", "Calculation error.", {}, {}},
        KeyCase{"0 ^ 0 =", "1", {"0^0=1"}, {}}, KeyCase{"8 LogN 2 =", "3", {"8 LogN 2 = 3"}, {}},
        KeyCase{"8 LogN 2 + 1 =", "4", {"8 LogN 2 = 3", "3+1=4"}, {}},
        KeyCase{"8 LogN 2 = =",
                "1.58496250072116",
                {"8 LogN 2 = 3", "3 LogN 2 = 1.58496250072116"},
                {}},
        KeyCase{"8 LogN 1 =", "Calculation error.", {"8 LogN 1 = Calculation error."}, {}},
        KeyCase{"8 +/- LogN 2 =", "Calculation error.", {"-8 LogN 2 = Calculation error."}, {}},
        KeyCase{"27 nRoot 3 =", "3", {"27 nRoot 3 = 3"}, {}},
        KeyCase{"27 nRoot 0 =", "Calculation error.", {"27 nRoot 0 = Calculation error."}, {}},
        KeyCase{"1 + 2 +/- * 3 =", "-3", {"1+(-2)=-1", "-1*3=-3"}, {}},
        // Division by zero.
        KeyCase{"7 / 0 =", "Division by zero.", {"7/0=Division by zero."}, {}},
        KeyCase{"7 / 0 = 5 + C 5", "5", {"7/0=Division by zero."}, {kDing, kDing}},
        // Percent.
        KeyCase{"200 + 10 %", "20", {"200*(10/100)=20"}, {}},
        KeyCase{"200 + 10 % =", "220", {"200*(10/100)=20", "200+20=220"}, {}},
        KeyCase{"50 %", "0", {}, {}},
        // Sign and backspace.
        KeyCase{"5 + 3 = +/-", "8", {"5+3=8"}, {kDing}}, KeyCase{"0 . +/-", "0", {}, {}},
        KeyCase{"1.50 +/-", "-1.5", {}, {}}, KeyCase{"5 Bksp", "0", {}, {}},
        KeyCase{"5 +/- Bksp", "0", {}, {}}, KeyCase{"Bksp", "0", {}, {kDing}},
        KeyCase{"12.5 Bksp Bksp", "12", {}, {}}, KeyCase{"0 . Bksp", "0", {}, {}},
        KeyCase{"5 + 3 = Bksp", "8", {"5+3=8"}, {kDing}},
        // One-operand keys.
        KeyCase{"12 x^2", "144", {"12^2=144"}, {}}, KeyCase{"2 x^3", "8", {"2^3=8"}, {}},
        KeyCase{"2 x^3 5", "5", {"2^3=8"}, {}}, KeyCase{"4 1/x", "0.25", {"1/4=0.25"}, {}},
        KeyCase{"3 1/x", "0.333333333333333", {"1/3=0.333333333333333"}, {}},
        KeyCase{"0 1/x", "Division by zero.", {"1/0=Division by zero."}, {}},
        KeyCase{"16 Sqrt", "4", {"Sqrt(16)=4"}, {}},
        KeyCase{"2 Sqrt", "1.4142135623731", {"Sqrt(2)=1.4142135623731"}, {}},
        KeyCase{"27 Cbrt", "3", {"Cbrt(27)=3"}, {}}, KeyCase{"8 Cbrt", "2", {"Cbrt(8)=2"}, {}},
        KeyCase{"4 +/- Sqrt", "Calculation error.", {"Sqrt(-4)=Calculation error."}, {}},
        KeyCase{"8 +/- Cbrt", "Calculation error.", {"Cbrt(-8)=Calculation error."}, {}},
        KeyCase{"4 +/- Sqrt CE", "0", {"Sqrt(-4)=Calculation error."}, {}},
        KeyCase{"16 Sqrt + 1 =", "5", {"Sqrt(16)=4", "4+1=5"}, {}},
        // Every calculator key is refused while an error stands.
        KeyCase{"0 1/x 5 . +/- Bksp + = % x^2 1/x Sqrt",
                "Division by zero.",
                {"1/0=Division by zero."},
                {kDing, kDing, kDing, kDing, kDing, kDing, kDing, kDing, kDing, kDing}}));

// A TEST_P body belongs to the suite it names. Deriving from DoubleKeys brings the fixture and the
// parameter type but not its test, so the body is given again below.
class DecimalKeys : public DoubleKeys {
 protected:
  void SetUp() override {
    // The base set-up comes first, so nothing it does to main can override the flag set next.
    DoubleKeys::SetUp();
    main.m_ScientificNotation = false;
  }
};

TEST_P(DecimalKeys, ShowLogAndSound) {
  const KeyCase& c = GetParam();
  Keys(c.keys);
  EXPECT_EQ(main.view.displayText, c.shown);
  EXPECT_EQ(Log(), c.log);
  EXPECT_EQ(Sounds(), c.sounds);
}

// Results carry up to 28 digits with the last one rounded, so 2/3 ends in 7. The log writes a long
// typed operand in its short Double form, as in -5E+27, while the Decimal result beside it keeps
// its digits.
INSTANTIATE_TEST_SUITE_P(
    Calculator, DecimalKeys,
    ::testing::Values(
        KeyCase{"0.1 + 0.2 =", "0.3", {"0.1+0.2=0.3"}, {}},
        KeyCase{"1 / 3 =",
                "0.3333333333333333333333333333",
                {"1/3=0.3333333333333333333333333333"},
                {}},
        // The Decimal result is the next first operand, with all its digits, in a chain
        // and on a repeated "="; an operation key after "=" reads the display as a Double.
        KeyCase{"1 / 3 * 3 =",
                "0.9999999999999999999999999999",
                {"1/3=0.3333333333333333333333333333",
                 "0.3333333333333333333333333333*3=0.9999999999999999999999999999"},
                {}},
        KeyCase{"1 / 3 = =",
                "0.1111111111111111111111111111",
                {"1/3=0.3333333333333333333333333333",
                 "0.3333333333333333333333333333/3=0.1111111111111111111111111111"},
                {}},
        KeyCase{"1 / 3 = * 3 =",
                "0.999999999999999",
                {"1/3=0.3333333333333333333333333333", "0.333333333333333*3=0.999999999999999"},
                {}},
        KeyCase{"2 / 3 =",
                "0.6666666666666666666666666667",
                {"2/3=0.6666666666666666666666666667"},
                {}},
        KeyCase{
            "3 1/x", "0.3333333333333333333333333333", {"1/3=0.3333333333333333333333333333"}, {}},
        KeyCase{"1.50 +/-", "-1.5", {}, {}}, KeyCase{"5. +/-", "-5", {}, {}},
        KeyCase{"0 +/-", "0", {}, {}},
        // Powers and logarithms stay Doubles.
        KeyCase{"2 ^ 0.5 =", "1.4142135623731", {"2^0.5=1.4142135623731"}, {}},
        KeyCase{"8 LogN 2 =", "3", {"8 LogN 2 = 3"}, {}},
        // Below the negative limit nothing is asked.
        KeyCase{"5000000000000000000000000000 +/- + 5000000000000000000000000000 +/- =",
                "-10000000000000000000000000000",
                {"-5E+27+(-5E+27)=-10000000000000000000000000000"},
                {}},
        KeyCase{"123456789012345 * 1000000000000 =",
                "123456789012345000000000000",
                {"123456789012345*1000000000000=123456789012345000000000000"},
                {}},
        KeyCase{"7 / 0 =", "Division by zero.", {"7/0=Division by zero."}, {}},
        KeyCase{"200 + 10 % =", "220", {"200*(10/100)=20", "200+20=220"}, {}}));

// ---- The overflow question -------------------------------------------------------------

struct OverflowCase {
  bool decimal;
  const char* keys;          // keys before the last one; "Paste" takes `clip`
  const char* clip;          // clipboard text for Paste
  const char* lastKey;       // the key that asks
  const char* shownAfterNo;  // the display after No
  const char* logAfterYes;   // the line after Yes
};

void PrintTo(const OverflowCase& c, std::ostream* os) {
  *os << c.keys << " " << c.lastKey;
}

class OverflowQuestion : public CalcFixture, public ::testing::WithParamInterface<OverflowCase> {
 protected:
  // Gives the Yes and No tests the same keys. Paste reads the clipboard when it is pressed and the
  // question is answered during the last key, so both the text and the reply have to be in place
  // beforehand.
  void Run(int reply) {
    const OverflowCase& c = GetParam();
    main.m_ScientificNotation = !c.decimal;
    calc_clipboard::SetText(c.clip);
    answer = reply;
    Keys(c.keys);
    Keys(c.lastKey);
  }
};

TEST_P(OverflowQuestion, YesShowsOverflowAndLogs) {
  Run(kMsgResultYes);
  // An ASSERT, because the lines below index questions[0], which would be out of bounds if nothing
  // had been asked.
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].prompt, "Next operation will cause an overflow error!\r\nContinue?");
  EXPECT_EQ(questions[0].style, 48);
  EXPECT_EQ(questions[0].buttons, 4);
  EXPECT_EQ(questions[0].defaultButton, 256);
  EXPECT_TRUE(questions[0].customSounds);
  EXPECT_EQ(main.m_Error, "Overflow.");
  EXPECT_EQ(main.view.displayText, "Overflow.");
  // Guards back(), which is undefined on an empty vector. Log() is read twice here, so reading it
  // must not empty it.
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log().back(), GetParam().logAfterYes);
}

// Declining abandons the calculation: one question, no error, no log line, and the last number
// entered is still on the display.
TEST_P(OverflowQuestion, NoKeepsTheDisplay) {
  Run(kMsgResultNo);
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_EQ(main.m_Error, "");
  EXPECT_EQ(main.view.displayText, GetParam().shownAfterNo);
  EXPECT_TRUE(Log().empty());
}

// The Double rows leave a range that ends near 1.8E+308: 1.7E+308 twice is 3.4E+308, and 1E+103
// cubed is 1E+309. The Decimal rows land on 10^28, the first value with 29 digits, for example 28
// nines plus 1. Those nines are logged as 1E+28 because the operand is rounded to Double form. No
// row finishes a calculation before its last key, so the No test can expect an empty log.
INSTANTIATE_TEST_SUITE_P(
    Calculator, OverflowQuestion,
    ::testing::Values(
        OverflowCase{false, "Paste *", "1E+300", "Paste =", "1e+300", "1E+300*1E+300=Overflow."},
        OverflowCase{false, "Paste +", "1.7E+308", "Paste =", "1.7e+308",
                     "1.7E+308+1.7E+308=Overflow."},
        OverflowCase{false, "10 ^ 400", "", "=", "400", "10^400=Overflow."},
        OverflowCase{false, "Paste", "1E+200", "x^2", "1e+200", "1E+200^2=Overflow."},
        OverflowCase{false, "Paste", "1E+103", "x^3", "1e+103", "1E+103^3=Overflow."},
        OverflowCase{true, "9999999999999999999999999999 + 1", "", "=", "1", "1E+28+1=Overflow."},
        OverflowCase{true, "100000000000000 * 100000000000000", "", "=", "100000000000000",
                     "100000000000000*100000000000000=Overflow."},
        OverflowCase{true, "10 ^ 28", "", "=", "28", "10^28=Overflow."},
        OverflowCase{true, "100000000000000", "", "x^2", "100000000000000",
                     "100000000000000^2=Overflow."}));

// 1E+300 / 1E-300 would be 1E+600, past the Double range, yet division raises its error without
// asking. Unlike division by zero it leaves no log line.
TEST_F(CalcFixture, DivisionOverflowIsACalculationErrorWithoutQuestion) {
  calc_clipboard::SetText("1E+300");
  Keys("Paste /");
  calc_clipboard::SetText("1E-300");
  Keys("Paste =");
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(main.view.displayText, "Calculation error.");
  EXPECT_TRUE(Log().empty());
}

// 28 nines divided by 0.1 is nearly 10^29, more than a Decimal can hold.
TEST_F(CalcFixture, DecimalDivisionBeyondTheRangeIsACalculationError) {
  main.m_ScientificNotation = false;
  Keys("9999999999999999999999999999 / 0.1 =");
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(main.view.displayText, "Calculation error.");
}

// ---- State kept by the keys --------------------------------------------------------------

TEST_F(CalcFixture, CClearsTheCalculationButKeepsMemoryBaseAndAngle) {
  Keys("5 M+ 7 + 2");
  main.m_Angle = "rad";
  Keys("C");
  EXPECT_EQ(main.pDisplayText(), "0");
  EXPECT_EQ(main.m_MathOperation, "");
  // The kind is checked besides the text, because a zero of another kind could read 0 as well.
  EXPECT_EQ(main.m_Operand1.kind(), CalcNumber::Kind::Integer);
  EXPECT_EQ(main.m_Operand1.text(), "0");
  EXPECT_EQ(main.m_Operand2.text(), "0");
  EXPECT_EQ(main.m_MemoryValue, "5");
  EXPECT_EQ(main.m_Angle, "rad");
  // Nothing is pending any more: "=" performs nothing and a digit starts over.
  Keys("= 4");
  EXPECT_EQ(main.pDisplayText(), "4");
  EXPECT_TRUE(Log().empty());
}

TEST_F(CalcFixture, CEKeepsThePendingOperation) {
  // CE drops the 3 but neither the 5 nor the addition, so the 4 becomes the second operand.
  Keys("5 + 3 CE 4 =");
  EXPECT_EQ(main.view.displayText, "9");
  EXPECT_EQ(Log(), std::vector<std::string>{"5+4=9"});
}

TEST_F(CalcFixture, OnlyButtonOneActs) {
  // If this click counted, the 7 would stand before the 5 and the sum would be 75+2=77.
  main.cmd_ButtonDigit7_Click(2);
  main.cmd_ButtonDigit5_Click(1);
  main.cmd_ButtonAdd_Click(1);
  main.cmd_ButtonDigit2_Click(1);
  main.cmd_ButtonResult_Click(1);
  main.cmd_ButtonC_Click(2);
  EXPECT_EQ(main.view.displayText, "7");
}

TEST_F(CalcFixture, ErrorTextIsTakenFromTheLanguageWhenTheErrorIsRaised) {
  std::string translated = "Teilung durch Null.";
  main.LanguageText = [&](std::string_view section, std::string_view key) {
    return section == "Calculator" && key == "Str2" ? translated : std::string();
  };
  Keys("7 / 0 =");
  translated = "Other.";
  // Writes the display while the error stands. The lambda holds translated by reference and would
  // now answer "Other.", so the old text can survive only if it was stored when the error was
  // raised.
  main.set_pDisplayText("1");
  EXPECT_EQ(main.m_Error, "Teilung durch Null.");
  EXPECT_EQ(main.view.displayText, "Teilung durch Null.");
  EXPECT_EQ(Log(), std::vector<std::string>{"7/0=Teilung durch Null."});
}

TEST_F(CalcFixture, LoggingOffWritesNothing) {
  main.m_AllowLogging = false;
  Keys("5 + 3 =");
  EXPECT_EQ(main.logText, "");
  main.m_AllowLogging = true;
  // The repeated "=" starts from 8, which shows that the calculation was carried out while logging
  // was off and just its line was left out.
  Keys("=");
  EXPECT_EQ(main.logText, "8+3=11");
}

TEST_F(CalcFixture, CommaLocaleReadsAndWritesTheComma) {
  UseFormat(CommaFormat());
  Keys("0 . 1 + 0 . 2 =");
  EXPECT_EQ(main.view.displayText, "0,3");
  Keys("C 2 ^ 0 . 5 =");
  // C leaves the log alone, so the earlier line is still there. The parentheses keep the commas
  // inside the braces from splitting the macro's arguments.
  EXPECT_EQ(Log(), (std::vector<std::string>{"0,1+0,2=0,3", "2^0,5=1,4142135623731"}));
}

// Characters typed on the main window's keyboard (its KeyPress): the point presses the
// separator key in every number format; the comma presses it where the format writes a
// decimal comma (where a person of that locale types it), and elsewhere is no key at all,
// without a sound.
struct TypedCase {
  bool comma;         // the number format writes a decimal comma
  const char* typed;  // the characters, one after the other
  const char* shown;  // the display's text afterwards
  std::vector<std::string> sounds;
};

void PrintTo(const TypedCase& c, std::ostream* os) {
  *os << (c.comma ? "comma format: " : "point format: ") << c.typed;
}

class TypedKeys : public CalcFixture, public ::testing::WithParamInterface<TypedCase> {
 protected:
  // The form's own handler of a typed character, reached through a class of its own.
  struct Typing : frmMain {
    // A derived class may name a protected handler through itself. The pointer still belongs to
    // the class that declares the handler, so it can be applied to main, which is no Typing
    // object.
    static constexpr auto kKeyPress = &Typing::Form_KeyPress;
  };
  void Type(const std::string& characters) {
    for (char c : characters) {
      // char may be signed, so without the cast a character above 127 would arrive as a negative
      // code.
      int ascii = static_cast<unsigned char>(c);
      (main.*Typing::kKeyPress)(ascii);
    }
  }
};

TEST_P(TypedKeys, PressTheirKeys) {
  const TypedCase& c = GetParam();
  if (c.comma) UseFormat(CommaFormat());
  Type(c.typed);
  EXPECT_EQ(main.view.displayText, c.shown);
  EXPECT_EQ(Sounds(), c.sounds);
}

// The same text can give different numbers: 1,5*2= loses its comma in the point format and
// computes 15*2=30, but is 1.5*2=3 in the comma format. A second separator in a number is ignored
// without a sound. In the last row the comma is a real key, so the standing error refuses it with
// a ding.
INSTANTIATE_TEST_SUITE_P(
    Keyboard, TypedKeys,
    ::testing::Values(TypedCase{false, "1.5*2=", "3", {}}, TypedCase{false, "1,5*2=", "30", {}},
                      TypedCase{false, "1,5", "15", {}}, TypedCase{false, "1.2.", "1.2", {}},
                      TypedCase{true, "1,5*2=", "3", {}}, TypedCase{true, "1.5*2=", "3", {}},
                      TypedCase{true, "1,5", "1,5", {}}, TypedCase{true, "1,25+1.5=", "2,75", {}},
                      TypedCase{true, "1,2,", "1,2", {}}, TypedCase{true, ",5\r", "0,5", {}},
                      TypedCase{true, "7/0=,", "Division by zero.", {kDing}}));

TEST_F(CalcFixture, BaseEightRefusedDigitAfterResultLeavesAnEmptyDisplay) {
  Keys("5 + 3 =");
  main.ChangeNumSys(8);
  // Called to drop the sounds so far, so that the check below sees the ding of the 9 alone.
  Sounds();
  Keys("9");
  // The 9 ends the finished result before it is refused as no octal digit, so neither the old
  // number nor a 0 remains.
  EXPECT_EQ(main.view.displayText, "");
  EXPECT_EQ(Sounds(), std::vector<std::string>{kDing});
  Keys("7 6");
  EXPECT_EQ(main.view.displayText, "76");
}

TEST_F(CalcFixture, HexLettersStartANewNumberAfterAResult) {
  Keys("5 + 3 =");
  main.ChangeNumSys(16);
  Keys("A B");
  EXPECT_EQ(main.view.displayText, "AB");
  // AB plus these 16 characters would make 18 digits. The limit is 16, so E and F are dropped, and
  // the two Bksp then remove D and C.
  for (char c : std::string("1234567890ABCDEF")) main.CalcBtnProc(std::string(1, c));
  EXPECT_EQ(main.pDisplayText(), "AB1234567890ABCD");
  Keys("Bksp Bksp");
  EXPECT_EQ(main.pDisplayText(), "AB1234567890AB");
}

TEST_F(CalcFixture, DigitLimitsByBase) {
  struct Limit {
    int base;
    char digit;
    size_t length;
  };
  // 64 binary or 16 hexadecimal digits fill 64 bits exactly, but 22 octal digits can hold 66. The
  // limit counts digits and does not by itself keep the value within 64 bits.
  for (Limit l : {Limit{2, '1', 64}, Limit{8, '7', 22}, Limit{16, '9', 16}}) {
    Keys("C");
    main.ChangeNumSys(l.base);
    for (size_t i = 0; i < l.length + 3; ++i) main.CalcBtnProc(std::string(1, l.digit));
    EXPECT_EQ(main.pDisplayText(), std::string(l.length, l.digit)) << l.base;
    // Nothing is compared after these two changes. They send a full-length number, such as 22
    // octal sevens, through the conversions, and C at the top of the loop clears it.
    main.ChangeNumSys(10);
    main.ChangeNumSys(l.base);  // through the clamp and back: the largest value
  }
}

}  // namespace
}  // namespace calc_test
