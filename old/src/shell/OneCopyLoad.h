// A second way for the program to keep to one copy: the copy that starts later brings the
// running one forward and ends. The program does not use it (its start-up asks the
// application object whether another instance runs); it is kept for callers that want
// the running copy shown.
#pragma once

namespace OneCopyLoad {

// The caption the running copy's windows are compared with is the application title; this
// copy's title is changed first, so that it does not find itself.
inline constexpr const char* kRenamedTitle = "abcba - This App Will Be Closed";

// Looks among the top-level windows for one captioned with the application title. When
// there is one, the window above it in the window order (its frame) is restored and
// brought to the foreground and the result is true: the caller ends at once. False when
// there is none; the application title then stays changed.
bool ActivatePreviousInstance();

}  // namespace OneCopyLoad
