// The Roman numerals converter's computation: whole numbers from 1 to 3999 (3999999 in
// the long mode, written with as many M as there are thousands) to Roman numerals and
// back, with a validator that names the rule a typed numeral breaks.
#pragma once

#include <string>
#include <string_view>

namespace tools {

constexpr int kRomanMax = 3999;
constexpr int kRomanLongMax = 3999999;

// The standard numeral of 1..3999.
std::string ToRoman(int n);
// The long numeral of 4000..3999999: the thousands as M, then the rest as usual.
std::string ToRomanLong(int n);

// The message of the first rule the upper-case text breaks, or empty when it is valid.
std::string_view RomanRuleBroken(std::string_view upper);

// The result texts the language file may replace.
struct RomanTexts {
  std::string outOfRange = "Number out of range";
  std::string invalid = "Invalid Roman Numeral String";
  std::string overflow = "Overflow";
};

struct RomanOutcome {
  std::string result;   // the text of the result box
  std::string hint;     // the broken rule, for the hints of both boxes
  std::string input;    // decimal to Roman: the input box's new text
  bool failed = false;  // the window plays "Exclamation" and focuses the input box
};

// Decimal to Roman: the input read as a whole number (its leading number, halves to
// even), range-checked, converted.
RomanOutcome DecimalToRoman(std::string_view input, bool longMode, const RomanTexts& texts = {});
// Roman to decimal: validated and converted by the standard rule, or in the long mode
// summed without validation.
RomanOutcome RomanToDecimal(std::string_view input, bool longMode, const RomanTexts& texts = {});

// The typed-character filter of the input box: the character to let through (upper
// case for Roman input), or 0 to swallow it. Control characters pass; Enter (13) is
// swallowed as it converts on its key-down.
int FilterRomanInputKey(int keyAscii, bool romanToDecimal);

}  // namespace tools
