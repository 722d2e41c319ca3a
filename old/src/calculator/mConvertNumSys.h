// Conversion of whole non-negative numbers between the calculator's number systems:
// binary (2), octal (8), decimal (10) and hexadecimal (16), for values from 0 to
// 18446744073709551615 (two to the 64th power less one). Digits are
// "0123456789ABCDEF"; the converter answers in upper case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mConvertNumSys {

// The largest value the converter handles, in decimal digits.
inline constexpr std::string_view kMaxValueText = "18446744073709551615";

// Answers of ConvertNumSys that are not a number.
inline constexpr std::string_view kOverflow = "Overflow";
inline constexpr std::string_view kInvalid = "-1";

// The number in the new base: "0" for zero, kOverflow when the value lies beyond the
// range or the text is longer than the base allows (64 binary, 22 octal, 20 decimal or
// 16 hexadecimal digits), kInvalid for a base outside 2, 8, 10, 16 or a text that is not
// a whole non-negative number of the source base. The text is trimmed and upper-cased
// first; leading zeros vanish. Never fails otherwise.
std::string ConvertNumSys(int FromNumSys, int ToNumSys, std::string_view Number);

// Every character is a digit of the base (upper case only); false for another base,
// true for the empty text.
bool IsValidInBase(std::string_view Text, int Base);

// The value of a digit text in decimal digits. A digit counts in either case; another
// character adds nothing but still takes a place. Empty when the value needs more than
// 96 bits (the range of the calculator's Decimal).
std::optional<std::string> BaseToDecimal(std::string_view Text, int Base);

// The digits of a whole number, given as decimal text, in the base; the empty text for 0.
// Empty when the text is not a whole number from 0 up to the Decimal's range.
std::optional<std::string> DecimalToBase(std::string_view Number, int Base);

}  // namespace mConvertNumSys
