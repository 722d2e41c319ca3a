// The states timer of the program's skinned controls: how often a control under the
// pointer looks where the pointer is and steps its glow or fade between its states, in
// milliseconds (the shortest interval a window timer takes).
#pragma once

namespace controls {
inline constexpr int kStatesIntervalMs = 10;
}  // namespace controls
