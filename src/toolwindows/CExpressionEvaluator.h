// The expression calculator's evaluator: an infix expression as typed is turned into a
// postfix text when it is written, and Evaluate computes that text on a value stack in
// Double arithmetic, leaving a message in Error on failure.
//
// One object serves one expression: create, set Angle, set Expression, Evaluate, read
// Error, discard.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "toolwindows/EvaluatorCore.h"
#include "toolwindows/ExprParser.h"

class CExpressionEvaluator {
 public:
  // The messages; a window replaces each by its language text when that is not empty.
  struct Messages {
    std::string unexpectedSymbols = "Unexpected symbols!";
    std::string overflow = "Overflow!";
    std::string calculationError = "Calculation error!";
    std::string divisionByZero = "Division by zero!";
  };

  CExpressionEvaluator() = default;

  const std::string& Expression() const { return expression_; }
  // Stores the text and appends its postfix form to Postfix, which starts empty only in
  // a new object (and the value stack with it): one object serves one expression.
  void SetExpression(std::string_view text);
  const std::string& Postfix() const { return postfix_; }

  // "deg", "rad" or "grad": the unit in which the trigonometric functions take and the
  // inverse functions give angles.
  const std::string& Angle() const { return angle_; }
  void SetAngle(std::string_view angle) { angle_ = angle; }

  // The value of Postfix; 0 with Error set on failure.
  double Evaluate();
  const std::string& Error() const { return error_; }

  // After "Unexpected symbols!": the token that is neither an operator, a function, a
  // constant nor a number, in lower case and without a leading "-"; else empty.
  const std::string& ErrorToken() const { return errorToken_; }
  // The part of the expression box's text to select for the failing token: its last
  // occurrence ignoring case, as byte offset and length; false when there is none.
  bool ErrorSelection(std::string_view boxText, size_t& start, size_t& length) const;

  void SetMessages(const Messages& messages) { messages_ = messages; }
  // Replaces the clock-seeded generator of "rnd" (numbers in [0, 1)).
  void SetRandomSource(std::function<double()> random) { random_ = std::move(random); }

 private:
  bool fail(const std::string& message);
  // What the evaluator core is given: the calculator's operators, functions and
  // constants, and the angle unit and random numbers set now.
  tools::EvaluatorRules Rules() const;
  // Error (and ErrorToken) for the status the token ended the evaluation with.
  void Report(tools::EvalStatus status, std::string_view token);

  std::string expression_;
  std::string postfix_;
  bool tooDeep_ = false;
  std::string angle_ = "deg";
  std::string error_;
  std::string errorToken_;
  Messages messages_;
  std::function<double()> random_;
  tools::ValueStack stack_;
};
