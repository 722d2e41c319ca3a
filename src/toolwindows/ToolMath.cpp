/*
 * Finds the evaluators' built-in functions by name and computes them. A name becomes a Function in
 * FindFunction, and ApplyFunction turns that and an argument into a value, using Gamma for
 * factorials. The FloatSteps object passed along keeps the first failure, which lets long formulas
 * run without a test after each step. Its owner has to look at the status afterwards, because a
 * returned 0 may be a true result or a failed one.
 */
#include "toolwindows/ToolMath.h"

#include <chrono>
#include <cmath>
#include <random>
#include <string>

namespace tools {

// The first failure wins: once one is recorded, later results are dropped unread, so the status
// names the step that really went wrong and not one that merely followed from its 0.
double FloatSteps::take(vb::MathResult r) {
  if (failed()) return 0;
  if (!r.ok()) {
    status_ = r.status;
    return 0;
  }
  return r.value;
}

namespace {

// A name's position is cast straight to Function, so the order must match that enumeration.
// Callers may also see just a leading part: a count of 30 ends with "fact" and hides "abs", "int",
// "frac", "round" and "rnd".
constexpr std::string_view kFunctionNames[kFunctionCount] = {
    "sin",     "cos",     "tan",     "ctg",     "sec",     "csc",     "arcsin", "arccos", "arctan",
    "arcctg",  "arcsec",  "arccsc",  "hsin",    "hcos",    "htan",    "hctg",   "hsec",   "hcsc",
    "harcsin", "harccos", "harctan", "harcctg", "harcsec", "harccsc", "exp",    "ln",     "log",
    "sqrt",    "cbrt",    "fact",    "abs",     "int",     "frac",    "round",  "rnd",
};

// One third as the Double the evaluators raise to for a cube root.
constexpr double kOneThird = 1.0 / 3.0;

double Sgn(double x) {
  return x > 0 ? 1 : (x < 0 ? -1 : 0);
}

// Stirling's formula for large arguments.
double Stirling(double x, FloatSteps& s) {
  // The correction factor is a polynomial in 1/x evaluated from its highest coefficient down, so
  // it tends to 1 as x grows.
  double w = s.div(1, x);
  double poly = 0.000787311395793094;
  poly = s.add(-0.000229549961613378, s.mul(w, poly));
  poly = s.add(-0.00268132617805781, s.mul(w, poly));
  poly = s.add(0.00347222221605459, s.mul(w, poly));
  poly = s.add(0.0833333333333482, s.mul(w, poly));
  w = s.add(1, s.mul(w, poly));
  double y = s.exp(x);
  // Above this argument x^(x - 0.5) alone would overflow; it is split in two halves.
  constexpr double kSplitPower = 143.01608;
  if (x > kSplitPower) {
    // v is the square root of x^(x - 0.5), and one half is divided by e^x before the other is
    // multiplied in. For x = 150, v is about 1E+162 and its square would overflow, while v / e^150
    // is about 1E+97 and the product about 1E+260.
    double v = s.pow(x, s.sub(s.mul(0.5, x), 0.25));
    y = s.mul(v, s.div(v, y));
  } else {
    y = s.div(s.pow(x, s.sub(x, 0.5)), y);
  }
  return s.mul(s.mul(2.506628274631, y), w);
}

// The value next to the pole at 0, where z is the factor Gamma has gathered while shifting its
// argument. At x = 0 the divisor is 0.
double SmallGamma(double x, double z, FloatSteps& s) {
  return s.div(z, s.mul(s.add(1, s.mul(0.577215664901533, x)), x));
}

}  // namespace

// The match is exact, including case, and count must not exceed kFunctionCount.
std::optional<Function> FindFunction(std::string_view name, int count) {
  for (int i = 0; i < count; ++i)
    if (kFunctionNames[i] == name) return static_cast<Function>(i);
  return std::nullopt;
}

double Gamma(double x, FloatSteps& s) {
  // Beyond this magnitude the reflection formula and Stirling's series take over.
  constexpr double kLargeArgument = 33;
  // Arguments this close to a pole use the first-order expansion.
  constexpr double kNearPole = 1e-9;
  double q = std::fabs(x);
  if (q > kLargeArgument) {
    if (x >= 0) return Stirling(x, s);
    double p = std::floor(q);
    // The sign follows from the whole part before it is moved to the nearest whole number below.
    // For x = -33.7 the whole part 33 is odd, so the result is positive, although p then becomes
    // 34 and z becomes -0.3.
    const bool positive = std::fmod(p, 2) == 1;
    double z = q - p;
    if (z > 0.5) {
      p = p + 1;
      z = q - p;
    }
    z = std::fabs(s.mul(q, s.check(std::sin(s.mul(kEvaluatorPi, z)))));
    double r = s.div(kEvaluatorPi, s.mul(z, Stirling(q, s)));
    return positive ? r : -r;
  }
  double z = 1;
  // The argument is shifted into the range from 2 to below 3, with z taking the factors from
  // Gamma(x + 1) = x * Gamma(x). For x = 5, z becomes 4, 12, 24 and x ends at 2, so 24 is returned
  // directly.
  while (x >= 3) {
    x = x - 1;
    z = s.mul(z, x);
  }
  while (x < 0) {
    if (x > -kNearPole) return SmallGamma(x, z, s);
    // Going upwards divides by the old x, so z must change before x does. From -0.5, z becomes -2,
    // then -4 and about -2.667, with x at 2.5.
    z = s.div(z, x);
    x = x + 1;
  }
  while (x < 2) {
    if (x < kNearPole) return SmallGamma(x, z, s);
    z = s.div(z, x);
    x = x + 1;
  }
  if (x == 2) return z;
  // What is left is a quotient of two polynomials in t, between 0 and 1. Both loops end with the
  // coefficient 1.0, so the quotient tends to 1 at t = 0 and agrees with the direct return above.
  double t = x - 2;
  double p = 0.000160119522476752;
  for (double c : {0.00119135147006586, 0.0104213797561762, 0.0476367800457137, 0.207448227648436,
                   0.494214826801497, 1.0})
    p = s.add(c, s.mul(t, p));
  double q2 = -0.000023158187332412;
  for (double c : {0.000539605580493303, -0.00445641913851797, 0.011813978522206,
                   0.0358236398605499, -0.234591795718243, 0.0714304917030273, 1.0})
    q2 = s.add(c, s.mul(t, q2));
  return s.div(s.mul(z, p), q2);
}

double ApplyFunction(Function f, double x, const FunctionStyle& style, FloatSteps& s) {
  // Angles are scaled only on the way into the circular functions and out of their inverses; the
  // hyperbolic ones use x as it is.
  auto in = [&] { return s.mul(x, style.angleIn); };
  auto out = [&](double radians) { return s.mul(radians, style.angleOut); };
  auto ex = [&] { return s.exp(x); };
  auto emx = [&] { return s.exp(-x); };
  switch (f) {
    case Function::Sin:
      return s.check(std::sin(in()));
    case Function::Cos:
      return s.check(std::cos(in()));
    case Function::Tan:
      return s.check(std::tan(in()));
    case Function::Ctg:
      return s.div(1, s.check(std::tan(in())));
    case Function::Sec:
      return s.div(1, s.check(std::cos(in())));
    case Function::Csc:
      return s.div(1, s.check(std::sin(in())));
    case Function::ArcSin:
      return out(std::atan(s.div(x, s.sqrt(s.sub(1, s.mul(x, x))))));
    case Function::ArcCos:
      return out(s.add(std::atan(s.div(-x, s.sqrt(s.sub(1, s.mul(x, x))))), 2 * std::atan(1.0)));
    case Function::ArcTan:
      return out(std::atan(x));
    case Function::ArcCtg:
      return out(s.sub(kEvaluatorPi / 2, std::atan(x)));
    case Function::ArcSec:
      // The sign of x puts negative arguments in the second quadrant: for -2 the inner arctangent
      // is -pi/6, and pi/2 + pi/6 gives 2pi/3.
      return out(
          s.sub(2 * std::atan(1.0), std::atan(s.div(Sgn(x), s.sqrt(s.sub(s.mul(x, x), 1))))));
    case Function::ArcCsc:
      return out(std::atan(s.div(Sgn(x), s.sqrt(s.sub(s.mul(x, x), 1)))));
    case Function::HSin: {
      // Separate locals fix the order of the two exponentials, which decides whose failure is
      // kept; as operands of one call their order would be unspecified.
      double a = ex(), b = emx();
      return s.div(s.sub(a, b), 2);
    }
    case Function::HCos: {
      double a = ex(), b = emx();
      return s.div(s.add(a, b), 2);
    }
    case Function::HTan: {
      double a = ex(), b = emx(), c = ex(), d = emx();
      return s.div(s.sub(a, b), s.add(c, d));
    }
    case Function::HCtg: {
      double a = ex(), b = emx(), c = ex(), d = emx();
      return s.div(s.add(a, b), s.sub(c, d));
    }
    case Function::HSec: {
      double a = ex(), b = emx();
      return s.div(2, s.add(a, b));
    }
    case Function::HCsc: {
      double a = ex(), b = emx();
      return s.div(2, s.sub(a, b));
    }
    case Function::HArcSin:
      return s.log(s.add(x, s.sqrt(s.add(s.mul(x, x), 1))));
    case Function::HArcCos:
      return s.log(s.add(x, s.sqrt(s.sub(s.mul(x, x), 1))));
    case Function::HArcTan:
      return s.div(s.log(s.div(s.add(1, x), s.sub(1, x))), 2);
    case Function::HArcCtg:
      return s.div(s.log(s.div(s.add(x, 1), s.sub(x, 1))), 2);
    case Function::HArcSec:
      return s.log(s.div(s.add(s.sqrt(s.sub(1, s.mul(x, x))), 1), x));
    case Function::HArcCsc:
      // The sign keeps the quotient positive for negative x: -1 gives (-1.414 + 1) / -1 = 0.414,
      // whose logarithm is about -0.881.
      return s.log(s.div(s.add(s.mul(Sgn(x), s.sqrt(s.add(s.mul(x, x), 1))), 1), x));
    case Function::Exp:
      return ex();
    case Function::Ln:
      return s.log(x);
    case Function::Log:
      return s.div(s.log(x), std::log(10.0));
    case Function::Sqrt:
      return style.sqrtAsPower ? s.pow(x, 0.5) : s.sqrt(x);
    case Function::Cbrt:
      return s.pow(x, kOneThird);
    case Function::Fact:
      // n! is Gamma(n + 1), so fact(4) is Gamma(5) = 24, and fractional arguments work too.
      return Gamma(s.add(x, 1), s);
    case Function::Abs:
      return std::fabs(x);
    case Function::Int:
      // Rounds towards minus infinity, so int(-2.5) is -3 and the matching frac(-2.5) is 0.5.
      return std::floor(x);
    case Function::Frac:
      return s.sub(x, std::floor(x));
    case Function::Round:
      // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
      // 4.
      return std::nearbyint(x);
    case Function::Rnd: {
      double r = style.random ? style.random() : ClockRandom();
      // With r from 0 to below 1 and a whole x of at least 1, this gives 1 to x: for x = 6, r =
      // 0.5 gives 4.
      return std::floor(s.add(s.mul(r, x), 1));
    }
  }
  return 0;
}

double ClockRandom() {
  auto seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  std::mt19937_64 engine(seed);
  // generate_canonical can round up to exactly 1 in some libraries; the factor just below 1 keeps
  // the result under 1, so rnd(6) cannot give 7.
  return std::generate_canonical<double, 53>(engine) * (1 - 0x1p-53);
}

}  // namespace tools
