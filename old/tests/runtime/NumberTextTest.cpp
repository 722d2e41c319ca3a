/*
 * Checks the conversions between numbers and text: doubles and decimals written out, strict
 * reading that accepts a whole text or nothing, and lenient reading that takes what it can from
 * the front. Writing without a given separator and strict reading follow the number format in
 * force, so the tests install one through LocaleScope before they call them. Strict cases run
 * through CheckReads, where an empty expected value means the text must be refused.
 */
#include "runtime/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Locale.h"

namespace vb {
namespace {

// Installs a number format for one test and removes it afterwards.
class LocaleScope {
 public:
  LocaleScope(std::string point, std::string group) {
    win::NumberFormat f;
    f.decimalSeparator = std::move(point);
    f.groupSeparator = std::move(group);
    win::SetNumberFormatOverride(&f);
  }
  // Passing null drops the override altogether and does not bring back the one before it, so after
  // an inner scope ends an outer one no longer has effect.
  ~LocaleScope() { win::SetNumberFormatOverride(nullptr); }
};

// Values are rounded to 15 significant digits and trailing zeros dropped: 0.1 + 0.2 is stored as
// 0.30000000000000004 and gives "0.3", and the root of 2 rounds to 1.41421356237310 and loses its
// last 0. Exponent form begins at 1E+15 and below 0.0001, with at least two exponent digits.
TEST(NumberText, DoubleAsTextInBothSeparatorConventions) {
  struct {
    double value;
    const char* dot;
    const char* comma;
  } cases[] = {
      {0.0, "0", "0"},
      {-0.0, "0", "0"},
      {1, "1", "1"},
      {-1.5, "-1.5", "-1,5"},
      {0.1 + 0.2, "0.3", "0,3"},
      {100, "100", "100"},
      {123456.789, "123456.789", "123456,789"},
      {1.0 / 3.0, "0.333333333333333", "0,333333333333333"},
      {2.0 / 3.0, "0.666666666666667", "0,666666666666667"},
      {std::sqrt(2.0), "1.4142135623731", "1,4142135623731"},
      {0.0001, "0.0001", "0,0001"},
      {0.00015, "0.00015", "0,00015"},
      {0.00001, "1E-05", "1E-05"},
      {-0.0000025, "-2.5E-06", "-2,5E-06"},
      {1.5e-5, "1.5E-05", "1,5E-05"},
      {99999.99999, "99999.99999", "99999,99999"},
      {1e14, "100000000000000", "100000000000000"},
      {999999999999999, "999999999999999", "999999999999999"},
      // Rounding to 15 digits carries into the next power of ten and the exponent form.
      {999999999999999.5, "1E+15", "1E+15"},
      {0.000099999999999999999, "0.0001", "0,0001"},
      {1e15, "1E+15", "1E+15"},
      {1.5e20, "1.5E+20", "1,5E+20"},
      {123456789012345678.0, "1.23456789012346E+17", "1,23456789012346E+17"},
      {1e100, "1E+100", "1E+100"},
      {-1.7976931348623157e308, "-1.79769313486232E+308", "-1,79769313486232E+308"},
      {4.9406564584124654e-324, "4.94065645841247E-324", "4,94065645841247E-324"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DoubleToText(c.value, "."), c.dot);
    EXPECT_EQ(DoubleToText(c.value, ","), c.comma);
  }
  // Without a separator argument the decimal sign comes from the installed format.
  LocaleScope comma(",", ".");
  EXPECT_EQ(DoubleToText(-1.25), "-1,25");
}

struct ReadCase {
  const char* text;
  std::optional<double> expected;
};

// Reads each text under whatever format the caller has installed.
void CheckReads(const std::vector<ReadCase>& cases) {
  for (const ReadCase& c : cases) {
    std::optional<double> v = TextToDouble(c.text);
    if (!c.expected) {
      EXPECT_FALSE(v.has_value()) << '"' << c.text << "\" read as " << v.value_or(0);
    } else {
      // Guards the dereference below; a failure leaves this function, skipping the remaining
      // cases, but the calling test goes on.
      ASSERT_TRUE(v.has_value()) << '"' << c.text << '"';
      EXPECT_EQ(*v, *c.expected) << '"' << c.text << '"';
    }
  }
}

// None of these texts holds a point or comma, so they must read alike under both conventions. Too
// small a number becomes 0 ("1E-400"), while too large a one is refused ("1E400").
const std::vector<ReadCase> kCommonReads = {
    {"0", 0.0},
    {"  12 ", 12.0},
    {"\t-7\t", -7.0},
    {"+3", 3.0},
    {"1E3", 1000.0},
    {"1e-3", 0.001},
    {"1E-400", 0.0},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"-", std::nullopt},
    {"abc", std::nullopt},
    {"1E", std::nullopt},
    {"1E+", std::nullopt},
    {"1E400", std::nullopt},
    {"--1", std::nullopt},
    {"1 2", std::nullopt},
    {"1e5x", std::nullopt},
    {"0x10", std::nullopt},
    {"- 1", std::nullopt},
};

// A group separator needs a digit on both sides and may not follow the decimal point, so ",5",
// "5,", "1,,2" and "1.5,0" all fail.
TEST(NumberText, ReadsTextAsDoubleWithPointAndCommaGroups) {
  LocaleScope dot(".", ",");
  CheckReads(kCommonReads);
  CheckReads({
      {"12.5", 12.5},
      {".5", 0.5},
      {"5.", 5.0},
      {"-0.125", -0.125},
      {"1,234.5", 1234.5},
      {"1,234,567", 1234567.0},
      {"12.5E1", 125.0},
      {"-2.5E+20", -2.5e20},
      {"1.5E-05", 1.5e-5},
      {"1.2.3", std::nullopt},
      {",5", std::nullopt},
      {"5,", std::nullopt},
      {"1,,2", std::nullopt},
      {"1.5,0", std::nullopt},
      {".", std::nullopt},
  });
}

// The size of a group is not checked: "1.5" simply loses its point and reads as 15.
TEST(NumberText, ReadsTextAsDoubleWithCommaAndPointGroups) {
  LocaleScope comma(",", ".");
  CheckReads(kCommonReads);
  CheckReads({
      {"12,5", 12.5},
      {",5", 0.5},
      {"1.234,5", 1234.5},
      {"-1,5E-05", -1.5e-5},
      {"1.5", 15.0},  // "." groups digits here
      {"1,2,3", std::nullopt},
      {"1,5.0", std::nullopt},
  });
}

// U+202F takes three bytes in UTF-8, so the separator has to be matched as a string and not as one
// char.
TEST(NumberText, ReadsWithAMultiByteGroupSeparator) {
  LocaleScope space(",", "\u202f");
  CheckReads({
      {"1\u202f234,5", 1234.5},
      {"1\u202f", std::nullopt},
  });
}

TEST(NumberText, ReadsTextAsDecimalExactly) {
  LocaleScope dot(".", ",");
  EXPECT_EQ(TextToDecimal(" 0.1 ")->toString(), "0.1");
  EXPECT_EQ(TextToDecimal("-1,000.25")->toString(), "-1000.25");
  // These 28 digits are more than a double can hold, so a detour through double would change them.
  EXPECT_EQ(TextToDecimal("9999999999999999999999999999")->toString(),
            "9999999999999999999999999999");
  EXPECT_EQ(TextToDecimal("1.5E-27")->toString(), "0.0000000000000000000000000015");
  // This is 2 to the power 96, one more than 96 bits can hold, and must be refused, not rounded.
  EXPECT_FALSE(TextToDecimal("79228162514264337593543950336").has_value());
  EXPECT_FALSE(TextToDecimal("1E29").has_value());
  EXPECT_FALSE(TextToDecimal("x").has_value());
  // Overrides the point format while that scope is still alive; from here on the comma is the
  // decimal sign.
  LocaleScope comma(",", ".");
  EXPECT_EQ(DecimalToText(*TextToDecimal("-12,50")), "-12,5");
}

// The digits alone lie far outside the range of a double, so the exponent must be combined with
// the digit positions before any range check. For example, 1E150000 with E-149998 leaves 1E2,
// which is 100.
TEST(NumberText, LongDigitRunsWithAnExponentThatBringsThemBackReadExactly) {
  LocaleScope dot(".", ",");
  const std::string zeros(150000, '0');
  const std::string tiny = "0." + zeros + "1";  // 1E-150001
  const std::string huge = "1" + zeros;         // 1E150000
  EXPECT_EQ(TextToDouble(tiny + "E150001"), 1.0);
  EXPECT_EQ(TextToDouble(huge + "E-150000"), 1.0);
  EXPECT_EQ(TextToDouble(huge + "E-149998"), 100.0);
  EXPECT_EQ(LeadingNumber(tiny + "E150003x"), 100.0);
  EXPECT_EQ(LeadingNumber(huge + "D-150000"), 1.0);
  // Exponents far beyond any length still decide alone.
  EXPECT_FALSE(TextToDouble(huge + "E99999999999999999999").has_value());
  // The exponent itself does not fit in 64 bits, yet must still act as hugely negative and give 0.
  EXPECT_EQ(TextToDouble(tiny + "E-99999999999999999999"), 0.0);
}

// Blanks are skipped even between digits, so "1 2" is 12, and reading stops at the first character
// that does not fit. Text with no number gives 0; only a value out of range gives none. Hex of up
// to 16 bits is taken as signed 16-bit, so &HFFFF is -1 but &H10000 is 65536; &HFFFFFFFF is -1
// again as 32-bit.
TEST(NumberText, LeadingNumberReadsLeniently) {
  LocaleScope comma(",", ".");  // the lenient reader ignores the locale
  struct {
    const char* text;
    std::optional<double> expected;
  } cases[] = {
      {"", 0.0},
      {"abc", 0.0},
      {"12px", 12.0},
      {"1 2", 12.0},
      {" -\t3.5\n", -3.5},
      {"3,5", 3.0},
      {".5", 0.5},
      {"-.5", -0.5},
      {"1.2.3", 1.2},
      {"1e3", 1000.0},
      {"2D2", 200.0},
      {"1e", 1.0},
      {"1E-2x", 0.01},
      {"+-5", 0.0},
      {"&HFF", 255.0},
      {"&HFFFF", -1.0},
      {"&H10000", 65536.0},
      {"&HFFFFFFFF", -1.0},
      {"&O17", 15.0},
      {"&h1g", 1.0},
      {"&X1", 0.0},
      {"&H100000000", std::nullopt},
      {"1E999", std::nullopt},
      {"1E-999", 0.0},
  };
  for (const auto& c : cases) {
    std::optional<double> v = LeadingNumber(c.text);
    if (!c.expected) {
      EXPECT_FALSE(v.has_value()) << c.text;
    } else {
      ASSERT_TRUE(v.has_value()) << c.text;
      EXPECT_EQ(*v, *c.expected) << c.text;
    }
  }
}

// Halves go to the even neighbour: 1.5 and 2.5 both give 2. Large values stop at 2147483647 on
// either side of zero, so even -2147483648 becomes -2147483647, whereas "1E999", which has no
// double value, gives 0.
TEST(NumberText, LeadingWholeNumberRoundsAndLimits) {
  struct {
    const char* text;
    int32_t expected;
  } cases[] = {
      {"0.5", 0},
      {"1.5", 2},
      {"2.5", 2},
      {"-2.5", -2},
      {"12px", 12},
      {"", 0},
      {"x", 0},
      {"1E999", 0},
      {"3E9", 2147483647},
      {"-3E9", -2147483647},
      {"-2147483648", -2147483647},
      {"&HFFFF", -1},
      {"1 2.7", 13},
  };
  for (const auto& c : cases) EXPECT_EQ(LeadingWholeNumber(c.text), c.expected) << c.text;
}

// Rounding to 15 digits shifts a value by at most 5e-15 of its size, which the tolerance of 1e-14
// covers. Both directions use the comma format.
TEST(NumberText, TextOfEveryDoubleReadsBackWithinFifteenDigits) {
  LocaleScope comma(",", ".");
  const double values[] = {1.0 / 7.0, -123456.654321, 6.02214076e23, 1.6e-19, 2.5e-5, 0.00012345};
  for (double v : values) {
    std::optional<double> back = TextToDouble(DoubleToText(v));
    ASSERT_TRUE(back.has_value()) << v;
    EXPECT_NEAR(*back, v, std::abs(v) * 1e-14) << DoubleToText(v);
  }
}

}  // namespace
}  // namespace vb
