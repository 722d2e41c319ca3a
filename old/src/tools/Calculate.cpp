/*
 * Evaluates a typed grapher formula by turning it into postfix tokens, then translating and
 * running each one on stack_ as it is read. Failures return 0, just like a true zero.
 */
#include "tools/Calculate.h"

#include "runtime/NumberText.h"
#include "tools/GrapherEval.h"
#include "tools/ToolMath.h"

void Calculate::SetExpression(std::string_view text) {
  expression_ = text;
  tools::PostfixText built = tools::BuildPostfix(text, tools::kGrapherRules);
  postfix_ += built.postfix;
  tooDeep_ = tooDeep_ || built.tooDeep;
}

double Calculate::Evaluate() {
  if (tooDeep_) return 0;
  tools::Scanner scanner(postfix_, "");
  std::string token;
  char delimiter;
  while (scanner.next(token, delimiter)) {
    tools::GrapherOp op = tools::TranslateGrapherToken(token);
    // Typed text has no abscissa slot: such a byte is just an unreadable token.
    if (op.kind == tools::GrapherOp::Slot) return 0;
    // The 0 is a placeholder: slot operations have already returned above.
    if (!tools::RunGrapherOp(op, stack_, 0)) return 0;
  }
  return stack_.pop();
}
