// Numbers of about 32 significant decimal digits, each the unevaluated sum of two Doubles
// (double-double arithmetic). The unit converter works its factors and conversions out in
// them, so that the 15 digits it shows are those of the exact value, not of a Double that
// lies up to half a unit of the 16th digit away from it.
//
// A DoubleDouble is made from whole numbers and decimals written as digits and a power of
// ten (Decimal), never from a Double literal, which is no exact decimal; the arithmetic is
// constant-evaluated, so a table of factors built from definitions costs nothing at run
// time.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <string>

namespace tools {

class DoubleDouble {
 public:
  constexpr DoubleDouble() = default;
  // A whole number, exact up to 2^106.
  template <std::integral T>
  constexpr DoubleDouble(T v) {  // NOLINT: whole numbers convert as they are
    const double h = static_cast<double>(v);
    // The part the Double could not hold (only for magnitudes beyond 2^53).
    const double l = static_cast<double>(static_cast<__int128>(v) - static_cast<__int128>(h));
    *this = QuickTwoSum(h, l);
  }
  DoubleDouble(double) = delete;  // write Decimal(digits, exponent) or Exactly(double)

  // The Double as it is (every Double is an exact binary fraction).
  static constexpr DoubleDouble Exactly(double v) { return Raw(v, 0); }
  // Two Doubles whose sum is the value, the first the larger by far.
  static constexpr DoubleDouble Raw(double hi, double lo) {
    DoubleDouble d;
    d.hi_ = hi;
    d.lo_ = lo;
    return d;
  }

  // The Double nearest to the value, and the rest.
  constexpr double hi() const { return hi_; }
  constexpr double lo() const { return lo_; }

  friend constexpr DoubleDouble operator-(const DoubleDouble& a) { return Raw(-a.hi_, -a.lo_); }
  friend constexpr DoubleDouble operator+(const DoubleDouble& a, const DoubleDouble& b) {
    DoubleDouble s = TwoSum(a.hi_, b.hi_);
    const DoubleDouble t = TwoSum(a.lo_, b.lo_);
    s = QuickTwoSum(s.hi_, s.lo_ + t.hi_);
    return QuickTwoSum(s.hi_, s.lo_ + t.lo_);
  }
  friend constexpr DoubleDouble operator-(const DoubleDouble& a, const DoubleDouble& b) {
    return a + -b;
  }
  friend constexpr DoubleDouble operator*(const DoubleDouble& a, const DoubleDouble& b) {
    const DoubleDouble p = TwoProduct(a.hi_, b.hi_);
    return QuickTwoSum(p.hi_, p.lo_ + (a.hi_ * b.lo_ + a.lo_ * b.hi_));
  }
  friend constexpr DoubleDouble operator/(const DoubleDouble& a, const DoubleDouble& b) {
    // Three quotient digits of Double width, each from the remainder the ones before left.
    const double q1 = a.hi_ / b.hi_;
    DoubleDouble r = a - b * Exactly(q1);
    const double q2 = r.hi_ / b.hi_;
    r = r - b * Exactly(q2);
    const double q3 = r.hi_ / b.hi_;
    return QuickTwoSum(q1, q2) + Exactly(q3);
  }

  // Whether the value is a finite number.
  constexpr bool finite() const { return hi_ - hi_ == 0 && lo_ - lo_ == 0; }

 private:
  // a + b exactly, when |a| >= |b| or a is 0.
  static constexpr DoubleDouble QuickTwoSum(double a, double b) {
    const double s = a + b;
    return Raw(s, b - (s - a));
  }
  // a + b exactly.
  static constexpr DoubleDouble TwoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return Raw(s, (a - (s - bb)) + (b - bb));
  }
  // a split into two halves of 26 bits each (Dekker), scaled down first where the
  // splitting factor would overflow.
  static constexpr DoubleDouble Split(double a) {
    constexpr double kSplitter = 134217729.0;  // 2^27 + 1
    constexpr double kSplitLimit = 6.69692879491417e+299;
    constexpr double kDown = 1.0 / 268435456.0, kUp = 268435456.0;  // 2^-28, 2^28
    const bool large = a > kSplitLimit || a < -kSplitLimit;
    if (large) a *= kDown;
    const double t = kSplitter * a;
    const double h = t - (t - a);
    const double l = a - h;
    return large ? Raw(h * kUp, l * kUp) : Raw(h, l);
  }
  // a * b exactly (within the Double range).
  static constexpr DoubleDouble TwoProduct(double a, double b) {
    const double p = a * b;
    const DoubleDouble x = Split(a), y = Split(b);
    return Raw(p, ((x.hi_ * y.hi_ - p) + x.hi_ * y.lo_ + x.lo_ * y.hi_) + x.lo_ * y.lo_);
  }

  double hi_ = 0;
  double lo_ = 0;
};

// 10^n for n >= 0; exact up to 10^45, rounded to the last place beyond.
constexpr DoubleDouble PowerOfTen(int n) {
  DoubleDouble p = 1;
  constexpr int kExactDoublePower = 22;  // 10^22 is the largest power of ten a Double holds
  double step = 1e22;
  for (; n >= kExactDoublePower; n -= kExactDoublePower) p = p * DoubleDouble::Exactly(step);
  step = 1;
  for (; n > 0; --n) step *= 10;
  return p * DoubleDouble::Exactly(step);
}

// x * 10^n, in steps that keep every power of ten within the Double range.
constexpr DoubleDouble ScaleByPowerOfTen(DoubleDouble x, int n) {
  constexpr int kStep = 100;
  while (n > 0) {
    const int k = n < kStep ? n : kStep;
    x = x * PowerOfTen(k);
    n -= k;
  }
  while (n < 0) {
    const int k = -n < kStep ? -n : kStep;
    x = x / PowerOfTen(k);
    n += k;
  }
  return x;
}

// digits * 10^exponent: a decimal written out (Decimal(45359237, -8) is 0.45359237).
constexpr DoubleDouble Decimal(int64_t digits, int exponent) {
  return ScaleByPowerOfTen(DoubleDouble(digits), exponent);
}

// The square root of a positive value: Newton's steps in Double arithmetic from above,
// then two in double-double.
constexpr DoubleDouble SquareRoot(DoubleDouble x) {
  const double v = x.hi();
  double r = v > 1 ? v : 1;
  for (int i = 0; i < 2000; ++i) {
    const double next = (r + v / r) / 2;
    if (next >= r) break;
    r = next;
  }
  DoubleDouble s = DoubleDouble::Exactly(r);
  for (int i = 0; i < 2; ++i) s = (s + x / s) / 2;
  return s;
}

// pi to double-double precision (the Double nearest to pi, and the Double nearest to the
// rest).
inline constexpr DoubleDouble kDoubleDoublePi =
    DoubleDouble::Raw(0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53);

// A value as decimal digits: digits[0] is the digit at 10^exponent, the others follow it.
struct DecimalDigits {
  bool negative = false;
  std::string digits;  // no leading zero; "0" for zero
  int64_t exponent = 0;
  // The digits are double-double's: the value lies within a few units of the last one
  // (kDigitNoise bounds them). Rounding leaves exact digits.
  bool approximate = false;
};

// The value's first kDigitCount significant digits (the last one rounded), approximate,
// with the exponent raised by `shift` (the digits of x × 10^shift). Beyond the
// magnitudes where double-double keeps its precision (below 1e-290), the digits of the
// Double nearest to x; a caller that needs every magnitude keeps x near 1 and the power
// of ten in `shift`.
constexpr int kDigitCount = 28;
DecimalDigits ToDecimalDigits(const DoubleDouble& x, int64_t shift = 0);

// Units of the last of kDigitCount digits by which they may miss the value: half a unit
// for the rounding of the last digit, and the last places of the factors, the reading,
// the conversion and the scaling by powers of ten (each some 10^-31 of the value, so
// well under a unit), with a wide margin.
constexpr int kDigitNoise = 100;

// How the exact value compares in magnitude with `half`, a decimal one half a unit of
// the rounding place away from the digits kept: -1 below, 0 equal, 1 above, or
// kUndecided when the caller cannot tell.
using HalfJudge = std::function<int(const DecimalDigits& half)>;
constexpr int kUndecided = 2;

// Rounds to the first `keep` digits (keep may be 0 or less: the value becomes 0 or one
// unit of the digit before the first), halves to even. Exact digits are rounded by what
// they say. Approximate digits are rounded by what they say where the rest lies farther
// than kDigitNoise units of their last digit from a half, wherever the rounding place is;
// nearer, the exact value is asked of `judge`, and without one (or undecided) a rest
// within the noise counts as a half.
void RoundDigits(DecimalDigits& value, int64_t keep, const HalfJudge& judge = nullptr);

// A decimal's first significant digits as a whole number, and the power of ten it stands
// at: digits × 10^exponent is about mantissa × 10^scale.
struct ScaledDecimal {
  DoubleDouble mantissa;  // a whole number below 10^kReadDigits, 0 for zero
  int64_t scale = 0;
};
// The decimal digits × 10^exponent, read to its first kReadDigits significant digits
// (the rest changes the value by less than double-double's precision).
constexpr size_t kReadDigits = 32;
ScaledDecimal FromDecimalText(const std::string& digits, int64_t exponent);

}  // namespace tools
