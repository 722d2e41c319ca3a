// How the display groups the digits of a number text: by the user's number format in
// bases 10 and 8, in blocks of four digits in bases 2 and 16.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Locale.h"

namespace display_grouping {

// A plain number text (blanks around it, optional sign, digits, the format's decimal
// separator and more digits) written by the number format: its decimal separator,
// exactly `decimals` digits after it (padded with zeros or cut), grouped whole digits
// without leading zeros, the format's leading-zero and negative-number choices. The
// digits are kept as written, so texts longer than a Double's precision stay exact.
// Empty for any other text.
std::optional<std::string> FormatNumberText(std::string_view text, int decimals,
                                            const win::NumberFormat& format);

// The text cut into blocks of four characters counted from its end, separated by one
// blank; a text whose length is a multiple of four starts with a blank.
std::string GroupInFours(std::string_view text);

}  // namespace display_grouping
