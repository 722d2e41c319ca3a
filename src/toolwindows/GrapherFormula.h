// The value of the grapher's formula at one abscissa.
//
// The grapher writes the abscissa into the formula as text: the formula in lower case
// with every "x" (but those of "exp") replaced by "(" + x as "#0.00000000000" + ")", and
// a new grapher evaluator computes the result. GrapherFunctionValue does exactly that.
// GrapherFormula gives the same value bit for bit from a translation made once: the
// abscissa always stands alone between parentheses, so it becomes one slot of a
// prepared program that reads the same number text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// x written as the grapher writes it into the formula: at least one whole digit, exactly
// 11 decimals, the user's decimal separator, "-" when negative.
std::string GrapherAbscissaText(double x);

// The formula's value at x by substitution and a new evaluator; 0 when it fails.
double GrapherFunctionValue(std::string_view formula, double x);

class GrapherFormula {
 public:
  // The formula as the formula box holds it. The user's number format in force now is
  // the one the values follow.
  explicit GrapherFormula(std::string_view formula);
  ~GrapherFormula();

  // Equal to GrapherFunctionValue(formula, x). The cost of a point is linear in the
  // formula's length, and nothing is parsed again.
  double value(double x) const;

 private:
  struct Op;
  std::vector<Op> program_;
  bool fastAbscissa_ = false;  // the abscissa's value may be computed without its text
};
