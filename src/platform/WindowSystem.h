// Start-up and reset of the window system as a whole.
#pragma once

namespace win {

// Installs the window manager as the provider of window surfaces for drawing code. Called
// by presenters at start; every other entry also makes sure it ran.
void InitWindowSystem();
// Forgets every window, class, timer, hook, hot key, atom, queued message and input state,
// puts the virtual clock back to its start and the screen to its default size, without
// sending any message. For tests.
void ResetWindowSystemForTests();

// Hands the foreground to another program (true: the program's active window is
// deactivated, GetActiveWindow answers 0, keys reach no window; hot keys and the keyboard
// filters still work) or takes it back (false: the window active before is activated).
void SetOtherProgramForeground(bool other);
bool IsOtherProgramForeground();

}  // namespace win
