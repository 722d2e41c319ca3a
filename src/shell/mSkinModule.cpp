#include "shell/mSkinModule.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace mSkinModule {

namespace {

// An exponent is saturated here while it is read: far beyond any double, small enough
// that adding digit counts to it cannot overflow.
constexpr int kExponentSaturation = 100000;

// Hexadecimal and octal texts give 16-bit numbers up to this value, 32-bit ones above.
constexpr uint64_t kMax16Bit = 0xFFFF;
constexpr uint64_t kMax32Bit = 0xFFFFFFFF;

bool IsSkipped(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// "&H..." or "&O...": the digits that fit the base, as a 16- or 32-bit signed number.
std::optional<double> ReadBasedNumber(const std::string& s, size_t pos, int base) {
  uint64_t value = 0;
  for (; pos < s.size() && DigitValue(s[pos]) < base; ++pos) {
    value = value * base + DigitValue(s[pos]);
    if (value > kMax32Bit) return std::nullopt;
  }
  if (value <= kMax16Bit) return static_cast<double>(static_cast<int16_t>(value));
  return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(value)));
}

}  // namespace

std::optional<double> ReadLeadingNumber(std::string_view text) {
  // Blanks inside the number do not end it, so they are dropped before reading.
  std::string s;
  s.reserve(text.size());
  for (char c : text)
    if (!IsSkipped(c)) s.push_back(c);

  size_t pos = 0;
  if (s.size() >= 2 && s[0] == '&') {
    if (s[1] == 'H' || s[1] == 'h') return ReadBasedNumber(s, 2, 16);
    if (s[1] == 'O' || s[1] == 'o') return ReadBasedNumber(s, 2, 8);
    return 0.0;
  }

  // The number is rebuilt in the plain form from_chars reads: [-]digits[.digits][e[-]digits].
  std::string number;
  if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
    if (s[pos] == '-') number.push_back('-');
    ++pos;
  }
  std::string digits;  // integer and fraction digits together, for the range test below
  size_t integerDigits = 0;
  bool point = false;
  for (; pos < s.size(); ++pos) {
    if (IsDigit(s[pos])) {
      digits.push_back(s[pos]);
      if (!point) ++integerDigits;
    } else if (s[pos] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits.empty()) return 0.0;
  number += digits.substr(0, integerDigits);
  number.push_back('.');
  number += digits.substr(integerDigits);

  int exponent = 0;
  if (pos < s.size() && (s[pos] == 'E' || s[pos] == 'e' || s[pos] == 'D' || s[pos] == 'd')) {
    size_t p = pos + 1;
    bool negative = false;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) negative = s[p++] == '-';
    if (p < s.size() && IsDigit(s[p])) {
      for (; p < s.size() && IsDigit(s[p]); ++p)
        exponent = std::min(exponent * 10 + (s[p] - '0'), kExponentSaturation);
      if (negative) exponent = -exponent;
      number += 'e' + std::to_string(exponent);
    }
  }

  double value = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  (void)end;
  if (ec == std::errc::result_out_of_range) {
    // Too small for a double reads as 0; too large is a failure.
    size_t firstNonZero = digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos) return 0.0;
    long order = static_cast<long>(integerDigits) - static_cast<long>(firstNonZero) + exponent;
    if (order <= 0) return 0.0;
    return std::nullopt;
  }
  if (ec != std::errc()) return 0.0;
  return value;
}

int32_t StringToLong(std::string_view text) {
  std::optional<double> read = ReadLeadingNumber(text);
  if (!read) return 0;
  double v = *read;
  if (v > kLongLimit) return kLongLimit;
  if (v < -kLongLimit) return -kLongLimit;
  // Nearest integer, halves to the even neighbour.
  double r = std::floor(v);
  double diff = v - r;
  if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
  return static_cast<int32_t>(r);
}

}  // namespace mSkinModule
