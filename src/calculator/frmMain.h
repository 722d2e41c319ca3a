// The main window's calculator: the state of the one calculation in progress, the key
// input that changes it, the two-operand operations with their overflow question, the
// display text, the number systems and the angle unit, the memory keys, the clipboard
// keys and the calculation log text.
//
// Properties are pairs of member functions: `pDisplayText()` reads, `set_pDisplayText()`
// writes. Control events arrive as handlers named after the control and the event
// (`cmd_ButtonAdd_Click(Button)`); every handler acts on mouse button 1 only.
//
// What the window shows on its controls (display, memory cell, menu checks, enabled
// keys, the scientific keypad's keys and radio buttons, the log text) is kept in plain
// members, and the message box, the clipboard viewer and the language texts are reached
// through replaceable function members, so the calculation runs and can be checked
// without showing the window. The public members are registered by name (the driver's
// get, set and call).
//
// The class is the whole main window, calculator and shell (start-up, settings, menus,
// tray, log, satellites) alike, and all its files are here in src/calculator. This header
// declares all of it, its sections mostly following these files:
//   frmMain.cpp            construction, the by-name member table, the calculation state
//                          and keys, operations, number systems and angle, memory and
//                          clipboard keys, display messages
//   frmMainKeypad.cpp      the keypad laid out from the skin, its key buttons and the
//                          keyboard (Form_KeyDown, Form_KeyPress, Form_KeyUp)
//   frmMainStartup.cpp     Form_Load's start-up order, the built-in skin fallback, the
//                          satellites' first showing, the close and shut-down
//   frmMainSettings.cpp    the settings read at start-up and written at exit
//   frmMainMenus.cpp       the menu bar and the log and tray popups, the one command
//                          dispatcher, the re-labelling on a language change
//   frmMainTray.cpp        the tray icon, moves to and from the tray, the hot key
//   frmMainLog.cpp         the calculation log text, log.txt and its dated backup
//   frmMainSatellites.cpp  the log window and the scientific keypad: docking, the
//                          messages passed on to them, their menu checks, the keypad's
//                          mirror of the calculator state
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "calculator/CalcNumber.h"
#include "calculator/cAlphaDisplay.h"
#include "controls/buttons/cAlphaButtonSB.h"
#include "controls/menus/cAlphaGroupBox.h"
#include "controls/menus/ucAlphaMenuBar.h"
#include "frame/MessageBoxRequest.h"
#include "frame/OwnerWindowLinks.h"
#include "frame/ucAlphaSkinner.h"
#include "platform/WinTypes.h"
#include "runtime/App.h"
#include "runtime/Form.h"
#include "runtime/Timer.h"
#include "shell/ProductSite.h"
#include "shell/TrayIconReceiver.h"

class frmScientific;

namespace mLogFile {
struct TempWrite;
}

namespace mSkinUnpacker {
struct RefusalReason;
}

class frmMain : public vb::Form, public frame::MainWindowLink {
 public:
  // The window carries its form skinner (frame, hint window, fades) unless told not to;
  // tests that stand in for the skinner make the window without one.
  explicit frmMain(bool WithSkinner = true);

  // The name the main window is registered and found by.
  static constexpr std::string_view kFormName = "frmMain";
  // The main window while it is loaded, else null.
  static frmMain* Loaded();
  // The frame's question: whether the window stays above other windows.
  bool StaysOnTop() const override { return m_AlwaysOnTop; }

  // ---- Calculator state ----------------------------------------------------------
  CalcNumber m_Operand1;             // first operand; the result after an operation
  CalcNumber m_Operand2;             // second operand; kept so that a repeated "=" repeats
  int16_t m_NumSys = 10;             // number base: 2, 8, 10 or 16
  std::string m_Angle = "deg";       // "deg", "rad" or "grad"
  std::string m_MathOperation;       // pending or last two-operand operation, or empty
  bool m_InputCompleted = false;     // the next digit starts a new number
  bool m_ScientificNotation = true;  // true: Double arithmetic; false: Decimal arithmetic
  std::string m_Error;  // error text; while set, the display shows it and keys are refused
  bool m_OperationPending = false;  // a two-operand key waits for "="
  std::string m_MemoryValue = "0";  // the memory, as the text the memory keys wrote
  bool m_DigitGrouping = false;     // group the digits on the display
  bool bSatellitesReady = false;    // the log window and the scientific keypad are shown
  bool m_AllowLogging = false;      // the log takes calculations
  int16_t m_ViewerKeyCount = 0;     // V presses counted towards the clipboard viewer

  // The number on the display, unformatted and trimmed. Setting it shows it (grouped
  // when grouping is on) or, while an error is set, shows the error and keeps the text.
  const std::string& pDisplayText() const { return displayText_; }
  void set_pDisplayText(std::string_view sText);

  // ---- Key input -------------------------------------------------------------------
  // One key by its name ("0" to "9", "A" to "F", ".", "+/-", "Bksp", "+", "-", "*", "/",
  // "^", "LogN", "nRoot", "x^2", "x^3", "1/x", "Sqrt", "Cbrt", "%", "="); other names
  // are ignored.
  void CalcBtnProc(std::string_view sButtonName);
  // The scientific keypad's keys work on this state; until the keypad window exists the
  // driver reaches them here by name.
  void ScientificBtnProc(std::string_view sButtonName);
  // Performs m_MathOperation on the operands; nothing for an empty or unknown one.
  void PerformOperation();
  // Whether Operand1 Operation Operand2 would overflow in the current arithmetic.
  bool IsOverflowExpected(const CalcNumber& Operand1, const CalcNumber& Operand2,
                          std::string_view Operation);

  void ChangeNumSys(int IntNewNumSys);
  void ChangeAngle(std::string_view sNewAngle);

  // Appends a line to the log text while logging is on.
  void LogTextAppend(std::string_view sText);

  // ---- Key buttons of the main keypad -------------------------------------------------
  void cmd_ButtonDigit0_Click(int Button) { KeyButton(Button, "0"); }
  void cmd_ButtonDigit1_Click(int Button) { KeyButton(Button, "1"); }
  void cmd_ButtonDigit2_Click(int Button) { KeyButton(Button, "2"); }
  void cmd_ButtonDigit3_Click(int Button) { KeyButton(Button, "3"); }
  void cmd_ButtonDigit4_Click(int Button) { KeyButton(Button, "4"); }
  void cmd_ButtonDigit5_Click(int Button) { KeyButton(Button, "5"); }
  void cmd_ButtonDigit6_Click(int Button) { KeyButton(Button, "6"); }
  void cmd_ButtonDigit7_Click(int Button) { KeyButton(Button, "7"); }
  void cmd_ButtonDigit8_Click(int Button) { KeyButton(Button, "8"); }
  void cmd_ButtonDigit9_Click(int Button) { KeyButton(Button, "9"); }
  void cmd_ButtonDecimalSeparator_Click(int Button) { KeyButton(Button, "."); }
  void cmd_ButtonSign_Click(int Button) { KeyButton(Button, "+/-"); }
  void cmd_ButtonBackspace_Click(int Button) { KeyButton(Button, "Bksp"); }
  void cmd_ButtonAdd_Click(int Button) { KeyButton(Button, "+"); }
  void cmd_ButtonSubtract_Click(int Button) { KeyButton(Button, "-"); }
  void cmd_ButtonMultiply_Click(int Button) { KeyButton(Button, "*"); }
  void cmd_ButtonDivide_Click(int Button) { KeyButton(Button, "/"); }
  void cmd_ButtonResult_Click(int Button) { KeyButton(Button, "="); }
  void cmd_ButtonPercent_Click(int Button) { KeyButton(Button, "%"); }
  void cmd_ButtonSqrt_Click(int Button) { KeyButton(Button, "Sqrt"); }
  void cmd_ButtonCbrt_Click(int Button) { KeyButton(Button, "Cbrt"); }
  void cmd_ButtonSquare_Click(int Button) { KeyButton(Button, "x^2"); }
  void cmd_ButtonCube_Click(int Button) { KeyButton(Button, "x^3"); }
  void cmd_Button1DivX_Click(int Button) { KeyButton(Button, "1/x"); }
  void cmd_ButtonRaiseToThePower_Click(int Button) { KeyButton(Button, "^"); }

  // C clears the calculation (not the memory, base, angle unit or arithmetic); CE clears
  // the error and the display only.
  void cmd_ButtonC_Click(int Button);
  void cmd_ButtonCE_Click(int Button);

  // Memory keys MC, MR, M-, M+.
  void cmd_ButtonMemoryClear_Click(int Button);
  void cmd_ButtonMemoryLoad_Click(int Button);
  void cmd_ButtonMemorySubtract_Click(int Button);
  void cmd_ButtonMemoryAdd_Click(int Button);

  // Clipboard keys.
  void cmd_ButtonCopy_Click(int Button);
  void cmd_ButtonPaste_Click(int Button);
  void cmd_ButtonCLR_Click(int Button);

  // Timer ticks: the display message ends; the V-key count is looked at.
  void TimerDisplayMsg_Timer();
  void TimerShowClpbViewer_Timer();
  // One press of V without Shift, Ctrl or Alt (from the window's key handler).
  void ViewerKeyDown();

  // ---- What the window's controls show ----------------------------------------------
  struct View {
    std::string displayText;           // the display's text, trimmed as the display trims it
    std::string memoryCellText;        // the display's memory cell
    int displayNumSys = 10;            // the display's base glyph
    std::string displayAngle = "deg";  // the display's angle glyph
    // Check marks of the View menu (section 1) by item position.
    std::array<bool, 14> viewMenuChecked{};
    // Enabled state of the main keypad's digit keys 0 to 9.
    std::array<bool, 10> digitKeyEnabled{};
    // The scientific keypad: keys A to F, base and angle radio buttons.
    bool sciHexKeysEnabled = false;
    bool sciRadioHex = false, sciRadioDec = true, sciRadioOct = false, sciRadioBin = false;
    bool sciRadioDeg = true, sciRadioRad = false, sciRadioGrad = false;
  } view;
  // The log text (entries joined by CR LF) while the log window's text box does not hold
  // it: before the log window loads, after it unloads, in a program without one.
  std::string logText;

  // The display control; every change of `view`'s display fields reaches it.
  cAlphaDisplay cAlphaDisplay1{*this, "cAlphaDisplay1"};

  // How long a message stays on the display (after CLR, a refused paste); a copy's
  // message stays a shorter while.
  static constexpr int kDisplayMessageMs = 500;
  vb::Timer TimerDisplayMsg{*this, "TimerDisplayMsg", kDisplayMessageMs, false};
  vb::Timer TimerShowClpbViewer{*this, "TimerShowClpbViewer", 500, false};

  // ---- The main keypad (calculator/frmMainKeypad.cpp) --------------------------------
  // The group boxes stand behind the keys; a skin with its own key layout may show them.
  cAlphaGroupBox cAlphaGroupBox1{*this, "cAlphaGroupBox1"};
  cAlphaGroupBox cAlphaGroupBox2{*this, "cAlphaGroupBox2"};
  cAlphaGroupBox cAlphaGroupBox3{*this, "cAlphaGroupBox3"};
  cAlphaGroupBox cAlphaGroupBox4{*this, "cAlphaGroupBox4"};
  cAlphaGroupBox cAlphaGroupBox5{*this, "cAlphaGroupBox5"};
  cAlphaGroupBox cAlphaGroupBox6{*this, "cAlphaGroupBox6"};
  cAlphaGroupBox cAlphaGroupBox7{*this, "cAlphaGroupBox7"};
  cAlphaGroupBox cAlphaGroupBox8{*this, "cAlphaGroupBox8"};
  cAlphaButtonSB cmd_ButtonPaste{*this, "cmd_ButtonPaste"};
  cAlphaButtonSB cmd_ButtonCopy{*this, "cmd_ButtonCopy"};
  cAlphaButtonSB cmd_ButtonCLR{*this, "cmd_ButtonCLR"};
  cAlphaButtonSB cmd_ButtonBackspace{*this, "cmd_ButtonBackspace"};
  cAlphaButtonSB cmd_ButtonCE{*this, "cmd_ButtonCE"};
  cAlphaButtonSB cmd_ButtonC{*this, "cmd_ButtonC"};
  cAlphaButtonSB cmd_ButtonMemoryAdd{*this, "cmd_ButtonMemoryAdd"};
  cAlphaButtonSB cmd_ButtonMemorySubtract{*this, "cmd_ButtonMemorySubtract"};
  cAlphaButtonSB cmd_ButtonMemoryLoad{*this, "cmd_ButtonMemoryLoad"};
  cAlphaButtonSB cmd_ButtonMemoryClear{*this, "cmd_ButtonMemoryClear"};
  cAlphaButtonSB cmd_ButtonDigit1{*this, "cmd_ButtonDigit1"};
  cAlphaButtonSB cmd_ButtonDigit2{*this, "cmd_ButtonDigit2"};
  cAlphaButtonSB cmd_ButtonDigit3{*this, "cmd_ButtonDigit3"};
  cAlphaButtonSB cmd_ButtonDigit4{*this, "cmd_ButtonDigit4"};
  cAlphaButtonSB cmd_ButtonDigit5{*this, "cmd_ButtonDigit5"};
  cAlphaButtonSB cmd_ButtonDigit6{*this, "cmd_ButtonDigit6"};
  cAlphaButtonSB cmd_ButtonDigit7{*this, "cmd_ButtonDigit7"};
  cAlphaButtonSB cmd_ButtonDigit8{*this, "cmd_ButtonDigit8"};
  cAlphaButtonSB cmd_ButtonDigit9{*this, "cmd_ButtonDigit9"};
  cAlphaButtonSB cmd_ButtonDigit0{*this, "cmd_ButtonDigit0"};
  cAlphaButtonSB cmd_ButtonSign{*this, "cmd_ButtonSign"};
  cAlphaButtonSB cmd_ButtonDecimalSeparator{*this, "cmd_ButtonDecimalSeparator"};
  cAlphaButtonSB cmd_ButtonDivide{*this, "cmd_ButtonDivide"};
  cAlphaButtonSB cmd_ButtonMultiply{*this, "cmd_ButtonMultiply"};
  cAlphaButtonSB cmd_ButtonSubtract{*this, "cmd_ButtonSubtract"};
  cAlphaButtonSB cmd_ButtonAdd{*this, "cmd_ButtonAdd"};
  cAlphaButtonSB cmd_ButtonSqrt{*this, "cmd_ButtonSqrt"};
  cAlphaButtonSB cmd_ButtonPercent{*this, "cmd_ButtonPercent"};
  cAlphaButtonSB cmd_Button1DivX{*this, "cmd_Button1DivX"};
  cAlphaButtonSB cmd_ButtonResult{*this, "cmd_ButtonResult"};
  cAlphaButtonSB cmd_ButtonCbrt{*this, "cmd_ButtonCbrt"};
  cAlphaButtonSB cmd_ButtonSquare{*this, "cmd_ButtonSquare"};
  cAlphaButtonSB cmd_ButtonCube{*this, "cmd_ButtonCube"};
  cAlphaButtonSB cmd_ButtonRaiseToThePower{*this, "cmd_ButtonRaiseToThePower"};

  // The menu bar: Edit, View, Tools and Help on the bar; the log window's context menu
  // (section 4) and the tray icon's menu (section 5) open as popups.
  ucAlphaMenuBar ucAlphaMenuBar1{*this, "ucAlphaMenuBar1"};

  // ---- Services of the window's surroundings ----------------------------------------
  // The window's message box: returns the pressed button (6 Yes, 7 No, 0 closed).
  // What Help > "Help..." and F1 say: where the help is (the manual page).
  static std::string HelpText();
  std::function<int(const MessageBoxRequest&)> ShowMessageBox;
  // Shows the clipboard viewer modal to this window; returns at once.
  std::function<void()> ShowClipboardViewer;
  // The language file's text of a section and key; empty when it has none.
  std::function<std::string(std::string_view section, std::string_view key)> LanguageText;
  // Handles pending window messages once, so the display repaints (vb::DoEvents unless
  // replaced).
  std::function<void()> DoEvents;

  // The calculator's error texts, by the current language.
  std::string OverflowText() const;
  std::string DivisionByZeroText() const;
  std::string CalculationErrorText() const;

 private:
  // Fills the by-name member table.
  void RegisterMembers();

  void KeyButton(int Button, std::string_view name) {
    if (Button == 1) CalcBtnProc(name);
  }

  void DigitKey(char digit);
  void HexLetterKey(char letter);
  void SeparatorKey();
  void SignKey();
  void BackspaceKey();
  void OperationKey(std::string_view operation);
  void ResultKey();
  void PercentKey();
  void PowerKey(int exponent);
  void ReciprocalKey();
  void RootKey(bool cube);

  // Enters the calculation error and shows it (a failure of the running step).
  void CalculationFailed();
  // Sets an error, writes its log line and shows it.
  void RaiseError(std::string errorText, std::string_view logPrefix);
  // Performs a two-operand operation that raised no error beforehand; false on failure.
  bool ComputeOperation(const std::string& operation);
  // The overflow question; true on Yes.
  bool AskOverflow();
  // Writes the display message (not the number) on the display and starts its timer.
  void ShowDisplayMessage(std::string_view message);
  void PasteFailed(std::string_view message);
  // Shows a text on the display (and its memory cell) and keeps it in `view`.
  void ShowDisplayText(std::string text);
  void ShowMemoryCellText(std::string text);
  void MemoryArithmetic(bool add);

  std::string pMemoryText() const { return m_MemoryValue; }
  void set_pMemoryText(std::string_view text);

  std::string TextOr(std::string_view section, std::string_view key,
                     std::string_view english) const;
  void Refuse() const;

  std::string displayText_ = "0";

  // ==== Keypad layout and keyboard (calculator/frmMainKeypad.cpp) =====================
 public:
  // The number of keys of the main keypad and of its group boxes.
  static constexpr int kKeypadKeys = 34;
  static constexpr int kKeypadGroupBoxes = 8;
  // A group box of the main keypad by its number (1..8).
  cAlphaGroupBox& KeypadGroupBox(int number);
  // Shows on the keys and menus what `view` holds: enabled digit keys, View menu checks.
  void ShowViewState();

 protected:
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_KeyPress(int& KeyAscii) override;
  void Form_KeyUp(int& KeyCode, int Shift) override;

 private:
  void WireKeypad();
  // Presses a key as a click would show it (the keyboard's road to a key).
  static void PressKey(cAlphaButtonSB& key) { key.ForceMouseDown(); }
  // Presses a key of the scientific keypad when that window is open.
  void PressScientificKey(cAlphaButtonSB frmScientific::*key);

  // ==== Menus and their commands (calculator/frmMainMenus.cpp) ======================
 public:
  // The menu sections.
  enum MenuSection : int16_t {
    kMenuEdit = 0,
    kMenuView = 1,
    kMenuTools = 2,
    kMenuHelp = 3,
    kMenuLog = 4,
    kMenuTray = 5,
  };
  // The items that commands, keys and check marks name, by their position in their section
  // (separators count; the sections' item tables are in calculator/frmMainMenus.cpp).
  static constexpr int16_t kEditCopy = 0, kEditPaste = 1, kEditConvert = 3;
  static constexpr int16_t kViewScientific = 0, kViewLog = 1, kViewHex = 3, kViewDec = 4,
                           kViewOct = 5, kViewBin = 6, kViewDeg = 8, kViewRad = 9, kViewGrad = 10,
                           kViewScientificNotation = 12, kViewDigitGrouping = 13;
  static constexpr int16_t kToolsSolver = 0, kToolsMean = 1, kToolsExpr = 2, kToolsRoman = 3,
                           kToolsGrapher = 4, kToolsOptions = 6;
  static constexpr int16_t kHelpHelp = 0, kHelpHomePage = 1, kHelpAbout = 3;
  static constexpr int16_t kLogHide = 0, kLogAllow = 2, kLogSaveAs = 3, kLogFont = 5,
                           kLogSeparator = 6, kLogClear = 7, kLogTextEditor = 9;
  static constexpr int16_t kTrayShowHide = 0, kTrayAbout = 2, kTrayWebSite = 3, kTrayOnTop = 5,
                           kTrayLog = 6, kTrayScientific = 7, kTrayOptions = 8, kTrayExit = 10;
  // The product's web page (Help > Home page and the tray's "Visit web site").
  static constexpr std::string_view kHomePage = ProductSite::kHomePage;

  // The command dispatcher of every menu item, shortcut and tray command.
  void ucAlphaMenuBar1_MenuItemClick(int32_t SectionIndex, int32_t ItemIndex);
  // The main window's re-labelling on a language change.
  void ucAlphaSkinner1_UpdatingLanguage();
  // The text of the tray menu's first item: "Show Calculator" or "Hide Calculator".
  void UpdateTrayShowHideText();
  // Opens a tool window modeless, owned by this window, or focuses it when its flag says
  // it is open; false when no such window could be made.
  bool OpenToolWindow(std::string_view formName, bool frmMain::*showedFlag);
  // Opens a window modal to this one (Options, About).
  void ShowModalWindow(std::string_view formName);
  // The main window is neither minimised nor maximised.
  bool IsNormalState() const;

 private:
  void WireMenus();
  void ToggleSatellite(std::string_view formName, int16_t viewItem, int16_t trayItem);
  void EditCommand(int32_t item);
  void ViewCommand(int32_t item);
  void ToolsCommand(int32_t item);
  void HelpCommand(int32_t item);

  void LogMenuCommand(int32_t item);
  void TrayCommand(int32_t item);
  void OpenHomePage();

  // ==== Settings file (calculator/frmMainSettings.cpp) ===============================
 public:
  // A window's place and size in twips.
  struct WindowPlace {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
  };

  // Read from the settings file by ReadSettings.
  std::string m_strHotKey = "None";  // General/HotKey as stored, or "None" when refused
  bool m_AlwaysOnTop = false;
  bool m_SaveLogBackup = false;              // dated log backups at exit
  std::string m_LanguageName;                // General/Language, loaded at start-up
  bool bShowLogWindowHidden = true;          // the log window starts hidden
  bool bShowScientificWindowHidden = true;   // the scientific keypad starts hidden
  bool MoveLogWindowWithMain = true;         // the log window is docked
  bool MoveScientificWindowWithMain = true;  // the scientific keypad is docked
  WindowPlace m_LogPlace;                    // kept for the log window's start-up
  WindowPlace m_ScientificPlace;             // Left and Top, for the keypad's start-up
  bool m_SettingsSaved = false;              // SaveSettings has run in this process
  // The start-up runs and the main window is not on the screen yet: the settings are
  // still only what the file holds (or defaults where it holds none), so a save now
  // writes none of them and the file stays as it is.
  bool m_SettingsPending = false;
  // Likewise for the log window and the scientific keypad until they have been shown:
  // their places and visibility are not written before.
  bool m_SatellitesPending = false;

  // Reads every setting of the main window once at start-up; places the main window and
  // registers the stored hot key when it is valid.
  void ReadSettings();
  // Writes the state of the main window and its satellites; acts once per process.
  void SaveSettings();
  // When changes to the settings file could not be written, says so on standard error
  // and, unless the session ends, in a message box; false then. `programEnds`: the exit
  // save's (the changes are lost), not a save while the program runs on.
  bool TellUnsavedSettings(bool programEnds = false);
  // Says `text` (a save that failed) on standard error and, unless the session ends, in
  // a message box with the warning icon.
  void TellSaveFailure(const std::string& text);
  // SaveSettings' keys of the log window and the scientific keypad (places only from the
  // normal state).
  void SaveSatelliteSettings(bool normal);

  // What reading and saving the settings need of the windows around the calculator (the
  // main window itself is placed through its own Move, Left, Top and WindowState). An
  // unset link stands for a window that is not there: border sizes 0, no hot key
  // registered, and the places and visibility that ReadSettings kept.
  struct SettingsWindowLinks {
    // The frame's border in pixels: 0 the left border, 1 the caption.
    std::function<int(int eBorderName)> GetWindowFrameBorderSize;
    // Registers the global hot key (nothing when KeyCode is 0).
    std::function<void(int32_t Modifiers, int32_t KeyCode)> RegisterGlobalHotKey;
    std::function<WindowPlace()> LogWindowPlace;
    std::function<bool()> IsLogWindowHidden;
    std::function<WindowPlace()> ScientificWindowPlace;
    std::function<bool()> IsScientificWindowHidden;
  } settingsLinks;

  // ==== Tray icon and hot key (calculator/frmMainTray.cpp) ===========================
 public:
  // Tray clicks and the show-or-hide toggles are taken; false until start-up ends and
  // for 500 ms after a toggle.
  bool bAllowTrayCommands = false;
  // The receiver of the tray icon's messages (hidden, disabled).
  TrayIconReceiver pichook{*this, "pichook"};
  vb::Timer TimerTrayIconClick{*this, "TimerTrayIconClick", 500, false};
  vb::Timer TimerGoToTray{*this, "TimerGoToTray", 1000, false};

  // Hides the window and takes the application off the task bar / puts it back and
  // shows the window.
  void GotoTray();
  void ShowFromTray();
  // The application shows in the task bar (false while the window lives in the tray).
  bool IsOnTaskbar() const { return m_OnTaskbar; }
  // The global hot key's action.
  void HotKeyProcedure();
  // A mouse event on the tray icon: X is the icon's mouse message.
  void pichook_MouseDown(int Button, int Shift, float X, float Y);
  // The show-or-hide toggle of the frame's minimise-to-tray button and of the tray menu's
  // first item.
  void ucAlphaSkinner1_SystemButtonMinimizeToTrayClick();
  void TimerTrayIconClick_Timer();
  void TimerGoToTray_Timer();

  // The tray icon with the program's icon and the tip "Orvel Calculator"; false when the
  // shell refused it. Removing also frees the icon.
  bool AddTrayIcon();
  void RemoveTrayIcon();

  // What the tray needs of the windows around the calculator; an unset link is skipped.
  struct TrayWindowLinks {
    // Sets the text of the tray menu's first item before the menu opens.
    std::function<void()> UpdateTrayShowHideText;
  } trayLinks;

 private:
  void WireTrayAndHotKey();
  bool m_OnTaskbar = true;
  win::HICON m_TrayIcon = 0;

  // ==== Start-up and shut-down (calculator/frmMainStartup.cpp) =======================
 public:
  // The window's caption (English only): the tray icon's tip with the program's version.
  static std::string WindowCaption();
  // The built-in skin's names once it serves.
  static constexpr std::string_view kBuiltinSkinName = "Aqua (internal)";
  static constexpr std::string_view kBuiltinSubStyleName = "Skin";

  std::string m_CommandLine;      // the program's command line; "-tray" starts in the tray
  bool bProgramEnded = false;     // the start-up ended the program (see m_ExitCode)
  int m_ExitCode = 0;             // 0, or 1 when the start-up failed
  bool bStartupComplete = false;  // the main window and its satellites are shown
  // The tool windows that are open (each tool clears its own flag when it unloads).
  bool IsFormConverterShowed = false;
  bool IsFormEqSolverShowed = false;
  bool IsFormArthMeanShowed = false;
  bool IsFormExprCalcShowed = false;
  bool IsFormRomNumConvShowed = false;
  bool IsFormGraphShowed = false;

  // What the start-up takes from the system; the defaults are the real ones, tests
  // replace them.
  struct StartupLinks {
    std::function<bool()> PrevInstance;  // another copy runs
    // What that copy says when asked whether it still takes its messages.
    std::function<vb::App::RunningInstanceReply()> AskRunningInstance;
    std::function<std::span<const uint8_t>()> BuiltinSkin;  // the SKIN/DEFAULT archive
    std::function<std::string()> BuiltinSkinCrc;            // its stored CRC-32, as text
    std::function<std::tm()> LocalTime;                     // the time of day now
    // The system's message box (win::MessageBox with no owner).
    std::function<int(std::string_view text, std::string_view caption, win::UINT type)>
        SystemMessageBox;
    // How long the start waits for an earlier run's flushing process that still works: a
    // disk that holds a save up for a while answers within it; one that does not answer
    // leaves the earlier run's files to that process, and this run's saves come after them.
    unsigned EarlierSaveWaitMs = 30000;
  } startupLinks;

  // The window's form skinner; null for a window made without one.
  ucAlphaSkinner* ucAlphaSkinner1 = nullptr;

  // Handlers of the window's form skinner (ucAlphaSkinner1); without a skinner the
  // window raises the shown events itself once it is on the screen.
  void ucAlphaSkinner1_UpdatingWindowStyle();
  void ucAlphaSkinner1_WindowIsStartToBeShowed();
  void ucAlphaSkinner1_WindowAlreadyShowed();
  void ucAlphaSkinner1_FormQueryUnload(int& Cancel);
  // The splash window's unload: the main window and the satellites fade in.
  void SplashUnloaded();
  // Empties and removes the Temp folder (<app>/Temp, or the private folder that stands in
  // for it); failures are ignored.
  void ClearTempFolder();
  // What saves of an earlier run that was ended during them left in the program folder:
  // the new files of the settings and of the expression log are removed, a temporary
  // file of the log's exit save is kept as "log unsaved <date>.txt"; what was kept where,
  // and what was lost, is told once. While the flushing process of an earlier run still
  // works (WaitForEarlierSave), its files are left to it.
  void ClearUnfinishedSaves();
  // An earlier run's flushing process that still works (a disk held its save up) is waited
  // for, a bounded time, before the start reads or touches any file it may still write or
  // put in place. m_EarlierSaveProcess keeps the one still working after the wait.
  void WaitForEarlierSave();
  // The files of saves cut short that no process works on any more: removed or kept aside,
  // and what was lost or kept where told at the start (ClearUnfinishedSaves).
  void TellCutShortSaves();
  long m_EarlierSaveProcess = 0;
  // A settings file larger than the settings reader takes would be ignored and never
  // written again: it is kept as "OrvelCalc.ini too large <date>.txt" beside it, which
  // standard error tells, and the run starts with fresh settings that it saves. A folder
  // (or anything else that is no file) with the settings file's name is kept as
  // "OrvelCalc.ini not a file <date>" in the same way, and a name that cannot be read (a
  // loop of links, a file without the right to read it, an I/O error) as "OrvelCalc.ini
  // unreadable <date>": each moved aside as it is (SetAsideUnusableFile).
  void SetAsideUnusableSettings();
  // A file of the program folder that the start keeps aside when it cannot be used, and the
  // words that tell of it: "<what> <path> <why>; it is kept as ... and <outcome>", or, when
  // it cannot be moved, "... nor can it be kept aside (<error>): <lost>".
  struct UnusableFile {
    std::string path;
    std::string what;
    std::string outcome;
    std::string lost;
    // Set when it is unusable and could not be kept aside (the start said so: `lost`).
    bool* notKept = nullptr;
  };
  // Keeps the file aside as it is when it cannot be read (a loop of links, no right to read
  // it, an I/O error: "<name> unreadable <date>") or is no file (a folder, a FIFO, a link
  // into a folder that does not exist: "<name> not a file <date>"), and tells so once, at
  // the start, on standard error and in the system's message box; the run then saves in a
  // new regular file. True when it was unusable.
  bool SetAsideUnusableFile(const UnusableFile& file);
  void SetAsideFileAsIs(const UnusableFile& file, const std::string& why, std::string_view prefix);
  // The calculation log (log.txt) and the registry file (registry.ini), as the settings.
  void SetAsideUnusableLogAndRegistry();
  // Tells the person at the start, on standard error and in the system's message box: what
  // happened (with its reason) and, on the box's second line, what becomes of it.
  void TellAtStart(const std::string& what, const std::string& outcome);
  // Unpacks the chosen skin (start-up step 8); an archive that is there but refused is
  // told of (TellSkinRefused).
  bool UnpackChosenSkin(const std::string& skinName);
  // Tells that the chosen skin's archive is there but refused, and why (its archive
  // damaged, larger than a skin may be, its pictures too large, its files not written):
  // the built-in skin serves.
  void TellSkinRefused(const std::string& skinName, const mSkinUnpacker::RefusalReason& why);

  // The cursor setting as the broadcast value: "" (system cursors), "ResourceCursor:101"
  // to "ResourceCursor:109", or the cursor file's path in the Temp folder.
  static std::string ResolveCursorSetting(std::string_view CursorType, std::string_view CursorName,
                                          std::string_view TempFolder);
  // The name under which the built-in skin is written for a moment: Default-9-05-07.ovskin
  // at 9:05:07.
  static std::string BuiltinSkinFileName(int hour, int minute, int second);

  // Steps of windows and services the program does not have yet; each does nothing until
  // its part is built.
  void ApplySkinLayout();  // main keypad laid out from the skin
  void BuildMenus();       // the menus and their first check marks
  void CheckTrayMenuAlwaysOnTop(bool bChecked);
  // Always on top for the program's windows: the flag, the tray menu's check mark and the
  // main window with everything it owns. The caller writes the setting.
  void SetAlwaysOnTop(bool onTop);
  void CheckLogMenuAllowLogging(bool bChecked);
  void UnregisterGlobalHotKey();
  // Loads log.txt; a log that cannot be made or read is told in the program's message box
  // (Msg4, Msg3), with the reason on its second line.
  void LoadLogFile();
  bool SaveLogOnExit();  // false cancels the exit
  // The exit save's log in a save group (File.h): written now, put in place at the
  // group's commit, which tells of a failure then.
  bool StageLogOnExit();
  // Tells that the log could not be saved (errno `error`; `temp` the temporary file that
  // keeps it, when one does) unless nothing of it is lost; false when something is.
  bool LogSaveFailed(int error, const mLogFile::TempWrite& temp);
  // A message with the reason why on its second line: after the first line, whatever
  // follows it moving down one line.
  static std::string WithReason(std::string text, const std::string& reason);

  vb::Timer TimerSetOnTop{*this, "TimerSetOnTop", 1, false};
  // Raises the shown events when the window has no form skinner to raise them.
  vb::Timer TimerShownEvents{*this, "TimerShownEvents", 1, false};

 protected:
  void Form_Load() override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Form_Unload(int& Cancel) override;

 private:
  void RegisterStartupMembers();
  void SetSplashProgress(std::string_view text);
  // Writes, checks and unpacks the built-in skin; false when the program ended.
  bool LoadBuiltinSkin();
  // The folder the skin is unpacked into: <app>/Temp when it can be made and written,
  // else a private folder of this run (UsePrivateTempFolder).
  void ChooseTempFolder();
  // Unpacks the skin into a new private folder in the user's runtime folder (or the
  // system's temporary folder), removed again at exit, and says once on standard error
  // that the program folder cannot be written, with `why`, or, with an empty `why` (the
  // folder takes files, only not the whole skin), that the skin did not unpack there.
  // False when no such folder can be made, or the Temp folder is private already.
  bool UsePrivateTempFolder(const std::string& why);
  // Reads the unpacked skin's sub-style (or Skin.ini) into the parameter store, warning
  // with "Exclamation" when the read was cut short.
  void ReadSkinValues(const std::string& subStyleName);
  // Ends the program from inside the start-up; with services started they are stopped.
  void EndProgram(int exitCode, bool servicesStarted);
  // Another copy runs: true when this start is to end because of it (it answered and
  // keeps running, or it stays silent, which is told of); false when it ended meanwhile
  // and this copy runs in its place.
  bool LeaveToRunningCopy();
  void StartCalculator();
  void StartSatellite(std::string_view formName);
  void CloseToolWindows();
  // The exit save, the same whichever way the program ends: the log (and its backup), the
  // hot key given back, the tool windows closed (each saves its own place and files), the
  // settings, the satellites closed; the log and the settings are saved at most once per
  // process. On a close a log that cannot be saved stops it there (false); at the end of
  // the session (sessionEnds) nothing asks, the settings go first (a log save that a disk
  // holds up, cut short by a later signal, does not take them along) and everything else
  // is saved all the same.
  bool ExitSave(bool sessionEnds);
  // The exit save's part after the log: the hot key given back, the tool windows closed,
  // the settings written in one rewrite.
  void SaveSettingsOnExit();
  // The exit save at the end of the session: the settings and the logs in one save group.
  void SaveAtSessionEnd();

  bool m_StartupRan = false;         // Form_Load has started once
  bool m_PrivateTempFolder = false;  // the skin is unpacked outside the program folder
  bool m_SavesRefused = false;       // the program folder cannot be written, as the start said
  bool m_LogSaveRefused = false;     // log.txt cannot be used nor kept aside, as the start said
  bool m_ShutdownDone = false;       // the last shut-down steps have run
  bool m_SessionEnds = false;        // the exit save runs at the end of the session: nothing asks

  // ==== Log window and scientific keypad ====
  // (calculator/frmMainLog.cpp: the log text and its files; calculator/
  // frmMainSatellites.cpp: docking, the messages passed on to the satellites, their menu
  // checks and the keypad's state.)
 public:
  // The log text (the log window shows it): its entries joined by CR LF. Held once, by
  // the log window's text box or by logText; not copied, valid until the log changes.
  std::string_view LogText() const;
  // Replaces the whole log text, also in the log window.
  void SetLogText(std::string text);
  // Writes the log text to a dated file in <documents>/Orvel Calculator Logs; a failure
  // is silent.
  void BackupLog();
  bool m_LogSaved = false;  // the exit save has run in this process
  // log.txt could not be read at start-up and the user went on without it: the exit save
  // keeps that file under another name before log.txt is written.
  bool m_LogLoadAbandoned = false;
  // The start-up runs and has not loaded log.txt yet: the log in memory is not the one
  // on disk, so a save now leaves log.txt as it is.
  bool m_LogLoadPending = false;
  // The start went on while an earlier run's save still worked (WaitForEarlierSave), so
  // log.txt was not loaded: the log holds this run's lines alone, and its save adds them to
  // log.txt as it is once that earlier save has landed.
  bool m_LogAddsToFile = false;
  // Whatever writes log.txt calls this first: a log.txt the start could not read is kept
  // as "log unread <date>.txt" beside it. False when it could not be kept; log.txt must
  // then not be written.
  bool SetAsideUnreadLogFile();
  // A log that holds this run's lines alone (m_LogAddsToFile) takes in what log.txt holds
  // before them, once no earlier run's save may replace log.txt any more; false while one
  // may (or log.txt cannot be read): log.txt is not to be written then.
  bool TakeInEarlierLog();

  // What the log files take from the system; the defaults are the real ones, tests
  // replace them.
  struct LogLinks {
    std::function<std::tm()> LocalTime;            // the date and time now
    std::function<std::string()> DocumentsFolder;  // the user's documents folder
    std::function<double()> RandomDraw;            // 0 <= r < 1, for temporary names
  } logLinks;

  // The main window's frame is dragged: the docked satellites are frozen, follow the
  // frame (X, Y: its new Left and Top in twips) and are unfrozen at the end.
  void ucAlphaSkinner1_WindowIsStartMoving();
  void ucAlphaSkinner1_WindowFrameIsMoving(int32_t WndFramePosX, int32_t WndFramePosY);
  void ucAlphaSkinner1_WindowIsFinishedMoving();
  // Runs the three moving handlers as if the main frame had just moved where it stands,
  // so that every docked satellite takes its place (a satellite's dock toggle).
  void SnapDockedSatellites();
  // Every message of the main window: activation, wheel, Up and Down and showing are
  // passed on to the satellites.
  void ucAlphaSkinner1_WindowMessage(int32_t& MessageName, int32_t& wParam);

  // The check marks of View "Scientific" and tray "Scientific", and of View "Log window"
  // and tray "Log".
  void CheckScientificMenuItems(bool bChecked);
  void CheckLogWindowMenuItems(bool bChecked);
  // The scientific keypad shows what `view` holds for it: keys A to F and the radio
  // buttons of the base and of the angle unit.
  void ShowScientificKeypadState();

 private:
  void WireSatellites();
  // The log window's text box shows a piece appended to the log, or the whole log anew.
  void ShowLogAppend(const std::string& piece);
};
