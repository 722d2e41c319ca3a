/*
 * Translates an expression into postfix text, then evaluates it token by token on a value stack.
 * SetExpression has to come before Evaluate, which reads the postfix text and the depth flag it
 * leaves behind. The first operation that fails ends the evaluation with 0, and Report stores the
 * message and, for an unexpected symbol, the token. ErrorSelection then uses that token to find
 * the place to select in the text box.
 */
#include "toolwindows/CExpressionEvaluator.h"

#include "toolwindows/EvaluatorCore.h"

namespace {

// The expression calculator's rules for the evaluator core: integer division "\",
// remainder "|" and the logarithm to a base "l" beside the grapher's operators, all 35
// functions and the constant "g".
const tools::ParserRules kRules{"*/\\|l+-%^()", "*/%^\\|l", tools::kFunctionCount};
constexpr std::string_view kBinaryOperators = "*+/-^%\\|l";

}  // namespace

void CExpressionEvaluator::SetExpression(std::string_view text) {
  expression_ = text;
  tools::PostfixText built = tools::BuildPostfix(text, kRules);
  postfix_ += built.postfix;
  tooDeep_ = tooDeep_ || built.tooDeep;
}

bool CExpressionEvaluator::fail(const std::string& message) {
  error_ = message;
  return false;
}

tools::EvaluatorRules CExpressionEvaluator::Rules() const {
  tools::EvaluatorRules rules;
  rules.parser = kRules;
  rules.binaryOperators = kBinaryOperators;
  rules.knowsG = true;
  // The factors convert to and from radians: 180 degrees or 200 grads become pi. Any other setting
  // keeps the style's default factors.
  if (angle_ == "deg") {
    rules.style.angleIn = tools::kEvaluatorPi / 180;
    rules.style.angleOut = 180 / tools::kEvaluatorPi;
  } else if (angle_ == "grad") {
    rules.style.angleIn = tools::kEvaluatorPi / 200;
    rules.style.angleOut = 200 / tools::kEvaluatorPi;
  }
  rules.style.random = random_;
  return rules;
}

void CExpressionEvaluator::Report(tools::EvalStatus status, std::string_view token) {
  switch (status) {
    case tools::EvalStatus::Ok:
      break;
    case tools::EvalStatus::Overflow:
      fail(messages_.overflow);
      break;
    case tools::EvalStatus::CalculationError:
      fail(messages_.calculationError);
      break;
    case tools::EvalStatus::DivisionByZero:
      fail(messages_.divisionByZero);
      break;
    case tools::EvalStatus::UnexpectedSymbol:
      // The token as typed in lower case, without its sign.
      if (!token.empty() && token[0] == '-') token.remove_prefix(1);
      errorToken_ = token;
      fail(messages_.unexpectedSymbols);
      break;
  }
}

double CExpressionEvaluator::Evaluate() {
  // Cleared first, so that ErrorSelection cannot select a token from an earlier run.
  error_.clear();
  errorToken_.clear();
  // Nesting beyond the parser's limit: the postfix text is incomplete.
  if (tooDeep_) {
    fail(messages_.overflow);
    return 0;
  }
  const tools::EvaluatorRules rules = Rules();
  tools::Scanner scanner(postfix_, "");
  std::string token;
  char delimiter;
  while (scanner.next(token, delimiter)) {
    const tools::EvalStatus status =
        tools::RunOp(tools::TranslateToken(token, rules), stack_, rules.style);
    // Stops at once, because later operations would work on a stack the failed one left
    // incomplete.
    if (status != tools::EvalStatus::Ok) {
      Report(status, token);
      return 0;
    }
  }
  return stack_.pop();
}

bool CExpressionEvaluator::ErrorSelection(std::string_view boxText, size_t& start,
                                          size_t& length) const {
  // Errors other than an unexpected symbol leave no token, so there is nothing to select.
  if (errorToken_.empty() || boxText.empty()) return false;
  // Case is ignored because the token is in lower case while the box holds the text as typed. The
  // last match wins: for "foo+foo" the start is 4. Both outputs stay untouched when nothing is
  // found.
  size_t at = tools::FindLastIgnoringCase(boxText, errorToken_);
  if (at == std::string_view::npos) return false;
  start = at;
  length = errorToken_.size();
  return true;
}
