#include "toolwindows/ExactDecimal.h"

#include <gtest/gtest.h>

#include <string>

namespace tools {
namespace {

BigNatural N(const char* digits) {
  return BigNatural::FromDigits(digits);
}

// Whole numbers across limb borders; the results were worked out apart from the program.
TEST(ExactDecimal, WholeNumberArithmetic) {
  EXPECT_EQ(BigNatural().digits(), "0");
  EXPECT_EQ(N("000").digits(), "0");
  EXPECT_EQ(N("0001000000000").digits(), "1000000000");
  EXPECT_EQ(BigNatural(18446744073709551615u).digits(), "18446744073709551615");

  BigNatural a = N("123456789012345678901234567890");
  a.multiply(4294967295u);
  EXPECT_EQ(a.digits(), "530242871153740042115374004211007157550");
  a = N("123456789012345678901234567890");
  a.multiplyByPowerOfTen(25);
  EXPECT_EQ(a.digits(), "1234567890123456789012345678900000000000000000000000000");

  BigNatural b = N("999999999999999999999999999");
  b.add(BigNatural(1));
  EXPECT_EQ(b.digits(), "1000000000000000000000000000");
  BigNatural c = N("123456789012345678901234567890");
  c.subtract(N("999999999999999999999999999"));
  EXPECT_EQ(c.digits(), "122456789012345678901234567891");
  c.subtract(c);
  EXPECT_TRUE(c.isZero());

  BigNatural d = N("123456789012345678901234567890");
  EXPECT_EQ(d.divide(7), 0u);
  EXPECT_EQ(d.digits(), "17636684144620811271604938270");
  BigNatural e(1);
  e.multiplyByPowerOfTen(40);
  EXPECT_EQ(e.divide(4294967291u), 425521384u);
  EXPECT_EQ(e.digits(), "2328306439249201723431704709576");

  EXPECT_EQ(Compare(N("1000000000"), N("999999999")), 1);
  EXPECT_EQ(Compare(N("5"), N("0005")), 0);
  EXPECT_EQ(Compare(BigNatural(), N("1")), -1);

  // Signed sums: the larger magnitude gives the sign, and zero is never negative.
  BigInteger sum = Add({true, N("27315")}, {false, N("27315")});
  EXPECT_FALSE(sum.negative);
  EXPECT_TRUE(sum.magnitude.isZero());
  sum = Add({false, N("1")}, {true, N("1000000000000")});
  EXPECT_TRUE(sum.negative);
  EXPECT_EQ(sum.magnitude.digits(), "999999999999");
}

std::string Text(const ExactDigits& d) {
  return std::string(d.negative ? "-" : "") + d.digits + "e" + std::to_string(d.exponent) +
         (d.more ? "+" : "");
}

TEST(ExactDecimal, ExpandAndRoundOnce) {
  // 1/3 to 16 digits, with more to come; 1/8 ends.
  EXPECT_EQ(Text(Expand({{false, N("1")}, 3, 0}, 16, 0)), "3333333333333333e-1+");
  EXPECT_EQ(Text(Expand({{true, N("1")}, 8, 0}, 16, 0)), "-125e-1");
  // 2/3 × 10^-30 and 12345 / 100: the scale only moves the point.
  EXPECT_EQ(Text(Expand({{false, N("2")}, 3, 30}, 4, 0)), "6666e-31+");
  EXPECT_EQ(Text(Expand({{false, N("12345")}, 1, 2}, 2, 0)), "12345e2");
  // Down to a place: 1/9 to the place 10^-20 (20 digits).
  EXPECT_EQ(Expand({{false, N("1")}, 9, 0}, 2, -20).digits.size(), 20u);
  EXPECT_EQ(Text(Expand({{false, BigNatural()}, 9, 5}, 16, 0)), "0e0");

  const struct {
    ExactDigits value;
    int keep;
    const char* rounded;
  } cases[] = {
      {{false, "125", 0, false}, 2, "12e0"},  // a half: to the even 12
      {{false, "135", 0, false}, 2, "14e0"},  // a half: to the even 14
      {{false, "125", 0, true}, 2, "13e0"},   // beyond a half
      {{false, "12500000000000000001", 0, false}, 2, "13e0"},
      {{false, "1249999999999999999", 0, true}, 2, "12e0"},  // below a half
      {{true, "9995", -3, false}, 3, "-100e-2"},             // carried into a new first digit
      {{false, "5", -19, false}, 0, "0e0"},                  // half of the unit before: to 0
      {{false, "5", -19, true}, 0, "1e-18"},
      {{false, "7", -30, false}, -2, "0e0"},
      {{false, "4", 0, false}, 5, "4e0"},  // nothing to round off
  };
  for (const auto& c : cases) {
    ExactDigits v = c.value;
    RoundExact(v, c.keep);
    EXPECT_EQ(Text(v), c.rounded) << Text(c.value) << " to " << c.keep;
  }
}

}  // namespace
}  // namespace tools
