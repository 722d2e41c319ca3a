// Feeds arbitrary text to the number readers and the Decimal arithmetic: whatever reads
// as a number writes back to a text that reads as the same number, and the arithmetic
// on two read Decimals keeps its results inside the type's range.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/NumberText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  vb::LeadingNumber(text);
  vb::LeadingWholeNumber(text);
  if (auto d = vb::TextToDouble(text)) {
    std::optional<double> back = vb::TextToDouble(vb::DoubleToText(*d));
    if (!back || vb::DoubleToText(*back) != vb::DoubleToText(*d)) std::abort();
    vb::Decimal::FromDouble(*d);
  }
  size_t split = text.find('|');
  std::optional<vb::Decimal> a = vb::TextToDecimal(text.substr(0, split));
  if (a) {
    std::optional<vb::Decimal> back = vb::TextToDecimal(vb::DecimalToText(*a));
    if (!back || !(*back == *a)) std::abort();
  }
  if (a && split != std::string::npos) {
    if (std::optional<vb::Decimal> b = vb::TextToDecimal(text.substr(split + 1))) {
      for (auto r : {Add(*a, *b), Subtract(*a, *b), Multiply(*a, *b), Divide(*a, *b)})
        if (r && (r->scale() > vb::Decimal::kMaxScale || (r->mantissa() >> 96) != 0)) std::abort();
      std::optional<vb::Decimal> sum = Add(*a, *b);
      if (sum && a->scale() == 0 && b->scale() == 0) {
        std::optional<vb::Decimal> diff = Subtract(*sum, *b);
        if (!diff || !(*diff == *a)) std::abort();
      }
    }
  }
  return 0;
}
