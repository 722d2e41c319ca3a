/*
 * Turns sound requests into wave data for an output hook and keeps a text log of them. PlaySound
 * reads and parses a WAV file or falls back to a generated tone, and MessageBeep uses tones alone;
 * both log the request before they call the hook. The log and the hook share one mutex-guarded
 * state.
 */
#include "platform/Sound.h"

#include <deque>
#include <mutex>

#include "platform/File.h"
#include "platform/Module.h"
#include "platform/Path.h"

namespace win {

namespace {

// Largest WAV file read.
constexpr size_t kMaxWaveFileBytes = 64u << 20;
// Requests kept for reading; older ones are dropped.
constexpr size_t kMaxRecordedRequests = 1000;
constexpr int kBeepMs = 150;

struct SoundState {
  // Guards all the other fields.
  std::mutex mutex;
  std::deque<std::string> requests;
  AudioOutputHook hook = nullptr;
  void* context = nullptr;
};

SoundState& State() {
  static SoundState state;
  return state;
}

void Record(std::string line) {
  SoundState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.requests.size() >= kMaxRecordedRequests) s.requests.pop_front();
  s.requests.push_back(std::move(line));
}

// The hook is copied under the lock but called outside it, so it may call back into these
// functions without deadlocking on the mutex. A null sound means stop; without a hook nothing is
// played.
void Output(std::shared_ptr<const WaveSound> sound, bool wait) {
  AudioOutputHook hook;
  void* context;
  {
    std::lock_guard lock(State().mutex);
    hook = State().hook;
    context = State().context;
  }
  if (hook) hook(std::move(sound), wait, context);
}

// Null marks a type without a name; MessageBeep then logs its number and plays the MB_OK tone.
const char* BeepName(UINT type) {
  switch (type) {
    case MB_OK:
      return "MB_OK";
    case MB_ICONHAND:
      return "MB_ICONHAND";
    case MB_ICONQUESTION:
      return "MB_ICONQUESTION";
    case MB_ICONEXCLAMATION:
      return "MB_ICONEXCLAMATION";
    case MB_ICONASTERISK:
      return "MB_ICONASTERISK";
    case kSimpleBeep:
      return "simple";
    default:
      return nullptr;
  }
}

// Pitches of the tones, Hz: each kind sounds different.
double BeepPitch(UINT type) {
  switch (type) {
    case MB_ICONHAND:
      return 440.0;
    case MB_ICONQUESTION:
      return 587.33;
    case MB_ICONEXCLAMATION:
      return 659.25;
    case MB_ICONASTERISK:
      return 880.0;
    case kSimpleBeep:
      return 1000.0;
    default:
      return 783.99;
  }
}

void PlayTone(UINT type, bool wait) {
  Output(std::make_shared<const WaveSound>(MakeTone(BeepPitch(type), kBeepMs)), wait);
}

// The path as recorded: the program folder written "<app>".
std::string Shown(const std::string& native) {
  // With the folder /opt/app, /opt/app/a.wav becomes <app>/a.wav. The check for the slash keeps
  // /opt/apple/a.wav unchanged.
  std::string folder = ModuleFolder();
  if (!folder.empty() && native.size() > folder.size() &&
      native.compare(0, folder.size(), folder) == 0 && native[folder.size()] == '/')
    return "<app>" + native.substr(folder.size());
  return native;
}

}  // namespace

BOOL PlaySound(const char* name, HINSTANCE, DWORD flags) {
  bool wait = !(flags & SND_ASYNC);
  if (!name) {
    Record("PlaySound stop");
    Output(nullptr, false);
    return TRUE;
  }
  // Aliases are not looked up: whatever the name, the MB_OK tone plays, or nothing with
  // SND_NODEFAULT.
  if (!(flags & SND_FILENAME)) {
    Record(std::string("PlaySound alias ") + name);
    if (flags & SND_NODEFAULT) return FALSE;
    PlayTone(MB_OK, wait);
    return TRUE;
  }
  std::string path = ResolvePath(name);
  std::string bytes;
  auto sound = std::make_shared<WaveSound>();
  if (ReadWholeFile(path, bytes, kMaxWaveFileBytes) &&
      ParseWave(bytes, *sound) == WaveError::None) {
    Record("PlaySound " + Shown(path));
    Output(std::move(sound), wait);
    return TRUE;
  }
  Record("PlaySound " + Shown(path) + " (unplayable)");
  // The fallback tone may sound, yet the result is still FALSE because the file itself was not
  // played.
  if (!(flags & SND_NODEFAULT)) PlayTone(MB_OK, wait);
  return FALSE;
}

BOOL MessageBeep(UINT type) {
  const char* name = BeepName(type);
  Record(std::string("MessageBeep ") + (name ? name : std::to_string(type).c_str()));
  PlayTone(name ? type : MB_OK, false);
  return TRUE;
}

std::vector<std::string> SoundRequests() {
  std::lock_guard lock(State().mutex);
  return {State().requests.begin(), State().requests.end()};
}

void ClearSoundRequests() {
  std::lock_guard lock(State().mutex);
  State().requests.clear();
}

void SetAudioOutputHook(AudioOutputHook hook, void* context) {
  std::lock_guard lock(State().mutex);
  State().hook = hook;
  // Removing the hook also drops its context, so no stale pointer is kept.
  State().context = hook ? context : nullptr;
}

}  // namespace win
