#include "calculator/mConvertNumSys.h"

#include <algorithm>
#include <cctype>

#include "runtime/Decimal.h"
#include "runtime/NumberText.h"

namespace mConvertNumSys {

namespace {

using Wide = unsigned __int128;

constexpr std::string_view kDigits = "0123456789ABCDEF";

// The converter's value range ends at 2^64 - 1.
constexpr Wide kMaxValue = ~static_cast<Wide>(0) >> 64;

// Values are computed in the calculator's Decimal range: at most 96 bits.
constexpr Wide kDecimalLimit = (static_cast<Wide>(1) << 96) - 1;

// Longest text accepted from each base: the digits of 2^64 - 1 (with the octal text of
// 22 digits reaching up to 2^66 - 1, which the value test then refuses).
int MaxLength(int base) {
  switch (base) {
    case 2:
      return 64;
    case 8:
      return 22;
    case 10:
      return 20;
    default:
      return 16;
  }
}

bool IsSupportedBase(int base) {
  return base == 2 || base == 8 || base == 10 || base == 16;
}

std::string WideToDecimalText(Wide value) {
  if (value == 0) return "0";
  std::string out;
  while (value != 0) {
    out.push_back(static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  }
  std::reverse(out.begin(), out.end());
  return out;
}

// The value of a digit text; empty beyond the Decimal range.
std::optional<Wide> DigitValue(std::string_view text, int base) {
  Wide value = 0, weight = 1;
  bool weightBeyond = false;  // the weight has left the range: any further digit overflows
  for (size_t i = text.size(); i-- > 0;) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    size_t d = kDigits.find(c);
    if (d != std::string_view::npos && d != 0) {
      if (weightBeyond || weight > kDecimalLimit / d) return std::nullopt;
      value += weight * d;
      if (value > kDecimalLimit) return std::nullopt;
    }
    if (weightBeyond || weight > kDecimalLimit / static_cast<Wide>(base))
      weightBeyond = true;
    else
      weight *= static_cast<Wide>(base);
  }
  return value;
}

std::string WideToBase(Wide value, int base) {
  std::string out;
  while (value != 0) {
    out.push_back(kDigits[static_cast<size_t>(value % static_cast<Wide>(base))]);
    value /= static_cast<Wide>(base);
  }
  std::reverse(out.begin(), out.end());
  return out;
}

// A whole non-negative decimal text as a value; empty for anything else.
std::optional<Wide> WholeValue(std::string_view number) {
  std::optional<vb::Decimal> d = vb::TextToDecimal(number);
  if (!d || (d->isNegative() && !d->isZero())) return std::nullopt;
  Wide m = d->mantissa();
  for (int s = 0; s < d->scale(); ++s) {
    if (m % 10 != 0) return std::nullopt;
    m /= 10;
  }
  return m;
}

std::string Trimmed(std::string_view text) {
  size_t b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return "";
  size_t e = text.find_last_not_of(' ');
  return std::string(text.substr(b, e - b + 1));
}

}  // namespace

bool IsValidInBase(std::string_view Text, int Base) {
  if (!IsSupportedBase(Base)) return false;
  std::string_view digits = kDigits.substr(0, static_cast<size_t>(Base));
  return std::all_of(Text.begin(), Text.end(),
                     [&](char c) { return digits.find(c) != std::string_view::npos; });
}

std::optional<std::string> BaseToDecimal(std::string_view Text, int Base) {
  if (Base < 2 || Base > 16) return std::nullopt;
  std::optional<Wide> v = DigitValue(Text, Base);
  if (!v) return std::nullopt;
  return WideToDecimalText(*v);
}

std::optional<std::string> DecimalToBase(std::string_view Number, int Base) {
  if (Base < 2 || Base > 16) return std::nullopt;
  std::optional<Wide> v = WholeValue(Number);
  if (!v) return std::nullopt;
  return WideToBase(*v, Base);
}

std::string ConvertNumSys(int FromNumSys, int ToNumSys, std::string_view Number) {
  std::string text = Trimmed(Number);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!IsSupportedBase(FromNumSys) || !IsSupportedBase(ToNumSys)) return std::string(kInvalid);

  // A decimal text is first read as a number of the user's format, so that a value too
  // large for the converter is an overflow even when it is written with a fraction or
  // an exponent.
  std::optional<double> asNumber = vb::TextToDouble(text);
  if (FromNumSys == 10 && ToNumSys != 10 && asNumber) {
    std::optional<vb::Decimal> d = vb::TextToDecimal(text);
    if (!d) return std::string(kOverflow);
    if (*d > vb::Decimal::Parse(kMaxValueText).value()) return std::string(kOverflow);
  }
  if (FromNumSys != 16 && asNumber && *asNumber < 0) return std::string(kInvalid);
  if (!IsValidInBase(text, FromNumSys)) return std::string(kInvalid);
  if (static_cast<int>(text.size()) > MaxLength(FromNumSys)) return std::string(kOverflow);

  std::optional<Wide> value;
  if (FromNumSys == 10) {
    // The empty text has no value to convert.
    value = WholeValue(text);
    if (!value) return std::string(kInvalid);
  } else {
    value = DigitValue(text, FromNumSys);
  }
  if (!value || *value > kMaxValue) return std::string(kOverflow);
  if (text == "0") return "0";
  if (FromNumSys == ToNumSys) return text;
  if (ToNumSys == 10) return WideToDecimalText(*value);
  // Zero written with several digits ("00") is still "0" in the new base.
  if (*value == 0) return "0";
  return WideToBase(*value, ToNumSys);
}

}  // namespace mConvertNumSys
