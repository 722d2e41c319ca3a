// A unit's factor as its definition writes it: the double-double value the conversions
// compute with, and beside it the exact value it stands for, a fraction times a power of
// pi times a power of the square root of a fraction. The converter computes in the
// double-double values; where the digits they give lie too near a half of the rounding
// place to tell its side, it asks the exact form.
//
// Both are made by the same operations (whole numbers, Decimal, Pi, *, /, SquareRoot),
// constant-evaluated: a fraction that outgrows 128 bits stops the compilation.
#pragma once

#include <concepts>
#include <cstdint>
#include <cstdlib>

#include "toolwindows/DoubleDouble.h"

namespace tools {

// numerator / denominator × pi^piPower × sqrt(rootNumerator / rootDenominator)^rootPower,
// the fractions in lowest terms, above 0 (but the factor 0).
struct ExactForm {
  unsigned __int128 numerator = 1, denominator = 1;
  int piPower = 0;
  int rootPower = 0;
  unsigned __int128 rootNumerator = 1, rootDenominator = 1;
};

class Factor {
 public:
  constexpr Factor() = default;
  // A whole number, 0 or above.
  template <std::integral T>
  constexpr Factor(T v) : value_(v) {  // NOLINT: whole numbers convert as they are
    if constexpr (std::signed_integral<T>)
      if (v < 0) std::abort();
    exact_.numerator = static_cast<unsigned __int128>(v);
  }
  // digits × 10^exponent (Decimal(45359237, -8) is 0.45359237).
  static constexpr Factor Decimal(int64_t digits, int exponent) {
    Factor f(digits);
    f.value_ = tools::Decimal(digits, exponent);
    for (; exponent > 0; --exponent) f.exact_.numerator = Times(f.exact_.numerator, 10);
    for (; exponent < 0; ++exponent) f.exact_.denominator = Times(f.exact_.denominator, 10);
    f.Reduce();
    return f;
  }
  static constexpr Factor Pi() {
    Factor f(1);
    f.value_ = kDoubleDoublePi;
    f.exact_.piPower = 1;
    return f;
  }
  // The square root of a fraction.
  friend constexpr Factor SquareRoot(const Factor& x) {
    if (x.exact_.piPower != 0 || x.exact_.rootPower != 0) std::abort();
    Factor f(1);
    f.value_ = tools::SquareRoot(x.value_);
    f.exact_.rootPower = 1;
    f.exact_.rootNumerator = x.exact_.numerator;
    f.exact_.rootDenominator = x.exact_.denominator;
    return f;
  }

  constexpr const DoubleDouble& value() const { return value_; }
  constexpr const ExactForm& exact() const { return exact_; }

  friend constexpr Factor operator*(const Factor& a, const Factor& b) {
    return Combine(a, b, a.value_ * b.value_, b.exact_.numerator, b.exact_.denominator, 1);
  }
  friend constexpr Factor operator/(const Factor& a, const Factor& b) {
    return Combine(a, b, a.value_ / b.value_, b.exact_.denominator, b.exact_.numerator, -1);
  }

 private:
  // a × b, stopping a constant evaluation that would overflow.
  static constexpr unsigned __int128 Times(unsigned __int128 a, unsigned __int128 b) {
    if (a != 0 && b > ~static_cast<unsigned __int128>(0) / a) std::abort();
    return a * b;
  }
  static constexpr unsigned __int128 Gcd(unsigned __int128 a, unsigned __int128 b) {
    while (b != 0) {
      const unsigned __int128 r = a % b;
      a = b;
      b = r;
    }
    return a;
  }
  constexpr void Reduce() {
    const unsigned __int128 g = Gcd(exact_.numerator, exact_.denominator);
    if (g > 1) exact_.numerator /= g, exact_.denominator /= g;
  }
  // a times numerator / denominator, and a's powers of pi and of the root with b's
  // (times sign: 1 for a product, -1 for a quotient).
  static constexpr Factor Combine(const Factor& a, const Factor& b, const DoubleDouble& value,
                                  unsigned __int128 numerator, unsigned __int128 denominator,
                                  int sign) {
    if (denominator == 0) std::abort();
    Factor f = a;
    f.value_ = value;
    // Crosswise first, so that the products stay small (neither divisor is 0: the
    // denominators are not).
    const unsigned __int128 g1 = Gcd(a.exact_.numerator, denominator);
    const unsigned __int128 g2 = Gcd(numerator, a.exact_.denominator);
    f.exact_.numerator = Times(a.exact_.numerator / g1, numerator / g2);
    f.exact_.denominator = Times(a.exact_.denominator / g2, denominator / g1);
    f.Reduce();
    f.exact_.piPower += sign * b.exact_.piPower;
    if (b.exact_.rootPower != 0) {
      // One root may meet only itself.
      if (a.exact_.rootPower != 0 && (a.exact_.rootNumerator != b.exact_.rootNumerator ||
                                      a.exact_.rootDenominator != b.exact_.rootDenominator))
        std::abort();
      f.exact_.rootNumerator = b.exact_.rootNumerator;
      f.exact_.rootDenominator = b.exact_.rootDenominator;
      f.exact_.rootPower += sign * b.exact_.rootPower;
    }
    return f;
  }

  DoubleDouble value_;
  ExactForm exact_;
};

}  // namespace tools
