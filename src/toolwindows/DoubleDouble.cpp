#include "toolwindows/DoubleDouble.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tools {

namespace {

// Below this magnitude the lower Double of a double-double loses its own precision.
constexpr double kSmallestPrecise = 1e-290;
// The digits a rest is compared with a half by (see RoundDigits).
constexpr size_t kHalfDigits = 11;
// Significant digits a decimal text contributes; the rest lies beyond double-double.
constexpr size_t kReadDigits = 32;
// Digits taken together into one whole number while reading (a Double holds them).
constexpr size_t kChunkDigits = 15;

// The digits of the Double nearest to the value (printf writes a Double's exact value).
DecimalDigits DoubleDigits(double v) {
  DecimalDigits out;
  out.negative = v < 0;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", kDigitCount - 1, std::fabs(v));
  for (const char* p = buffer; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') out.digits.push_back(*p);
  const char* e = buffer;
  while (*e && *e != 'e') ++e;
  out.exponent = *e ? std::atoi(e + 1) : 0;
  return out;
}

// Adds one unit at the last digit.
void IncrementLast(DecimalDigits& value) {
  std::string& d = value.digits;
  size_t i = d.size();
  while (i > 0 && d[i - 1] == '9') d[--i] = '0';
  if (i == 0) {
    d.insert(d.begin(), '1');
    d.pop_back();
    ++value.exponent;
  } else {
    ++d[i - 1];
  }
}

// How the rest from digit `from` on compares with half a unit of the digit before it: -1
// below, 0 a half, 1 above.
int CompareRestWithHalf(const std::string& digits, size_t from) {
  if (from >= digits.size()) return -1;
  const std::string rest = digits.substr(from, kHalfDigits + 1);
  const std::string half = "5" + std::string(rest.size() - 1, '0');
  // Only a rest of every compared digit can tell the last places' noise from a value.
  const bool whole = rest.size() == kHalfDigits + 1;
  if (rest == half || (whole && rest == "4" + std::string(kHalfDigits, '9'))) return 0;
  return rest > half ? 1 : -1;
}

}  // namespace

DecimalDigits ToDecimalDigits(const DoubleDouble& x) {
  const double h = x.hi();
  if (h == 0) return {false, "0", 0};
  if (std::fabs(h) < kSmallestPrecise) return DoubleDigits(h);
  const bool negative = h < 0;
  const DoubleDouble a = negative ? -x : x;
  // The first kDigitCount digits as one whole number (below 10^28 < 2^94) for the
  // exponent e of the first digit: round(a * 10^(kDigitCount - 1 - e)).
  auto leadingDigits = [&a](int e) {
    const DoubleDouble scaled = ScaleByPowerOfTen(a, kDigitCount - 1 - e);
    unsigned __int128 n = static_cast<unsigned __int128>(scaled.hi());
    const long long rest = std::llround(scaled.lo());
    return rest < 0 ? n - static_cast<unsigned __int128>(-rest)
                    : n + static_cast<unsigned __int128>(rest);
  };
  unsigned __int128 lowest = 1;
  for (int i = 1; i < kDigitCount; ++i) lowest *= 10;
  // The exponent from the Double, corrected where the value lies just beside a power of
  // ten.
  int e = static_cast<int>(std::floor(std::log10(std::fabs(h))));
  unsigned __int128 n = leadingDigits(e);
  if (n < lowest) n = leadingDigits(--e);
  if (n >= lowest * 10) n = leadingDigits(++e);
  // Rounded up to the next power of ten: one digit more.
  if (n >= lowest * 10) {
    n /= 10;
    ++e;
  }
  std::string digits;
  for (; n > 0; n /= 10) digits.insert(digits.begin(), static_cast<char>('0' + int(n % 10)));
  return {negative, digits, e};
}

void RoundDigits(DecimalDigits& value, int keep) {
  if (value.digits == "0" || keep >= static_cast<int>(value.digits.size())) return;
  if (keep < 0) {
    value = {false, "0", 0};
    return;
  }
  const int versusHalf = CompareRestWithHalf(value.digits, static_cast<size_t>(keep));
  if (keep == 0) {
    // Only the digit before the first is left: 0, or one unit of it above a half.
    if (versusHalf > 0)
      value.digits = "1", ++value.exponent;
    else
      value = {false, "0", 0};
    return;
  }
  const bool lastOdd = (value.digits[static_cast<size_t>(keep) - 1] - '0') % 2 == 1;
  value.digits.resize(static_cast<size_t>(keep));
  if (versusHalf > 0 || (versusHalf == 0 && lastOdd)) IncrementLast(value);
}

DoubleDouble FromDecimalText(bool negative, const std::string& digits, int64_t exponent) {
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  std::string significant = digits.substr(first);
  if (significant.size() > kReadDigits) {
    exponent += static_cast<int64_t>(significant.size() - kReadDigits);
    significant.resize(kReadDigits);
  }
  DoubleDouble v = 0;
  for (size_t i = 0; i < significant.size(); i += kChunkDigits) {
    const std::string chunk = significant.substr(i, kChunkDigits);
    v = v * PowerOfTen(static_cast<int>(chunk.size())) + DoubleDouble(std::stoll(chunk));
  }
  v = ScaleByPowerOfTen(v, static_cast<int>(exponent));
  return negative ? -v : v;
}

}  // namespace tools
