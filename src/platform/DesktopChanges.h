// Changes of the desktop under the program's windows, for the timers that watch it (a
// frame's glass, win::SetTimerWatches). The window system's own screen changes only
// through the window system, so every change of it is told. A presenter on a real
// desktop tells each change another program made (NoteDesktopChanged) where it hears of
// them, and says so (SetDesktopChangesTold); a watching timer then rests like a poll
// timer until activity of the program or such a change wakes it. Where the changes are
// not told, watching timers tick on their interval whatever happens.
#pragma once

namespace win {

void NoteDesktopChanged();
void SetDesktopChangesTold(bool told);

}  // namespace win
