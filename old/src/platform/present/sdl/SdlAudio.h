// Sound output through the desktop's audio device: the sound hook the sound service
// calls. The device opens on the first sound; without one the sound is dropped quietly.
#pragma once

namespace win::sdl {

void InstallAudio();
void ShutDownAudio();

}  // namespace win::sdl
