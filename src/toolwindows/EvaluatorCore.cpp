/*
 * Turns postfix tokens into operations and runs them one at a time on a value stack.
 * TranslateToken depends on the token and the rules alone and never touches the stack; RunOp does
 * the popping, computing and pushing. A token that cannot be understood becomes a Fail operation,
 * whose reason comes out only when RunOp reaches it, so failures surface in the order of the
 * postfix text.
 */
#include "toolwindows/EvaluatorCore.h"

#include <cmath>
#include <cstdint>

#include "runtime/NumberText.h"

namespace tools {

namespace {

EvalStatus StatusOf(const FloatSteps& s) {
  if (!s.failed()) return EvalStatus::Ok;
  return s.status() == vb::MathStatus::Overflow ? EvalStatus::Overflow
                                                : EvalStatus::CalculationError;
}

// An operand of integer division or remainder: rounded halves to even to 32 bits.
bool ToLong(double v, int64_t& out) {
  const double r = std::nearbyint(v);
  // Written as a negated range test so that a NaN, for which every comparison is false, is refused
  // too.
  if (!(r >= INT32_MIN && r <= INT32_MAX)) return false;
  out = static_cast<int64_t>(r);
  return true;
}

// Integer division ("\") and remainder ("|") of two operands.
EvalStatus IntegerDivision(char op, double a, double b, double& r) {
  // 64 bits hold the one quotient that leaves the 32-bit range, -2147483648 / -1, which the test
  // further down turns into an overflow. Quotients are cut toward zero and a remainder takes the
  // sign of a: -7 and 2 give -3 and -1.
  int64_t ia, ib;
  if (!ToLong(a, ia) || !ToLong(b, ib)) return EvalStatus::Overflow;
  if (ib == 0) return EvalStatus::CalculationError;
  if (op == '|') {
    r = static_cast<double>(ia % ib);
    return EvalStatus::Ok;
  }
  const int64_t q = ia / ib;
  if (q > INT32_MAX) return EvalStatus::Overflow;
  r = static_cast<double>(q);
  return EvalStatus::Ok;
}

EvalStatus Binary(char op, ValueStack& stack) {
  // The right operand was pushed last, so it comes off first; swapping the two pops would turn a -
  // b into b - a.
  const double b = stack.pop();
  const double a = stack.pop();
  FloatSteps s;
  double r = 0;
  switch (op) {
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
      if (b == 0) return EvalStatus::DivisionByZero;
      r = s.div(a, b);
      break;
    case '^':
      r = s.pow(a, b);
      break;
    case '%':
      // b percent of a: 200 % 15 is 200 * 0.15 = 30.
      r = s.mul(a, s.div(b, 100));
      break;
    case 'l':  // the logarithm of a to the base b
      r = s.div(s.log(a), s.log(b));
      break;
    default:  // '\\' and '|'
      if (const EvalStatus status = IntegerDivision(op, a, b, r); status != EvalStatus::Ok)
        return status;
  }
  if (s.failed()) return StatusOf(s);
  stack.push(r);
  return EvalStatus::Ok;
}

}  // namespace

EvalOp TranslateToken(std::string_view token, const EvaluatorRules& rules) {
  EvalOp op;
  // Operators are tested before the sign is split off below, so a lone "-" listed among them is a
  // subtraction and not a sign without a number.
  if (token.size() == 1 && rules.binaryOperators.find(token[0]) != std::string_view::npos) {
    op.kind = EvalOp::Binary;
    op.op = token[0];
    return op;
  }
  if (token == kNegateToken) {
    op.kind = EvalOp::Negate;
    return op;
  }
  if (rules.abscissaSlot && token.size() == 1 && token[0] == kSlotByte) {
    op.kind = EvalOp::Slot;
    return op;
  }
  // A leading "-" belongs to the token: for a function it negates the result, not the argument,
  // and for a constant or number it negates the value pushed.
  const bool negative = !token.empty() && token[0] == '-';
  if (negative) token.remove_prefix(1);
  if (auto f = FindFunction(token, rules.parser.functionCount)) {
    op.kind = EvalOp::Apply;
    op.function = *f;
    op.negative = negative;
    return op;
  }
  double v;
  if (token == "pi") {
    v = kEvaluatorPi;
  } else if (token == "e") {
    v = kE;
  } else if (token == "g" && rules.knowsG) {
    v = kG;
  } else {
    const vb::NumberRead read = vb::ReadDouble(token);
    if (read.status != vb::NumberReadStatus::Ok) {
      op.failure = read.status == vb::NumberReadStatus::OutOfRange ? EvalStatus::Overflow
                                                                   : EvalStatus::UnexpectedSymbol;
      return op;  // Fail
    }
    v = read.value;
  }
  op.kind = EvalOp::Push;
  op.value = negative ? -v : v;
  return op;
}

// The operation is not changed by running it, so a translated one can be run again with another
// slotValue, which only Slot reads.
EvalStatus RunOp(const EvalOp& op, ValueStack& stack, const FunctionStyle& style,
                 double slotValue) {
  switch (op.kind) {
    case EvalOp::Binary:
      return Binary(op.op, stack);
    case EvalOp::Negate:
      stack.push(-stack.pop());
      return EvalStatus::Ok;
    case EvalOp::Apply: {
      FloatSteps s;
      const double v = s.check(ApplyFunction(op.function, stack.pop(), style, s));
      if (s.failed()) return StatusOf(s);
      stack.push(op.negative ? -v : v);
      return EvalStatus::Ok;
    }
    case EvalOp::Push:
      stack.push(op.value);
      return EvalStatus::Ok;
    case EvalOp::Slot:
      stack.push(slotValue);
      return EvalStatus::Ok;
    case EvalOp::Fail:
      return op.failure;
  }
  return EvalStatus::CalculationError;
}

}  // namespace tools
