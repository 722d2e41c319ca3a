/*
 * Checks Decimal mostly through text: operands are parsed, combined or converted, and the outcome
 * is compared as a string, so no binary rounding blurs the expectation. Results that do not fit
 * come back as an empty optional, while digits too small to keep are rounded away and still count
 * as success. Texts that must be valid go through D; texts that may be refused go to
 * Decimal::Parse directly.
 */
#include "runtime/Decimal.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vb {
namespace {

// A text that does not parse is reported and replaced by a default Decimal, so the test goes on
// without reading an empty optional.
Decimal D(const char* text) {
  std::optional<Decimal> d = Decimal::Parse(text);
  EXPECT_TRUE(d.has_value()) << text;
  return d.value_or(Decimal());
}

// Exact results worked out with arbitrary precision, then rounded halves to even at the
// largest scale (at most 28) that fits 96 bits; nullptr marks an overflow.
struct ArithmeticCase {
  const char* a;
  char op;
  const char* b;
  const char* expected;
};

// The largest magnitude is 2^96 - 1, which ends in 335. Adding 0.4 rounds back to it, but adding
// 0.5 is a tie whose even neighbour is 2^96, an overflow; from 334 the same tie stays at 334.
// Likewise 1.5 and 2.5 units of the 28th place both become 2. The scale shrinks when digits run
// out: 10 / 3 keeps 28 places, but 100 / 3 keeps 27, since one more would need 30 digits.
const ArithmeticCase kArithmetic[] = {
    {"0.1", '+', "0.2", "0.3"},
    {"9999999999999999999999999999", '+', "1", "10000000000000000000000000000"},
    {"-5000000000000000000000000000", '+', "-5000000000000000000000000000",
     "-10000000000000000000000000000"},
    {"79228162514264337593543950335", '+', "1", nullptr},
    {"79228162514264337593543950335", '+', "0.4", "79228162514264337593543950335"},
    {"79228162514264337593543950335", '+', "0.5", nullptr},
    {"79228162514264337593543950334", '+', "0.5", "79228162514264337593543950334"},
    {"-79228162514264337593543950335", '-', "1", nullptr},
    {"1", '-', "0.0000000000000000000000000001", "0.9999999999999999999999999999"},
    {"10000000000000000000000000000", '-', "0.5", "10000000000000000000000000000"},
    {"12.5", '-', "12.5", "0"},
    {"-3.25", '+', "1.125", "-2.125"},
    {"0.0000000000000000000000000015", '*', "0.1", "0.0000000000000000000000000002"},
    {"0.0000000000000000000000000025", '*', "0.1", "0.0000000000000000000000000002"},
    {"123456789012345678901234.5678", '+', "0.00001", "123456789012345678901234.56781"},
    {"1.5", '*', "1.5", "2.25"},
    {"0.000000000000001", '*', "0.000000000000001", "0"},
    {"1.0000000000000000000000000001", '*', "1.0000000000000000000000000001",
     "1.0000000000000000000000000002"},
    {"79228162514264337593543950335", '*', "79228162514264337593543950335", nullptr},
    {"123456789012345.678", '*', "-987654321.123456789", "-121932631140070109974089.31676"},
    {"-0.5", '*', "-0.5", "0.25"},
    {"7922816251426433759354395033.5", '*', "10", "79228162514264337593543950335"},
    {"7922816251426433759354395033.6", '*', "10", nullptr},
    {"281474976710656", '*', "281474976710656", nullptr},
    {"1", '/', "3", "0.3333333333333333333333333333"},
    {"2", '/', "3", "0.6666666666666666666666666667"},
    {"10", '/', "3", "3.3333333333333333333333333333"},
    {"100", '/', "3", "33.333333333333333333333333333"},
    {"1", '/', "7", "0.1428571428571428571428571429"},
    {"22", '/', "7", "3.1428571428571428571428571429"},
    {"-1", '/', "4", "-0.25"},
    {"1", '/', "79228162514264337593543950335", "0"},
    {"79228162514264337593543950335", '/', "0.1", nullptr},
    {"79228162514264337593543950335", '/', "3", "26409387504754779197847983445"},
    {"0.0000000000000000000000000001", '/', "2", "0"},
    {"0.0000000000000000000000000003", '/', "2", "0.0000000000000000000000000002"},
    {"1", '/', "0.0000000000000000000000000001", "10000000000000000000000000000"},
    {"10", '/', "0.0000000000000000000000000001", nullptr},
    {"0.000000000000000000000000001", '/', "1000", "0"},
    {"123456789", '/', "0.001", "123456789000"},
    {"5", '/', "-8", "-0.625"},
};

TEST(Decimal, ArithmeticMatchesExactResultsRoundedHalfToEven) {
  for (const ArithmeticCase& c : kArithmetic) {
    Decimal a = D(c.a), b = D(c.b);
    std::optional<Decimal> r;
    switch (c.op) {
      case '+':
        r = Add(a, b);
        break;
      case '-':
        r = Subtract(a, b);
        break;
      case '*':
        r = Multiply(a, b);
        break;
      // Reached by '/', and by any other character that is not one of the three above.
      default:
        r = Divide(a, b);
        break;
    }
    SCOPED_TRACE(std::string(c.a) + " " + c.op + " " + c.b);
    if (!c.expected) {
      // The message is evaluated only when the check fails, which is exactly when r holds a value
      // to print.
      EXPECT_FALSE(r.has_value()) << r->toString();
    } else {
      // Must be fatal, because the next lines read through r. It ends the whole test, so later
      // rows do not run after such a failure.
      ASSERT_TRUE(r.has_value());
      EXPECT_EQ(r->toString(), c.expected);
      EXPECT_LE(r->scale(), Decimal::kMaxScale);
    }
  }
}

TEST(Decimal, DivisionByZeroIsAFailure) {
  EXPECT_FALSE(Divide(D("1"), D("0")).has_value());
  // Zero is recognised whatever its scale, and 0 / 0 fails like any other division by zero; only a
  // zero dividend gives plain 0.
  EXPECT_FALSE(Divide(D("0"), D("0.000")).has_value());
  EXPECT_EQ(Divide(D("0"), D("7"))->toString(), "0");
}

TEST(Decimal, RangeLimitsAndTheCalculatorsTwentyEightNines) {
  EXPECT_EQ(Decimal::Max().toString(), "79228162514264337593543950335");
  EXPECT_EQ(D("79228162514264337593543950335"), Decimal::Max());
  // One above the largest value is refused, not clamped to the maximum.
  EXPECT_FALSE(Decimal::Parse("79228162514264337593543950336").has_value());
  EXPECT_FALSE(Decimal::Parse("-79228162514264337593543950336").has_value());
  EXPECT_EQ(D("-79228162514264337593543950335"), -Decimal::Max());
  // Digits beyond the last place the value can keep are rounded away, halves to even.
  EXPECT_EQ(D("79228162514264337593543950335.4"), Decimal::Max());
  // A tie next to an odd last digit rounds up, here to 2^96, which no longer fits.
  EXPECT_FALSE(Decimal::Parse("79228162514264337593543950335.5").has_value());

  // The calculator's own limit lies well inside the range: 28 nines plus one is a
  // valid Decimal above the limit, and a large negative result is below its negative.
  Decimal limit = D("9999999999999999999999999999");
  std::optional<Decimal> above = Add(limit, D("1"));
  ASSERT_TRUE(above.has_value());
  EXPECT_GT(*above, limit);
  EXPECT_FALSE(*Add(limit, D("0")) > limit);
  // The sum is -10^28, exactly one below the negated limit.
  std::optional<Decimal> low = Add(D("-5E27"), D("-5E27"));
  ASSERT_TRUE(low.has_value());
  EXPECT_EQ(low->toString(), "-10000000000000000000000000000");
  EXPECT_LT(*low, -limit);
}

TEST(Decimal, ParseRoundsToTheAvailableDigits) {
  // Long texts whose exponent undoes the digits' own position.
  const std::string zeros(100010, '0');
  // With 29 decimals the last one is rounded off: ...7895 is a tie after an odd 9 and rises to
  // ...790, shown without its trailing zero, while ...7885 stays at ...788. Exactly half of the
  // smallest step becomes 0, but 0.51 of it becomes one step.
  struct {
    std::string text;
    const char* expected;  // nullptr: rejected
  } cases[] = {
      {"0", "0"},
      {"-0", "0"},
      {"000123.4500", "123.45"},
      {".5", "0.5"},
      {"5.", "5"},
      {"+1e3", "1000"},
      {"1.5E-3", "0.0015"},
      {"12345678901234567890123456789e-28", "1.2345678901234567890123456789"},
      {"1.23456789012345678901234567895", "1.234567890123456789012345679"},
      {"1.23456789012345678901234567885", "1.2345678901234567890123456788"},
      {"9.99999999999999999999999999999", "10"},
      {"0.00000000000000000000000000005", "0"},
      {"0.00000000000000000000000000015", "0.0000000000000000000000000002"},
      {"0.000000000000000000000000000051", "0.0000000000000000000000000001"},
      {"1e-99999999999", "0"},
      {"1e99999999999", nullptr},
      {"0." + zeros + "1e100011", "1"},
      {"0." + zeros + "25e100011", "2.5"},
      {"-1" + zeros + "e-100012", "-0.01"},
      {"0." + zeros + "1e100039", "10000000000000000000000000000"},
      {"0." + zeros + "1e100040", nullptr},
      {"0." + zeros + "1e99999999999", nullptr},
      {"1" + zeros + "e-100038", "0.0000000000000000000000000001"},
      {"1" + zeros + "e-100039", "0"},
      {"1" + zeros + "e-99999999999", "0"},
      {"", nullptr},
      {"-", nullptr},
      {".", nullptr},
      {"1e", nullptr},
      {"1e+", nullptr},
      {"1.2.3", nullptr},
      {" 1", nullptr},
      {"1x", nullptr},
  };
  for (const auto& c : cases) {
    std::optional<Decimal> d = Decimal::Parse(c.text);
    // Long texts are cut to their first 12 and last 20 characters, which keeps a failure message
    // from printing a hundred thousand zeros but still shows the exponent.
    const std::string shown =
        c.text.size() <= 40 ? c.text
                            : c.text.substr(0, 12) + "..." + c.text.substr(c.text.size() - 20);
    if (!c.expected) {
      EXPECT_FALSE(d.has_value()) << shown;
    } else {
      ASSERT_TRUE(d.has_value()) << shown;
      EXPECT_EQ(d->toString(), c.expected) << shown;
    }
  }
  // The separator is passed both ways; the comma is used for reading and again for writing.
  EXPECT_EQ(Decimal::Parse("-12,75", ",")->toString(","), "-12,75");
}

TEST(Decimal, CompareIgnoresScaleAndTheSignOfZero) {
  EXPECT_EQ(Compare(D("1.50"), D("1.5")), 0);
  EXPECT_EQ(Compare(D("0"), -D("0.000")), 0);
  EXPECT_EQ(Compare(D("-2"), D("1")), -1);
  EXPECT_EQ(Compare(D("-2"), D("-10")), 1);
  EXPECT_EQ(Compare(D("0.0000000000000000000000000001"), D("0")), 1);
  // The operands have 30 digits and are already rounded by parsing: ...334.4 becomes ...334, below
  // the maximum, while ...334.9 becomes ...335, equal to it.
  EXPECT_EQ(Compare(Decimal::Max(), D("79228162514264337593543950334.4")), 1);
  EXPECT_EQ(Compare(Decimal::Max(), D("79228162514264337593543950334.9")), 0)
      << "rounded to 29 digits";
  EXPECT_EQ((-D("0")).toString(), "0");
  EXPECT_EQ((-D("2.5")).toString(), "-2.5");
}

TEST(Decimal, FromDoubleKeepsFifteenSignificantDigits) {
  // The double is first cut to 15 significant digits, which hides binary noise: 0.1 + 0.2 gives
  // 0.3, and 123456789012345678 gives 123456789012346000. The 28-place limit can then remove more,
  // so 1.23456789012345e-20 keeps nine digits and 4e-29 becomes 0. Infinity and 8e28, which is
  // above the largest Decimal, are refused.
  struct {
    double value;
    const char* expected;  // nullptr: out of range
  } cases[] = {
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3.0, "0.333333333333333"},
      {-2.0 / 3.0, "-0.666666666666667"},
      {123456789012345678.0, "123456789012346000"},
      {1e28, "10000000000000000000000000000"},
      {7.9e28, "79000000000000000000000000000"},
      {8e28, nullptr},
      {1.23456789012345e-20, "0.0000000000000000000123456789"},
      {4e-29, "0"},
      {-0.0, "0"},
      {1.0 / 0.0, nullptr},
  };
  for (const auto& c : cases) {
    std::optional<Decimal> d = Decimal::FromDouble(c.value);
    if (!c.expected) {
      EXPECT_FALSE(d.has_value()) << c.value;
    } else {
      ASSERT_TRUE(d.has_value()) << c.value;
      EXPECT_EQ(d->toString(), c.expected) << c.value;
    }
  }
}

TEST(Decimal, ToDoubleIsTheNearestDouble) {
  EXPECT_EQ(D("0.1").toDouble(), 0.1);
  EXPECT_EQ(D("-2.5").toDouble(), -2.5);
  // A double has 53 bits of precision, so both sides round 2^96 - 1 to 2^96.
  EXPECT_EQ(Decimal::Max().toDouble(), 79228162514264337593543950335.0);
  // The 28 digits miss one third by about 3e-29, far less than the gap between neighbouring
  // doubles there, so both give the same double.
  EXPECT_EQ(D("0.3333333333333333333333333333").toDouble(), 1.0 / 3.0);
  EXPECT_EQ(D("0").toDouble(), 0.0);
}

TEST(Decimal, FromPartsChecksTheRange) {
  // Takes both limits at once, the largest mantissa and the largest scale. The 1 is converted to
  // Mantissa before the shift because a plain int cannot be shifted by 96.
  EXPECT_TRUE(Decimal::FromParts(false, (Decimal::Mantissa(1) << 96) - 1, 28).has_value());
  EXPECT_FALSE(Decimal::FromParts(false, Decimal::Mantissa(1) << 96, 0).has_value());
  EXPECT_FALSE(Decimal::FromParts(false, 1, 29).has_value());
  // The arguments are sign, digits and scale: 12345 with three decimal places, negated.
  EXPECT_EQ(Decimal::FromParts(true, 12345, 3)->toString(), "-12.345");
  // The magnitude of INT64_MIN is one more than int64_t can hold, so negating it in that type
  // would overflow. It fits 96 bits easily, and FromInt returns a plain Decimal, not an optional.
  EXPECT_EQ(Decimal::FromInt(INT64_MIN).toString(), "-9223372036854775808");
}

}  // namespace
}  // namespace vb
