// Opening an address or a file with the desktop's opener, for the program's links and
// commands (Help > Home page, the tray's "Visit web site", the About window's links, "Get
// more skins", the log's "Open in Notepad"). Where nothing opens it, the person who asked
// is told why in the asking window's message box.
#pragma once

#include <string>

class ucAlphaSkinner;

namespace DesktopOpener {

// The message box's style for a target that does not open (exclamation).
inline constexpr int kCannotOpenStyle = 48;

// Opens the target; empty when it opened, else the message box's text naming the target
// and the reason ("... xdg-open found no program on this desktop to open it (such as a web
// browser)").
std::string Open(const std::string& target);

// Opens the target and, when it does not open, says why in the skinner's message box.
void OpenOrSay(const std::string& target, ucAlphaSkinner& skinner);

}  // namespace DesktopOpener
