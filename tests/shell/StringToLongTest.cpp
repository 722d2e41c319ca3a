/*
 * Checks how text becomes a number: StringToLong gives a rounded, clamped 32-bit integer,
 * ReadLeadingNumber an unrounded double, or no value on overflow. Tables pair a text with its
 * expected result, and the loops use non-fatal checks, so one failing row does not hide the next.
 * The locale test changes process-wide state and puts it back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "services/mSkinModule.h"

namespace mSkinModule {
namespace {

struct Case {
  const char* text;
  int32_t expected;
};

// Blanks inside a number are skipped, and an exponent without digits is dropped. 25d-1 is 2.5, a
// tie, so it goes to the even 2.
TEST(StringToLong, ReadsTheLeadingNumberRoundedHalfToEven) {
  const Case cases[] = {
      {"", 0},       {"abc", 0},    {"12px", 12},  {" 12 3px", 123}, {"\t-\n7", -7}, {"+5", 5},
      {"--5", 0},    {"- 5", -5},   {"2.5", 2},    {"3.5", 4},       {"-2.5", -2},   {"0.5", 0},
      {"1.5", 2},    {"-0.5", 0},   {".51", 1},    {"2.49999", 2},   {"1,5", 1},     {"1.2.3", 1},
      {"1e3", 1000}, {"1D3", 1000}, {"2.5e1", 25}, {"1 e 2", 100},   {"1e", 1},      {"1e+", 1},
      {"15E-1", 2},  {"25d-1", 2},  {".", 0},      {"-", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(StringToLong(c.text), c.expected) << '"' << c.text << '"';
}

// The value, not the digit count, picks the width: up to FFFF it is signed 16-bit, so &H0000FFFF
// is still -1, while &H10000 is 65536.
TEST(StringToLong, ReadsHexadecimalAndOctalAs16Or32BitNumbers) {
  const Case cases[] = {
      {"&H1F", 31},        {"&hff", 255},      {"&H 1F", 31},
      {"&HFFFF", -1},      {"&H8000", -32768}, {"&H7FFF", 32767},
      {"&H10000", 65536},  {"&HFFFFFFFF", -1}, {"&H7FFFFFFF", 2147483647},
      {"&H0000FFFF", -1},  {"&O17", 15},       {"&o177777", -1},
      {"&O200000", 65536}, {"&H1Fzz", 31},     {"&H", 0},
      {"&Hz", 0},          {"&", 0},           {"&X10", 0},
      {"-&H10", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(StringToLong(c.text), c.expected) << '"' << c.text << '"';
}

// Results beyond the range stop at 2147483647 either way, so -2147483648 never comes back. Zero
// means overflow of a double, or of 32 bits for hexadecimal and octal.
TEST(StringToLong, ClampsSymmetricallyAndGivesZeroOnOverflow) {
  const Case cases[] = {
      {"99999999999", 2147483647},
      {"-99999999999", -2147483647},
      {"-2147483648", -2147483647},
      {"2147483647", 2147483647},
      {"2147483647.4", 2147483647},
      {"2147483646.5", 2147483646},
      {"&H80000000", -2147483647},
      {"1E308", 2147483647},
      {"1E999", 0},
      {"-1E999", 0},
      {"1E-999", 0},
      {"&H100000000", 0},
      {"&O40000000000", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(StringToLong(c.text), c.expected) << '"' << c.text << '"';
  // A thousand-digit number overflows a double too.
  EXPECT_EQ(StringToLong(std::string(1000, '9')), 0);
  EXPECT_EQ(StringToLong("0." + std::string(1000, '0') + "1"), 0);
}

TEST(StringToLong, DecimalPointIsAlwaysAFullStop) {
  // Under a locale whose decimal separator is a comma the reading must not change.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because a later setlocale call may overwrite the returned string.
  std::string saved = previous ? previous : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no locale with a decimal comma installed";
  EXPECT_EQ(StringToLong("3.7"), 4);
  EXPECT_EQ(StringToLong("3,7"), 3);
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ReadLeadingNumber, KeepsTheFractionAndReportsOverflow) {
  EXPECT_EQ(ReadLeadingNumber("2.5"), 2.5);
  // Reads as -1.25e1; the x ends it.
  EXPECT_EQ(ReadLeadingNumber(" -1 .25e1x"), -12.5);
  EXPECT_EQ(ReadLeadingNumber("x"), 0.0);
  EXPECT_FALSE(ReadLeadingNumber("1E999").has_value());
}

}  // namespace
}  // namespace mSkinModule
