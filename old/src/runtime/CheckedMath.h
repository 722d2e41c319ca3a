// Double arithmetic that reports its failures as values: every function returns the
// result with a status, so a caller never meets an infinity, a NaN, a signal or an
// exception. Inputs are expected to be finite; a non-finite input gives Domain.
#pragma once

namespace vb {

enum class MathStatus {
  Ok,
  Overflow,        // the exact result's magnitude lies beyond the largest finite Double
  DivisionByZero,  // a division by zero, or zero to a negative power
  Domain,          // no real result: the root of a negative number, the logarithm of 0 ...
};

struct MathResult {
  double value = 0;  // 0 unless status is Ok
  MathStatus status = MathStatus::Ok;

  bool ok() const { return status == MathStatus::Ok; }
};

// Classifies a computed value: an infinity is an overflow, a NaN a domain error.
MathResult Checked(double value);

MathResult CheckedAdd(double a, double b);
MathResult CheckedSubtract(double a, double b);
MathResult CheckedMultiply(double a, double b);
MathResult CheckedDivide(double a, double b);
// The real power: 0^0 is 1, 0 to a negative power a division by zero, a negative base
// with a non-whole exponent a domain error.
MathResult CheckedPower(double base, double exponent);
MathResult CheckedSqrt(double x);
// Natural logarithm: domain error for x <= 0.
MathResult CheckedLog(double x);
MathResult CheckedExp(double x);

}  // namespace vb
