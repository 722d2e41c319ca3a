// Any bytes as a WAV file: the parser must stay inside the input and keep whole frames.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/Wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  win::WaveSound sound;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (win::ParseWave(bytes, sound) == win::WaveError::None) {
    if (sound.blockAlign == 0 || sound.samples.size() % sound.blockAlign != 0) std::abort();
    if (sound.samples.size() > size) std::abort();
  }
  return 0;
}
