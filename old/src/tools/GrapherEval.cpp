/*
 * Splits the evaluation of grapher formulas into translating a postfix token to an operation and
 * running that operation on a value stack. Translation needs neither the stack nor the abscissa,
 * so operations can be kept and rerun with another slotValue. An unreadable token becomes a Fail
 * operation and is reported when it is run.
 */
#include "tools/GrapherEval.h"

#include "runtime/NumberText.h"

namespace tools {

const ParserRules kGrapherRules{"*/+-%^()", "*/%^", kGrapherFunctionCount};

namespace {

// Built once on first use and shared by all function calls; the angle factors stay at their
// defaults.
const FunctionStyle& GrapherStyle() {
  static const FunctionStyle style = [] {
    FunctionStyle s;
    s.sqrtAsPower = true;
    return s;
  }();
  return style;
}

}  // namespace

GrapherOp TranslateGrapherToken(std::string_view token) {
  GrapherOp op;
  // A lone "-" is matched here as subtraction, before the sign handling below could strip it to
  // nothing.
  if (token.size() == 1 && std::string_view("+-*/^%").find(token[0]) != std::string_view::npos) {
    op.kind = GrapherOp::Binary;
    op.op = token[0];
    return op;
  }
  if (token == kNegateToken) {
    op.kind = GrapherOp::Negate;
    return op;
  }
  if (token.size() == 1 && token[0] == kSlotByte) {
    op.kind = GrapherOp::Slot;
    return op;
  }
  bool negative = !token.empty() && token[0] == '-';
  // Functions keep the sign for after the call, while constants and numbers have it folded into
  // the pushed value.
  if (negative) token.remove_prefix(1);
  if (auto f = FindFunction(token, kGrapherFunctionCount)) {
    op.kind = GrapherOp::Apply;
    op.function = *f;
    op.negative = negative;
    return op;
  }
  double v;
  if (token == "pi") {
    v = kPi;
  } else if (token == "e") {
    v = kE;
  } else if (auto read = vb::TextToDouble(token)) {
    v = *read;
  } else {
    // op.kind still has its initial value, Fail.
    return op;  // Fail
  }
  op.kind = GrapherOp::Push;
  op.value = negative ? -v : v;
  return op;
}

bool RunGrapherOp(const GrapherOp& op, ValueStack& stack, double slotValue) {
  switch (op.kind) {
    case GrapherOp::Binary: {
      // The right operand is on top: 7 2 - gives 5.
      double b = stack.pop();
      double a = stack.pop();
      FloatSteps s;
      double r = 0;
      switch (op.op) {
        case '+':
          r = s.add(a, b);
          break;
        case '-':
          r = s.sub(a, b);
          break;
        case '*':
          r = s.mul(a, b);
          break;
        case '/':
          r = s.div(a, b);
          break;
        case '^':
          r = s.pow(a, b);
          break;
        default:
          // Percent, the one operator left: 200 % 15 is 200 * (15 / 100) = 30.
          r = s.mul(a, s.div(b, 100));
          break;
      }
      // The operands are already popped, so a failed operation leaves the stack shorter; callers
      // should stop there.
      if (s.failed()) return false;
      stack.push(r);
      return true;
    }
    case GrapherOp::Negate:
      stack.push(-stack.pop());
      return true;
    case GrapherOp::Apply: {
      FloatSteps s;
      double v = s.check(ApplyFunction(op.function, stack.pop(), GrapherStyle(), s));
      if (s.failed()) return false;
      stack.push(op.negative ? -v : v);
      return true;
    }
    case GrapherOp::Push:
      stack.push(op.value);
      return true;
    case GrapherOp::Slot:
      stack.push(slotValue);
      return true;
    case GrapherOp::Fail:
      return false;
  }
  return false;
}

}  // namespace tools
