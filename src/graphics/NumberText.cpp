#include "graphics/NumberText.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "graphics/PixelMath.h"

namespace numbertext {

namespace {

// The largest magnitude a whole number may have; the negative bound is its negation.
constexpr double kLongLimit = 2147483647.0;
// Characters that the reader skips wherever they stand.
bool skipped(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

std::optional<double> readBased(const std::string& s, size_t i, int base) {
  uint64_t v = 0;
  int digits = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : 99;
    if (d >= base) break;
    v = v * uint64_t(base) + uint64_t(d);
    if (v > 0xFFFFFFFFu) return std::nullopt;
    ++digits;
  }
  if (digits == 0) return 0.0;
  // 16-bit values are signed 16-bit numbers, longer ones signed 32-bit numbers.
  if (v <= 0xFFFF) return double(int16_t(uint16_t(v)));
  return double(int32_t(uint32_t(v)));
}

}  // namespace

std::optional<double> ReadLeadingNumber(std::string_view text) {
  std::string s;
  for (char c : text)
    if (!skipped(c)) s += c;
  if (s.size() >= 2 && s[0] == '&') {
    if (s[1] == 'H' || s[1] == 'h') return readBased(s, 2, 16);
    if (s[1] == 'O' || s[1] == 'o') return readBased(s, 2, 8);
    return 0.0;
  }
  // Cut the text to the longest prefix of the decimal form, then convert it.
  size_t i = 0;
  std::string number;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) number += s[i++];
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      digits = true;
      number += s[i];
    } else if (s[i] == '.' && !point) {
      point = true;
      number += s[i];
    } else {
      break;
    }
  }
  if (!digits) return 0.0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
    size_t start = j;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') exponent += s[j++];
    if (j > start) number += exponent;
  }
  double v = std::strtod(number.c_str(), nullptr);
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

int32_t StringToLong(std::string_view text) {
  std::optional<double> v = ReadLeadingNumber(text);
  if (!v) return 0;
  if (*v > kLongLimit) return int32_t(kLongLimit);
  if (*v < -kLongLimit) return -int32_t(kLongLimit);
  return static_cast<int32_t>(pixelmath::RoundHalfEven(*v));
}

}  // namespace numbertext
