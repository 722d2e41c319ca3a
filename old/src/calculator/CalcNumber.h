// The calculator's number variant: the operands and results of the calculation hold a
// Double or a Decimal, the whole number 0 after the C key, or nothing before the first
// operation key. Every kind reads as a number in either arithmetic (nothing and the
// integer read as 0).
#pragma once

#include <optional>
#include <string>

#include "runtime/Decimal.h"

class CalcNumber {
 public:
  enum class Kind { Empty, Integer, Double, Decimal };

  CalcNumber() = default;
  static CalcNumber Integer(long value);
  static CalcNumber FromDouble(double value);
  static CalcNumber FromDecimal(const vb::Decimal& value);

  Kind kind() const { return kind_; }

  // The value as a Double (a Decimal to its nearest Double).
  double toDouble() const;
  // The value as a Decimal: a Double keeps 15 significant digits; empty when a Double
  // lies beyond the Decimal's range.
  std::optional<vb::Decimal> toDecimal() const;
  // The number text of the value by the user's number format; empty for nothing.
  std::string text() const;

  bool isNegative() const { return toDouble() < 0; }

 private:
  Kind kind_ = Kind::Empty;
  long integer_ = 0;
  double double_ = 0;
  vb::Decimal decimal_;
};
