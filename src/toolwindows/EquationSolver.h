// The equation solver's computation: reads the three coefficient texts, solves a linear,
// quadratic or biquadratic equation and writes the report its result box shows.
#pragma once

#include <string>
#include <string_view>

namespace tools {

enum class EquationType { Linear, Quadratic, Biquadratic };

// The texts of the report that the language file may replace (an empty language text
// keeps the English). The verdict lines and the labels are English only.
struct SolverTexts {
  std::string defineVariable = "Please define variable";
  std::string unexpectedSymbols = "Unexpected symbols.";
  std::string overflow = "Overflow.";
  std::string calculationError = "Calculation error.";
  std::string typeLinear = "Type: linear equation";
  std::string typeQuadratic = "Type: quadratic equation";
  std::string typeBiquadratic = "Type: biquadratic equation";
};

struct SolverOutcome {
  std::string report;  // the whole text of the result box
  // The coefficient texts with every blank removed, as the boxes show them afterwards.
  std::string a, b, c;
  // A message case: the box (0 a, 1 b, 2 c) that takes the focus, or -1; selectAll when
  // its whole text is selected.
  int focusBox = -1;
  bool selectAll = false;
  bool exclamation = false;  // the window plays "Exclamation"
};

// The box texts as typed; c is not looked at for a linear equation.
SolverOutcome SolveEquation(EquationType type, std::string_view a, std::string_view b,
                            std::string_view c, const SolverTexts& texts = {});

}  // namespace tools
