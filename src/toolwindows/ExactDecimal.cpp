/*
 * Whole numbers of any length, and the exact decimal digits and half-to-even rounding built on
 * them. A BigNatural keeps limbs of nine decimal digits, the lowest first, with no zero limb at
 * the top, so zero has no limbs; operations that could leave one there end with trim. Expand
 * writes a fraction out as digits and notes whether anything was cut off, and RoundExact uses that
 * note to tell an exact half from a little more.
 */
#include "toolwindows/ExactDecimal.h"

#include <utility>

namespace tools {

namespace {

// Two limbs and a carry stay below 2 * 10^9 and so fit 32 bits; a product of two limbs needs 64.
constexpr uint32_t kLimbBase = 1000000000;  // 10^9
constexpr int kLimbDigits = 9;

// Adds one unit at the last digit.
void IncrementLast(std::string& d, int64_t& exponent) {
  // Nines turn to zeros from the right until a digit can take the unit: 1299 becomes 1300.
  size_t i = d.size();
  while (i > 0 && d[i - 1] == '9') d[--i] = '0';
  // All were nines: 999, now 000, becomes 100 with the exponent one higher, so the number of
  // digits stays the same.
  if (i == 0) {
    d.insert(d.begin(), '1');
    d.pop_back();
    ++exponent;
  } else {
    ++d[i - 1];
  }
}

}  // namespace

// 12345678901 is stored as the limbs 345678901 and 12; 0 gets no limb.
BigNatural::BigNatural(uint64_t value) {
  for (; value > 0; value /= kLimbBase) limbs_.push_back(static_cast<uint32_t>(value % kLimbBase));
}

BigNatural BigNatural::FromWhole(unsigned __int128 value) {
  BigNatural n;
  for (; value > 0; value /= kLimbBase)
    n.limbs_.push_back(static_cast<uint32_t>(value % kLimbBase));
  return n;
}

// The text must hold digits only, since nothing here checks it. Leading zeros are allowed because
// trim drops the empty limbs they make, and an empty text gives zero.
BigNatural BigNatural::FromDigits(std::string_view digits) {
  BigNatural n;
  // Limbs from the end of the text: each takes the nine digits before the last one taken.
  for (size_t end = digits.size(); end > 0;) {
    const size_t begin = end > kLimbDigits ? end - kLimbDigits : 0;
    uint32_t limb = 0;
    for (size_t i = begin; i < end; ++i) limb = limb * 10 + static_cast<uint32_t>(digits[i] - '0');
    n.limbs_.push_back(limb);
    end = begin;
  }
  n.trim();
  return n;
}

void BigNatural::trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

void BigNatural::multiply(uint32_t factor) {
  uint64_t carry = 0;
  for (uint32_t& limb : limbs_) {
    const uint64_t p = uint64_t{limb} * factor + carry;
    limb = static_cast<uint32_t>(p % kLimbBase);
    carry = p / kLimbBase;
  }
  // With a factor above 10^9 the carry can itself exceed a limb, hence a loop and not a single
  // push.
  for (; carry > 0; carry /= kLimbBase) limbs_.push_back(static_cast<uint32_t>(carry % kLimbBase));
  trim();
}

void BigNatural::multiplyByPowerOfTen(int64_t n) {
  if (isZero() || n <= 0) return;
  // Whole limbs of zeros below, then the few digits left one by one.
  limbs_.insert(limbs_.begin(), static_cast<size_t>(n / kLimbDigits), 0);
  // For n = 20 two zero limbs were put below, and the two places left make a factor of 100; it is
  // at most 10^8.
  uint32_t rest = 1;
  for (int64_t i = 0; i < n % kLimbDigits; ++i) rest *= 10;
  multiply(rest);
}

void BigNatural::add(const BigNatural& other) {
  if (other.limbs_.size() > limbs_.size()) limbs_.resize(other.limbs_.size(), 0);
  uint32_t carry = 0;
  for (size_t i = 0; i < limbs_.size(); ++i) {
    uint32_t sum = limbs_[i] + carry + (i < other.limbs_.size() ? other.limbs_[i] : 0);
    carry = sum >= kLimbBase ? 1 : 0;
    if (carry) sum -= kLimbBase;
    limbs_[i] = sum;
    // Beyond the other number's limbs and without a carry, the higher limbs stay as they are.
    if (!carry && i >= other.limbs_.size()) break;
  }
  if (carry) limbs_.push_back(carry);
}

// Needs other to be no larger than this number: a borrow left after the top limb would be lost.
// Add compares the magnitudes first for this reason.
void BigNatural::subtract(const BigNatural& other) {
  uint32_t borrow = 0;
  for (size_t i = 0; i < limbs_.size(); ++i) {
    const uint32_t take = borrow + (i < other.limbs_.size() ? other.limbs_[i] : 0);
    if (take == 0 && i >= other.limbs_.size()) break;
    borrow = limbs_[i] < take ? 1 : 0;
    // A limb of 3 less 5 becomes 999999998 and borrows one from the next.
    limbs_[i] = limbs_[i] + (borrow ? kLimbBase : 0) - take;
  }
  trim();
}

// Long division in place from the top limb: the quotient replaces the number and the remainder is
// returned. The divisor must not be 0. Dividing 12345678901 by 7 leaves 1763668414 and returns 3.
uint32_t BigNatural::divide(uint32_t divisor) {
  uint64_t rest = 0;
  for (size_t i = limbs_.size(); i-- > 0;) {
    const uint64_t current = rest * kLimbBase + limbs_[i];
    limbs_[i] = static_cast<uint32_t>(current / divisor);
    rest = current % divisor;
  }
  trim();
  return static_cast<uint32_t>(rest);
}

std::string BigNatural::digits() const {
  if (limbs_.empty()) return "0";
  std::string out = std::to_string(limbs_.back());
  for (size_t i = limbs_.size() - 1; i-- > 0;) {
    const std::string limb = std::to_string(limbs_[i]);
    // Lower limbs need their leading zeros back: the limbs 5 and 12 read 12000000005, not 125.
    out.append(kLimbDigits - limb.size(), '0');
    out += limb;
  }
  return out;
}

int Compare(const BigNatural& a, const BigNatural& b) {
  // More limbs mean a larger number only because no number keeps a zero limb at its top.
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
  for (size_t i = a.limbs_.size(); i-- > 0;)
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
  return 0;
}

BigNatural operator*(const BigNatural& a, const BigNatural& b) {
  BigNatural product;
  if (a.isZero() || b.isZero()) return product;
  product.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
  for (size_t i = 0; i < a.limbs_.size(); ++i) {
    uint64_t carry = 0;
    for (size_t j = 0; j < b.limbs_.size(); ++j) {
      // Below 10^9 + (10^9 - 1)^2 + 10^9: within 64 bits.
      const uint64_t current = product.limbs_[i + j] + uint64_t{a.limbs_[i]} * b.limbs_[j] + carry;
      product.limbs_[i + j] = static_cast<uint32_t>(current % kLimbBase);
      carry = current / kLimbBase;
    }
    // Earlier rows ended one limb lower, so this place is still 0 and can be set without adding.
    product.limbs_[i + b.limbs_.size()] = static_cast<uint32_t>(carry);
  }
  product.trim();
  return product;
}

BigInteger Add(BigInteger a, const BigInteger& b) {
  if (a.negative == b.negative) {
    a.magnitude.add(b.magnitude);
  } else if (Compare(a.magnitude, b.magnitude) >= 0) {
    a.magnitude.subtract(b.magnitude);
  } else {
    BigNatural larger = b.magnitude;
    larger.subtract(a.magnitude);
    a = {b.negative, std::move(larger)};
  }
  // Zero carries no sign, so -3 + 3 does not come out as a negative zero.
  if (a.magnitude.isZero()) a.negative = false;
  return a;
}

// The value is numerator / divisor * 10^-scale. Digits are produced until both the count and the
// lowest place asked for are reached; those of the whole part are all kept, even beyond the count.
// With scale 0, 1/8 gives 125 with exponent -1.
ExactDigits Expand(const ExactFraction& value, int significant, int64_t lowestPlace) {
  BigNatural whole = value.numerator.magnitude;
  uint64_t rest = whole.divide(value.divisor);
  std::string digits = whole.isZero() ? std::string() : whole.digits();
  // Digits after the point of numerator / divisor, by long division, until the value ends
  // or the digits asked for are there. The last digit written stands at 10^-(fraction +
  // scale) in the value.
  int64_t fraction = 0;
  auto enough = [&] {
    return !digits.empty() && static_cast<int64_t>(digits.size()) >= significant &&
           -fraction - value.scale <= lowestPlace;
  };
  while (rest != 0 && !enough()) {
    rest *= 10;
    const char digit = static_cast<char>('0' + rest / value.divisor);
    rest %= value.divisor;
    ++fraction;
    // Zeros before the first significant digit are counted in fraction but not written: 1/80 gives
    // 125 after four steps, so the exponent is 3 - 1 - 4 = -2.
    if (!digits.empty() || digit != '0') digits.push_back(digit);
  }
  if (digits.empty()) return {};  // zero
  const int64_t exponent = static_cast<int64_t>(digits.size()) - 1 - fraction - value.scale;
  return {value.numerator.negative, std::move(digits), exponent, rest != 0};
}

// Any first digit but 5 decides alone. After a 5, a later nonzero digit or a cut-off remainder
// (more) lifts the rest above the half. from must lie within digits.
int CompareRestWithHalf(std::string_view digits, size_t from, bool more) {
  if (digits[from] != '5') return digits[from] > '5' ? 1 : -1;
  const bool beyondHalf = more || digits.find_first_not_of('0', from + 1) != std::string_view::npos;
  return beyondHalf ? 1 : 0;
}

bool DropDigits(std::string& digits, int64_t& exponent, size_t keep, int versusHalf) {
  if (keep == 0) {
    // Only the digit before the first is left: 0, or one unit of it above a half.
    if (versusHalf <= 0) {
      digits = "0";
      exponent = 0;
      return false;
    }
    // 7 at exponent -1, kept to no digits, becomes 1 at exponent 0: 0.7 rounds to 1, while an
    // exact 0.5 went to the even 0 above.
    digits = "1";
    ++exponent;
    return true;
  }
  // An exact half goes to the even neighbour: 125 kept to two digits gives 12, and 135 gives 14.
  const bool lastOdd = (digits[keep - 1] - '0') % 2 == 1;
  digits.resize(keep);
  if (versusHalf > 0 || (versusHalf == 0 && lastOdd)) IncrementLast(digits, exponent);
  return true;
}

void RoundExact(ExactDigits& value, int64_t keep) {
  if (value.digits == "0" || keep >= static_cast<int64_t>(value.digits.size())) return;
  // The rounding unit is then more than ten times the value, so the result is zero whatever the
  // digits are.
  if (keep < 0) {
    value = {};
    return;
  }
  const size_t at = static_cast<size_t>(keep);
  const int versusHalf = CompareRestWithHalf(value.digits, at, value.more);
  value.more = false;
  if (!DropDigits(value.digits, value.exponent, at, versusHalf)) value = {};
}

}  // namespace tools
