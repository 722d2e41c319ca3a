// Opening an address or a file with the desktop's opener, for the program's links and
// commands (Help > Home page, the tray's "Visit web site", the About window's links, "Get
// more skins", the log's "Open in Notepad"). Where nothing opens it, the person who asked
// is told why in a message box: at once when no opener can be started, else when the
// opener ends with a failing status, however long it took to give up (xdg-open takes
// seconds to look for browsers that are not there). The program goes on meanwhile; an
// opener that keeps running (it started a browser, or is one) is never told about.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/MessageBox.h"

namespace DesktopOpener {

// The message box's style for a target that does not open (exclamation).
inline constexpr int kCannotOpenStyle = win::MB_ICONEXCLAMATION;

// The message box's text for a target that does not open, for its reason.
std::string CannotOpenText(const std::string& target, const std::string& reason);

// Opens the target; when it does not open, `sayCannot` gets the message box's text naming
// the target and the reason ("... xdg-open found no program on this desktop to open it
// (such as a web browser)."), either before Open returns or later, from the message loop.
// A later call must look up the window it shows the box on: it may have closed meanwhile.
void Open(const std::string& target, std::function<void(const std::string& text)> sayCannot);

// Opens the target and, when it does not open, says why in the message box of the loaded
// form named `formName` (its skinner, ucAlphaSkinner1), or of the main window when that
// form has closed by the time the failure is known.
void OpenOrSay(const std::string& target, std::string_view formName);

// Says TEXT in the main window's message box; nothing when the main window is not loaded.
void SayInMainWindow(const std::string& text);

}  // namespace DesktopOpener
