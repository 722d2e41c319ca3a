// Small services of the program's shared module that every window uses: interface
// sounds, the locale's decimal separator, file truncation and the user's documents
// folder. They keep no state but the sound-file names and never report a failure by
// anything but their return value.
#pragma once

#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace vb {
class Control;
class Form;
}  // namespace vb

namespace mSkinModule {

// Sound files of the interface sounds, in the folder "Sounds" beside the program; an
// empty name means the sound has no file and falls back to the system beep of its kind.
extern std::string g_SoundFileInformation;
extern std::string g_SoundFileExclamation;
extern std::string g_SoundFileQuestion;
extern std::string g_SoundFileCritical;
extern std::string g_SoundFileDing;
extern std::string g_SoundFileMenu;

// Plays a named interface sound ("Ding", "Exclamation", "Information", "Question",
// "Critical", "Menu"; any case) asynchronously: its file when it has one and the file
// exists, else the system beep of its kind; "Menu" without its file and unknown names
// are silent.
void PlayInterfaceSound(std::string_view SoundName);

// The decimal separator of the user's number format; empty when it cannot be read.
std::string GetDecimalSeparator();

// Boolean values as the window functions take them.
inline constexpr int kTrue = -1;
inline constexpr int kFalse = 0;

// Gives the window a constant alpha through the layered style; at 255 the style is
// removed again, so a fully opaque window is an ordinary window.
void SetWindowAlpha(win::HWND hWnd, win::BYTE Alpha);

// kTrue moves the window into the top-most band, kFalse out of it, without moving,
// sizing or activating it (a hidden window is shown). Any other value does nothing.
void SetWindowTopmost(win::HWND hWnd, int OnTop);

// Empties an existing file; true when it is then empty. False for a missing path (the
// file is never created) and for anything that cannot be opened for writing.
bool TruncateFile(std::string_view Path);

// The user's documents folder (the home folder when the user has none); the empty text
// when not even a home folder is known.
std::string GetDocumentsFolder();

// The text before its first NUL character (all of it when there is none).
std::string CutAtNul(std::string_view Text);

// True when the control is enabled and the mouse cursor lies on or within its rectangle:
// the control's Left, Top, Width and Height (pixels) taken from the screen position of
// the form's client-area origin, both edges included, so the hit area is one pixel wider
// and taller than the control.
bool IsCursorOverControl(const vb::Control& Control, const vb::Form& Form);

}  // namespace mSkinModule
