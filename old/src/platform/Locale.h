// The user's number format: decimal separator, digit grouping and the like, as the
// program reads them from the locale.
//
// They come from the user's LC_NUMERIC locale. Under the plain "C"/"POSIX" locale,
// which names no convention, the common English convention is used ("." and "," in
// groups of three). Tests replace the whole format with SetNumberFormatOverride.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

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

// The number format of a named locale ("de_DE.UTF-8", "en_US", "C"): the system's locale
// data when that locale is installed, else a small built-in table of common conventions
// (looked up by language and territory, whatever the encoding); empty when neither knows
// the name. For the driver and tests, which must not depend on the installed locales.
std::optional<NumberFormat> NumberFormatOfLocale(std::string_view name);

}  // namespace win

namespace win {

using LCID = DWORD;
using LCTYPE = DWORD;

constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

constexpr LCTYPE LOCALE_SLIST = 0x000C;       // list separator
constexpr LCTYPE LOCALE_SDECIMAL = 0x000E;    // decimal separator
constexpr LCTYPE LOCALE_STHOUSAND = 0x000F;   // group separator
constexpr LCTYPE LOCALE_SGROUPING = 0x0010;   // group sizes, "3;0" for threes
constexpr LCTYPE LOCALE_ILZERO = 0x0012;      // "1": leading zero before the point
constexpr LCTYPE LOCALE_INEGNUMBER = 0x1010;  // negative number pattern, "1" = "-1.1"

// One item of the number format in force (CurrentNumberFormat) as text, NUL-terminated
// in a buffer of `size` bytes; returns the bytes written including the NUL, or the size
// needed when `size` is 0, or 0 when the item is unknown or does not fit. Both locale
// ids give the user's format. The list separator is ";" where the decimal separator is
// "," and "," elsewhere.
int GetLocaleInfo(LCID locale, LCTYPE type, char* data, int size);

// The same item as a string (empty when unknown).
std::string GetLocaleInfoText(LCTYPE type);

}  // namespace win
