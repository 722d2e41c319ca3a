// The grapher's evaluator: the four arithmetic operations, power, percentage, 30
// functions taking radians and the constants pi and e. Every failure makes Evaluate
// return 0; there is no message.
//
// One object serves one expression: create, set Expression, Evaluate, discard.
#pragma once

#include <string>
#include <string_view>

#include "toolwindows/ExprParser.h"

class Calculate {
 public:
  const std::string& Expression() const { return expression_; }
  // Stores the text and appends its postfix form to Postfix, which starts empty only in
  // a new object (and the value stack with it): one object serves one expression.
  void SetExpression(std::string_view text);
  const std::string& Postfix() const { return postfix_; }

  // The value of Postfix, or 0 when the evaluation fails.
  double Evaluate();

 private:
  std::string expression_;
  std::string postfix_;
  bool tooDeep_ = false;
  tools::ValueStack stack_;
};
