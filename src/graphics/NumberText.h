// The lenient whole-number reading of skin texts, as the drawing primitives need it for
// effects lists and glyph placements: the leading number of a text, blanks, tabs and
// line feeds skipped anywhere, "." as the decimal point, an optional exponent (E or D),
// or "&H" / "&O" for hexadecimal and octal whole numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace numbertext {

// The leading number as a double: 0 when the text has none; nullopt when it does not
// fit (such as 1E999 or more than 32 bits after &H).
std::optional<double> ReadLeadingNumber(std::string_view text);

// The leading number limited to -2147483647..2147483647 and rounded to the nearest
// integer with halves to the even neighbour; 0 for an unreadable number.
int32_t StringToLong(std::string_view text);

}  // namespace numbertext
