#include "toolwindows/Calculate.h"

#include "toolwindows/GrapherEval.h"

void Calculate::SetExpression(std::string_view text) {
  expression_ = text;
  tools::PostfixText built = tools::BuildPostfix(text, tools::GrapherRules().parser);
  postfix_ += built.postfix;
  tooDeep_ = tooDeep_ || built.tooDeep;
}

double Calculate::Evaluate() {
  if (tooDeep_) return 0;
  tools::Scanner scanner(postfix_, "");
  std::string token;
  char delimiter;
  const tools::EvaluatorRules& rules = tools::GrapherRules();
  while (scanner.next(token, delimiter)) {
    // Typed text has no abscissa slot: such a byte is just an unreadable token.
    if (tools::RunOp(tools::TranslateToken(token, rules), stack_, rules.style) !=
        tools::EvalStatus::Ok)
      return 0;
  }
  return stack_.pop();
}
