// The calculation log window: a borderless, resizable mini window owned by the main
// window, normally docked at its right edge, holding one read-only Unicode text box that
// shows, while logging is on, one line for every calculation and number-system change.
//
// The text (appended through frmMain::LogTextAppend, loaded from and saved to log.txt by
// frmMain::LoadLogFile and frmMain::SaveLogOnExit) is held once: by this window's text
// box while the window is loaded, which takes it over from the main window when it loads
// and gives it back when it unloads, and by the main window (frmMain::logText) otherwise.
// This window shows it and offers the commands of the log's context menu: "Save log
// as...", "Change font...", "Clear log" and "Open in text editor".
// The window is shown and hidden by fades and never closed before shut-down.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "calculator/Undocking.h"
#include "controls/inputs/ucTextBoxExW.h"
#include "frame/MessageBoxRequest.h"
#include "frame/ucAlphaSkinner.h"
#include "runtime/Form.h"
#include "shell/CdlgEx.h"

class frmMain;

class frmLog : public vb::Form {
 public:
  // The name the log window is registered and found by.
  static constexpr std::string_view kFormName = "frmLog";
  // The log window while it is loaded, else null.
  static frmLog* Loaded();

  // The smallest size of the window, in pixels.
  static constexpr int kMinWidth = 300;
  static constexpr int kMinHeight = 150;
  // The skinner's window style: a mini window attached to the main window.
  static constexpr int32_t kWindowStyle = SkinnedWindowStyle::MiniWindow;
  // Undocking waits this long, then moves the window this far to the right.
  static constexpr int kUndockPauseMs = Undocking::kPauseMs;
  static constexpr int kUndockShiftTwips = Undocking::kShiftTwips;
  // The log font's size is kept within these points.
  static constexpr int kMinFontSize = 1;
  static constexpr int kMaxFontSize = 100;
  // The log text's font before the settings give one.
  static constexpr std::string_view kInitialFontName = "MS Sans Serif";
  static constexpr int kInitialFontSize = 8;

  // A log window that works with the program's main window (found by name when needed).
  frmLog();
  // A log window that works with the given main window.
  explicit frmLog(frmMain& main);
  ~frmLog() override;

  ucAlphaSkinner ucAlphaSkinner1{*this};
  inputs::ucTextBoxExW ucTextBoxLog{*this, "ucTextBoxLog"};

  // The window's message box: returns the pressed button (6 Yes, 7 No, 0 closed). Its
  // own skinner's message box unless replaced (tests and the driver answer it).
  std::function<int(const MessageBoxRequest&)> ShowMessageBox;

  // ---- Commands of the log's menu ------------------------------------------------------
  // Logging on or off: the caption "Log", or "Log - Off" while logging is off.
  void AllowLogging(bool bAllowed) override;
  // "Save log as...": the save dialog, the question before an existing file is replaced,
  // and the message when the file cannot be written.
  void SaveLogProc();
  // "Change font...": the font dialog, then the font goes to the text and the settings.
  void ChangeLogFont();
  // "Clear log": after the question, the text and log.txt are emptied.
  void ClearLogProc();
  // "Open in text editor": log.txt is saved and opened in the system's text editor.
  void OpenInNotepad();

  // ---- Steps of the commands -------------------------------------------------------------
  // The font of the settings (Log/FontName, FontSize, FontBold, FontItalic) on the text.
  void ApplyLogFontSettings();
  // Writes the log text to the file the name leads to (see mLogFile::SaveAsFileName),
  // replacing an existing file whole; false when it cannot be written.
  bool WriteLogToFile(std::string_view Path);
  // Saves the log text to log.txt through a temporary file; failures are silent.
  void SaveLogFile();

  // The text box takes the whole log text over, in place of what it held, and shows its
  // end.
  void ShowLogText(std::string text);
  // Appends a piece of the log text (the main window's LogTextAppend).
  void AppendLogText(const std::string& piece);
  // The log text the text box holds, not copied; nullopt while it holds none (before the
  // window has loaded and taken it over, and after it has given it back).
  std::optional<std::string_view> HeldLogText() const;

  // The skinner's fade in (True) or out (False), and whether the window is hidden: the
  // View menu's "Log window" command calls them.
  void ShowHideWindow(bool IsShow) override { ucAlphaSkinner1.ShowHideWindow(IsShow); }
  std::optional<bool> IsWindowHidden() override { return ucAlphaSkinner1.IsWindowHidden(); }

  // The dialogs of the window (created on first use).
  CdlgEx& Dialogs();

  // ---- Handlers ------------------------------------------------------------------------
  void ucAlphaSkinner1_WindowIsStartToBeShowed();
  void ucAlphaSkinner1_UpdatingLanguage();
  void ucAlphaSkinner1_SystemButtonCloseClick();
  void ucAlphaSkinner1_WindowFrameMouseDown();
  void ucAlphaSkinner1_TitleBarDblClickLMB();
  void ucTextBoxLog_MouseDown(int Button, int Shift, float X, float Y);
  void ucTextBoxLog_MouseUp(int Button, int Shift, float X, float Y);

 protected:
  void Form_Load() override;
  void Form_Resize() override;
  void Form_Unload(int& Cancel) override;

 private:
  void Wire();
  void RegisterMembers();
  frmMain* Main() const;
  void FocusMainWindow();
  int Ask(std::string_view section, std::string_view key, int buttons);

  frmMain* main_ = nullptr;
  std::unique_ptr<CdlgEx> dialogs_;
  bool resizing_ = false;
  bool holdsLogText_ = false;  // the text box holds the log text
};
