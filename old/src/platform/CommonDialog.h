// What the system's modal dialogs share: the queue of prepared answers that tests and
// the driver fill so that a dialog returns at once without showing, and the result codes.
//
// A dialog (the message box, the save-file, font and colour dialogs) first takes the
// oldest answer queued for its kind; only when there is none does it show and run until
// the user closes it. Answer texts:
//   Save        the full path chosen; "cancel" (or an empty text) cancels
//   Font        "Face,points[,bold][,italic][,underline][,strikeout]"; "cancel" cancels
//   Colour      "#RRGGBB", or a COLORREF in decimal; "cancel" cancels
//   MessageBox  the result code in decimal (IDOK 1 ... IDNO 7)
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace win {

enum class DialogKind { Save, Font, Colour, MessageBox };

void QueueDialogAnswer(DialogKind kind, std::string_view value);
// The oldest queued answer of the kind, removed from the queue; nullopt when none.
std::optional<std::string> TakeDialogAnswer(DialogKind kind);
void ClearDialogAnswers();
// The kind named "save", "font", "colour" (or "color") or "messagebox"; nullopt for
// another name.
std::optional<DialogKind> DialogKindFromName(std::string_view name);

// Dialog result codes (the button that closed a dialog).
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Common dialog failure code of the last call (0: none, or the user cancelled).
DWORD CommDlgExtendedError();
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

namespace detail {
// Set by each dialog call.
void SetCommDlgError(DWORD code);
}  // namespace detail

}  // namespace win
