#include "runtime/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/Locale.h"

namespace vb {

namespace {

// Exponents beyond this bound, once the digits' own positions are added, decide the
// outcome alone (0 or out of range); capping them keeps the arithmetic on exponents
// from overflowing.
constexpr int64_t kExponentCap = 100000;

// Decimal exponents outside [kSmallExponent, kLargeExponent) take the exponent form.
constexpr int kSmallExponent = -4;
constexpr int kLargeExponent = 15;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The Double nearest to the digit form; empty when its magnitude is beyond the range.
std::optional<double> ToDouble(const NumberDigits& form) {
  size_t first = form.digits.find_first_not_of('0');
  if (first == std::string::npos) return form.negative ? -0.0 : 0.0;
  std::string text = form.digits.substr(first);
  text += 'e';
  text += std::to_string(form.exponent);
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec == std::errc::result_out_of_range) {
    // Too large (the leading digit stands at 10^0 or above) or too small for a Double.
    int64_t order = static_cast<int64_t>(form.digits.size() - first) + form.exponent;
    if (order > 0) return std::nullopt;
    v = 0;
  } else if (ec != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return form.negative ? -v : v;
}

// Reads digits into the form; a digit after the point lowers the exponent.
void AppendDigit(NumberDigits& form, char c, bool afterPoint) {
  form.digits.push_back(c);
  if (afterPoint) --form.exponent;
}

// Exponent digits from position i; returns the capped value. The digits before the
// exponent shift it by at most the text's length, so the cap leaves room for that much:
// a long run of digits with an exponent that brings the value back into range reads
// exactly.
int64_t ReadExponentDigits(std::string_view text, size_t& i) {
  const int64_t cap = kExponentCap + static_cast<int64_t>(text.size());
  int64_t e = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) e = std::min(cap, e * 10 + (text[i] - '0'));
  return e;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The locale-bound syntax of TextToDouble and TextToDecimal.
std::optional<NumberDigits> ReadLocaleNumber(std::string_view text) {
  const win::NumberFormat& format = win::CurrentNumberFormat();
  const std::string& point = format.decimalSeparator;
  const std::string& group = format.groupSeparator;

  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);

  NumberDigits form;
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) form.negative = text[i++] == '-';
  bool afterPoint = false, any = false;
  while (i < text.size()) {
    char c = text[i];
    if (IsDigit(c)) {
      AppendDigit(form, c, afterPoint);
      any = true;
      ++i;
    } else if (!afterPoint && !point.empty() && text.substr(i, point.size()) == point) {
      afterPoint = true;
      i += point.size();
    } else if (!afterPoint && any && !group.empty() && text.substr(i, group.size()) == group &&
               i + group.size() < text.size() && IsDigit(text[i + group.size()])) {
      // A group separator stands between two digits of the whole part.
      i += group.size();
    } else {
      break;
    }
  }
  if (!any) return std::nullopt;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || !IsDigit(text[i])) return std::nullopt;
    int64_t e = ReadExponentDigits(text, i);
    form.exponent += negative ? -e : e;
  }
  if (i != text.size()) return std::nullopt;
  return form;
}

// "&H" / "&O" numbers of LeadingNumber.
std::optional<double> ReadRadixNumber(std::string_view text, unsigned radix) {
  uint64_t value = 0;
  for (char c : text) {
    unsigned d;
    if (IsDigit(c))
      d = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
      d = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      d = static_cast<unsigned>(c - 'A' + 10);
    else
      break;
    if (d >= radix) break;
    value = value * radix + d;
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  if (value <= 0xFFFFu) return static_cast<double>(static_cast<int16_t>(value));
  return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(value)));
}

}  // namespace

std::string DoubleToText(double value, std::string_view separator) {
  if (value != value) return "NaN";
  if (value - value != 0) return value < 0 ? "-Infinity" : "Infinity";
  if (value == 0) return "0";
  // "-d.dddddddddddddde+X": correctly rounded to 15 significant digits, so a value that
  // rounds up to the next power of ten already carries the larger exponent.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.*e", kDoubleTextDigits - 1, value);
  const char* p = buf;
  bool negative = *p == '-';
  if (negative) ++p;
  std::string digits;
  for (; *p && *p != 'e'; ++p)
    if (IsDigit(*p)) digits.push_back(*p);
  return DigitsToText(negative, digits, std::atoi(p + 1), separator);
}

std::string DigitsToText(bool negative, std::string digits, int exponent,
                         std::string_view separator) {
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (digits.empty() || digits == "0") return "0";
  std::string out = negative ? "-" : "";
  const int n = static_cast<int>(digits.size());
  if (exponent < kSmallExponent || exponent >= kLargeExponent) {
    out += digits[0];
    if (n > 1) {
      out += separator;
      out += digits.substr(1);
    }
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += exp;
  } else if (exponent < 0) {
    out += '0';
    out += separator;
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
  } else if (n <= exponent + 1) {
    out += digits;
    out.append(static_cast<size_t>(exponent + 1 - n), '0');
  } else {
    out += digits.substr(0, static_cast<size_t>(exponent) + 1);
    out += separator;
    out += digits.substr(static_cast<size_t>(exponent) + 1);
  }
  return out;
}

std::string DoubleToText(double value) {
  return DoubleToText(value, win::CurrentNumberFormat().decimalSeparator);
}

std::string DecimalToText(const Decimal& value) {
  return value.toString(win::CurrentNumberFormat().decimalSeparator);
}

NumberRead ReadDouble(std::string_view text) {
  std::optional<NumberDigits> form = ReadLocaleNumber(text);
  if (!form) return {0, NumberReadStatus::NotANumber};
  std::optional<double> v = ToDouble(*form);
  if (!v) return {0, NumberReadStatus::OutOfRange};
  return {*v, NumberReadStatus::Ok};
}

std::optional<NumberDigits> TextToDigits(std::string_view text) {
  return ReadLocaleNumber(text);
}

std::optional<double> TextToDouble(std::string_view text) {
  NumberRead r = ReadDouble(text);
  if (r.status != NumberReadStatus::Ok) return std::nullopt;
  return r.value;
}

std::optional<Decimal> TextToDecimal(std::string_view text) {
  std::optional<NumberDigits> form = ReadLocaleNumber(text);
  if (!form) return std::nullopt;
  std::string plain = form->negative ? "-" : "";
  plain += form->digits;
  plain += 'e';
  plain += std::to_string(form->exponent);
  return Decimal::Parse(plain);
}

std::optional<double> LeadingNumber(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n') s.push_back(c);
  std::string_view t = s;
  if (t.size() >= 2 && t[0] == '&') {
    if (t[1] == 'H' || t[1] == 'h') return ReadRadixNumber(t.substr(2), 16);
    if (t[1] == 'O' || t[1] == 'o') return ReadRadixNumber(t.substr(2), 8);
    return 0.0;
  }
  NumberDigits form;
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) form.negative = t[i++] == '-';
  bool afterPoint = false, any = false;
  for (; i < t.size(); ++i) {
    if (IsDigit(t[i])) {
      AppendDigit(form, t[i], afterPoint);
      any = true;
    } else if (t[i] == '.' && !afterPoint) {
      afterPoint = true;
    } else {
      break;
    }
  }
  if (!any) return 0.0;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    size_t j = i + 1;
    bool negative = false;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) negative = t[j++] == '-';
    int64_t e = ReadExponentDigits(t, j);
    form.exponent += negative ? -e : e;
  }
  return ToDouble(form);
}

int32_t LeadingWholeNumber(std::string_view text) {
  // The lower limit is the negative of the upper one, not the smallest 32-bit integer.
  constexpr double kLimit = 2147483647;
  std::optional<double> v = LeadingNumber(text);
  if (!v) return 0;
  if (*v > kLimit) return static_cast<int32_t>(kLimit);
  if (*v < -kLimit) return -static_cast<int32_t>(kLimit);
  return static_cast<int32_t>(std::nearbyint(*v));
}

}  // namespace vb
