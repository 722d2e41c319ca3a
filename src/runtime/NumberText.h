// Number texts: how the program writes a Double or a Decimal as text and reads a text
// typed by the user back as a number, by the user's number format (win::Locale).
//
// A Double as text: at most 15 significant digits, no trailing zeros in the fraction and
// no separator without a fraction, no digit grouping; when the decimal exponent is below
// -4 or at least 15 the form is mantissa, "E", sign and at least two exponent digits
// (1E+15, 1.5E-05). A negative zero is "0".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/Decimal.h"

namespace vb {

// Significant digits of a Double's text.
constexpr int kDoubleTextDigits = 15;

// The Double as text with the given decimal separator.
std::string DoubleToText(double value, std::string_view separator);
// The Double as text with the user's decimal separator.
std::string DoubleToText(double value);
// Decimal digits as DoubleToText writes a Double's: digits[0] is the digit at
// 10^exponent, the others follow it (at most 15 of them; trailing zeros are left out).
std::string DigitsToText(bool negative, std::string digits, int exponent,
                         std::string_view separator);

// The Decimal as text with the user's decimal separator: every digit, no exponent.
std::string DecimalToText(const Decimal& value);

// Reads a text as the user's number format writes numbers: surrounding blanks, an
// optional sign ("+" or "-"), digits with the decimal separator and group separators
// between digits of the whole part, an optional exponent ("E" or "e", optional sign,
// digits). Empty for any other text and for a value beyond the Double range; a value
// too small for a Double reads as 0.
std::optional<double> TextToDouble(std::string_view text);

// A number read from text: value = digits * 10^exponent (the digits as typed).
struct NumberDigits {
  bool negative = false;
  std::string digits;
  int64_t exponent = 0;
};
// The digits of a text TextToDouble reads, whatever its magnitude; empty for a text that
// is no number.
std::optional<NumberDigits> TextToDigits(std::string_view text);

// TextToDouble telling a text that is no number from a number beyond the range.
enum class NumberReadStatus { Ok, NotANumber, OutOfRange };
struct NumberRead {
  double value = 0;
  NumberReadStatus status = NumberReadStatus::Ok;
};
NumberRead ReadDouble(std::string_view text);
// The same syntax read exactly as a Decimal (rounded beyond its 28 or 29 digits);
// empty beyond the Decimal range.
std::optional<Decimal> TextToDecimal(std::string_view text);

// The value of the text's leading number, read leniently and the same in every locale:
// blanks, tabs and line feeds anywhere are skipped; an optional sign, digits with at most
// one "." as the decimal point, an optional exponent ("E" or "D" in either case, optional
// sign, digits); or "&H" with hexadecimal or "&O" with octal digits (a value of up to 16
// bits is a signed 16-bit number, a longer one a signed 32-bit number). Reading stops at
// the first character that does not fit; no number reads as 0. Empty when the number
// is beyond the Double range or a hexadecimal or octal number needs more than 32 bits.
std::optional<double> LeadingNumber(std::string_view text);

// The leading number as a whole number: rounded halves to even, limited to
// -2147483647..2147483647, and 0 when the text holds no number or one beyond the range.
int32_t LeadingWholeNumber(std::string_view text);

}  // namespace vb
