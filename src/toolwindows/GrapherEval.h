// The grapher evaluator's differences from the expression calculator's, as what the
// evaluator core (EvaluatorCore.h) is given: the delimiters "*/+-%^()" alone (no integer
// division, remainder or logarithm to a base), the first 30 functions, no constant "g",
// no angle unit (the trigonometric functions take radians) and the square root computed
// as the power 0.5. Every failure gives 0, whatever its kind.
#pragma once

#include "toolwindows/EvaluatorCore.h"

namespace tools {

// The rules of typed text (Calculate).
const EvaluatorRules& GrapherRules();
// The same with kSlotByte standing for the abscissa (the prepared formula).
const EvaluatorRules& GrapherFormulaRules();

}  // namespace tools
