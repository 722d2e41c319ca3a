// The audio output of the presenters on a real display: a device that stalls as it opens
// (here SDL's file driver writing into a pipe nobody reads, as a sound server that does not
// answer) holds neither a sound request, which a key press makes, nor the end of the
// program.
#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/RunBounded.h"
#include "platform/Sound.h"
#include "platform/present/audio/AudioOutput.h"

namespace {

// The audio driver writes into a named pipe without a reader: opening the device waits
// for one, which never comes.
struct StallingDevice {
  StallingDevice() {
    char name[] = "/tmp/orvel-audio-XXXXXX";
    if (const char* made = mkdtemp(name)) folder = made;
    pipe = folder + "/device";
    made = ::mkfifo(pipe.c_str(), 0600) == 0;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", pipe.c_str(), 1);
  }
  ~StallingDevice() {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::string folder, pipe;
  bool made = false;
};

// Generous for a process that returns at once on a loaded machine; the stall is forever.
constexpr int kLimitMs = 15000;

TEST(AudioOutput, ADeviceThatStallsHoldsNeitherASoundNorTheEnd) {
  StallingDevice device;
  ASSERT_TRUE(device.made);
  // The stall is real: SDL itself does not come back from opening this device.
  ASSERT_EQ(RunBounded(
                [] {
                  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 2;
                  SDL_AudioSpec want{}, got{};
                  want.freq = 44100;
                  want.format = AUDIO_S16SYS;
                  want.channels = 2;
                  want.samples = 512;
                  SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
                  return 0;
                },
                1500),
            -1)
      << "the fixture's device did not stall (0: it opened; 2: no audio)";

  // Sounds one after another, as quick key presses make them, then the end: each returns
  // at once, and so does the end.
  EXPECT_EQ(RunBounded(
                [] {
                  win::audio::InstallAudioOutput();
                  for (int i = 0; i < 5; ++i) {
                    const auto start = std::chrono::steady_clock::now();
                    win::MessageBeep(win::MB_OK);
                    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(2))
                      return 3;
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                  }
                  win::audio::ShutDownAudioOutput();
                  return 0;
                },
                kLimitMs),
            0)
      << "-1: a sound or the end hung on the device; 3: a sound took seconds";
}

}  // namespace
