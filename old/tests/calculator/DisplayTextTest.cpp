// The display text: what the display shows for the stored text, with and without digit
// grouping, in each base and number format, and while an error stands.
#include <string>

#include "CalcFixture.h"

namespace calc_test {
namespace {

// One row: the settings, the text given to the calculator and the text expected on the display.
struct ShownCase {
  int base;
  bool grouping;
  const char* format;  // "en" point and comma, "de" comma and point
  const char* stored;
  const char* shown;
};

void PrintTo(const ShownCase& c, std::ostream* os) {
  *os << c.base << (c.grouping ? " grouped " : " ") << c.format << " '" << c.stored << "'";
}

class DisplayShows : public CalcFixture, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(DisplayShows, StoredTextAsShown) {
  // The format, base and grouping must be set before the text, because the display is composed
  // from them. The last check shows that formatting leaves the stored text as it was.
  const ShownCase& c = GetParam();
  UseFormat(std::string(c.format) == "de" ? CommaFormat() : EnglishFormat());
  main.m_NumSys = static_cast<int16_t>(c.base);
  main.m_DigitGrouping = c.grouping;
  main.set_pDisplayText(c.stored);
  EXPECT_EQ(main.view.displayText, c.shown);
  EXPECT_EQ(main.pDisplayText(), c.stored);
}

// Decimal digits group by three in the whole part, and trailing zeros or a bare decimal point
// survive. Exponent texts stay ungrouped but show a small "e". Base 8 groups by three and, with
// grouping on, loses leading zeros (0017 shows as 17); bases 16 and 2 group by four with a space.
INSTANTIATE_TEST_SUITE_P(
    Calculator, DisplayShows,
    ::testing::Values(
        ShownCase{10, true, "en", "1234567.50", "1,234,567.50"},
        ShownCase{10, true, "en", "1234567.", "1,234,567."},
        ShownCase{10, true, "en", "1234567", "1,234,567"},
        ShownCase{10, true, "en", "-1234.5", "-1,234.5"},
        ShownCase{10, true, "en", "0.000", "0.000"}, ShownCase{10, true, "en", "123", "123"},
        // Texts beyond a Double's digits keep every digit.
        ShownCase{10, true, "en", "1234567890123456789012345678",
                  "1,234,567,890,123,456,789,012,345,678"},
        ShownCase{10, true, "en", "0.3333333333333333333333333333",
                  "0.3333333333333333333333333333"},
        ShownCase{10, false, "en", "12.", "12."}, ShownCase{10, false, "en", "1234567", "1234567"},
        ShownCase{10, true, "en", "1E+20", "1e+20"},
        ShownCase{10, false, "en", "1.5E-07", "1.5e-07"}, ShownCase{10, true, "en", "-", "-"},
        ShownCase{10, true, "en", "", ""}, ShownCase{10, true, "de", "1234567,5", "1.234.567,5"},
        ShownCase{10, true, "de", "1234567,", "1.234.567,"},
        ShownCase{10, true, "de", "1E+20", "1e+20"},
        ShownCase{8, true, "en", "1234567", "1,234,567"}, ShownCase{8, true, "en", "0017", "17"},
        ShownCase{8, false, "en", "0017", "0017"}, ShownCase{16, true, "en", "FFFFF", "F FFFF"},
        ShownCase{16, true, "en", "FFFF", "FFFF"},
        ShownCase{16, true, "en", "FFFFFFFFFFFFFFFF", "FFFF FFFF FFFF FFFF"},
        ShownCase{16, true, "en", "1E", "1E"}, ShownCase{2, true, "en", "101", "101"},
        ShownCase{2, true, "en", "11111", "1 1111"},
        ShownCase{2, true, "en", "110011001100", "1100 1100 1100"},
        ShownCase{2, false, "en", "11111", "11111"}));

TEST_F(CalcFixture, StoredTextIsTrimmed) {
  main.set_pDisplayText("  42  ");
  EXPECT_EQ(main.pDisplayText(), "42");
  EXPECT_EQ(main.view.displayText, "42");
}

// Grouping is worked out again as the number grows, while the stored text stays plain. The log
// uses neither the separators nor the trailing zero: 1234567.50 is logged as 1234567.5.
TEST_F(CalcFixture, TypedNumberGroupsAsItGrows) {
  main.m_DigitGrouping = true;
  Keys("1234567 .");
  EXPECT_EQ(main.view.displayText, "1,234,567.");
  Keys("50");
  EXPECT_EQ(main.view.displayText, "1,234,567.50");
  EXPECT_EQ(main.pDisplayText(), "1234567.50");
  Keys("+ 1 =");
  EXPECT_EQ(main.view.displayText, "1,234,568.5");
  EXPECT_EQ(Log().back(), "1234567.5+1=1234568.5");
}

TEST_F(CalcFixture, OtherNumberFormsOfTheLocale) {
  main.m_DigitGrouping = true;
  // The negative form is 0 for parentheses, 1 for a leading minus and 3 for a trailing one.
  // Grouping {3, 2} means three digits next to the decimal point and pairs from there on, so
  // 123456789 becomes 12,34,56,789.
  struct Form {
    int negative;
    bool leadingZero;
    std::vector<int> grouping;
    const char* stored;
    const char* shown;
  };
  for (const Form& f :
       {Form{0, true, {3}, "-1234.5", "(1,234.5)"}, Form{3, true, {3}, "-12", "12-"},
        Form{1, false, {3}, "-0.25", "-.25"}, Form{1, true, {3, 2}, "123456789", "12,34,56,789"}}) {
    // A fresh format for each row keeps the settings of one row out of the next; fields not set
    // here keep their defaults.
    win::NumberFormat nf;
    nf.negativeNumberFormat = f.negative;
    nf.leadingZero = f.leadingZero;
    nf.grouping = f.grouping;
    UseFormat(nf);
    main.set_pDisplayText(f.stored);
    EXPECT_EQ(main.view.displayText, f.shown) << f.stored;
  }
}

TEST_F(CalcFixture, ErrorFreezesTheStoredText) {
  // The root of -4 fails. The display shows the message while the stored text still holds the
  // argument.
  Keys("4 +/- Sqrt");
  EXPECT_EQ(main.pDisplayText(), "-4");
  // Ignored while the error stands; CE below ends the error and shows 0.
  main.set_pDisplayText("5");
  EXPECT_EQ(main.pDisplayText(), "-4");
  EXPECT_EQ(main.view.displayText, "Calculation error.");
  Keys("CE");
  EXPECT_EQ(main.view.displayText, "0");
}

// The "Copying..." message covers the number for a moment and leaves the stored text to be shown
// again, with its grouping.
TEST_F(CalcFixture, DisplayMessageTimerRestoresTheNumber) {
  main.m_DigitGrouping = true;
  Keys("12345 Copy");
  EXPECT_EQ(main.view.displayText, "Copying...");
  EXPECT_TRUE(main.TimerDisplayMsg.Enabled);
  EXPECT_EQ(main.TimerDisplayMsg.Interval, 200);
  // The handler is called directly, so the test does not wait for the interval to pass.
  main.TimerDisplayMsg_Timer();
  EXPECT_FALSE(main.TimerDisplayMsg.Enabled);
  EXPECT_EQ(main.view.displayText, "12,345");
}

}  // namespace
}  // namespace calc_test
