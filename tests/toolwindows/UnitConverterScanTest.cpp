// The converter window's readings against exact arithmetic, in scans of random
// conversions: at both ends of the range (inputs above 1e300, inputs below 1e-280 and
// results down among the subnormal Doubles) and near halves of random rounding places.
//
// The reference is worked out here in whole numbers of any size, apart from the
// program's arithmetic: the typed digits times the two units' exact factors as
// fractions, pi (computed here) and the root of the speed of sound between bounds. Each
// reading is rounded as the window rounds (halves to even: to the places asked, then to
// 15 significant digits). A reading whose bounds round apart is counted as undecided.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/Locale.h"
#include "runtime/NumberText.h"
#include "toolwindows/mUnitConverter.h"

namespace mUnitConverter {
namespace {

// A whole number 0 or above as decimal digits, the most significant first (no leading
// zeros; "0" for zero). Slow and plain on purpose.
class Whole {
 public:
  Whole() = default;
  explicit Whole(unsigned __int128 v) {
    d_.clear();
    do {
      d_.push_back(static_cast<char>('0' + static_cast<int>(v % 10)));
      v /= 10;
    } while (v > 0);
    std::reverse(d_.begin(), d_.end());
  }
  static Whole Digits(std::string digits) {
    Whole w;
    const size_t first = digits.find_first_not_of('0');
    w.d_ = first == std::string::npos ? "0" : digits.substr(first);
    return w;
  }
  const std::string& text() const { return d_; }
  bool zero() const { return d_ == "0"; }
  size_t size() const { return d_.size(); }

  // this × 10^n.
  Whole shifted(int64_t n) const {
    Whole w = *this;
    if (!zero() && n > 0) w.d_.append(static_cast<size_t>(n), '0');
    return w;
  }

  friend int Cmp(const Whole& a, const Whole& b) {
    if (a.d_.size() != b.d_.size()) return a.d_.size() < b.d_.size() ? -1 : 1;
    return a.d_ < b.d_ ? -1 : a.d_ > b.d_ ? 1 : 0;
  }
  friend Whole operator+(const Whole& a, const Whole& b) {
    std::string out;
    int carry = 0;
    for (size_t i = 0; i < a.size() || i < b.size() || carry; ++i) {
      int s = carry;
      if (i < a.size()) s += a.d_[a.size() - 1 - i] - '0';
      if (i < b.size()) s += b.d_[b.size() - 1 - i] - '0';
      out.push_back(static_cast<char>('0' + s % 10));
      carry = s / 10;
    }
    std::reverse(out.begin(), out.end());
    return Digits(out);
  }
  // a - b, for b <= a.
  friend Whole operator-(const Whole& a, const Whole& b) {
    std::string out = a.d_;
    int borrow = 0;
    for (size_t i = 0; i < out.size(); ++i) {
      char& c = out[out.size() - 1 - i];
      int v = c - '0' - borrow - (i < b.size() ? b.d_[b.size() - 1 - i] - '0' : 0);
      borrow = v < 0;
      c = static_cast<char>('0' + v + (borrow ? 10 : 0));
    }
    return Digits(out);
  }
  friend Whole operator*(const Whole& a, const Whole& b) {
    std::vector<int> sums(a.size() + b.size(), 0);
    for (size_t i = 0; i < a.size(); ++i)
      for (size_t j = 0; j < b.size(); ++j) sums[i + j + 1] += (a.d_[i] - '0') * (b.d_[j] - '0');
    for (size_t k = sums.size(); k-- > 1;) {
      sums[k - 1] += sums[k] / 10;
      sums[k] %= 10;
    }
    std::string out;
    for (int s : sums) out.push_back(static_cast<char>('0' + s));
    return Digits(out);
  }
  // a / b and a % b (b above 0), digit by digit.
  friend std::pair<Whole, Whole> DivMod(const Whole& a, const Whole& b) {
    if (Cmp(a, b) < 0) return {Whole(0), a};
    Whole rest(0);
    std::string quotient;
    for (char c : a.d_) {
      rest = Digits(rest.d_ + c);
      int q = 0;
      while (Cmp(rest, b) >= 0) rest = rest - b, ++q;
      quotient.push_back(static_cast<char>('0' + q));
    }
    return {Digits(quotient), rest};
  }

 private:
  std::string d_ = "0";
};

Whole Pow10(int64_t n) {
  return Whole(1).shifted(n);
}

// pi × 10^kPiPlaces, within kPiError units: Machin's formula, 16 atan(1/5) - 4 atan(1/239).
constexpr int kPiPlaces = 140;
const Whole kPiError(2000);
Whole ArcTanOfInverse(unsigned x) {
  const Whole scale = Pow10(kPiPlaces), xx(x * x);
  Whole power = DivMod(scale, Whole(x)).first;  // scale / x^(2n+1)
  Whole plus(0), minus(0);
  for (unsigned n = 0; !power.zero(); ++n) {
    const Whole term = DivMod(power, Whole(2 * n + 1)).first;
    (n % 2 ? minus : plus) = (n % 2 ? minus : plus) + term;
    power = DivMod(power, xx).first;
  }
  return plus - minus;
}
const Whole& ScaledPi() {
  static const Whole pi = Whole(16) * ArcTanOfInverse(5) - Whole(4) * ArcTanOfInverse(239);
  return pi;
}

// The whole number below the square root (digit by digit from the top).
Whole SquareRootBelow(const Whole& n) {
  Whole root(0);
  for (int64_t place = static_cast<int64_t>(n.size() + 1) / 2; place-- > 0;) {
    for (int digit = 9; digit > 0; --digit) {
      const Whole candidate = root + Whole(static_cast<unsigned>(digit)).shifted(place);
      if (Cmp(candidate * candidate, n) <= 0) {
        root = candidate;
        break;
      }
    }
  }
  return root;
}

// A positive fraction times a power of ten (kept apart, so that the numbers stay short
// at the ends of the range).
struct Fraction {
  Whole num, den;
  int64_t exp = 0;
  bool rational = true;  // false for the bounds of an irrational value
};

// The factors' quotient, from over to: below and above (equal when rational).
std::pair<Fraction, Fraction> RatioBounds(const tools::ExactForm& from,
                                          const tools::ExactForm& to) {
  Fraction r{Whole(from.numerator) * Whole(to.denominator),
             Whole(from.denominator) * Whole(to.numerator)};
  Fraction lo = r, hi = r;
  const int pi = from.piPower - to.piPower, root = from.rootPower - to.rootPower;
  const Whole piLo = ScaledPi() - kPiError, piHi = ScaledPi() + kPiError;
  for (int i = 0; i < pi; ++i) {
    lo = {lo.num * piLo, lo.den, lo.exp - kPiPlaces, false};
    hi = {hi.num * piHi, hi.den, hi.exp - kPiPlaces, false};
  }
  for (int i = 0; i > pi; --i) {
    lo = {lo.num, lo.den * piHi, lo.exp + kPiPlaces, false};
    hi = {hi.num, hi.den * piLo, hi.exp + kPiPlaces, false};
  }
  if (root != 0) {
    // sqrt(n / d) = sqrt(n d) / d, the root to 60 places.
    const tools::ExactForm& f = from.rootPower ? from : to;
    const Whole n(f.rootNumerator), d(f.rootDenominator);
    const Whole below = SquareRootBelow((n * d).shifted(120)), above = below + Whole(1);
    if (root > 0) {
      lo = {lo.num * below, lo.den * d, lo.exp - 60, false};
      hi = {hi.num * above, hi.den * d, hi.exp - 60, false};
    } else {
      lo = {lo.num * d, lo.den * above, lo.exp + 60, false};
      hi = {hi.num * d, hi.den * below, hi.exp + 60, false};
    }
  }
  return {lo, hi};
}

// value × 10^n.
Fraction Scaled(Fraction v, int64_t n) {
  v.exp += n;
  return v;
}

// a × 10^aExp against b × 10^bExp.
int CmpScaled(const Whole& a, int64_t aExp, const Whole& b, int64_t bExp) {
  return aExp >= bExp ? Cmp(a.shifted(aExp - bExp), b) : Cmp(a, b.shifted(bExp - aExp));
}

// The whole number nearest to the fraction, a half to the even one.
Whole RoundHalfEven(const Fraction& v) {
  const Whole num = v.exp > 0 ? v.num.shifted(v.exp) : v.num;
  const Whole den = v.exp < 0 ? v.den.shifted(-v.exp) : v.den;
  auto [q, r] = DivMod(num, den);
  const int versusHalf = Cmp(r + r, den);
  const bool odd = (q.text().back() - '0') % 2 == 1;
  if (versusHalf > 0 || (versusHalf == 0 && odd)) q = q + Whole(1);
  return q;
}

// 2^1024 - 2^970, the least magnitude a Double rounds to infinity, and 2^-1075 (as
// 1 / 2^1075), the largest it rounds to 0.
Whole PowerOfTwo(int n) {
  Whole p(1);
  for (int i = 0; i < n; ++i) p = p + p;
  return p;
}
const Whole& Infinite() {
  static const Whole w = PowerOfTwo(1024) - PowerOfTwo(970);
  return w;
}
const Whole& TinyDenominator() {
  static const Whole w = PowerOfTwo(1075);
  return w;
}

// The window's text for the exact value ±v, rounded to `places` (0: off).
std::string Shown(bool negative, Fraction v, int places) {
  if (v.num.zero()) return "0";
  if (CmpScaled(v.num, v.exp, Infinite() * v.den, 0) >= 0) return "Overflow!";
  if (CmpScaled(v.num * TinyDenominator(), v.exp, v.den, 0) <= 0) return "0";
  if (places > 0) {
    v = {RoundHalfEven(Scaled(v, places)), Whole(1), -places};
    if (v.num.zero()) return "0";
  }
  // 10^e <= v < 10^(e+1).
  int64_t e = static_cast<int64_t>(v.num.size()) - static_cast<int64_t>(v.den.size()) + v.exp;
  auto atLeast = [&v](int64_t power) { return CmpScaled(v.num, v.exp, v.den, power) >= 0; };
  while (!atLeast(e)) --e;
  while (atLeast(e + 1)) ++e;
  Whole digits = RoundHalfEven(Scaled(v, vb::kDoubleTextDigits - 1 - e));
  if (digits.size() > static_cast<size_t>(vb::kDoubleTextDigits)) {
    digits = DivMod(digits, Whole(10)).first;
    ++e;
  }
  return vb::DigitsToText(negative, digits.text(), static_cast<int>(e), ".");
}

struct Expected {
  std::string text;
  bool decided = true;
};

// The exact reading of `input` (digits × 10^exponent) from one unit to another.
Expected Reference(bool negative, const std::string& digits, int64_t exponent, const Unit& from,
                   const Unit& to, int places) {
  const Whole typed = Whole::Digits(digits);
  // A typed number beyond the Double range is an overflow whatever the units.
  if (CmpScaled(typed, exponent, Infinite(), 0) >= 0) return {"Overflow!"};
  const auto [lo, hi] = RatioBounds(from.form, to.form);
  const std::string below = Shown(negative, {typed * lo.num, lo.den, lo.exp + exponent}, places);
  if (lo.rational) return {below};
  const std::string above = Shown(negative, {typed * hi.num, hi.den, hi.exp + exponent}, places);
  return {below, below == above};
}

std::string Digits(std::mt19937_64& random, int count) {
  std::string d(1, static_cast<char>('1' + random() % 9));
  while (static_cast<int>(d.size()) < count) d.push_back(static_cast<char>('0' + random() % 10));
  return d;
}

// A typed form of digits × 10^exponent, as a person may write it: with a point within
// the digits or an exponent.
std::string Typed(bool negative, const std::string& digits, int64_t exponent) {
  std::string text = negative ? "-" : "";
  const int64_t point = static_cast<int64_t>(digits.size()) + exponent;  // digits before it
  if (point > 0 && point < static_cast<int64_t>(digits.size()))
    return text + digits.substr(0, static_cast<size_t>(point)) + "." +
           digits.substr(static_cast<size_t>(point));
  return text + digits + "E" + std::to_string(exponent);
}

class UnitConverterScan : public ::testing::Test {
 protected:
  void SetUp() override { win::SetNumberFormatOverride(&format_); }
  void TearDown() override { win::SetNumberFormatOverride(nullptr); }

  struct Pick {
    const Category* category;
    int from, to;
  };
  Pick RandomUnits() {
    std::vector<const Category*> categories;
    for (const Category& c : Categories())
      if (c.name != kTemperature) categories.push_back(&c);
    const Category* c = categories[random_() % categories.size()];
    return {c, static_cast<int>(random_() % c->units.size()),
            static_cast<int>(random_() % c->units.size())};
  }

  // Checks one reading against the reference; returns false when it differs.
  void Check(const Pick& p, bool negative, const std::string& digits, int64_t exponent,
             int places) {
    const Unit& from = p.category->units[static_cast<size_t>(p.from)];
    const Unit& to = p.category->units[static_cast<size_t>(p.to)];
    const Expected expected = Reference(negative, digits, exponent, from, to, places);
    ++readings_;
    if (!expected.decided) {
      ++undecided_;
      return;
    }
    const std::string input = Typed(negative, digits, exponent);
    const ConverterOutput shown = ConvertInput(input, p.category->name, p.from, p.to, places);
    if (shown.text != expected.text && ++wrong_ <= 10)
      ADD_FAILURE() << input << " " << from.name << " to " << to.name << " rounded to " << places
                    << ": " << shown.text << ", exactly " << expected.text;
  }

  void ExpectAllRight(const char* scan) {
    EXPECT_EQ(wrong_, 0) << scan << ": " << wrong_ << " of " << readings_ << " wrong";
    EXPECT_EQ(undecided_, 0) << scan << ": the reference could not tell " << undecided_;
    EXPECT_EQ(readings_, kReadings);
  }

  static constexpr int kReadings = 4000;
  std::mt19937_64 random_{20261218};
  win::NumberFormat format_;
  int readings_ = 0, wrong_ = 0, undecided_ = 0;
};

TEST_F(UnitConverterScan, InputsAboveTenToThe300) {
  for (int i = 0; i < kReadings; ++i) {
    const int count = 1 + static_cast<int>(random_() % 20);
    const int64_t lead = 300 + static_cast<int64_t>(random_() % 9);  // 10^300 .. 10^308
    const int places = random_() % 4 == 0 ? 1 + static_cast<int>(random_() % 18) : 0;
    Check(RandomUnits(), random_() % 2, Digits(random_, count), lead - count + 1, places);
  }
  ExpectAllRight("above 1e300");
}

TEST_F(UnitConverterScan, InputsBelowTenToTheMinus280AndSubnormalResults) {
  for (int i = 0; i < kReadings; ++i) {
    const int count = 1 + static_cast<int>(random_() % 20);
    const int64_t lead = -281 - static_cast<int64_t>(random_() % 60);  // 10^-281 .. 10^-340
    const int places = random_() % 4 == 0 ? 1 + static_cast<int>(random_() % 18) : 0;
    Check(RandomUnits(), random_() % 2, Digits(random_, count), lead - count + 1, places);
  }
  ExpectAllRight("below 1e-280");
}

// Inputs whose results lie at a half of a random rounding place, or a unit of a random
// later digit above or below one: the half divided by the units' quotient, to 15 to 34
// digits, with a unit of the last added or taken away in two thirds of them.
TEST_F(UnitConverterScan, NearHalvesAtRandomPlaces) {
  for (int i = 0; i < kReadings; ++i) {
    Pick p = RandomUnits();
    if (random_() % 4 == 0) p.to = p.from;
    const int places = static_cast<int>(random_() % 19);  // 0: the 15th significant digit
    // The half: random digits and a 5 one place beyond the rounding place.
    // With rounding off the 15th significant digit is the rounding place.
    const int kept = places > 0 ? 1 + static_cast<int>(random_() % 15) : vb::kDoubleTextDigits;
    const Whole half = Whole::Digits(Digits(random_, kept) + "5");
    const int64_t halfExponent =
        places > 0 ? -places - 1 : 10 - static_cast<int64_t>(random_() % 30);
    // The input: half / quotient to `count` significant digits.
    const Unit& from = p.category->units[static_cast<size_t>(p.from)];
    const Unit& to = p.category->units[static_cast<size_t>(p.to)];
    const Fraction ratio = RatioBounds(from.form, to.form).first;
    const Fraction input{half * ratio.den, ratio.num, halfExponent - ratio.exp};
    const int count = 15 + static_cast<int>(random_() % 20);
    int64_t e =
        static_cast<int64_t>(input.num.size()) - static_cast<int64_t>(input.den.size()) + input.exp;
    Whole digits = RoundHalfEven(Scaled(input, count - 1 - e));
    const int64_t exponent = e - (count - 1);
    switch (random_() % 3) {
      case 0:
        digits = digits + Whole(1);
        break;
      case 1:
        if (Cmp(digits, Whole(1)) > 0) digits = digits - Whole(1);
        break;
      default:
        break;
    }
    Check(p, random_() % 2, digits.text(), exponent, places);
  }
  ExpectAllRight("near halves");
}

// The double-double digits the window rounds by (28 of them, for the typed digits' first
// 32 times the factors' quotient, the power of ten kept apart) lie within a tenth of
// tools::kDigitNoise units of their last digit from the exact value, at every magnitude:
// a rest farther than the noise from a half is on the side its digits say.
TEST_F(UnitConverterScan, DigitsLieWellWithinTheirNoise) {
  int64_t largest = 0;
  for (int i = 0; i < kReadings; ++i) {
    const Pick p = RandomUnits();
    const Unit& from = p.category->units[static_cast<size_t>(p.from)];
    const Unit& to = p.category->units[static_cast<size_t>(p.to)];
    const int count = 1 + static_cast<int>(random_() % 40);
    const int64_t lead = 308 - static_cast<int64_t>(random_() % 640);
    const std::string digits = Digits(random_, count);
    const int64_t exponent = lead - count + 1;
    const tools::ScaledDecimal typed = tools::FromDecimalText(digits, exponent);
    const tools::DecimalDigits shown =
        tools::ToDecimalDigits(from.exact / to.exact * typed.mantissa, typed.scale);
    ASSERT_EQ(shown.digits.size(), static_cast<size_t>(tools::kDigitCount));
    // The exact value in units of the last of those digits, to the nearest.
    const Fraction ratio = RatioBounds(from.form, to.form).first;
    const Whole exact =
        RoundHalfEven({Whole::Digits(digits) * ratio.num, ratio.den,
                       ratio.exp + exponent + tools::kDigitCount - 1 - shown.exponent});
    const Whole approximate = Whole::Digits(shown.digits);
    const Whole distance = Cmp(exact, approximate) > 0 ? exact - approximate : approximate - exact;
    ASSERT_LE(distance.size(), 18u) << digits << "E" << exponent << " " << from.name;
    largest = std::max<int64_t>(largest, std::stoll(distance.text()));
  }
  RecordProperty("LargestDistance", static_cast<int>(largest));
  EXPECT_LE(largest, tools::kDigitNoise / 10);
}

}  // namespace
}  // namespace mUnitConverter
