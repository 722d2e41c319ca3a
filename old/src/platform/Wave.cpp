/*
 * Turns WAV bytes into a WaveSound, or makes one from a sine wave, so both sources give the same
 * kind of record. ParseWave walks the chunks in file order, takes the format from "fmt " and
 * returns at the first "data" chunk after it. Sizes read from the file are compared with the bytes
 * present before they are used. After an error, out may already hold some format fields but has no
 * samples.
 */
#include "platform/Wave.h"

#include <algorithm>
#include <cmath>

namespace win {

namespace {

// Sample data kept from one file: five minutes of 48 kHz stereo 16-bit sound, far
// beyond any interface sound.
constexpr size_t kMaxWaveDataBytes = 64u << 20;
constexpr uint16_t kWaveFormatExtensible = 0xFFFE;
constexpr uint16_t kMaxChannels = 8;
constexpr uint32_t kMaxSampleRate = 384000;
constexpr int kToneRate = 22050;
// Longest tone made, in milliseconds.
constexpr int kMaxToneMs = 5000;

// Reads little-endian without a bounds check; the caller makes sure that at + 1 is inside the
// data.
uint16_t U16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) |
                               (static_cast<uint8_t>(b[at + 1]) << 8));
}
uint32_t U32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(U16(b, at)) | (static_cast<uint32_t>(U16(b, at + 2)) << 16);
}

bool ValidFormat(const WaveSound& w) {
  if (w.channels == 0 || w.channels > kMaxChannels) return false;
  if (w.samplesPerSecond == 0 || w.samplesPerSecond > kMaxSampleRate) return false;
  bool sizeOk = w.formatTag == kWaveFormatFloat ? w.bitsPerSample == 32
                                                : (w.bitsPerSample == 8 || w.bitsPerSample == 16 ||
                                                   w.bitsPerSample == 24 || w.bitsPerSample == 32);
  // A frame must be exactly one sample per channel: 24-bit stereo needs 2 * 3 = 6 bytes. This also
  // rules out a block size of 0, by which ParseWave divides.
  return sizeOk && w.blockAlign == w.channels * (w.bitsPerSample / 8);
}

}  // namespace

WaveError ParseWave(std::string_view bytes, WaveSound& out) {
  out = WaveSound();
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
    return WaveError::NotRiffWave;
  // The RIFF size may be wrong in files in the wild; the file's own length bounds it.
  size_t end = bytes.size();
  uint32_t riffSize = U32(bytes, 4);
  // The RIFF size leaves out the first 8 bytes. The sum is made in 64 bits so that a huge size
  // cannot wrap.
  if (static_cast<uint64_t>(riffSize) + 8 < end) end = static_cast<size_t>(riffSize) + 8;
  bool haveFormat = false;
  size_t pos = 12;
  while (pos < end && end - pos >= 8) {
    std::string_view id = bytes.substr(pos, 4);
    uint64_t size = U32(bytes, pos + 4);
    size_t body = pos + 8;
    size_t available = end - body;
    if (id == "fmt ") {
      // The 16 bytes read below must be there, and the chunk must end within the file.
      if (size < 16 || size > available) return WaveError::MissingFormat;
      out.formatTag = U16(bytes, body);
      out.channels = U16(bytes, body + 2);
      out.samplesPerSecond = U32(bytes, body + 4);
      out.blockAlign = U16(bytes, body + 12);
      out.bitsPerSample = U16(bytes, body + 14);
      if (out.formatTag == kWaveFormatExtensible) {
        // The sub-format's first two bytes hold the real format tag.
        if (size < 40) return WaveError::UnsupportedFormat;
        out.formatTag = U16(bytes, body + 24);
      }
      if (out.formatTag != kWaveFormatPcm && out.formatTag != kWaveFormatFloat)
        return WaveError::UnsupportedFormat;
      if (!ValidFormat(out)) return WaveError::UnsupportedFormat;
      haveFormat = true;
    } else if (id == "data") {
      // Without the format the frame size is unknown, so the data cannot be cut to whole frames.
      if (!haveFormat) return WaveError::MissingFormat;
      uint64_t take = size < available ? size : available;
      // With 4-byte frames, a chunk claiming 1000 bytes of which 403 are present yields 400.
      take -= take % out.blockAlign;
      if (take > kMaxWaveDataBytes) return WaveError::TooLarge;
      out.samples.assign(bytes.begin() + static_cast<std::ptrdiff_t>(body),
                         bytes.begin() + static_cast<std::ptrdiff_t>(body + take));
      return WaveError::None;
    }
    // Chunks are padded to an even length.
    uint64_t next = static_cast<uint64_t>(body) + size + (size & 1);
    if (next > end) break;
    pos = static_cast<size_t>(next);
  }
  return haveFormat ? WaveError::MissingData : WaveError::MissingFormat;
}

WaveSound MakeTone(double frequencyHz, int milliseconds) {
  WaveSound w;
  w.formatTag = kWaveFormatPcm;
  w.channels = 1;
  w.samplesPerSecond = kToneRate;
  w.bitsPerSample = 16;
  w.blockAlign = 2;
  if (milliseconds <= 0) return w;
  // The limit also keeps the product below within an int: 22050 * 5000 is 110,250,000.
  if (milliseconds > kMaxToneMs) milliseconds = kMaxToneMs;
  const int frames = kToneRate * milliseconds / 1000;
  // A tenth of the tone at each end: 100 ms is 2205 frames with a fade of 220. The minimum of 1
  // avoids dividing by zero in very short tones.
  const int fade = std::max(1, frames / 10);
  constexpr double kAmplitude = 0.3 * 32767.0;
  constexpr double kTwoPi = 6.283185307179586;
  w.samples.resize(static_cast<size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    // The smallest of full volume, the rise and the fall, so the first and last frames are silent.
    double envelope =
        std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(frames - 1 - i) / fade});
    double v = kAmplitude * envelope * std::sin(kTwoPi * frequencyHz * i / kToneRate);
    // The peak is about 9830, well inside 16 bits.
    auto s = static_cast<int16_t>(std::lround(v));
    w.samples[2 * i] = static_cast<uint8_t>(s & 0xFF);
    w.samples[2 * i + 1] = static_cast<uint8_t>((s >> 8) & 0xFF);
  }
  return w;
}

}  // namespace win
