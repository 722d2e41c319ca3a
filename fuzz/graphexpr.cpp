// Feeds arbitrary text to the grapher's evaluator, alone and as a formula of x: the
// result is finite, and the prepared formula agrees with substitution at every point.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "toolwindows/Calculate.h"
#include "toolwindows/GrapherFormula.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  Calculate c;
  c.SetExpression(text);
  if (!std::isfinite(c.Evaluate())) std::abort();
  GrapherFormula prepared(text);
  for (double x : {-3.2, -1.0, 0.0, 0.5, 2.0}) {
    double a = GrapherFunctionValue(text, x), b = prepared.value(x);
    if (!std::isfinite(a) || !(a == b)) std::abort();
  }
  return 0;
}
