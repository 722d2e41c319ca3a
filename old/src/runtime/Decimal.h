// The decimal number type of the calculator's Decimal arithmetic: a sign, a 96-bit
// unsigned integer and a power-of-ten scale from 0 to 28, so that the value is
// (-1)^sign * mantissa / 10^scale.
//
// Results that need more digits than the type holds are rounded to the nearest
// representable value, halves to even, reducing the scale as far as needed; a result
// whose integer part needs more than 96 bits is an overflow. Every operation reports
// failure as a value (an empty optional), never by an exception.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vb {

class Decimal {
 public:
  // The largest scale (digits after the decimal point).
  static constexpr int kMaxScale = 28;
  // Significant digits a Double keeps when it becomes a Decimal.
  static constexpr int kDoubleDigits = 15;

  using Mantissa = unsigned __int128;  // only the low 96 bits are ever set

  constexpr Decimal() = default;

  // The whole number n.
  static Decimal FromInt(int64_t n);
  // Sign, mantissa and scale as given; empty when the mantissa exceeds 96 bits or the
  // scale lies outside 0..28.
  static std::optional<Decimal> FromParts(bool negative, Mantissa mantissa, int scale);
  // The largest value, 2^96 - 1.
  static Decimal Max();

  // The Double rounded to 15 significant digits; empty for a value beyond the range,
  // an infinity or a NaN.
  static std::optional<Decimal> FromDouble(double value);
  // The nearest Double.
  double toDouble() const;

  // Reads a plain decimal text: optional sign, digits with at most one decimal
  // separator, optional exponent ("E" or "e", optional sign, digits). Nothing else, no
  // blanks. Exact up to the type's digits, rounded beyond them; empty for a malformed
  // text or a value beyond the range.
  static std::optional<Decimal> Parse(std::string_view text, std::string_view separator = ".");
  // All digits, the separator when a fraction remains, no trailing zeros in the
  // fraction, no exponent; "-" for a negative value other than zero.
  std::string toString(std::string_view separator = ".") const;

  bool isNegative() const { return negative_; }
  bool isZero() const { return mantissa_ == 0; }
  Mantissa mantissa() const { return mantissa_; }
  int scale() const { return scale_; }

  Decimal operator-() const;

  // Arithmetic: empty on overflow, and for a division by zero.
  friend std::optional<Decimal> Add(const Decimal& a, const Decimal& b);
  friend std::optional<Decimal> Subtract(const Decimal& a, const Decimal& b);
  friend std::optional<Decimal> Multiply(const Decimal& a, const Decimal& b);
  friend std::optional<Decimal> Divide(const Decimal& a, const Decimal& b);

  // -1, 0 or 1 by value; zeros of either sign and of any scale are equal.
  friend int Compare(const Decimal& a, const Decimal& b);
  friend bool operator==(const Decimal& a, const Decimal& b) { return Compare(a, b) == 0; }
  friend bool operator<(const Decimal& a, const Decimal& b) { return Compare(a, b) < 0; }
  friend bool operator>(const Decimal& a, const Decimal& b) { return Compare(a, b) > 0; }

 private:
  constexpr Decimal(bool negative, Mantissa mantissa, int scale)
      : negative_(negative), mantissa_(mantissa), scale_(static_cast<uint8_t>(scale)) {}

  bool negative_ = false;
  Mantissa mantissa_ = 0;
  uint8_t scale_ = 0;

  friend struct DecimalAccess;
};

std::optional<Decimal> Add(const Decimal& a, const Decimal& b);
std::optional<Decimal> Subtract(const Decimal& a, const Decimal& b);
std::optional<Decimal> Multiply(const Decimal& a, const Decimal& b);
std::optional<Decimal> Divide(const Decimal& a, const Decimal& b);
int Compare(const Decimal& a, const Decimal& b);

}  // namespace vb
