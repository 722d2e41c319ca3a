// The grapher evaluator's tokens as operations, shared by the text evaluator and the
// prepared formula.
#pragma once

#include <string_view>

#include "tools/ExprParser.h"
#include "tools/ToolMath.h"

namespace tools {

extern const ParserRules kGrapherRules;

// The token standing for the abscissa in a prepared formula: a byte that valid UTF-8
// never holds.
constexpr char kSlotByte = '\xFF';

struct GrapherOp {
  enum Kind : unsigned char { Binary, Negate, Apply, Push, Slot, Fail } kind = Fail;
  char op = 0;            // Binary: the operator
  bool negative = false;  // Apply: negate the result
  Function function = Function::Sin;
  double value = 0;  // Push
};

GrapherOp TranslateGrapherToken(std::string_view token);

// Runs one operation; false when the evaluation fails.
bool RunGrapherOp(const GrapherOp& op, ValueStack& stack, double slotValue);

}  // namespace tools
