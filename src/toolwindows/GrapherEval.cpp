/*
 * Builds the grapher's two rule sets in one helper, so they differ only in the abscissa slot; each
 * is a function-local static made on its first call and then shared by const reference.
 */
#include "toolwindows/GrapherEval.h"

namespace tools {

namespace {

EvaluatorRules MakeGrapherRules(bool abscissaSlot) {
  EvaluatorRules rules;
  rules.parser = ParserRules{"*/+-%^()", "*/%^", kGrapherFunctionCount};
  rules.binaryOperators = "+-*/^%";
  rules.knowsG = false;
  rules.abscissaSlot = abscissaSlot;
  rules.style.sqrtAsPower = true;
  return rules;
}

}  // namespace

const EvaluatorRules& GrapherRules() {
  static const EvaluatorRules rules = MakeGrapherRules(false);
  return rules;
}

const EvaluatorRules& GrapherFormulaRules() {
  static const EvaluatorRules rules = MakeGrapherRules(true);
  return rules;
}

}  // namespace tools
