/*
 * Does Double arithmetic in three steps: reject non-finite operands, sort out the special cases
 * while the cause is still known, then classify the computed value with Checked. The order matters
 * because a quotient or power of zero would otherwise come out as infinity or NaN and be reported
 * as Overflow or Domain.
 */
#include "runtime/CheckedMath.h"

#include <cmath>

namespace vb {

namespace {

bool Finite(double x) {
  return std::isfinite(x);
}

MathResult Fail(MathStatus status) {
  return MathResult{0, status};
}

}  // namespace

MathResult Checked(double value) {
  if (std::isnan(value)) return Fail(MathStatus::Domain);
  if (std::isinf(value)) return Fail(MathStatus::Overflow);
  return MathResult{value, MathStatus::Ok};
}

MathResult CheckedAdd(double a, double b) {
  if (!Finite(a) || !Finite(b)) return Fail(MathStatus::Domain);
  return Checked(a + b);
}

MathResult CheckedSubtract(double a, double b) {
  if (!Finite(a) || !Finite(b)) return Fail(MathStatus::Domain);
  return Checked(a - b);
}

MathResult CheckedMultiply(double a, double b) {
  if (!Finite(a) || !Finite(b)) return Fail(MathStatus::Domain);
  return Checked(a * b);
}

MathResult CheckedDivide(double a, double b) {
  if (!Finite(a) || !Finite(b)) return Fail(MathStatus::Domain);
  // Also catches -0.0, which compares equal to 0.
  if (b == 0) return Fail(MathStatus::DivisionByZero);
  return Checked(a / b);
}

MathResult CheckedPower(double base, double exponent) {
  if (!Finite(base) || !Finite(exponent)) return Fail(MathStatus::Domain);
  // Tested before the zero base, so that 0^0 gives 1.
  if (exponent == 0) return MathResult{1, MathStatus::Ok};
  if (base == 0) {
    if (exponent < 0) return Fail(MathStatus::DivisionByZero);
    return MathResult{0, MathStatus::Ok};
  }
  // (-2)^3 passes and gives -8, while (-8)^0.5 stops here.
  if (base < 0 && std::trunc(exponent) != exponent) return Fail(MathStatus::Domain);
  return Checked(std::pow(base, exponent));
}

MathResult CheckedSqrt(double x) {
  if (!Finite(x) || x < 0) return Fail(MathStatus::Domain);
  // Needs no Checked: the root of a finite, non-negative number is finite.
  return MathResult{std::sqrt(x), MathStatus::Ok};
}

MathResult CheckedLog(double x) {
  if (!Finite(x) || x <= 0) return Fail(MathStatus::Domain);
  return MathResult{std::log(x), MathStatus::Ok};
}

MathResult CheckedExp(double x) {
  if (!Finite(x)) return Fail(MathStatus::Domain);
  return Checked(std::exp(x));
}

}  // namespace vb
