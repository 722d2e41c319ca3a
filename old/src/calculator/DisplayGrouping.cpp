/*
 * Turns plain number text into display text by a given number format, and separately spaces text
 * in fours. FormatNumberText takes off blanks and sign, splits the digits at the decimal separator
 * and fits the fraction to the wanted length; GroupWholeDigits and WithNegativeForm then add the
 * separators and the sign.
 */
#include "calculator/DisplayGrouping.h"

#include <algorithm>
#include <vector>

namespace display_grouping {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The whole digits with the group separator inserted from the right; a group size of 0
// ends the grouping, the last size repeats.
std::string GroupWholeDigits(const std::string& digits, const win::NumberFormat& format) {
  std::string out;
  size_t end = digits.size();
  size_t sizeIndex = 0;
  std::vector<std::string> groups;
  // Sizes {3, 2} cut 1234567 into 567, 34 and 12, collected right to left and reversed below.
  while (end > 0) {
    int size = format.grouping.empty() ? 0 : format.grouping[sizeIndex];
    if (size <= 0) {
      groups.push_back(digits.substr(0, end));
      break;
    }
    // The test keeps the unsigned subtraction from wrapping when fewer digits remain than the
    // group takes.
    size_t begin = end > static_cast<size_t>(size) ? end - static_cast<size_t>(size) : 0;
    groups.push_back(digits.substr(begin, end - begin));
    end = begin;
    if (sizeIndex + 1 < format.grouping.size()) ++sizeIndex;
  }
  std::reverse(groups.begin(), groups.end());
  for (size_t i = 0; i < groups.size(); ++i) {
    if (i) out += format.groupSeparator;
    out += groups[i];
  }
  return out;
}

std::string WithNegativeForm(const std::string& number, int negativeNumberFormat) {
  switch (negativeNumberFormat) {
    case 0:
      return "(" + number + ")";
    case 2:
      return "- " + number;
    case 3:
      return number + "-";
    case 4:
      return number + " -";
    default:
      // Form 1, and any value outside 0 to 4, puts the minus directly in front.
      return "-" + number;
  }
}

}  // namespace

std::optional<std::string> FormatNumberText(std::string_view text, int decimals,
                                            const win::NumberFormat& format) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::string whole, fraction;
  bool afterPoint = false;
  const std::string& point = format.decimalSeparator;
  for (size_t i = 0; i < text.size();) {
    if (IsDigit(text[i])) {
      (afterPoint ? fraction : whole).push_back(text[i]);
      ++i;
    } else if (!afterPoint && !point.empty() && text.substr(i, point.size()) == point) {
      afterPoint = true;
      i += point.size();
    } else {
      // A second separator, an exponent or an inner blank refuses the whole text.
      return std::nullopt;
    }
  }
  if (whole.empty() && fraction.empty()) return std::nullopt;

  decimals = std::max(decimals, 0);
  // Pads or cuts without rounding: at 2 decimals, 5 becomes 50 and 129 becomes 12.
  fraction.resize(static_cast<size_t>(decimals), '0');
  // With zeros only, the search gives npos, which min lowers to the length, so whole ends up
  // empty.
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  // Judged after the cut and before a 0 is put back: -0.001 at 2 decimals counts as zero and loses
  // its minus.
  bool zero = whole.empty() && fraction.find_first_not_of('0') == std::string::npos;

  // A number below 1 shows its zero before the separator when the format asks for it.
  if (whole.empty() && (format.leadingZero || fraction.empty())) whole.push_back('0');
  std::string out = GroupWholeDigits(whole, format);
  if (!fraction.empty()) out += point + fraction;
  if (negative && !zero) out = WithNegativeForm(out, format.negativeNumberFormat);
  return out;
}

std::string GroupInFours(std::string_view text) {
  std::string out;
  size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    // Counting what is left aligns the groups to the right: 10110 gives "1 0110". A length
    // divisible by four starts with a space.
    if ((n - i) % 4 == 0) out += ' ';
    out += text[i];
  }
  return out;
}

}  // namespace display_grouping
