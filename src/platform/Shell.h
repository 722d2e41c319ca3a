// The shell: opening documents and addresses, and the user's documents folder.
//
// ShellExecute never runs anything through a command interpreter and never runs the
// target itself: it starts the desktop's opener (xdg-open, or "gio open" where xdg-open
// is missing) with the target as its last argument, so no character of a file name or
// address can change what is run.
#pragma once

#include <functional>
#include <string>

#include "platform/WinTypes.h"

namespace win {

constexpr int CSIDL_PERSONAL = 0x0005;
constexpr DWORD SHGFP_TYPE_CURRENT = 0;
constexpr size_t MAX_PATH = 260;

// ShellExecute's failures (values of 32 and below); success is a value above 32.
constexpr uintptr_t SE_ERR_FNF = 2;
constexpr uintptr_t SE_ERR_ACCESSDENIED = 5;
constexpr uintptr_t SE_ERR_NOASSOC = 31;

// Opens a target with the verb "open" (any case; a null verb means "open"): an address
// with a scheme ("https://...", "mailto:...") as it is, or a file (Windows-style or
// native, relative names taken from `directory`) that must exist, passed as an
// absolute path. The opener is started and never waited for. Parameters are not passed:
// the program opens documents, never programs. Returns a value above 32 when the opener
// was started (a failure it ends with later goes untold: ShellOpen tells it); SE_ERR_FNF
// for a missing file or none named, SE_ERR_NOASSOC for another verb, when no opener is
// installed or it cannot be started (ShellOpen gives the reason).
uintptr_t ShellExecute(HWND owner, const char* verb, const char* file, const char* parameters,
                       const char* directory, int showCommand);

// Opens a target as ShellExecute does with the verb "open", and says why it did not: the
// code ShellExecute returns and, for a failure, its reason in words ("there is no such
// file", "xdg-open cannot be started"). What the opener (and the program it starts) writes
// goes nowhere: the reason tells a failure once.
//
// An opener that was started is watched until it ends, however long it runs, while the
// program goes on: when it ends with a failing status, `whenFailed` gets SE_ERR_NOASSOC and
// the reason ("xdg-open found no program on this desktop to open it (such as a web
// browser)"), on the thread of the windows, from the message loop (a message its waiting
// thread posted). An opener that keeps running (it is the browser) or ends well is not
// told about. Whatever `whenFailed` refers to may be gone by then: it looks it up anew.
struct ShellOpenResult {
  uintptr_t code = 0;
  std::string reason;
};
using OpenerFailed = std::function<void(const ShellOpenResult& failure)>;
ShellOpenResult ShellOpen(const char* file, const char* directory, OpenerFailed whenFailed = {});
// How many openers were started and not yet seen to end (their end told to the thread of
// the windows): for tests, which wait for an opener's end.
size_t ShellOpenersWatched();

// The opener program: the override when set, else $ORVELCALC_OPENER, else "xdg-open"
// (which ShellExecute replaces by "gio open" where it is not on $PATH).
void SetShellOpener(const char* program);  // nullptr clears the override
std::string ShellOpener();

// CSIDL_PERSONAL: the user's documents folder: XDG_DOCUMENTS_DIR of the user-dirs file
// (<config>/user-dirs.dirs), else $HOME/Documents when that folder exists, else $HOME.
// The path, NUL-terminated, into a buffer of MAX_PATH bytes. E_FAIL when it does not fit
// or no home folder is known; E_INVALIDARG for another folder id.
HRESULT SHGetFolderPath(HWND owner, int folder, HANDLE token, DWORD flags, char* path);
std::string UserDocumentsFolder();

}  // namespace win
