/*
 * Builds and converts a number stored as a kind tag beside one field per value type. The factories
 * set the tag and its matching field; the conversions switch on the tag and read that field alone,
 * so the others just keep their defaults.
 */
#include "calculator/CalcNumber.h"

#include "runtime/NumberText.h"

CalcNumber CalcNumber::Integer(long value) {
  CalcNumber n;
  n.kind_ = Kind::Integer;
  n.integer_ = value;
  return n;
}

CalcNumber CalcNumber::FromDouble(double value) {
  CalcNumber n;
  n.kind_ = Kind::Double;
  n.double_ = value;
  return n;
}

CalcNumber CalcNumber::FromDecimal(const vb::Decimal& value) {
  CalcNumber n;
  n.kind_ = Kind::Decimal;
  n.decimal_ = value;
  return n;
}

double CalcNumber::toDouble() const {
  switch (kind_) {
    case Kind::Empty:
      return 0;
    case Kind::Integer:
      return static_cast<double>(integer_);
    case Kind::Double:
      return double_;
    case Kind::Decimal:
      return decimal_.toDouble();
  }
  // Reached only if the tag holds none of the four kinds.
  return 0;
}

std::optional<vb::Decimal> CalcNumber::toDecimal() const {
  switch (kind_) {
    case Kind::Empty:
      return vb::Decimal();
    case Kind::Integer:
      return vb::Decimal::FromInt(integer_);
    case Kind::Double:
      return vb::Decimal::FromDouble(double_);
    case Kind::Decimal:
      return decimal_;
  }
  return std::nullopt;
}

std::string CalcNumber::text() const {
  switch (kind_) {
    // Empty and the integer 0 both convert to 0, but only here do they differ: "" against "0".
    case Kind::Empty:
      return "";
    case Kind::Integer:
      return std::to_string(integer_);
    case Kind::Double:
      return vb::DoubleToText(double_);
    case Kind::Decimal:
      return vb::DecimalToText(decimal_);
  }
  return "";
}
