// The program's interface sounds, synthesised: soft chimes made of a few decaying sine
// partials, a tick and a click. 16-bit mono PCM at 22,050 Hz, each well under 0.4 s and
// quiet (peaks at about a quarter of full scale), so that a sound that answers a key
// never drowns what the user listens to.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Art.h"

namespace skingen {

namespace {

constexpr int kRate = 22050;
constexpr double kTwoPi = 6.283185307179586;
// The loudest sample, as a part of full scale.
constexpr double kPeak = 0.25;
// Every note starts with a short rise, so that it does not click.
constexpr double kAttackSeconds = 0.004;

// One note: a pitch with its overtones, starting at `start` seconds, dying away with the
// time constant `decay` seconds and cut at `length` seconds (the last tenth faded out).
struct Note {
  double start;
  double pitchHz;
  double length;
  double decay;
  double level;  // of the loudest note
};

// Overtones of a soft bell: the octave and the twelfth, quieter and dying faster.
struct Partial {
  double ratio;
  double level;
  double decayScale;
};
constexpr Partial kBellPartials[] = {{1.0, 1.0, 1.0}, {2.0, 0.3, 0.6}, {3.0, 0.1, 0.4}};
constexpr Partial kPurePartials[] = {{1.0, 1.0, 1.0}};

template <size_t N>
std::vector<double> Render(const std::vector<Note>& notes, const Partial (&partials)[N]) {
  double end = 0;
  for (const Note& n : notes) end = std::max(end, n.start + n.length);
  std::vector<double> mix(size_t(std::ceil(end * kRate)), 0.0);
  for (const Note& n : notes) {
    const size_t first = size_t(n.start * kRate);
    const size_t count = size_t(n.length * kRate);
    const double fadeOut = n.length / 10;
    for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
      const double t = double(i) / kRate;
      double envelope = std::min({1.0, t / kAttackSeconds, (n.length - t) / fadeOut});
      double v = 0;
      for (const Partial& p : partials)
        v += p.level * std::exp(-t / (n.decay * p.decayScale)) *
             std::sin(kTwoPi * n.pitchHz * p.ratio * t);
      mix[first + i] += n.level * envelope * v;
    }
  }
  return mix;
}

// 16-bit PCM, scaled so that the loudest sample is `peak` of full scale.
std::vector<int16_t> Quantised(const std::vector<double>& mix, double peak) {
  double loudest = 0;
  for (double v : mix) loudest = std::max(loudest, std::fabs(v));
  const double scale = loudest > 0 ? peak * 32767.0 / loudest : 0;
  std::vector<int16_t> out(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) out[i] = int16_t(std::lround(mix[i] * scale));
  return out;
}

void Put16(Bytes& b, uint16_t v) {
  b.push_back(uint8_t(v & 0xFF));
  b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, uint16_t(v & 0xFFFF));
  Put16(b, uint16_t(v >> 16));
}
void PutId(Bytes& b, const char* id) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(id[i]));
}

// A RIFF WAVE file: a PCM "fmt " chunk (mono, 16-bit) and the "data" chunk.
Bytes WaveFile(const std::vector<int16_t>& samples) {
  const uint32_t dataBytes = uint32_t(samples.size() * 2);
  Bytes b;
  PutId(b, "RIFF");
  Put32(b, 4 + (8 + 16) + (8 + dataBytes));
  PutId(b, "WAVE");
  PutId(b, "fmt ");
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, 1);  // channels
  Put32(b, kRate);
  Put32(b, kRate * 2);  // bytes a second
  Put16(b, 2);          // bytes a frame
  Put16(b, 16);         // bits a sample
  PutId(b, "data");
  Put32(b, dataBytes);
  for (int16_t s : samples) Put16(b, uint16_t(s));
  return b;
}

}  // namespace

void MakeProgramSounds(std::vector<OutFile>& files) {
  // Information: a soft rising chime, E5 then A5.
  files.push_back(
      {"MsgInformation.wav",
       WaveFile(Quantised(
           Render({{0.0, 659.25, 0.16, 0.08, 1.0}, {0.11, 880.0, 0.24, 0.10, 0.9}}, kBellPartials),
           kPeak))});
  // Exclamation: the same kind of chime, lower and falling, A4 then E4.
  files.push_back(
      {"MsgExclamation.wav",
       WaveFile(Quantised(
           Render({{0.0, 440.0, 0.16, 0.08, 1.0}, {0.11, 329.63, 0.25, 0.11, 1.0}}, kBellPartials),
           kPeak))});
  // Default (a refused key): a short high tick.
  files.push_back(
      {"Default.wav",
       WaveFile(Quantised(Render({{0.0, 1318.5, 0.07, 0.018, 1.0}}, kBellPartials), kPeak * 0.8))});
  // Menu: a very short, quiet click.
  files.push_back({"MenuClick.wav",
                   WaveFile(Quantised(Render({{0.0, 2637.0, 0.018, 0.004, 1.0}}, kPurePartials),
                                      kPeak * 0.5))});
}

}  // namespace skingen
