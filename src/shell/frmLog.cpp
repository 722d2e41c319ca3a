#include "shell/frmLog.h"

#include <algorithm>
#include <utility>

#include "calculator/frmMain.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/Input.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/Window.h"
#include "runtime/App.h"
#include "runtime/MemberTable.h"
#include "runtime/Screen.h"
#include "services/mINISettingsManage.h"
#include "services/mLanguage.h"
#include "services/mSkinModule.h"
#include "services/mSkinModuleServices.h"
#include "shell/DesktopOpener.h"
#include "shell/mLogFile.h"

namespace {

constexpr std::string_view kLanguageSection = "LogWindow";
constexpr std::string_view kSettingsSection = Settings::kLog;

// The save dialog's filters: text files first.
const std::string kSaveFilter("Text Files (*.txt)\0*.txt\0All Files (*.*)\0*.*", 44);
constexpr std::string_view kSaveInitialName = "log";

std::string Flag(bool on) {
  return on ? "1" : "0";
}

// The main window's log text (none without a main window), not copied.
std::string_view LogTextOf(const frmMain* main) {
  return main ? std::string_view(main->LogText()) : std::string_view();
}

}  // namespace

frmLog::frmLog() : vb::Form(std::string(kFormName)) {
  Wire();
}

frmLog::frmLog(frmMain& main) : vb::Form(std::string(kFormName)), main_(&main) {
  Wire();
}

frmLog* frmLog::Loaded() {
  return dynamic_cast<frmLog*>(vb::Forms::Find(kFormName));
}

frmLog::~frmLog() = default;

void frmLog::Wire() {
  set_ShowInTaskbar(false);
  set_Caption(mLanguage::EnglishText(kLanguageSection, "Title"));
  ucTextBoxLog.set_MultiLine(true);
  ucTextBoxLog.set_Locked(true);
  ucTextBoxLog.set_HideSelection(false);
  ucTextBoxLog.set_ContextMenu(false);
  ucTextBoxLog.set_BorderStyle(0);
  ucTextBoxLog.set_ForeColor(0);
  ucTextBoxLog.FontParams(std::string(kInitialFontName), kInitialFontSize, -1, -1);
  ucTextBoxLog.MouseDown = [this](int16_t Button, int16_t Shift, float X, float Y) {
    ucTextBoxLog_MouseDown(Button, Shift, X, Y);
  };
  ucTextBoxLog.MouseUp = [this](int16_t Button, int16_t Shift, float X, float Y) {
    ucTextBoxLog_MouseUp(Button, Shift, X, Y);
  };

  ucAlphaSkinner1.WindowIsStartToBeShowed = [this] { ucAlphaSkinner1_WindowIsStartToBeShowed(); };
  ucAlphaSkinner1.UpdatingLanguage = [this] { ucAlphaSkinner1_UpdatingLanguage(); };
  ucAlphaSkinner1.SystemButtonCloseClick = [this] { ucAlphaSkinner1_SystemButtonCloseClick(); };
  ucAlphaSkinner1.WindowFrameMouseDown = [this] { ucAlphaSkinner1_WindowFrameMouseDown(); };
  ucAlphaSkinner1.TitleBarDblClickLMB = [this] { ucAlphaSkinner1_TitleBarDblClickLMB(); };
  // Restyled by a new skin, a docked window stands beside the main window's frame again.
  ucAlphaSkinner1.WindowStyleUpdated = [this] {
    if (frmMain* main = Main(); main && main->MoveLogWindowWithMain) main->SnapDockedSatellites();
  };
  RegisterMembers();
}

void frmLog::RegisterMembers() {
  members_.method(this, "SaveLogProc", &frmLog::SaveLogProc);
  members_.method(this, "ChangeLogFont", &frmLog::ChangeLogFont);
  members_.method(this, "ClearLogProc", &frmLog::ClearLogProc);
  members_.method(this, "OpenInNotepad", &frmLog::OpenInNotepad);
  members_.method(this, "AllowLogging", &frmLog::AllowLogging);
  members_.method(this, "ApplyLogFontSettings", &frmLog::ApplyLogFontSettings);
  members_.method(this, "WriteLogToFile", &frmLog::WriteLogToFile);
  members_.method(this, "SaveLogFile", &frmLog::SaveLogFile);
  members_.method(this, "ShowHideWindow", &frmLog::ShowHideWindow);
  members_.addMethod("IsWindowHidden", [this](const std::vector<std::string>&) {
    return vb::MemberResult::Value(vb::ToText(IsWindowHidden().value_or(true)));
  });
  members_.method(this, "ucAlphaSkinner1_SystemButtonCloseClick",
                  &frmLog::ucAlphaSkinner1_SystemButtonCloseClick);
  members_.method(this, "ucAlphaSkinner1_TitleBarDblClickLMB",
                  &frmLog::ucAlphaSkinner1_TitleBarDblClickLMB);
  members_.add("WindowCaptionText", [this] { return ucAlphaSkinner1.WindowCaptionText(); });
  // The text's font as "face,points,bold,italic".
  members_.add("LogFont", [this] {
    return ucTextBoxLog.FontName() + "," + std::to_string(ucTextBoxLog.FontSize()) + "," +
           Flag(ucTextBoxLog.FontBold()) + "," + Flag(ucTextBoxLog.FontItalic());
  });
}

frmMain* frmLog::Main() const {
  if (main_) return main_;
  return frmMain::Loaded();
}

CdlgEx& frmLog::Dialogs() {
  if (!dialogs_) dialogs_ = std::make_unique<CdlgEx>();
  return *dialogs_;
}

int frmLog::Ask(std::string_view section, std::string_view key, int buttons) {
  MessageBoxRequest request;
  request.prompt = mLanguage::UiText(section, key);
  request.style = win::MB_ICONEXCLAMATION;
  request.buttons = buttons;
  request.defaultButton = 0;
  request.customSounds = true;
  if (ShowMessageBox) return ShowMessageBox(request);
  return ucAlphaSkinner1.ShowMessageBox(request.prompt, request.style, request.buttons,
                                        request.defaultButton, std::nullopt, request.customSounds);
}

void frmLog::FocusMainWindow() {
  if (frmMain* main = Main()) main->SetFocus();
}

// ---- The window ---------------------------------------------------------------------------

void frmLog::Form_Load() {
  const int tx = vb::Screen::TwipsPerPixelX();
  const int ty = vb::Screen::TwipsPerPixelY();
  ucAlphaSkinner1.SetWndMinMaxInfo(kMinWidth, kMinHeight);
  if (ScaleWidth() < kMinWidth || ScaleHeight() < kMinHeight)
    Move(Left(), Top(), std::max(Width(), kMinWidth * tx), std::max(Height(), kMinHeight * ty));
  ucAlphaSkinner1.set_WindowStyle(kWindowStyle);
  ucAlphaSkinner1.set_IsWindowFloating(true);
  ucAlphaSkinner1.set_WindowCaptionText(mLanguage::EnglishText(kLanguageSection, "Title"));
  ucAlphaSkinner1.InitializeMode();
  // Only the right edge, the bottom-right corner and the bottom edge size the window.
  ucAlphaSkinner1.SetWindowResizers(false, false, false, false, true, true, true, false);
  ucAlphaSkinner1_UpdatingLanguage();
  Dialogs().InitDir = mSkinModule::GetDocumentsFolder();
  // The log text moves into the text box, which holds it from now on.
  frmMain* main = Main();
  if (main && ucTextBoxLog.EditHWnd()) ShowLogText(std::exchange(main->logText, std::string()));
}

void frmLog::Form_Unload(int& /*Cancel*/) {
  // The text goes back to the main window before the text box ends.
  if (!holdsLogText_) return;
  std::string text = ucTextBoxLog.TakeText();
  holdsLogText_ = false;
  if (frmMain* main = Main()) main->logText = std::move(text);
}

void frmLog::Form_Resize() {
  // A window placed smaller than its smallest size (the settings of a first run give it
  // no size at all) grows to that size, so that the log can always be seen.
  const int tx = vb::Screen::TwipsPerPixelX();
  const int ty = vb::Screen::TwipsPerPixelY();
  if (!resizing_ && (ScaleWidth() < kMinWidth || ScaleHeight() < kMinHeight)) {
    resizing_ = true;
    Move(Left(), Top(), std::max(Width(), kMinWidth * tx), std::max(Height(), kMinHeight * ty));
    resizing_ = false;
  }
  ucTextBoxLog.Move(0, 0, ScaleWidth(), ScaleHeight());
}

void frmLog::ucAlphaSkinner1_WindowIsStartToBeShowed() {
  ApplyLogFontSettings();
  ucTextBoxLog.SelectText(ucTextBoxLog.TextLength(), 0);
  // A docked window starts at its docked place, wherever it was saved (a first run has
  // no saved place at all).
  frmMain* main = Main();
  if (!main) return;
  if (main->MoveLogWindowWithMain) main->SnapDockedSatellites();
  // The main window's start-up fades the shown satellites in once its splash window has
  // gone; when that came first (no splash), the window fades itself in now.
  if (main->bStartupComplete && !main->bShowLogWindowHidden) ucAlphaSkinner1.ShowHideWindow(true);
}

void frmLog::ucAlphaSkinner1_UpdatingLanguage() {
  frmMain* main = Main();
  AllowLogging(main && main->m_AllowLogging);
}

void frmLog::AllowLogging(bool bAllowed) {
  std::string caption = mLanguage::UiText(kLanguageSection, "Title");
  if (!bAllowed) caption += " - " + mLanguage::UiText(kLanguageSection, "Str1");
  ucAlphaSkinner1.set_WindowCaptionText(caption);
}

void frmLog::ucAlphaSkinner1_SystemButtonCloseClick() {
  // The window is not closable: its close button hides it. The fade has only begun when
  // the checks are set, so they follow the window as it will be.
  ucAlphaSkinner1.ShowHideWindow(false);
  if (frmMain* main = Main()) main->CheckLogWindowMenuItems(false);
}

void frmLog::ucAlphaSkinner1_WindowFrameMouseDown() {
  FocusMainWindow();
}

void frmLog::ucAlphaSkinner1_TitleBarDblClickLMB() {
  frmMain* main = Main();
  if (!main) return;
  main->MoveLogWindowWithMain = !main->MoveLogWindowWithMain;
  if (main->MoveLogWindowWithMain) {
    main->SnapDockedSatellites();
    ucAlphaSkinner1.set_WindowCanBeMoved(false);
    return;
  }
  win::WaitFor(kUndockPauseMs, false);
  Move(Left() + kUndockShiftTwips, Top());
  ucAlphaSkinner1.set_WindowCanBeMoved(true);
}

// ---- The text ---------------------------------------------------------------------------

void frmLog::ShowLogText(std::string text) {
  ucTextBoxLog.set_TextOwned(std::move(text));
  holdsLogText_ = ucTextBoxLog.EditHWnd() != 0;
  // The caret at the end, the last line in view.
  ucTextBoxLog.SelectText(ucTextBoxLog.TextLength(), 0);
}

std::optional<std::string_view> frmLog::HeldLogText() const {
  if (!holdsLogText_ || !ucTextBoxLog.EditHWnd()) return std::nullopt;
  return ucTextBoxLog.TextView();
}

void frmLog::AppendLogText(const std::string& piece) {
  ucTextBoxLog.set_TextAppend(piece);
}

void frmLog::ucTextBoxLog_MouseDown(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {
  FocusMainWindow();
  // The text box's own menu (copy, select all) serves a selection; without one the
  // right button opens the log's menu.
  ucTextBoxLog.set_ContextMenu(ucTextBoxLog.SelLength() > 0);
}

void frmLog::ucTextBoxLog_MouseUp(int Button, int /*Shift*/, float /*X*/, float /*Y*/) {
  if (Button != 2 || ucTextBoxLog.SelLength() > 0) return;
  vb::Screen::set_MousePointer(vb::vbArrow);
  win::POINT at{};
  win::GetCursorPos(&at);
  if (frmMain* main = Main())
    if (vb::Object* menu = main->Controls().Find("ucAlphaMenuBar1"))
      menu->ShowMenu(frmMain::kMenuLog, at.x, at.y);
  vb::Screen::set_MousePointer(vb::vbDefault);
}

// ---- Commands -----------------------------------------------------------------------------

void frmLog::SaveLogProc() {
  frmMain* main = Main();
  CdlgEx& dialog = Dialogs();
  dialog.hOwner = main && main->IsLoaded() ? main->hWnd() : 0;
  dialog.Filter = kSaveFilter;
  dialog.FilterIndex = 1;
  dialog.Filename = std::string(kSaveInitialName);
  dialog.DialogTitle = mLanguage::UiText(kLanguageSection, "Str2");
  if (!dialog.ShowSave()) return;
  // The question names the file that will really be written.
  const std::string target = mLogFile::SaveAsFileName(dialog.Filename);
  if (win::PathFileExists(target) &&
      Ask(kLanguageSection, "Str7", win::MB_YESNOCANCEL) != kMsgResultYes)
    return;
  if (!WriteLogToFile(target)) Ask(kLanguageSection, "Str6", win::MB_OK);
}

bool frmLog::WriteLogToFile(std::string_view Path) {
  frmMain* main = Main();
  const std::string name = mLogFile::SaveAsFileName(Path);
  if (name.empty()) return false;
  // The old file is replaced in one step: it stays whole when the new one cannot be
  // written.
  return win::WriteFileAtomically(win::ResolvePath(name), mLogFile::EncodeLogText(LogTextOf(main)));
}

void frmLog::SaveLogFile() {
  frmMain* main = Main();
  const std::string app = vb::App::Path();
  mLogFile::TempWrite temp = mLogFile::WriteTempLogFile(
      app, mLogFile::EncodeLogText(LogTextOf(main)), mLogFile::RandomDraw);
  if (!temp.ok) return;
  if (main && !main->SetAsideUnreadLogFile()) {
    win::DeleteFile(temp.path);
    return;
  }
  mLogFile::ReplaceWithFile(temp.path, win::ResolvePath(mLogFile::LogFilePath(app)));
}

void frmLog::OpenInNotepad() {
  SaveLogFile();
  const std::string path = win::ResolvePath(mLogFile::LogFilePath(vb::App::Path()));
  DesktopOpener::Open(path, [name = Name()](const std::string& cannot) {
    // The log window may have closed while the opener ran.
    auto* log = dynamic_cast<frmLog*>(vb::Forms::Find(name));
    if (!log) return DesktopOpener::SayInMainWindow(cannot);
    MessageBoxRequest request;
    request.prompt = cannot;
    request.style = DesktopOpener::kCannotOpenStyle;
    if (log->ShowMessageBox)
      log->ShowMessageBox(request);
    else
      log->ucAlphaSkinner1.ShowMessageBox(request.prompt, request.style);
  });
}

void frmLog::ClearLogProc() {
  frmMain* main = Main();
  if (!main || main->LogText().empty()) return;
  if (Ask(kLanguageSection, "Msg1", win::MB_YESNO) != kMsgResultYes) return;
  main->SetLogText("");
  // An unread log.txt is kept aside rather than emptied: what is cleared is this log.
  if (main->SetAsideUnreadLogFile())
    mSkinModule::TruncateFile(mLogFile::LogFilePath(vb::App::Path()));
}

void frmLog::ChangeLogFont() {
  frmMain* main = Main();
  CdlgEx& dialog = Dialogs();
  dialog.hOwner = main && main->IsLoaded() ? main->hWnd() : 0;
  dialog.FontName = ucTextBoxLog.FontName();
  dialog.FontSize = ucTextBoxLog.FontSize();
  dialog.Bold = ucTextBoxLog.FontBold();
  dialog.Italic = ucTextBoxLog.FontItalic();
  // A cancelled dialog leaves the values it was given, so the same font is applied.
  dialog.ShowFont();
  const int size = std::clamp<int>(dialog.FontSize, kMinFontSize, kMaxFontSize);
  ucTextBoxLog.FontParams(dialog.FontName, static_cast<int16_t>(size), dialog.Bold ? 1 : 0,
                          dialog.Italic ? 1 : 0);
  mINISettingsManage::SaveBatch batch;
  mINISettingsManage::WriteSetting(kSettingsSection, "FontName", dialog.FontName);
  mINISettingsManage::WriteSetting(kSettingsSection, "FontSize", std::to_string(size));
  mINISettingsManage::WriteSetting(kSettingsSection, "FontBold", Flag(dialog.Bold));
  mINISettingsManage::WriteSetting(kSettingsSection, "FontItalic", Flag(dialog.Italic));
}

void frmLog::ApplyLogFontSettings() {
  using mINISettingsManage::ReadSetting;
  const std::string sizeText = ReadSetting(kSettingsSection, "FontSize");
  // A size that was never stored keeps the text's own size; a stored one is kept within
  // the sizes the font dialog offers.
  const int size =
      mINISettingsManage::TrimBlanks(sizeText).empty()
          ? -1
          : std::clamp<int>(mSkinModule::StringToLong(sizeText), kMinFontSize, kMaxFontSize);
  const std::string face =
      mINISettingsManage::TrimBlanks(ReadSetting(kSettingsSection, "FontName"));
  const bool bold = mSkinModule::StringToLong(ReadSetting(kSettingsSection, "FontBold")) != 0;
  const bool italic = mSkinModule::StringToLong(ReadSetting(kSettingsSection, "FontItalic")) != 0;
  ucTextBoxLog.FontParams(face, static_cast<int16_t>(size), bold ? 1 : 0, italic ? 1 : 0);
}
