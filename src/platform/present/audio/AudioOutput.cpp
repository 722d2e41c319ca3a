// One sound plays at a time, as PlaySound has it: a new sound (a beep too) replaces the one
// playing. The sound is converted to the device's format with an audio stream and queued
// whole; a sound that asks to be waited for is waited for until the queue runs dry.
//
// The device opens with the first sound. A thread of our own watches it only while it is
// open: once the queue has been empty for kQuietBeforeCloseMs it closes the device (which
// ends SDL's mixing thread) and sleeps until the next sound opens it again.
#include "platform/present/audio/AudioOutput.h"

#include "platform/Sound.h"

#if ORVEL_AUDIO_SDL

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace win::audio {

namespace {

// The device's format: 16-bit stereo at 44.1 kHz, a format every device takes.
constexpr int kDeviceRate = 44100;
constexpr Uint8 kDeviceChannels = 2;
// About 12 ms a buffer: a key's sound follows the key at once.
constexpr Uint16 kDeviceSamples = 512;
// Longest wait for a sound played to its end (a runaway device never hangs the program).
constexpr Uint32 kMaxWaitMs = 30000;
constexpr Uint32 kWaitStepMs = 5;
// How long the device stays open after the last sound has been handed to it, and how
// often the watcher looks at it meanwhile.
constexpr auto kQuietBeforeCloseMs = std::chrono::milliseconds(3000);
constexpr auto kWatchStepMs = std::chrono::milliseconds(250);
// The name the desktop's sound server shows for the program's stream.
constexpr const char* kAppName = "Orvel Calculator";

using Clock = std::chrono::steady_clock;

// ALSA writes its own complaints to standard error (a machine without a sound card gets
// a screenful on the first sound). Its error handler is set to one that says nothing,
// in the library SDL loads, before SDL first uses it.
void QuietAlsaHandler(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  // Kept loaded: the handler must stay in place while SDL uses the library.
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!alsa) return;
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
    set(QuietAlsaHandler);
}

struct Output {
  std::mutex mutex;
  std::condition_variable wake;
  std::thread watcher;
  bool stopping = false;
  bool subsystem = false;  // SDL's audio subsystem is initialised
  bool failed = false;     // no device could be opened: stay silent from now on
  SDL_AudioDeviceID device = 0;
  SDL_AudioSpec spec{};
  Clock::time_point lastBusy;
};

Output& State() {
  // Never destroyed: the watcher may still hold it while the process ends.
  static Output& output = *new Output;
  return output;
}

// Closes the device once it has been quiet long enough; sleeps while none is open.
void Watch() {
  Output& o = State();
  std::unique_lock lock(o.mutex);
  while (!o.stopping) {
    if (!o.device) {
      o.wake.wait(lock);
      continue;
    }
    Clock::time_point now = Clock::now();
    if (SDL_GetQueuedAudioSize(o.device) > 0) {
      o.lastBusy = now;
    } else if (now - o.lastBusy >= kQuietBeforeCloseMs) {
      SDL_CloseAudioDevice(o.device);
      o.device = 0;
      continue;
    }
    o.wake.wait_for(lock, kWatchStepMs);
  }
}

// With the state locked. False when there is no device (and never will be).
bool OpenDevice(Output& o) {
  if (o.device) return true;
  if (o.failed || o.stopping) return false;
  if (!o.subsystem) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DEVICE_APP_NAME, kAppName, SDL_HINT_DEFAULT);
    SilenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      o.failed = true;
      return false;
    }
    o.subsystem = true;
  }
  SDL_AudioSpec want{};
  want.freq = kDeviceRate;
  want.format = AUDIO_S16SYS;
  want.channels = kDeviceChannels;
  want.samples = kDeviceSamples;
  o.device = SDL_OpenAudioDevice(nullptr, 0, &want, &o.spec, 0);
  if (!o.device) {
    o.failed = true;
    return false;
  }
  o.lastBusy = Clock::now();
  if (!o.watcher.joinable()) o.watcher = std::thread(Watch);
  o.wake.notify_all();
  return true;
}

// The wave's samples in a format SDL converts from; 24-bit samples are widened to 32.
bool SourceFormat(const WaveSound& s, SDL_AudioFormat& format, std::vector<uint8_t>& widened) {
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

// The sound in the device's format; empty when it cannot be converted.
std::vector<uint8_t> Converted(const WaveSound& sound, const SDL_AudioSpec& spec) {
  std::vector<uint8_t> out;
  if (sound.channels == 0 || sound.samplesPerSecond == 0) return out;
  SDL_AudioFormat format = 0;
  std::vector<uint8_t> widened;
  if (!SourceFormat(sound, format, widened)) return out;
  const std::vector<uint8_t>& data = widened.empty() ? sound.samples : widened;
  SDL_AudioStream* stream =
      SDL_NewAudioStream(format, Uint8(std::min<int>(sound.channels, 8)),
                         int(sound.samplesPerSecond), spec.format, spec.channels, spec.freq);
  if (!stream) return out;
  if (SDL_AudioStreamPut(stream, data.data(), int(data.size())) == 0 &&
      SDL_AudioStreamFlush(stream) == 0) {
    out.resize(size_t(std::max(0, SDL_AudioStreamAvailable(stream))));
    int got = SDL_AudioStreamGet(stream, out.data(), int(out.size()));
    out.resize(size_t(std::max(0, got)));
  }
  SDL_FreeAudioStream(stream);
  return out;
}

void Play(std::shared_ptr<const WaveSound> sound, bool wait, void*) {
  Output& o = State();
  std::unique_lock lock(o.mutex);
  // Stopping needs no device: with none open nothing plays.
  if (!sound) {
    if (o.device) SDL_ClearQueuedAudio(o.device);
    return;
  }
  if (!OpenDevice(o)) return;
  SDL_ClearQueuedAudio(o.device);
  std::vector<uint8_t> out = Converted(*sound, o.spec);
  if (!out.empty()) SDL_QueueAudio(o.device, out.data(), Uint32(out.size()));
  SDL_PauseAudioDevice(o.device, 0);
  o.lastBusy = Clock::now();
  if (!wait) return;
  // The watcher does not close a device whose queue holds a sound, so it stays open.
  SDL_AudioDeviceID device = o.device;
  lock.unlock();
  for (Uint32 waited = 0; waited < kMaxWaitMs && SDL_GetQueuedAudioSize(device) > 0;
       waited += kWaitStepMs)
    SDL_Delay(kWaitStepMs);
}

}  // namespace

void InstallAudioOutput() {
  SetAudioOutputHook(Play, nullptr);
}

void ShutDownAudioOutput() {
  SetAudioOutputHook(nullptr, nullptr);
  Output& o = State();
  std::thread watcher;
  {
    std::lock_guard lock(o.mutex);
    o.stopping = true;
    watcher = std::move(o.watcher);
  }
  o.wake.notify_all();
  if (watcher.joinable()) watcher.join();
  std::lock_guard lock(o.mutex);
  if (o.device) SDL_CloseAudioDevice(o.device);
  if (o.subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  o.device = 0;
  o.subsystem = false;
  o.failed = false;
  o.stopping = false;
}

}  // namespace win::audio

#else  // built without SDL: nothing is heard, the requests are still recorded

namespace win::audio {

void InstallAudioOutput() {}
void ShutDownAudioOutput() {}

}  // namespace win::audio

#endif
