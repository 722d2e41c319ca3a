// Feeds arbitrary bytes to the DEFLATE decoder. The first byte picks the 64 KB length
// extension and the size hint; the rest is the stream. Every result must be one of the
// four the decoder gives, a failure must leave the data as it was, and the output must
// respect the cap.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "skin/mUncompress.h"

namespace {
// Small enough to keep each run quick, large enough for every code path.
constexpr size_t kFuzzOutputCap = size_t{1} << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool deflate64 = data[0] & 1;
  const int32_t initial = (data[0] >> 1) * 97;
  const std::vector<uint8_t> stream(data + 1, data + size);
  std::vector<uint8_t> out = stream;
  const int32_t r = mUncompress::Inflate(out, initial, deflate64, kFuzzOutputCap);
  if (r == mUncompress::kInflateFailed) {
    if (out != stream) std::abort();
  } else if (r != 0 && r != -1 && r != -2) {
    std::abort();
  } else if (out.empty() || out.size() > kFuzzOutputCap) {
    std::abort();
  }
  return 0;
}
