/*
 * Holds the one surface provider drawing code looks up, null until one is set.
 */
#include "platform/WindowSurfaces.h"

namespace win {

namespace {
WindowSurfaceProvider* g_provider = nullptr;
}

void SetWindowSurfaceProvider(WindowSurfaceProvider* provider) { g_provider = provider; }
WindowSurfaceProvider* GetWindowSurfaceProvider() { return g_provider; }

}  // namespace win
