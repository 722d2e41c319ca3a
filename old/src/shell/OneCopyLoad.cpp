/*
 * Walks the top-level windows from the top of the window order down and stops at the first caption
 * match.
 */
#include "shell/OneCopyLoad.h"

#include <string>

#include "platform/Messages.h"
#include "platform/Window.h"
#include "runtime/App.h"

namespace OneCopyLoad {

bool ActivatePreviousInstance() {
  const std::string title = vb::App::Title();
  vb::App::set_Title(kRenamedTitle);
  for (win::HWND w = win::GetTopWindow(0); w; w = win::GetWindow(w, win::GW_HWNDNEXT)) {
    if (win::GetWindowText(w) != title) continue;
    win::HWND shown = win::GetWindow(w, win::GW_HWNDPREV);
    // The topmost window has none above it, so the match itself is shown.
    if (!shown) shown = w;
    win::ShowWindow(shown, win::SW_RESTORE);
    win::SetForegroundWindow(shown);
    return true;
  }
  return false;
}

}  // namespace OneCopyLoad
