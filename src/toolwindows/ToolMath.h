// Arithmetic shared by the two expression evaluators: a chain of checked Double steps,
// the function table and the gamma function behind "fact".
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "runtime/CheckedMath.h"

namespace tools {

// The pi of both evaluators, shorter than the Double nearest to pi; every angle factor is
// derived from it.
constexpr double kEvaluatorPi = 3.14159265358979;
constexpr double kE = 2.718281828459;
constexpr double kG = 9.81;

// A chain of Double steps that records its first failure. After a failure every step
// returns 0, so a formula can be written straight through and checked once at the end.
class FloatSteps {
 public:
  double add(double a, double b) { return take(vb::CheckedAdd(a, b)); }
  double sub(double a, double b) { return take(vb::CheckedSubtract(a, b)); }
  double mul(double a, double b) { return take(vb::CheckedMultiply(a, b)); }
  double div(double a, double b) { return take(vb::CheckedDivide(a, b)); }
  double pow(double a, double b) { return take(vb::CheckedPower(a, b)); }
  double sqrt(double x) { return take(vb::CheckedSqrt(x)); }
  double log(double x) { return take(vb::CheckedLog(x)); }
  double exp(double x) { return take(vb::CheckedExp(x)); }
  // Any other computed value: an infinity is an overflow, a NaN a domain error.
  double check(double v) { return take(vb::Checked(v)); }
  double take(vb::MathResult r);

  bool failed() const { return status_ != vb::MathStatus::Ok; }
  vb::MathStatus status() const { return status_; }

 private:
  vb::MathStatus status_ = vb::MathStatus::Ok;
};

// The functions of the expression calculator; the grapher knows all but the last five.
enum class Function {
  Sin,
  Cos,
  Tan,
  Ctg,
  Sec,
  Csc,
  ArcSin,
  ArcCos,
  ArcTan,
  ArcCtg,
  ArcSec,
  ArcCsc,
  HSin,
  HCos,
  HTan,
  HCtg,
  HSec,
  HCsc,
  HArcSin,
  HArcCos,
  HArcTan,
  HArcCtg,
  HArcSec,
  HArcCsc,
  Exp,
  Ln,
  Log,
  Sqrt,
  Cbrt,
  Fact,
  Abs,
  Int,
  Frac,
  Round,
  Rnd,
};
constexpr int kFunctionCount = 35;
constexpr int kGrapherFunctionCount = 30;

// The function named by a lower-case token, among the first `count` of the table.
std::optional<Function> FindFunction(std::string_view name, int count = kFunctionCount);

// How one evaluator computes its functions.
struct FunctionStyle {
  double angleIn = 1;              // factor from the evaluator's angle unit to radians
  double angleOut = 1;             // factor from radians to the evaluator's angle unit
  bool sqrtAsPower = false;        // "sqrt" computed as x^0.5 rather than the square root
  std::function<double()> random;  // numbers in [0, 1) for "rnd"
};

double ApplyFunction(Function f, double x, const FunctionStyle& style, FloatSteps& s);

// The gamma function by the evaluators' rational and Stirling approximations.
double Gamma(double x, FloatSteps& s);

// A number in [0, 1) from a generator seeded from the clock at this call.
double ClockRandom();

}  // namespace tools
