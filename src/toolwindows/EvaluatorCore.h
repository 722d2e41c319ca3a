// The evaluator core of the expression calculator and of the grapher: the tokens of a
// postfix text (ExprParser.h) as operations, and one operation run on the value stack.
//
// What sets the two evaluators apart is what the core is given (EvaluatorRules): the
// first pass's delimiters and the operators they make, the functions known, the
// constants, the angle unit, and for the grapher's prepared formula the token that stands
// for the abscissa. What a failure means is each evaluator's own: the calculator shows
// its message, the grapher takes 0.
#pragma once

#include <string_view>

#include "toolwindows/ExprParser.h"
#include "toolwindows/ToolMath.h"

namespace tools {

struct EvaluatorRules {
  ParserRules parser;                // delimiters, term operators, functions known
  std::string_view binaryOperators;  // the one-character tokens that are operators
  bool knowsG = false;               // the constant "g"
  bool abscissaSlot = false;         // kSlotByte stands for the abscissa
  FunctionStyle style;               // angle unit, square root, random numbers
};

// The token standing for the abscissa in the grapher's prepared formula: a byte that
// valid UTF-8 never holds.
constexpr char kSlotByte = '\xFF';

// Why an evaluation ended early.
enum class EvalStatus {
  Ok,
  Overflow,          // a result beyond the Double range, a number too large to read
  CalculationError,  // a result that is no number, an integer division by zero
  DivisionByZero,    // "/" by 0
  UnexpectedSymbol,  // a token that is neither operator, function, constant nor number
};

struct EvalOp {
  enum Kind : unsigned char { Binary, Negate, Apply, Push, Slot, Fail } kind = Fail;
  char op = 0;            // Binary: the operator
  bool negative = false;  // Apply: negate the result
  Function function = Function::Sin;
  double value = 0;                                   // Push
  EvalStatus failure = EvalStatus::UnexpectedSymbol;  // Fail: why the token cannot run
};

EvalOp TranslateToken(std::string_view token, const EvaluatorRules& rules);

// Runs one operation; Ok, or why the evaluation ends.
EvalStatus RunOp(const EvalOp& op, ValueStack& stack, const FunctionStyle& style,
                 double slotValue = 0);

}  // namespace tools
