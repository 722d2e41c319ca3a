// WAV files: the RIFF container with a PCM (or 32-bit float) "fmt " chunk and a "data"
// chunk, read with every size checked against the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace win {

constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint16_t kWaveFormatFloat = 3;

struct WaveSound {
  uint16_t formatTag = kWaveFormatPcm;  // kWaveFormatPcm or kWaveFormatFloat
  uint16_t channels = 0;
  uint32_t samplesPerSecond = 0;
  uint16_t bitsPerSample = 0;
  uint16_t blockAlign = 0;       // bytes per frame (all channels)
  std::vector<uint8_t> samples;  // whole frames, little-endian, interleaved
};

enum class WaveError {
  None,
  NotRiffWave,        // no "RIFF....WAVE" header
  MissingFormat,      // no usable "fmt " chunk before the data
  UnsupportedFormat,  // compressed data, odd sample sizes, impossible rates
  MissingData,        // no "data" chunk
  TooLarge,           // more sample data than kMaxWaveDataBytes
};

// Parses a whole file. A data chunk that claims more bytes than the file holds is cut
// to the whole frames present (as players do with truncated files).
WaveError ParseWave(std::string_view bytes, WaveSound& out);

// A short tone: 16-bit mono PCM at 22,050 Hz, the given pitch and length, faded in and
// out so that it does not click.
WaveSound MakeTone(double frequencyHz, int milliseconds);

}  // namespace win
