// What the tool windows do alike: each keeps its place in its own section of the
// settings file, follows the main window's always-on-top setting, clears its open flag
// on the main window when it unloads (the main window opens the tools, at most one of
// each, and sets the flags), and shows its interface texts from the current language
// with the built-in English where the language has none.
//
// Places in the settings file are twips; they are clamped to the primary screen when
// read, so a window never opens outside it.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/MessageBox.h"

class frmMain;
class ucAlphaSkinner;
namespace vb {
class Control;
class Form;
}  // namespace vb
namespace inputs {
class ucTextBoxExW;
class ucTextBoxA;
}  // namespace inputs

namespace ToolWindow {

// Room kept free on each side of the screen when a stored size is clamped: a window is
// at most the screen less twice this many pixels wide and high.
constexpr int kScreenMarginPixels = 75;

// The message-box styles the tools use.
constexpr int32_t kStyleExclamation = win::MB_ICONEXCLAMATION;
constexpr int32_t kStyleInformation = win::MB_ICONINFORMATION;
// Button sets: OK alone, Yes and No.
constexpr int32_t kButtonsOK = win::MB_OK;
constexpr int32_t kButtonsYesNo = win::MB_YESNO;
constexpr int32_t kResultYes = win::IDYES;

// ---- Placement ------------------------------------------------------------------------
// A stored Left or Top (twips) on a screen side of screenTwips: below 0 gives 0, the
// side or more gives the side less one twip.
int ClampPosition(int twips, int screenTwips);
// A stored Width or Height (twips): at most the minimum (pixels) gives the minimum, more
// than the screen side less the margins gives that.
int ClampSize(int twips, int minPixels, int screenTwips);

// A control's design place on its tool window, in pixels.
struct Place {
  int Left, Top, Width, Height;
};
template <class C>
void Put(C& control, const Place& p) {
  control.Move(p.Left, p.Top, p.Width, p.Height);
}

// ---- Building ---------------------------------------------------------------------------
// What every tool window's constructor sets first: no border of its own (the skinner
// draws the frame), no taskbar button, and the client size in pixels.
void SetUpForm(vb::Form& form, int clientWidth, int clientHeight);
// The tab order: TabIndex 0, 1, 2, ... in the order given.
void SetTabOrder(std::initializer_list<vb::Control*> controls);
// The skinner's events every tool window answers alike: the language update, the
// always-on-top rule when the window starts to be shown, and the place (with the size
// when withSize) saved when it closes.
void WireSkinner(vb::Form& form, ucAlphaSkinner& skinner, std::string_view section,
                 std::function<void()> updatingLanguage, bool withSize = false);

// The smallest size of a sizable tool window, in pixels.
struct MinimumSize {
  int Width = 0;
  int Height = 0;
};

// Reads Left and Top (and with a minimum size, Width and Height) from the section and
// places the form there; a missing or unreadable value counts as 0 before clamping.
void PlaceFromSettings(vb::Form& form, std::string_view section,
                       std::optional<MinimumSize> sized = std::nullopt);
// The frame lies around the form: its border and caption stand left of and above the
// form's own place. A form placed closer to the screen's top-left corner than that is
// moved right and down so that the whole frame, and the caption it is moved by, stays
// on the screen. Called once the skinner has set up the frame.
void KeepFrameOnScreen(vb::Form& form, ucAlphaSkinner& skinner);
// Writes Left and Top (and, when withSize, Width and Height) as decimal twips, one key at
// a time, Left first.
void SavePlacement(const vb::Form& form, std::string_view section, bool withSize = false);

// ---- The main window --------------------------------------------------------------------
// A tool window the main window opens (at most one of each), by its form name, with its
// open flag on the main window.
struct Tool {
  std::string_view formName;
  bool frmMain::*openFlag;
};
// Every tool window: those of the Tools menu in the menu's order (frmMain::kToolsSolver
// to frmMain::kToolsGrapher), then the unit converter (Edit, Convert to). The main window
// opens them from here and closes them in this order when it shuts down.
std::span<const Tool> Tools();

// The main window when it is loaded; null otherwise.
frmMain* MainWindow();
// The main window's skinner; null when the main window is not loaded.
vb::Control* MainWindowSkinner();
// The open flag of a tool window on the main window, by the tool's form name; null for a
// name that is no tool window.
bool* OpenFlag(frmMain& main, std::string_view formName);
// Clears the tool's open flag on the main window (nothing without a main window).
void ClearOpenFlag(std::string_view formName);
// The always-on-top rule, applied when a tool window starts to be shown: top-most while
// the main window's Always on Top is on.
void ApplyAlwaysOnTop(ucAlphaSkinner& skinner);

// ---- Texts ------------------------------------------------------------------------------
// The interface text of section/key: the current language's, else the built-in English.
std::string Text(std::string_view section, std::string_view key);
// The tools' own font on the text boxes, labels, group boxes and check controls.
constexpr const char* kFontName = "MS Sans Serif";
constexpr double kFontSize = 8.25;

// ---- Message boxes -------------------------------------------------------------------
// Shows the program's own message box, modal to the tool window, with no title and the
// sound of its style, and returns its result.
int32_t ShowMessageBox(ucAlphaSkinner& skinner, const std::string& prompt, int32_t style,
                       int32_t buttons = kButtonsOK);

// ---- Number boxes -------------------------------------------------------------------------
// The character that a "," or "." key types into a box for numbers: the first character
// (a code point) of the user's decimal separator, or 0 when the locale gives none.
int32_t DecimalSeparatorKey();

// ---- Text positions ---------------------------------------------------------------------
// Text boxes count characters (code points); the tools' computing code counts bytes of
// UTF-8. The number of characters in the first `bytes` bytes of the text.
int32_t CharactersIn(std::string_view utf8, size_t bytes);

// Adds the by-name members a script reads and writes on a text box (Text, SelStart,
// SelLength, SelText, HintText) where the control has none of that name.
void AddTextBoxMembers(inputs::ucTextBoxExW& box);
void AddTextBoxMembers(inputs::ucTextBoxA& box);

}  // namespace ToolWindow
