// The scientific keypad's keys: the dispatcher, the formula of every function, the angle
// conversion and the gamma function behind the factorial.
#include "calculator/frmScientific.h"

#include <array>
#include <cmath>
#include <optional>

#include "calculator/frmMain.h"
#include "runtime/NumberText.h"
#include "services/mSkinModuleServices.h"

namespace {

using vb::MathResult;
using vb::MathStatus;

// Euler's constant as the gamma function's small-argument form uses it.
constexpr double kEulerGamma = 0.577215664901533;
// Arguments of the gamma function this close to a pole use the small-argument form.
constexpr double kNearPole = 1e-9;
// Above this magnitude the gamma function uses Stirling's formula.
constexpr double kStirlingFrom = 33;
// Above this argument Stirling's power is split in two halves to stay in range.
constexpr double kStirlingSplit = 143.01608;
// sqrt(2 pi) as Stirling's formula uses it.
constexpr double kSqrtTwoPi = 2.506628274631;

// Coefficients of the gamma function's rational approximation on [2, 3), highest power first.
constexpr std::array<double, 7> kGammaP = {1.60119522476752e-4,
                                           1.19135147006586e-3,
                                           1.04213797561762e-2,
                                           4.76367800457137e-2,
                                           2.07448227648436e-1,
                                           4.94214826801497e-1,
                                           1};
constexpr std::array<double, 8> kGammaQ = {
    -2.3158187332412e-5, 5.39605580493303e-4,  -4.45641913851797e-3, 1.1813978522206e-2,
    3.58236398605499e-2, -2.34591795718243e-1, 7.14304917030273e-2,  1};
// Coefficients of Stirling's correction series, highest power first.
constexpr std::array<double, 5> kStirlingS = {7.87311395793094e-4, -2.29549961613378e-4,
                                              -2.68132617805781e-3, 3.47222221605459e-3,
                                              8.33333333333482e-2};

// A chain of checked steps: the first failure is kept, later steps see 0 and do not
// change it, so a formula reads as written and reports the first thing that failed.
struct Steps {
  MathStatus status = MathStatus::Ok;

  double operator()(MathResult r) {
    if (status == MathStatus::Ok && !r.ok()) status = r.status;
    return r.ok() ? r.value : 0;
  }
  MathResult result(double value) const {
    if (status != MathStatus::Ok) return MathResult{0, status};
    return vb::Checked(value);
  }
};

template <size_t N>
double Horner(Steps& s, const std::array<double, N>& coefficients, double x) {
  double sum = coefficients[0];
  for (size_t i = 1; i < N; ++i)
    sum = s(vb::CheckedAdd(s(vb::CheckedMultiply(sum, x)), coefficients[i]));
  return sum;
}

bool IsFunctionKey(std::string_view name) {
  static constexpr std::string_view kKeys[] = {
      "Sin",    "Cos",   "Tg",    "Ctg",     "Sec",  "Cosec", "ArcSin", "ArcCos", "ArcTg",
      "ArcCtg", "HSin",  "HCos",  "HTg",     "HCtg", "HSec",  "HCosec", "HASin",  "HACos",
      "HATg",   "HACtg", "HASec", "HACosec", "Log",  "Ln",    "n!"};
  for (std::string_view k : kKeys)
    if (k == name) return true;
  return false;
}

// The function of a key at x; the angle unit applies to the trigonometric functions.
MathResult Evaluate(std::string_view name, double x, std::string_view angle) {
  using namespace vb;
  constexpr double pi = frmScientific::kPi;
  Steps s;
  auto mul = [&](double a, double b) { return s(CheckedMultiply(a, b)); };
  auto div = [&](double a, double b) { return s(CheckedDivide(a, b)); };
  auto add = [&](double a, double b) { return s(CheckedAdd(a, b)); };
  auto sub = [&](double a, double b) { return s(CheckedSubtract(a, b)); };
  auto ln = [&](double a) { return s(CheckedLog(a)); };
  auto sqrt = [&](double a) { return s(CheckedSqrt(a)); };
  auto exp = [&](double a) { return s(CheckedExp(a)); };
  auto fn = [&](double v) { return s(Checked(v)); };

  // Angles in and out of the trigonometric functions, in the chosen unit.
  auto toRadians = [&](double a) {
    if (angle == "deg") return mul(a, pi / 180);
    if (angle == "grad") return mul(a, pi / 200);
    return a;
  };
  auto fromRadians = [&](double a) {
    if (angle == "deg") return s.result(mul(a, 180 / pi));
    if (angle == "grad") return s.result(mul(a, 200 / pi));
    return s.result(a);
  };

  if (name == "Sin") return s.result(fn(std::sin(toRadians(x))));
  if (name == "Cos") return s.result(fn(std::cos(toRadians(x))));
  if (name == "Tg") return s.result(fn(std::tan(toRadians(x))));
  if (name == "Ctg") return s.result(div(1, fn(std::tan(toRadians(x)))));
  if (name == "Sec") return s.result(div(1, fn(std::cos(toRadians(x)))));
  if (name == "Cosec") return s.result(div(1, fn(std::sin(toRadians(x)))));
  if (name == "ArcSin") return fromRadians(std::atan(div(x, sqrt(sub(1, mul(x, x))))));
  if (name == "ArcCos")
    return fromRadians(add(std::atan(div(-x, sqrt(sub(1, mul(x, x))))), 2 * std::atan(1.0)));
  if (name == "ArcTg") return fromRadians(std::atan(x));
  if (name == "ArcCtg") return fromRadians(sub(pi / 2, std::atan(x)));

  if (name.starts_with("H") && !name.starts_with("HA")) {
    double ep = exp(x), en = exp(-x);
    if (name == "HSin") return s.result(div(sub(ep, en), 2));
    if (name == "HCos") return s.result(div(add(ep, en), 2));
    if (name == "HTg") return s.result(div(sub(ep, en), add(ep, en)));
    if (name == "HCtg") return s.result(div(add(ep, en), sub(ep, en)));
    if (name == "HSec") return s.result(div(2, add(ep, en)));
    if (name == "HCosec") return s.result(div(2, sub(ep, en)));
  }
  if (name == "HASin") return s.result(ln(add(x, sqrt(add(mul(x, x), 1)))));
  if (name == "HACos") return s.result(ln(add(x, sqrt(sub(mul(x, x), 1)))));
  if (name == "HATg") return s.result(div(ln(div(add(1, x), sub(1, x))), 2));
  if (name == "HACtg") return s.result(div(ln(div(add(x, 1), sub(x, 1))), 2));
  if (name == "HASec") return s.result(ln(div(add(sqrt(sub(1, mul(x, x))), 1), x)));
  if (name == "HACosec") {
    double sign = x > 0 ? 1 : x < 0 ? -1 : 0;
    return s.result(ln(div(add(mul(sign, sqrt(add(mul(x, x), 1))), 1), x)));
  }
  if (name == "Log") return s.result(div(ln(x), ln(10)));
  if (name == "Ln") return s.result(ln(x));
  return MathResult{0, MathStatus::Domain};
}

}  // namespace

MathResult frmScientific::StirlingGamma(double x) {
  Steps s;
  double w = s(vb::CheckedDivide(1, x));
  w = s(vb::CheckedAdd(1, s(vb::CheckedMultiply(w, Horner(s, kStirlingS, w)))));
  double y = s(vb::CheckedExp(x));
  if (x > kStirlingSplit) {
    double v = s(vb::CheckedPower(x, s(vb::CheckedSubtract(0.5 * x, 0.25))));
    y = s(vb::CheckedMultiply(v, s(vb::CheckedDivide(v, y))));
  } else {
    y = s(vb::CheckedDivide(s(vb::CheckedPower(x, x - 0.5)), y));
  }
  return s.result(s(vb::CheckedMultiply(s(vb::CheckedMultiply(kSqrtTwoPi, y)), w)));
}

MathResult frmScientific::Gamma(double x) {
  Steps s;
  double q = std::fabs(x);
  if (q > kStirlingFrom) {
    if (x >= 0) return StirlingGamma(x);
    double p = std::floor(q);
    double sign = std::fmod(p, 2) != 0 ? 1 : -1;
    double z = q - p;
    if (z > 0.5) {
      p = p + 1;
      z = q - p;
    }
    z = std::fabs(s(vb::CheckedMultiply(q, std::sin(s(vb::CheckedMultiply(kPi, z))))));
    // At a negative whole number z is 0 and the division fails, unless Stirling's
    // formula has overflowed first.
    MathResult stirling = StirlingGamma(q);
    if (!stirling.ok()) return stirling;
    double denominator = s(vb::CheckedMultiply(z, stirling.value));
    return s.result(s(vb::CheckedDivide(s(vb::CheckedMultiply(sign, kPi)), denominator)));
  }

  // Near a pole the function is 1 / ((1 + gamma x) x), scaled by what was divided out.
  auto nearPole = [&](double z, double xx) {
    double d = s(vb::CheckedMultiply(1 + kEulerGamma * xx, xx));
    return s.result(s(vb::CheckedDivide(z, d)));
  };
  double z = 1;
  while (x >= 3) {
    x = x - 1;
    z = s(vb::CheckedMultiply(z, x));
  }
  while (x < 0) {
    if (x > -kNearPole) return nearPole(z, x);
    z = s(vb::CheckedDivide(z, x));
    x = x + 1;
  }
  while (x < 2) {
    if (x < kNearPole) return nearPole(z, x);
    z = s(vb::CheckedDivide(z, x));
    x = x + 1;
  }
  if (x == 2) return s.result(z);
  x = x - 2;
  double numerator = s(vb::CheckedMultiply(z, Horner(s, kGammaP, x)));
  return s.result(s(vb::CheckedDivide(numerator, Horner(s, kGammaQ, x))));
}

std::variant<double, std::string> frmScientific::Factorial(const frmMain& main, double x) {
  MathResult r = Gamma(x + 1);
  if (r.ok()) return r.value;
  if (r.status == MathStatus::Overflow) return main.OverflowText();
  return main.CalculationErrorText();
}

void frmScientific::RunKey(frmMain& main, std::string_view name) {
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'F') return main.CalcBtnProc(name);
  if (name == "LogN" || name == "nRoot") return main.CalcBtnProc(name);
  if (name != "Pi" && name != "e" && !IsFunctionKey(name)) return;
  if (!main.m_Error.empty() || main.m_NumSys != 10) {
    mSkinModule::PlayInterfaceSound("Ding");
    return;
  }
  if (name == "Pi") return main.set_pDisplayText(vb::DoubleToText(kPi));
  if (name == "e") return main.set_pDisplayText(vb::DoubleToText(kE));
  FunctionKey(main, name);
}

void frmScientific::FunctionKey(frmMain& m, std::string_view name) {
  auto fail = [&](std::string error) {
    m.m_Error = std::move(error);
    m.set_pDisplayText("");
    m.LogTextAppend(std::string(name) + "(" + m.m_Operand1.text() + ")=" + m.m_Error);
  };
  std::optional<double> x = vb::TextToDouble(m.pDisplayText());
  if (!x) return fail(m.CalculationErrorText());
  m.m_Operand1 = CalcNumber::FromDouble(*x);
  m.m_Operand2 = CalcNumber::FromDouble(*x);

  double r = 0;
  std::string label(name);
  if (name == "n!") {
    label = "Fact";
    std::variant<double, std::string> f = Factorial(m, *x);
    if (const std::string* error = std::get_if<std::string>(&f)) {
      m.m_Error = *error;
      m.set_pDisplayText("");
      m.LogTextAppend("Fact(" + vb::DoubleToText(*x) + ")=" + m.m_Error);
      return;
    }
    r = std::get<double>(f);
  } else {
    MathResult result = Evaluate(name, *x, m.m_Angle);
    if (!result.ok()) return fail(m.CalculationErrorText());
    r = result.value;
  }
  m.set_pDisplayText(vb::DoubleToText(r));
  m.LogTextAppend(label + "(" + vb::DoubleToText(*x) + ")=" + m.pDisplayText());
  m.m_Operand1 = CalcNumber::FromDouble(vb::TextToDouble(m.pDisplayText()).value_or(0));
  m.m_InputCompleted = true;
}
