// Exact decimal arithmetic for conversions whose coefficients are exact decimals (the
// temperature scales): a value is kept as a fraction ±numerator / (divisor × 10^scale)
// with a whole numerator of any size and a small divisor, and its digits are rounded
// once, at the end, so the digits shown are those of the exact value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// A whole number of any size, 0 or above, in limbs of nine decimal digits, the lowest
// first (no high zero limbs; zero has none).
class BigNatural {
 public:
  BigNatural() = default;
  explicit BigNatural(uint64_t value);
  // A whole number of up to 128 bits.
  static BigNatural FromWhole(unsigned __int128 value);
  // The whole number the decimal digits '0'..'9' write (leading zeros allowed).
  static BigNatural FromDigits(std::string_view digits);

  bool isZero() const { return limbs_.empty(); }
  // this *= factor.
  void multiply(uint32_t factor);
  // this *= 10^n, for n >= 0.
  void multiplyByPowerOfTen(int64_t n);
  // this += other.
  void add(const BigNatural& other);
  // this -= other, for other <= this.
  void subtract(const BigNatural& other);
  // this /= divisor (above 0); returns the remainder.
  uint32_t divide(uint32_t divisor);
  // The decimal digits, without leading zeros ("0" for zero).
  std::string digits() const;

  // -1, 0 or 1.
  friend int Compare(const BigNatural& a, const BigNatural& b);
  // a × b.
  friend BigNatural operator*(const BigNatural& a, const BigNatural& b);

 private:
  void trim();
  std::vector<uint32_t> limbs_;
};

int Compare(const BigNatural& a, const BigNatural& b);
BigNatural operator*(const BigNatural& a, const BigNatural& b);

// A whole number with its sign.
struct BigInteger {
  bool negative = false;
  BigNatural magnitude;
};

// a + b.
BigInteger Add(BigInteger a, const BigInteger& b);

// ±numerator / (divisor × 10^scale), exactly.
struct ExactFraction {
  BigInteger numerator;
  uint32_t divisor = 1;  // above 0
  int64_t scale = 0;     // 0 or above
};

// The leading digits of an exact value: digits[0] stands at 10^exponent, the others
// follow it, and `more` tells whether non-zero digits follow the ones written.
struct ExactDigits {
  bool negative = false;
  std::string digits = "0";  // no leading zero; "0" for zero
  int64_t exponent = 0;
  bool more = false;
};

// The fraction's digits: at least `significant` significant digits, and every digit down
// to the place 10^lowestPlace.
ExactDigits Expand(const ExactFraction& value, int significant, int64_t lowestPlace);

// Rounds to the first `keep` digits, halves to even, by the exact value: a rest that is
// exactly half a unit goes to the even neighbour, any other to the nearer one. keep may
// be 0 or less (the value becomes 0, or one unit of the digit before the first when its
// rest is above a half). The digits must reach past the rounding place (Expand with a
// lowestPlace or `significant` beyond it); where they do not, nothing is rounded off.
void RoundExact(ExactDigits& value, int64_t keep);

// How the digits from position `from` on (and, with `more`, non-zero digits after them)
// compare with half a unit of the digit before `from`: -1 below, 0 exactly a half, 1
// above. `from` lies within the digits.
int CompareRestWithHalf(std::string_view digits, size_t from, bool more);

// Drops the digits from position `keep` on (0 <= keep < digits.size()) and rounds what is
// left by `versusHalf`, how the dropped part compares with half a unit of the last digit
// kept (as CompareRestWithHalf tells it), a half to the even neighbour. With keep 0 the
// value becomes one unit of the digit before the first when the dropped part lies above
// a half. Returns false when the value became zero (digits "0", exponent 0).
bool DropDigits(std::string& digits, int64_t& exponent, size_t keep, int versusHalf);

}  // namespace tools
