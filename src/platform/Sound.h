// Sounds: PlaySound of WAV files and MessageBeep's tones.
//
// Every request is recorded as a line ("PlaySound <app>/Sounds/Default.wav",
// "MessageBeep MB_ICONEXCLAMATION", ...) that tests and the driver read; the program
// folder in a path is written "<app>" so that the lines do not depend on where the
// program runs. The sound itself goes to the audio output hook, which the presenters on
// a real display (x11, sdl) set to their shared audio output; without one (headless)
// nothing is heard.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Wave.h"
#include "platform/WinTypes.h"

namespace win {

constexpr DWORD SND_SYNC = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_NODEFAULT = 0x0002;
constexpr DWORD SND_LOOP = 0x0008;
constexpr DWORD SND_NOSTOP = 0x0010;
constexpr DWORD SND_FILENAME = 0x00020000;

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT kSimpleBeep = 0xFFFFFFFF;

// Plays a WAV file (SND_FILENAME; Windows-style or native path). A null name stops the
// sound that plays. A file that is missing or not a playable WAV gives the default tone
// unless SND_NODEFAULT is given, and FALSE. Sounds without SND_FILENAME are system
// sound names: they give the default tone. SND_SYNC asks the hook to finish playing
// before returning; SND_ASYNC does not.
BOOL PlaySound(const char* name, HINSTANCE module, DWORD flags);

// A short tone of the kind's pitch; unknown kinds sound like MB_OK.
BOOL MessageBeep(UINT type);

// The recorded requests, oldest first, and their removal.
std::vector<std::string> SoundRequests();
void ClearSoundRequests();

// Receives each sound to play (nullptr: stop playing). `wait`: play it to its end before
// returning. nullptr removes the hook.
using AudioOutputHook = void (*)(std::shared_ptr<const WaveSound> sound, bool wait, void* context);
void SetAudioOutputHook(AudioOutputHook hook, void* context);

}  // namespace win
