// The user's number format: decimal separator, digit grouping and the like, as the
// program reads them from the locale.
//
// They come from the user's LC_NUMERIC locale. Under the plain "C"/"POSIX" locale,
// which names no convention, the common English convention is used ("." and "," in
// groups of three). Tests replace the whole format with SetNumberFormatOverride.
#pragma once

#include <string>
#include <vector>

namespace win {

struct NumberFormat {
  std::string decimalSeparator = ".";
  std::string groupSeparator = ",";
  // Group sizes from the decimal point leftwards; the last size repeats (3 = "3;0").
  std::vector<int> grouping{3};
  bool leadingZero = true;     // "0.5" rather than ".5"
  int negativeNumberFormat = 1;  // 1 = "-1.1"
};

// The number format in force: the override when one is set, else the user's locale.
const NumberFormat& CurrentNumberFormat();

// Replaces the user's format until cleared with nullptr (for tests and the driver).
void SetNumberFormatOverride(const NumberFormat* format);

}  // namespace win
