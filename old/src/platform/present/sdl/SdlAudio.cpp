// One sound plays at a time, as PlaySound has it: a new sound replaces the one playing.
// The sound is converted to the device's format with an audio stream and queued whole;
// a sound that asks to be waited for is waited for until the queue runs dry.
#include "platform/present/sdl/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/Sound.h"

namespace win::sdl {

namespace {

// The device's format: 16-bit stereo at 44.1 kHz, a format every device takes.
constexpr int kDeviceRate = 44100;
constexpr Uint8 kDeviceChannels = 2;
constexpr Uint16 kDeviceSamples = 1024;
// Longest wait for a sound played to its end (a runaway device never hangs the program).
constexpr Uint32 kMaxWaitMs = 30000;
constexpr Uint32 kWaitStepMs = 5;

struct Audio {
  bool tried = false;
  SDL_AudioDeviceID device = 0;
  SDL_AudioSpec spec{};
} g_audio;

bool openDevice() {
  if (g_audio.tried) return g_audio.device != 0;
  g_audio.tried = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = kDeviceRate;
  want.format = AUDIO_S16SYS;
  want.channels = kDeviceChannels;
  want.samples = kDeviceSamples;
  g_audio.device = SDL_OpenAudioDevice(nullptr, 0, &want, &g_audio.spec, 0);
  if (!g_audio.device) return false;
  SDL_PauseAudioDevice(g_audio.device, 0);
  return true;
}

// The wave's samples in a format SDL converts from; 24-bit samples are widened to 32.
bool sourceFormat(const WaveSound& s, SDL_AudioFormat& format, std::vector<uint8_t>& widened) {
  if (s.formatTag == kWaveFormatFloat && s.bitsPerSample == 32) {
    format = AUDIO_F32LSB;
    return true;
  }
  switch (s.bitsPerSample) {
    case 8:
      format = AUDIO_U8;
      return true;
    case 16:
      format = AUDIO_S16LSB;
      return true;
    case 32:
      format = AUDIO_S32LSB;
      return true;
    case 24:
      format = AUDIO_S32LSB;
      widened.reserve(s.samples.size() / 3 * 4);
      for (size_t i = 0; i + 3 <= s.samples.size(); i += 3) {
        widened.push_back(0);
        widened.insert(widened.end(), s.samples.begin() + i, s.samples.begin() + i + 3);
      }
      return true;
    default:
      return false;
  }
}

void play(std::shared_ptr<const WaveSound> sound, bool wait, void*) {
  if (!openDevice()) return;
  SDL_ClearQueuedAudio(g_audio.device);
  if (!sound || sound->channels == 0 || sound->samplesPerSecond == 0) return;
  SDL_AudioFormat format = 0;
  std::vector<uint8_t> widened;
  if (!sourceFormat(*sound, format, widened)) return;
  const std::vector<uint8_t>& data = widened.empty() ? sound->samples : widened;
  SDL_AudioStream* stream = SDL_NewAudioStream(format, Uint8(std::min<int>(sound->channels, 8)),
                                               int(sound->samplesPerSecond), g_audio.spec.format,
                                               g_audio.spec.channels, g_audio.spec.freq);
  if (!stream) return;
  if (SDL_AudioStreamPut(stream, data.data(), int(data.size())) == 0 &&
      SDL_AudioStreamFlush(stream) == 0) {
    std::vector<uint8_t> out(size_t(std::max(0, SDL_AudioStreamAvailable(stream))));
    int got = SDL_AudioStreamGet(stream, out.data(), int(out.size()));
    if (got > 0) SDL_QueueAudio(g_audio.device, out.data(), Uint32(got));
  }
  SDL_FreeAudioStream(stream);
  if (!wait) return;
  for (Uint32 waited = 0; waited < kMaxWaitMs && SDL_GetQueuedAudioSize(g_audio.device) > 0;
       waited += kWaitStepMs)
    SDL_Delay(kWaitStepMs);
}

}  // namespace

void InstallAudio() {
  SetAudioOutputHook(play, nullptr);
}

void ShutDownAudio() {
  SetAudioOutputHook(nullptr, nullptr);
  if (g_audio.device) SDL_CloseAudioDevice(g_audio.device);
  if (g_audio.tried) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_audio = Audio();
}

}  // namespace win::sdl
