/*
 * Checks conversion between decimal text and Roman numerals in both directions, together with the
 * numeral rules and the per-key input filter. A round trip feeds the output of ToRoman to the
 * validator and then to RomanToDecimal, while tables of literal cases pin exact results, messages
 * and failure flags. The boolean argument of the converters selects long mode, which accepts
 * larger values and skips the numeral rules. The tests share no state, so they can run in any
 * order.
 */
#include "toolwindows/RomanNumerals.h"

#include <gtest/gtest.h>

namespace tools {
namespace {

TEST(RomanNumerals, EveryStandardNumeralValidatesAndReadsBack) {
  // ASSERT rather than EXPECT stops at the first bad value, so one broken rule does not produce
  // thousands of failures.
  for (int n = 1; n <= kRomanMax; ++n) {
    std::string roman = ToRoman(n);
    ASSERT_EQ(RomanRuleBroken(roman), "") << n << " " << roman;
    RomanOutcome back = RomanToDecimal(roman, false);
    ASSERT_EQ(back.result, std::to_string(n)) << roman;
    ASSERT_EQ(RomanToDecimal(roman, true).result, std::to_string(n)) << roman << " (long)";
  }
  // The round trip alone would miss an error made the same way in both directions, so these
  // literals fix the spelling. For example, 1994 is M + CM + XC + IV.
  EXPECT_EQ(ToRoman(1994), "MCMXCIV");
  EXPECT_EQ(ToRoman(3999), "MMMCMXCIX");
  EXPECT_EQ(ToRoman(2024), "MMXXIV");
  EXPECT_EQ(ToRoman(49), "XLIX");
  EXPECT_EQ(ToRoman(444), "CDXLIV");
}

TEST(RomanNumerals, DecimalToRoman) {
  struct {
    const char* input;
    bool longMode;
    const char* result;
    const char* input_after;
    // input_after is the number the converter settled on, written back as text: empty input
    // becomes 0, "1 9" loses its space and becomes 19, and 99999999999 is clamped to the 32-bit
    // maximum. Halves round to the even neighbour, so 12.5 gives 12 but 13.5 gives 14.
    bool failed;
  } cases[] = {
      {"1", false, "I", "1", false},
      {"2024", false, "MMXXIV", "2024", false},
      {"0", false, "Number out of range", "0", true},
      {"", false, "Number out of range", "0", true},
      {"4000", false, "Number out of range", "4000", true},
      {"-5", false, "Number out of range", "-5", true},
      {"4000", true, "MMMM", "4000", false},
      {"3999", true, "MMMCMXCIX", "3999", false},
      {"4449", true, "MMMMCDXLIX", "4449", false},
      {"4000000", true, "Number out of range", "4000000", true},
      {"12.5", false, "XII", "12", false},
      {"12.7", false, "XIII", "13", false},
      {"13.5", false, "XIV", "14", false},
      {"1 9", false, "XIX", "19", false},
      {"99999999999", true, "Number out of range", "2147483647", true},
  };
  for (const auto& c : cases) {
    RomanOutcome out = DecimalToRoman(c.input, c.longMode);
    EXPECT_EQ(out.result, c.result) << c.input;
    EXPECT_EQ(out.input, c.input_after) << c.input;
    EXPECT_EQ(out.failed, c.failed) << c.input;
  }
  // 3999999 is the largest value long mode takes, as the table rejects 4000000. It yields 3999 M's
  // for the thousands, then CMXCIX for 999.
  RomanOutcome longest = DecimalToRoman("3999999", true);
  EXPECT_EQ(longest.result, std::string(3999, 'M') + "CMXCIX");
  RomanTexts texts;
  texts.outOfRange = "Zahl außerhalb des Bereichs";
  // Comparing with the same field shows that the caller's text is passed through unchanged.
  EXPECT_EQ(DecimalToRoman("0", false, texts).result, texts.outOfRange);
}

TEST(RomanNumerals, EveryValidatorRuleWithItsMessage) {
  struct {
    const char* text;
    // Some messages name a different pair from the one typed: CMC reports the 'CD' text, XCX the
    // 'XL' text and IXI the 'IV' text. LXL shows that the once-only rule counts across the whole
    // string, not just neighbours.
    const char* message;
  } cases[] = {
      {"VV", "'D', 'L', or 'V' may only appear at most once."},
      {"LXL", "'D', 'L', or 'V' may only appear at most once."},
      {"DD", "'D', 'L', or 'V' may only appear at most once."},
      {"IIII", "'M', 'C', 'X', or 'I' may appear no more than three times in a row."},
      {"MMMM", "'M', 'C', 'X', or 'I' may appear no more than three times in a row."},
      {"IC", "The Roman Numeral string contains an illegal sequence of characters."},
      {"VX", "The Roman Numeral string contains an illegal sequence of characters."},
      {"DM", "The Roman Numeral string contains an illegal sequence of characters."},
      {"IXX", "'X' cannot follow 'IX'."},
      {"IXV", "'V' cannot follow 'IX'."},
      {"XCC", "'C' cannot follow 'XC'."},
      {"XCL", "'L' cannot follow 'XC'."},
      {"CMM", "'M' cannot follow 'CM'."},
      {"CMD", "'D' cannot follow 'CM'."},
      {"CDC", "'C' cannot follow 'CD'."},
      {"CMC", "'C' cannot follow 'CD'."},
      {"XLX", "'X' cannot follow 'XL'."},
      {"XCX", "'X' cannot follow 'XL'."},
      {"IVI", "'I' cannot follow 'IV'."},
      {"IXI", "'I' cannot follow 'IV'."},
      {"IIV", "'IV' cannot follow 'I'."},
      {"IIX", "'IX' cannot follow 'I'."},
      {"VIX", "'IX' cannot follow 'V'."},
      {"XXL", "'XL' cannot follow 'X'."},
      {"XXC", "'XC' cannot follow 'X'."},
      {"LXC", "'XC' cannot follow 'L'."},
      {"CCD", "'CD' cannot follow 'C'."},
      {"CCM", "'CM' cannot follow 'C'."},
      {"DCM", "'CM' cannot follow 'D'."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RomanRuleBroken(c.text), c.message) << c.text;
    RomanOutcome out = RomanToDecimal(c.text, false);
    // The result holds a general message, while the hint carries the specific rule that was
    // broken.
    EXPECT_EQ(out.result, "Invalid Roman Numeral String") << c.text;
    EXPECT_EQ(out.hint, c.message) << c.text;
    EXPECT_TRUE(out.failed);
  }
}

TEST(RomanNumerals, RomanToDecimal) {
  struct {
    const char* text;
    // With long mode on, the rules are skipped and values are simply summed with subtractive
    // pairs: CMCD is 900 + 400 = 1300.
    bool longMode;
    const char* result;
  } cases[] = {
      {"XLIX", false, "49"}, {"MCMXCIV", false, "1994"},
      {"xiv", false, "14"},  {"X5", false, "10"},  // other characters count 0 and break no rule
      {"", false, "0"},      {"MMMMCM", true, "4900"},
      {"ABC", true, "100"},  {"mmmmcmxcix", true, "4999"},
      {"IIII", true, "4"},   {"CMCD", true, "1300"},
  };
  for (const auto& c : cases) {
    RomanOutcome out = RomanToDecimal(c.text, c.longMode);
    EXPECT_EQ(out.result, c.result) << c.text;
    EXPECT_FALSE(out.failed) << c.text;
  }
  // Sums beyond the 32-bit range overflow in either mode.
  RomanOutcome big = RomanToDecimal(std::string(2147484, 'M'), true);
  EXPECT_EQ(big.result, "Overflow");
  EXPECT_TRUE(big.failed);
  std::string standard;
  // The 5 counts 0 but breaks up the M's, so no run exceeds three and the text passes the strict
  // rules. The sum is 720000 * 3000 = 2160000000, which overflows.
  for (int i = 0; i < 720000; ++i) standard += "MMM5";
  EXPECT_EQ(RomanToDecimal(standard, false).result, "Overflow");
}

TEST(RomanNumerals, TypedCharacterFilter) {
  // The flag selects Roman input, where accepted letters come back in upper case; otherwise digits
  // pass. A return of 0 means the key is dropped.
  EXPECT_EQ(FilterRomanInputKey('7', false), '7');
  EXPECT_EQ(FilterRomanInputKey('x', false), 0);
  EXPECT_EQ(FilterRomanInputKey('x', true), 'X');
  EXPECT_EQ(FilterRomanInputKey('M', true), 'M');
  EXPECT_EQ(FilterRomanInputKey('7', true), 0);
  EXPECT_EQ(FilterRomanInputKey('b', true), 0);
  // Control codes 8 (backspace) and 3 (Ctrl+C) pass through so editing and copying keep working,
  // but 13 (Enter) is dropped.
  EXPECT_EQ(FilterRomanInputKey(8, true), 8);
  EXPECT_EQ(FilterRomanInputKey(3, false), 3);
  EXPECT_EQ(FilterRomanInputKey(13, false), 0);
}

}  // namespace
}  // namespace tools
