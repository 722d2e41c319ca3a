// Feeds arbitrary text to the expression calculator's evaluator in each angle unit and
// checks what it promises: a finite result, 0 with a message on failure, and a failing
// token's selection inside the text.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "toolwindows/CExpressionEvaluator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  for (const char* angle : {"deg", "rad", "grad"}) {
    CExpressionEvaluator e;
    e.SetAngle(angle);
    e.SetRandomSource([] { return 0.5; });
    e.SetExpression(text);
    double v = e.Evaluate();
    if (!std::isfinite(v)) std::abort();
    if (!e.Error().empty() && v != 0) std::abort();
    size_t start, length;
    if (e.ErrorSelection(text, start, length) && start + length > text.size()) std::abort();
  }
  return 0;
}
