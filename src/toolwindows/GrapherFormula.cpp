#include "toolwindows/GrapherFormula.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/Locale.h"
#include "runtime/NumberText.h"
#include "toolwindows/Calculate.h"
#include "toolwindows/GrapherEval.h"

struct GrapherFormula::Op : tools::EvalOp {};

namespace {

// "exp" holds an x; it is hidden behind this marker while the x are replaced.
constexpr std::string_view kExpMarker = "<function1>";
// What a slot byte typed into the formula becomes: another byte that valid UTF-8 never
// holds, no delimiter, blank or letter, so it spoils its token as the typed byte does.
constexpr char kTypedSlotStandIn = '\xFE';

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  size_t pos = 0;
  for (;;) {
    size_t at = text.find(from, pos);
    if (at == std::string_view::npos) break;
    out.append(text, pos, at - pos);
    out += to;
    pos = at + from.size();
  }
  out.append(text, pos);
  return out;
}

// The formula in lower case with every x (but those of "exp") replaced by `abscissa`.
std::string Substitute(std::string_view formula, std::string_view abscissa) {
  std::string lower(formula);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  bool hasExp = lower.find("exp") != std::string::npos;
  if (hasExp) lower = ReplaceAll(lower, "exp", kExpMarker);
  std::string wrapped = "(";
  wrapped += abscissa;
  wrapped += ')';
  lower = ReplaceAll(lower, "x", wrapped);
  if (hasExp) lower = ReplaceAll(lower, kExpMarker, "exp");
  return lower;
}

// Decimals of the abscissa's text.
constexpr double kAbscissaScale = 1e11;
// Below this magnitude x * 1e11 stays under 2^50, where the rounding below is exact.
constexpr double kFastAbscissaLimit = 1e4;

// The value of GrapherAbscissaText(x) read back, computed without text: x * 1e11 rounded
// to the nearest whole number (ties to even, as printf rounds the exact value), divided
// by 1e11. The product's rounding error, exact from a fused multiply-add, decides the
// cases where the rounded product lies on a half.
double RoundedAbscissa(double x) {
  double ax = std::abs(x);
  double p = ax * kAbscissaScale;
  double err = std::fma(ax, kAbscissaScale, -p);
  double n = std::nearbyint(p);
  double d = p - n;
  if (d == 0.5 && err > 0) n += 1;
  if (d == -0.5 && err < 0) n -= 1;
  double v = n / kAbscissaScale;
  return x < 0 ? -v : v;
}

}  // namespace

std::string GrapherAbscissaText(double x) {
  // printf's fixed form: the exact value rounded to 11 decimals.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.11f", std::abs(x));
  std::string text = x < 0 ? "-" : "";
  for (const char* p = buf; *p; ++p) {
    if (*p == '.')
      text += win::CurrentNumberFormat().decimalSeparator;
    else
      text += *p;
  }
  return text;
}

double GrapherFunctionValue(std::string_view formula, double x) {
  Calculate calc;
  calc.SetExpression(Substitute(formula, GrapherAbscissaText(x)));
  return calc.Evaluate();
}

GrapherFormula::GrapherFormula(std::string_view formula) {
  // Only the substituted abscissa may read as the slot.
  std::string typed(formula);
  std::replace(typed.begin(), typed.end(), tools::kSlotByte, kTypedSlotStandIn);
  tools::PostfixText built =
      tools::BuildPostfix(Substitute(typed, std::string_view(&tools::kSlotByte, 1)),
                          tools::GrapherFormulaRules().parser);
  if (built.tooDeep) {
    program_.push_back(Op{});  // fails at once, as the text evaluator does
    return;
  }
  // Every token of the postfix text is followed by one blank.
  program_.reserve(
      static_cast<size_t>(std::count(built.postfix.begin(), built.postfix.end(), ' ')));
  tools::Scanner scanner(built.postfix, "");
  std::string token;
  char delimiter;
  while (scanner.next(token, delimiter))
    program_.push_back(Op{tools::TranslateToken(token, tools::GrapherFormulaRules())});
  // The number format must read the abscissa's text back exactly for the shortcut.
  constexpr double kProbe = -1234.00000000005;
  std::optional<double> probe = vb::TextToDouble(GrapherAbscissaText(kProbe));
  fastAbscissa_ = probe && *probe == kProbe;
}

GrapherFormula::~GrapherFormula() = default;

double GrapherFormula::value(double x) const {
  // The abscissa as the evaluator would read its text.
  std::optional<double> slot;
  tools::ValueStack stack;
  const tools::FunctionStyle& style = tools::GrapherFormulaRules().style;
  for (const Op& op : program_) {
    double slotValue = 0;
    if (op.kind == tools::EvalOp::Slot) {
      if (!slot) {
        slot = fastAbscissa_ && std::abs(x) < kFastAbscissaLimit
                   ? RoundedAbscissa(x)
                   : vb::TextToDouble(GrapherAbscissaText(x));
      }
      if (!slot) return 0;
      slotValue = *slot;
    }
    if (tools::RunOp(op, stack, style, slotValue) != tools::EvalStatus::Ok) return 0;
  }
  return stack.pop();
}
