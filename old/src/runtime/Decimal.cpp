#include "runtime/Decimal.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace vb {

namespace {

using Mantissa = Decimal::Mantissa;

// Most significant decimal digits a 96-bit mantissa can hold (2^96 - 1 has 29).
constexpr int kMaxDigits = 29;

// An unsigned integer wide enough for every intermediate value: an aligned sum needs
// 96 + 94 bits, a product 192 bits, a scaled dividend 96 + 187 bits.
struct Wide {
  static constexpr int kLimbs = 12;  // 384 bits
  uint32_t limb[kLimbs] = {};

  static Wide From(Mantissa m) {
    Wide w;
    for (int i = 0; i < 4; ++i) w.limb[i] = static_cast<uint32_t>(m >> (32 * i));
    return w;
  }
  bool isZero() const {
    for (uint32_t l : limb)
      if (l) return false;
    return true;
  }
  bool fits96() const {
    for (int i = 3; i < kLimbs; ++i)
      if (limb[i]) return false;
    return true;
  }
  Mantissa low96() const {
    return (static_cast<Mantissa>(limb[2]) << 64) | (static_cast<Mantissa>(limb[1]) << 32) |
           limb[0];
  }
  void mulSmall(uint32_t m) {
    uint64_t carry = 0;
    for (uint32_t& l : limb) {
      uint64_t p = static_cast<uint64_t>(l) * m + carry;
      l = static_cast<uint32_t>(p);
      carry = p >> 32;
    }
  }
  void addSmall(uint32_t a) {
    uint64_t carry = a;
    for (int i = 0; i < kLimbs && carry; ++i) {
      uint64_t s = static_cast<uint64_t>(limb[i]) + carry;
      limb[i] = static_cast<uint32_t>(s);
      carry = s >> 32;
    }
  }
  uint32_t divSmall(uint32_t d) {
    uint64_t rem = 0;
    for (int i = kLimbs - 1; i >= 0; --i) {
      uint64_t cur = (rem << 32) | limb[i];
      limb[i] = static_cast<uint32_t>(cur / d);
      rem = cur % d;
    }
    return static_cast<uint32_t>(rem);
  }
  void mulPow10(int k) {
    for (; k >= 9; k -= 9) mulSmall(1000000000u);
    for (; k > 0; --k) mulSmall(10);
  }
  bool bit(int i) const { return (limb[i / 32] >> (i % 32)) & 1u; }
  void shiftLeft1() {
    for (int i = kLimbs - 1; i > 0; --i) limb[i] = (limb[i] << 1) | (limb[i - 1] >> 31);
    limb[0] <<= 1;
  }
  // The decimal digits, without leading zeros ("" for zero).
  std::string digits() const {
    Wide w = *this;
    std::string out;
    while (!w.isZero()) {
      uint32_t chunk = w.divSmall(1000000000u);
      for (int i = 0; i < 9; ++i) {
        out.push_back(static_cast<char>('0' + chunk % 10));
        chunk /= 10;
      }
    }
    while (!out.empty() && out.back() == '0') out.pop_back();
    std::reverse(out.begin(), out.end());
    return out;
  }
};

int CompareWide(const Wide& a, const Wide& b) {
  for (int i = Wide::kLimbs - 1; i >= 0; --i)
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
  return 0;
}

Wide AddWide(const Wide& a, const Wide& b) {
  Wide r;
  uint64_t carry = 0;
  for (int i = 0; i < Wide::kLimbs; ++i) {
    uint64_t s = static_cast<uint64_t>(a.limb[i]) + b.limb[i] + carry;
    r.limb[i] = static_cast<uint32_t>(s);
    carry = s >> 32;
  }
  return r;
}

// a - b for a >= b.
Wide SubWide(const Wide& a, const Wide& b) {
  Wide r;
  int64_t borrow = 0;
  for (int i = 0; i < Wide::kLimbs; ++i) {
    int64_t d = static_cast<int64_t>(a.limb[i]) - b.limb[i] - borrow;
    borrow = d < 0 ? 1 : 0;
    r.limb[i] = static_cast<uint32_t>(d + (borrow << 32));
  }
  return r;
}

// The product of two 96-bit values (192 bits at most).
Wide MulWide(const Wide& a, const Wide& b) {
  Wide r;
  for (int i = 0; i < 3; ++i) {
    uint64_t carry = 0;
    for (int j = 0; j + i < Wide::kLimbs; ++j) {
      uint64_t p = static_cast<uint64_t>(a.limb[i]) * b.limb[j] + r.limb[i + j] + carry;
      r.limb[i + j] = static_cast<uint32_t>(p);
      carry = p >> 32;
    }
  }
  return r;
}

// Binary long division: quotient and remainder of num / den (den not zero).
void DivModWide(const Wide& num, const Wide& den, Wide& quotient, Wide& remainder) {
  quotient = Wide();
  remainder = Wide();
  for (int i = Wide::kLimbs * 32 - 1; i >= 0; --i) {
    remainder.shiftLeft1();
    if (num.bit(i)) remainder.limb[0] |= 1u;
    if (CompareWide(remainder, den) >= 0) {
      remainder = SubWide(remainder, den);
      quotient.limb[i / 32] |= 1u << (i % 32);
    }
  }
}

Wide FromDigitText(std::string_view digits) {
  Wide w;
  for (char c : digits) {
    w.mulSmall(10);
    w.addSmall(static_cast<uint32_t>(c - '0'));
  }
  return w;
}

}  // namespace

// Builds values from digit strings and wide integers; shared by parsing, conversion and
// the arithmetic so that every rounding follows one rule.
struct DecimalAccess {
  // The value digits * 10^exponent (digits: decimal digits only, any length), rounded
  // to the nearest Decimal with halves to even; empty when it is beyond the range.
  static std::optional<Decimal> FromDigits(bool negative, std::string_view digits,
                                           int64_t exponent) {
    size_t first = digits.find_first_not_of('0');
    if (first == std::string_view::npos) return Decimal();
    digits.remove_prefix(first);
    size_t last = digits.find_last_not_of('0');
    exponent += static_cast<int64_t>(digits.size() - 1 - last);
    digits = digits.substr(0, last + 1);
    const int64_t n = static_cast<int64_t>(digits.size());

    if (exponent >= 0) {
      if (n + exponent > kMaxDigits) return std::nullopt;
      Wide w = FromDigitText(digits);
      w.mulPow10(static_cast<int>(exponent));
      if (!w.fits96()) return std::nullopt;
      return Decimal(negative, w.low96(), 0);
    }

    // Digits to drop from the right: enough for the scale limit and for 29 digits at
    // most; one more each time the rounded value still needs more than 96 bits. Each
    // try rounds the original digits, so no value is rounded twice.
    const int64_t scale = -exponent;
    int64_t drop = std::max<int64_t>({0, scale - Decimal::kMaxScale, n - kMaxDigits});
    for (;; ++drop) {
      if (drop > scale) return std::nullopt;
      Wide kept;
      bool up = false;
      if (drop < n) {
        kept = FromDigitText(digits.substr(0, static_cast<size_t>(n - drop)));
        if (drop > 0) {
          std::string_view rest = digits.substr(static_cast<size_t>(n - drop));
          if (rest[0] > '5')
            up = true;
          else if (rest[0] == '5')
            // Digits are trimmed of trailing zeros, so a longer rest is above the half.
            up = rest.size() > 1 || (kept.limb[0] & 1u);
        }
      } else if (drop == n) {
        // Every digit goes: the value is below one unit of the last place kept.
        up = digits[0] > '5' || (digits[0] == '5' && n > 1);
      }
      if (up) kept.addSmall(1);
      if (kept.fits96()) {
        if (kept.isZero()) return Decimal();
        return Decimal(negative, kept.low96(), static_cast<int>(scale - drop));
      }
    }
  }

  static std::optional<Decimal> FromWide(bool negative, const Wide& w, int scale) {
    if (w.isZero()) return Decimal();
    if (w.fits96() && scale <= Decimal::kMaxScale) return Decimal(negative, w.low96(), scale);
    return FromDigits(negative, w.digits(), -scale);
  }

  // Both magnitudes at the larger scale of the two.
  static int Align(const Decimal& a, const Decimal& b, Wide& wa, Wide& wb) {
    int scale = std::max(a.scale_, b.scale_);
    wa = Wide::From(a.mantissa_);
    wb = Wide::From(b.mantissa_);
    wa.mulPow10(scale - a.scale_);
    wb.mulPow10(scale - b.scale_);
    return scale;
  }

  static std::optional<Decimal> AddSigned(const Decimal& a, const Decimal& b, bool negateB) {
    Wide wa, wb;
    int scale = Align(a, b, wa, wb);
    bool na = a.negative_, nb = b.negative_ != negateB;
    if (na == nb) return FromWide(na, AddWide(wa, wb), scale);
    int c = CompareWide(wa, wb);
    if (c == 0) return Decimal(false, 0, scale);
    if (c > 0) return FromWide(na, SubWide(wa, wb), scale);
    return FromWide(nb, SubWide(wb, wa), scale);
  }

  static std::optional<Decimal> Mul(const Decimal& a, const Decimal& b) {
    Wide p = MulWide(Wide::From(a.mantissa_), Wide::From(b.mantissa_));
    return FromWide(a.negative_ != b.negative_, p, a.scale_ + b.scale_);
  }

  // The quotient at the largest scale (at most 28) whose rounded value still fits in
  // 96 bits, so it keeps 28 or 29 significant digits; trailing zeros are dropped.
  static std::optional<Decimal> Div(const Decimal& a, const Decimal& b) {
    if (b.mantissa_ == 0) return std::nullopt;
    if (a.mantissa_ == 0) return Decimal();
    const bool negative = a.negative_ != b.negative_;
    for (int scale = Decimal::kMaxScale; scale >= 0; --scale) {
      // a/b * 10^scale = (A / B) * 10^(scale - sa + sb)
      int shift = scale - a.scale_ + b.scale_;
      Wide num = Wide::From(a.mantissa_), den = Wide::From(b.mantissa_);
      if (shift >= 0)
        num.mulPow10(shift);
      else
        den.mulPow10(-shift);
      Wide q, r;
      DivModWide(num, den, q, r);
      Wide twice = AddWide(r, r);
      int c = CompareWide(twice, den);
      if (c > 0 || (c == 0 && (q.limb[0] & 1u))) q.addSmall(1);
      if (!q.fits96()) continue;
      if (q.isZero()) return Decimal();
      Mantissa m = q.low96();
      int s = scale;
      while (s > 0 && m % 10 == 0) {
        m /= 10;
        --s;
      }
      return Decimal(negative, m, s);
    }
    return std::nullopt;
  }

  static int Cmp(const Decimal& a, const Decimal& b) {
    bool za = a.mantissa_ == 0, zb = b.mantissa_ == 0;
    if (za && zb) return 0;
    bool na = a.negative_ && !za, nb = b.negative_ && !zb;
    if (na != nb) return na ? -1 : 1;
    Wide wa, wb;
    Align(a, b, wa, wb);
    int c = CompareWide(wa, wb);
    return na ? -c : c;
  }
};

Decimal Decimal::FromInt(int64_t n) {
  bool negative = n < 0;
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  return Decimal(negative, magnitude, 0);
}

std::optional<Decimal> Decimal::FromParts(bool negative, Mantissa mantissa, int scale) {
  if ((mantissa >> 96) != 0 || scale < 0 || scale > kMaxScale) return std::nullopt;
  return Decimal(negative, mantissa, scale);
}

Decimal Decimal::Max() {
  return Decimal(false, (static_cast<Mantissa>(1) << 96) - 1, 0);
}

std::optional<Decimal> Decimal::FromDouble(double value) {
  if (value != value || value - value != 0) return std::nullopt;  // NaN or infinite
  if (value == 0) return Decimal();
  // "d.dddddddddddddde+X": the Double correctly rounded to 15 significant digits.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.*e", kDoubleDigits - 1, value);
  const char* p = buf;
  bool negative = *p == '-';
  if (negative) ++p;
  std::string digits;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  int exponent = std::atoi(p + 1);
  return DecimalAccess::FromDigits(negative, digits, exponent - (kDoubleDigits - 1));
}

double Decimal::toDouble() const {
  if (mantissa_ == 0) return negative_ ? -0.0 : 0.0;
  std::string text = Wide::From(mantissa_).digits();
  text += "e-" + std::to_string(scale_);
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return negative_ ? -v : v;
}

std::optional<Decimal> Decimal::Parse(std::string_view text, std::string_view separator) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string digits;
  int64_t exponent = 0;
  bool any = false, point = false;
  while (i < text.size()) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      digits.push_back(c);
      any = true;
      if (point) --exponent;
      ++i;
    } else if (!point && !separator.empty() && text.substr(i, separator.size()) == separator) {
      point = true;
      i += separator.size();
    } else {
      break;
    }
  }
  if (!any) return std::nullopt;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool expNegative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
    if (i >= text.size()) return std::nullopt;
    // The digits' own position lies within the text's length of the point, so an
    // exponent further out than that and the type's whole range decides the outcome
    // alone (0 or an overflow): capping it there keeps every value that is in range
    // exact and the sum below from overflowing.
    const int64_t exponentCap =
        static_cast<int64_t>(text.size()) + kMaxDigits + Decimal::kMaxScale + 1;
    int64_t e = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
      e = std::min(exponentCap, e * 10 + (text[i] - '0'));
    exponent += expNegative ? -e : e;
  }
  if (i != text.size()) return std::nullopt;
  return DecimalAccess::FromDigits(negative, digits, exponent);
}

std::string Decimal::toString(std::string_view separator) const {
  if (mantissa_ == 0) return "0";
  std::string digits = Wide::From(mantissa_).digits();
  if (static_cast<int>(digits.size()) <= scale_)
    digits.insert(0, static_cast<size_t>(scale_) + 1 - digits.size(), '0');
  std::string whole = digits.substr(0, digits.size() - scale_);
  std::string fraction = digits.substr(digits.size() - scale_);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  std::string out = negative_ ? "-" : "";
  out += whole;
  if (!fraction.empty()) {
    out += separator;
    out += fraction;
  }
  return out;
}

Decimal Decimal::operator-() const {
  return Decimal(!negative_, mantissa_, scale_);
}

std::optional<Decimal> Add(const Decimal& a, const Decimal& b) {
  return DecimalAccess::AddSigned(a, b, false);
}
std::optional<Decimal> Subtract(const Decimal& a, const Decimal& b) {
  return DecimalAccess::AddSigned(a, b, true);
}
std::optional<Decimal> Multiply(const Decimal& a, const Decimal& b) {
  return DecimalAccess::Mul(a, b);
}
std::optional<Decimal> Divide(const Decimal& a, const Decimal& b) {
  return DecimalAccess::Div(a, b);
}
int Compare(const Decimal& a, const Decimal& b) {
  return DecimalAccess::Cmp(a, b);
}

}  // namespace vb
