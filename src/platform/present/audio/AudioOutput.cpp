// One sound plays at a time, as PlaySound has it: a new sound (a beep too) replaces the one
// playing. The sound is converted to the device's format with an audio stream and queued
// whole; a sound that asks to be waited for is waited for until the queue runs dry.
//
// Every call into SDL's audio is made by a player thread of our own, never by the window
// thread: a sound request only hands the sound over and returns, so a device that stalls
// as it opens (a sound server that does not answer, a pipe nobody reads) holds neither a
// key press nor the end of the program. The player opens the device with the first
// sound and closes it once its queue has been empty for kQuietBeforeCloseMs (which ends
// SDL's mixing thread), then sleeps until the next sound.
#include "platform/present/audio/AudioOutput.h"

#include "platform/Sound.h"

#if ORVEL_AUDIO_SDL

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Product.h"

namespace win::audio {

namespace {

// The device's format: 16-bit stereo at 44.1 kHz, a format every device takes.
constexpr int kDeviceRate = 44100;
constexpr Uint8 kDeviceChannels = 2;
// About 12 ms a buffer: a key's sound follows the key at once.
constexpr Uint16 kDeviceSamples = 512;
// Longest wait for a sound played to its end (a runaway device never hangs the program).
constexpr Uint32 kMaxWaitMs = 30000;
// How often the player looks at the queue while a caller waits for a sound's end.
constexpr auto kWaitStep = std::chrono::milliseconds(5);
// The longest the end of the program waits for the player to let go of the device.
constexpr auto kShutDownWaitMs = std::chrono::milliseconds(1000);
// How long the device stays open after the last sound has been handed to it, and how
// often the watcher looks at it meanwhile.
constexpr auto kQuietBeforeCloseMs = std::chrono::milliseconds(3000);
constexpr auto kWatchStepMs = std::chrono::milliseconds(250);
// The name the desktop's sound server shows for the program's stream.
constexpr const char* kAppName = Product::kName;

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
  std::condition_variable wake;      // the player: a request, or the end
  std::condition_variable progress;  // the callers: a sound played to its end, the player ended
  std::thread player;
  bool stopping = false;
  bool ended = false;  // the player has let go of SDL
  // The request the player has not taken yet: a sound, or a stop.
  bool pending = false;
  std::shared_ptr<const WaveSound> sound;
  uint64_t requested = 0;  // requests made
  uint64_t finished = 0;   // requests whose sound has played to its end (or was dropped)
  int waiters = 0;         // callers waiting for a sound's end
  // The player's own, touched by it alone.
  bool subsystem = false;  // SDL's audio subsystem is initialised
  bool failed = false;     // no device could be opened: stay silent from now on
  SDL_AudioDeviceID device = 0;
  SDL_AudioSpec spec{};
};

// The output of the current installation; a new one after each shut-down (a player that
// never came back from a stalled device keeps its own).
std::mutex g_currentMutex;
std::shared_ptr<Output> g_current;

std::shared_ptr<Output> Current() {
  std::lock_guard lock(g_currentMutex);
  return g_current;
}

// On the player thread. False when there is no device (and never will be).
bool OpenDevice(Output& o) {
  if (o.device) return true;
  if (o.failed) return false;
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
  return true;
}

std::vector<uint8_t> Converted(const WaveSound& sound, const SDL_AudioSpec& spec);

// The player thread: takes each request, plays it, watches the queue, closes the device
// once it has been quiet long enough, and lets go of SDL at the end. The state's lock is
// never held across a call into SDL.
void PlayerLoop(std::shared_ptr<Output> output) {
  Output& o = *output;
  std::unique_lock lock(o.mutex);
  Clock::time_point lastBusy = Clock::now();
  uint64_t playing = 0;  // the request whose sound is queued
  while (!o.stopping) {
    if (o.pending) {
      o.pending = false;
      std::shared_ptr<const WaveSound> sound = std::move(o.sound);
      const uint64_t request = o.requested;
      lock.unlock();
      if (!sound) {
        if (o.device) SDL_ClearQueuedAudio(o.device);
      } else if (OpenDevice(o)) {
        SDL_ClearQueuedAudio(o.device);
        std::vector<uint8_t> out = Converted(*sound, o.spec);
        if (!out.empty()) SDL_QueueAudio(o.device, out.data(), Uint32(out.size()));
        SDL_PauseAudioDevice(o.device, 0);
      }
      lastBusy = Clock::now();
      lock.lock();
      playing = request;
      continue;
    }
    Uint32 queued = 0;
    if (o.device) {
      lock.unlock();
      queued = SDL_GetQueuedAudioSize(o.device);
      lock.lock();
      if (o.pending || o.stopping) continue;
    }
    const Clock::time_point now = Clock::now();
    if (queued > 0) {
      lastBusy = now;
    } else if (o.finished < playing) {
      o.finished = playing;
      o.progress.notify_all();
    }
    if (o.device && queued == 0 && now - lastBusy >= kQuietBeforeCloseMs) {
      lock.unlock();
      SDL_CloseAudioDevice(o.device);
      lock.lock();
      o.device = 0;
      continue;
    }
    if (!o.device)
      o.wake.wait(lock);
    else
      o.wake.wait_for(lock, o.waiters > 0 ? kWaitStep : kWatchStepMs);
  }
  lock.unlock();
  if (o.device) SDL_CloseAudioDevice(o.device);
  if (o.subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  // SDL keeps data of its own for each thread that calls it (its error text), and frees it
  // by itself only for the threads it started.
  SDL_TLSCleanup();
  o.device = 0;
  o.subsystem = false;
  lock.lock();
  o.ended = true;
  o.finished = o.requested;
  o.progress.notify_all();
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
  const std::shared_ptr<Output> output = Current();
  if (!output) return;
  Output& o = *output;
  std::unique_lock lock(o.mutex);
  if (o.stopping) return;
  // The latest request replaces one the player has not taken yet.
  o.pending = true;
  o.sound = std::move(sound);
  const uint64_t request = ++o.requested;
  if (!o.player.joinable()) o.player = std::thread(PlayerLoop, output);
  o.wake.notify_all();
  if (!wait) return;
  // Played to its end, replaced by a later request, or the player gone; a device that
  // never plays it is waited for no longer than kMaxWaitMs.
  ++o.waiters;
  o.progress.wait_for(lock, std::chrono::milliseconds(kMaxWaitMs),
                      [&] { return o.finished >= request || o.requested != request || o.ended; });
  --o.waiters;
}

}  // namespace

void InstallAudioOutput() {
  {
    std::lock_guard lock(g_currentMutex);
    if (!g_current) g_current = std::make_shared<Output>();
  }
  SetAudioOutputHook(Play, nullptr);
}

void ShutDownAudioOutput() {
  SetAudioOutputHook(nullptr, nullptr);
  std::shared_ptr<Output> output;
  {
    std::lock_guard lock(g_currentMutex);
    output.swap(g_current);
  }
  if (!output) return;
  Output& o = *output;
  std::thread player;
  {
    std::unique_lock lock(o.mutex);
    o.stopping = true;
    o.wake.notify_all();
    player = std::move(o.player);
    if (player.joinable() && !o.progress.wait_for(lock, kShutDownWaitMs, [&] { return o.ended; })) {
      // The player is held inside SDL (a device that does not answer): the program ends
      // without it; the player keeps its own state alive.
      player.detach();
      return;
    }
  }
  if (player.joinable()) player.join();
}

}  // namespace win::audio

#else  // built without SDL: nothing is heard, the requests are still recorded

namespace win::audio {

void InstallAudioOutput() {}
void ShutDownAudioOutput() {}

}  // namespace win::audio

#endif
