// The one way the program's interface sounds reach the sound output: a wave file played
// asynchronously, or the system beep of a message-box kind. Every request is also kept
// in order, so that what the program asked to hear can be checked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sound_output {

// Plays the wave file at a program path without waiting.
void PlayFileAsync(std::string_view path);
// The system beep of a kind: 0 default, 16 error, 32 question, 48 warning, 64 information.
void Beep(unsigned type);

// The requests since the last call, oldest first: "file:<path>" or "beep:<type>".
std::vector<std::string> TakeRequests();

}  // namespace sound_output
