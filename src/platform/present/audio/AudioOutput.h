// Sound output through the desktop's audio device, shared by the presenters that show
// the program on a real display: the sound hook the sound service calls.
//
// Only SDL's audio subsystem is used (no SDL video), and only once a sound plays: a
// program that plays nothing opens no device. The device is let go again after a few
// quiet seconds, so an idle program costs nothing, and opened again by the next sound.
// Where no device opens (none present, SDL_AUDIODRIVER=dummy plays into nothing) sounds
// are dropped quietly, without a message and without trying again.
#pragma once

namespace win::audio {

// Sets the sound service's output hook to this output.
void InstallAudioOutput();
// Removes the hook, ends any sound and closes the device and the audio subsystem.
void ShutDownAudioOutput();

}  // namespace win::audio
