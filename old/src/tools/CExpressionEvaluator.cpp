/*
 * Evaluates a typed arithmetic expression in two steps: SetExpression has the text turned into
 * postfix tokens, and Evaluate runs them from left to right on stack_, where operands wait for
 * their operator. Evaluate answers 0 on failure, which is also a legal result, so error_ is what
 * tells the two apart. After an unreadable token, ErrorSelection can locate it in the input box
 * through errorToken_.
 */
#include "tools/CExpressionEvaluator.h"

#include <cmath>
#include <cstdint>

#include "runtime/NumberText.h"
#include "tools/ToolMath.h"

namespace {

const tools::ParserRules kRules{"*/\\|l+-%^()", "*/%^\\|l", tools::kFunctionCount};

// The operators of kRules without its brackets. A new one needs its own case in Evaluate, because
// the default branch there treats whatever is not a backslash as remainder.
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

double CExpressionEvaluator::Evaluate() {
  using tools::FloatSteps;
  error_.clear();
  errorToken_.clear();
  // Nesting beyond the parser's limit: the postfix text is incomplete.
  if (tooDeep_) {
    fail(messages_.overflow);
    return 0;
  }

  tools::FunctionStyle style;
  // Any other angle_ keeps the default factors of FunctionStyle. With "deg", 90 becomes 90 * pi /
  // 180, about 1.5708.
  if (angle_ == "deg") {
    style.angleIn = tools::kPi / 180;
    style.angleOut = 180 / tools::kPi;
  } else if (angle_ == "grad") {
    style.angleIn = tools::kPi / 200;
    style.angleOut = 200 / tools::kPi;
  }
  style.random = random_;

  auto failWith = [&](const FloatSteps& s) {
    return fail(s.status() == vb::MathStatus::Overflow ? messages_.overflow
                                                       : messages_.calculationError);
  };
  // An operand of integer division or remainder: rounded halves to even to 32 bits.
  auto toLong = [&](double v, int64_t& out) {
    double r = std::nearbyint(v);
    // The negated range test also refuses NaN, for which both comparisons are false. In range, 2.5
    // becomes 2 and 3.5 becomes 4.
    if (!(r >= INT32_MIN && r <= INT32_MAX)) return fail(messages_.overflow);
    out = static_cast<int64_t>(r);
    return true;
  };

  tools::Scanner scanner(postfix_, "");
  std::string token;
  char delimiter;
  while (scanner.next(token, delimiter)) {
    if (token.size() == 1 && kBinaryOperators.find(token[0]) != std::string_view::npos) {
      // The right operand was pushed last and comes off first: 7 2 - gives 5.
      double b = stack_.pop();
      double a = stack_.pop();
      FloatSteps s;
      double r = 0;
      switch (token[0]) {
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
          // Tested ahead of the division to get its own message; failWith distinguishes just
          // overflow and calculation error.
          if (b == 0) {
            fail(messages_.divisionByZero);
            return 0;
          }
          r = s.div(a, b);
          break;
        case '^':
          r = s.pow(a, b);
          break;
        case '%':
          // 200 % 15 is 200 * (15 / 100) = 30.
          r = s.mul(a, s.div(b, 100));
          break;
        case 'l': {
          double la = s.log(a);
          r = s.div(la, s.log(b));
          break;
        }
        default: {  // '\\' and '|'
          int64_t ia, ib;
          if (!toLong(a, ia) || !toLong(b, ib)) return 0;
          if (ib == 0) {
            fail(messages_.calculationError);
            return 0;
          }
          if (token[0] == '\\') {
            int64_t q = ia / ib;
            if (q > INT32_MAX) {
              fail(messages_.overflow);
              return 0;
            }
            r = static_cast<double>(q);
          } else {
            // The remainder takes the sign of the left operand: -7 | 3 gives -1.
            r = static_cast<double>(ia % ib);
          }
        }
      }
      if (s.failed()) {
        failWith(s);
        return 0;
      }
      stack_.push(r);
      continue;
    }
    if (token == tools::kNegateToken) {
      stack_.push(-stack_.pop());
      continue;
    }
    std::string_view name = token;
    // The sign is taken off before the lookup and applied to the final value, so a signed function
    // name negates the result, not the argument.
    bool negative = !name.empty() && name[0] == '-';
    if (negative) name.remove_prefix(1);
    double v;
    if (auto f = tools::FindFunction(name)) {
      FloatSteps s;
      v = s.check(tools::ApplyFunction(*f, stack_.pop(), style, s));
      if (s.failed()) {
        failWith(s);
        return 0;
      }
    } else if (name == "pi") {
      v = tools::kPi;
    } else if (name == "e") {
      v = tools::kE;
    } else if (name == "g") {
      v = tools::kG;
    } else {
      vb::NumberRead read = vb::ReadDouble(name);
      if (read.status == vb::NumberReadStatus::NotANumber) {
        // Stored without its sign. The out-of-range branch below stores no token, so
        // ErrorSelection then has nothing to select.
        errorToken_ = name;
        fail(messages_.unexpectedSymbols);
        return 0;
      }
      if (read.status == vb::NumberReadStatus::OutOfRange) {
        fail(messages_.overflow);
        return 0;
      }
      v = read.value;
    }
    stack_.push(negative ? -v : v);
  }
  return stack_.pop();
}

bool CExpressionEvaluator::ErrorSelection(std::string_view boxText, size_t& start,
                                          size_t& length) const {
  if (errorToken_.empty() || boxText.empty()) return false;
  // The position is searched for, not remembered, so a repeated token selects its last occurrence.
  // For "2+abc" with token "abc", start is 2 and length 3.
  size_t at = tools::FindLastIgnoringCase(boxText, errorToken_);
  if (at == std::string_view::npos) return false;
  start = at;
  length = errorToken_.size();
  return true;
}
