// The kinds of skinned window: the value a form gives its skinner's WindowStyle, which the
// skinner hands to its frame. The first three have the standard frame, the other two the
// mini one.
#pragma once

#include <cstdint>

namespace SkinnedWindowStyle {
constexpr int32_t MainWindow = 1;  // StandardWindow; Close, Minimize to tray, Minimize
constexpr int32_t Dialog = 2;      // StandardWindow; single Close (or Close and Help)
constexpr int32_t Sizable = 3;     // StandardWindow with the maximized caption; resizable
constexpr int32_t MiniWindow = 4;  // MiniWindow; the mini Close
constexpr int32_t ToolWindow = 5;  // MiniWindow borders, ToolWindow bottom; no buttons
}  // namespace SkinnedWindowStyle

// The fades of the program's windows (a skinned window and its frame, the splash): a step
// at least kStepMs after the one before, about one frame of a 60 Hz screen; the skinned
// window and its frame move their alpha by kStep each step.
namespace SkinnedFade {
constexpr int kStep = 45;
constexpr int kStepMs = 16;
}  // namespace SkinnedFade
