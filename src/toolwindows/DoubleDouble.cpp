#include "toolwindows/DoubleDouble.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "toolwindows/ExactDecimal.h"

namespace tools {

namespace {

// Below this magnitude the lower Double of a double-double loses its own precision.
constexpr double kSmallestPrecise = 1e-290;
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
  out.approximate = true;
  return out;
}

// How far approximate digits from `from` on lie from half a unit of the digit before
// them, in units of the last digit (at most kDigitCount digits: within 128 bits).
__int128 DistanceFromHalf(const std::string& digits, size_t from) {
  __int128 rest = 0, half = 5;
  for (size_t i = from; i < digits.size(); ++i) rest = rest * 10 + (digits[i] - '0');
  for (size_t i = from + 1; i < digits.size(); ++i) half *= 10;
  return rest - half;
}

}  // namespace

DecimalDigits ToDecimalDigits(const DoubleDouble& x, int64_t shift) {
  const double h = x.hi();
  if (h == 0) return {false, "0", 0, false};
  if (std::fabs(h) < kSmallestPrecise) {
    DecimalDigits digits = DoubleDigits(h);
    digits.exponent += shift;
    return digits;
  }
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
  // n has kDigitCount digits: written from the last.
  std::string digits(kDigitCount, '0');
  for (size_t i = digits.size(); i-- > 0; n /= 10) digits[i] = static_cast<char>('0' + int(n % 10));
  return {negative, std::move(digits), e + shift, true};
}

void RoundDigits(DecimalDigits& value, int64_t keep, const HalfJudge& judge) {
  if (value.digits == "0" || keep >= static_cast<int64_t>(value.digits.size())) return;
  if (keep < 0) {
    value = {false, "0", 0, false};
    return;
  }
  const size_t at = static_cast<size_t>(keep);
  int versusHalf = 0;
  if (!value.approximate) {
    versusHalf = CompareRestWithHalf(value.digits, at, false);
  } else {
    const __int128 distance = DistanceFromHalf(value.digits, at);
    versusHalf = distance > kDigitNoise ? 1 : distance < -kDigitNoise ? -1 : kUndecided;
    if (versusHalf == kUndecided && judge)
      versusHalf = judge({false, value.digits.substr(0, at) + '5', value.exponent, false});
    if (versusHalf == kUndecided) versusHalf = 0;
  }
  value.approximate = false;
  if (!DropDigits(value.digits, value.exponent, at, versusHalf)) value = {false, "0", 0, false};
}

ScaledDecimal FromDecimalText(const std::string& digits, int64_t exponent) {
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return {0, 0};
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
  return {v, exponent};
}

}  // namespace tools
