/*
 * Runs a table of arithmetic calls and compares each result's status and value with the expected
 * pair. In the failing rows the value is 0, so infinity and NaN do not leak out through it.
 */
#include "runtime/CheckedMath.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace vb {
namespace {

TEST(CheckedMath, ReportsFailuresAsValues) {
  // As an operand, infinity gives Domain, while an infinite value handed to Checked gives Overflow
  // and a NaN such as inf - inf gives Domain.
  const double inf = HUGE_VAL;
  // Underflow is not a failure: 1e-300 times 1e-300 is Ok with value 0. A zero divisor gives
  // DivisionByZero even for 0 / 0, and a negative base is accepted with a whole exponent but not
  // with 0.5.
  struct {
    MathResult result;
    MathStatus status;
    double value;
  } cases[] = {
      {CheckedAdd(1, 2), MathStatus::Ok, 3},
      {CheckedAdd(DBL_MAX, DBL_MAX), MathStatus::Overflow, 0},
      {CheckedSubtract(-DBL_MAX, DBL_MAX), MathStatus::Overflow, 0},
      {CheckedMultiply(1e300, 1e300), MathStatus::Overflow, 0},
      {CheckedMultiply(1e-300, 1e-300), MathStatus::Ok, 0},
      {CheckedDivide(7, 0), MathStatus::DivisionByZero, 0},
      {CheckedDivide(0, 0), MathStatus::DivisionByZero, 0},
      {CheckedDivide(1e300, 1e-300), MathStatus::Overflow, 0},
      {CheckedDivide(10, 4), MathStatus::Ok, 2.5},
      {CheckedPower(2, 10), MathStatus::Ok, 1024},
      {CheckedPower(0, 0), MathStatus::Ok, 1},
      {CheckedPower(0, -1), MathStatus::DivisionByZero, 0},
      {CheckedPower(-8, 0.5), MathStatus::Domain, 0},
      {CheckedPower(-2, 3), MathStatus::Ok, -8},
      {CheckedPower(10, 400), MathStatus::Overflow, 0},
      {CheckedPower(-10, 401), MathStatus::Overflow, 0},
      {CheckedSqrt(-4), MathStatus::Domain, 0},
      {CheckedSqrt(16), MathStatus::Ok, 4},
      {CheckedLog(0), MathStatus::Domain, 0},
      {CheckedLog(-1), MathStatus::Domain, 0},
      {CheckedLog(1), MathStatus::Ok, 0},
      {CheckedExp(710), MathStatus::Overflow, 0},
      {CheckedExp(-1000), MathStatus::Ok, 0},
      {CheckedAdd(inf, 1), MathStatus::Domain, 0},
      {Checked(inf - inf), MathStatus::Domain, 0},
      {Checked(-inf), MathStatus::Overflow, 0},
  };
  int row = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(c.result.status, c.status) << "row " << row;
    // Exact comparison works because the expected values are all exactly representable as doubles.
    EXPECT_EQ(c.result.value, c.value) << "row " << row;
    EXPECT_EQ(c.result.ok(), c.status == MathStatus::Ok) << "row " << row;
    ++row;
  }
}

}  // namespace
}  // namespace vb
