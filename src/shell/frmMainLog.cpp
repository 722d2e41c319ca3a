// The main window's calculation log: the text every calculation appends to, its file
// log.txt loaded at start-up and saved at exit, and the dated backup.
//
// The exit save never puts the old log at risk: the text goes to a new temporary file
// beside log.txt, which is checked for its full length and then renamed over log.txt in
// one step, so log.txt is at every moment either the old log or the new one. When any of
// this fails, the old log.txt stays as it was, the temporary file (when it is whole)
// keeps the new text, the user is told and the program keeps running with its log.
// A log.txt that the start could not read is never written over nor emptied: whatever
// writes log.txt first keeps that file as "log unread <date>.txt" beside it.
#include <algorithm>
#include <cerrno>
#include <fstream>
#include <utility>

#include "calculator/frmMain.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "runtime/App.h"
#include "runtime/Form.h"
#include "shell/frmLog.h"
#include "shell/mLanguage.h"
#include "shell/mLogFile.h"
#include "services/mSkinModuleServices.h"

namespace {

// Message-box style and buttons of the log's messages.
constexpr int kStyleExclamation = 48;
constexpr int kButtonsOK = 0;
constexpr int kButtonsYesNo = 4;

frmLog* LogWindow() {
  return dynamic_cast<frmLog*>(vb::Forms::Find("frmLog"));
}

std::string Joined(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += '/';
  return path + std::string(name);
}

bool IsFolder(const std::string& path) {
  const win::DWORD attributes = win::GetFileAttributes(path);
  return attributes != win::INVALID_FILE_ATTRIBUTES &&
         (attributes & win::FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

// ---- The log text -------------------------------------------------------------------------

void frmMain::LogTextAppend(std::string_view sText) {
  if (!m_AllowLogging) return;
  std::string piece = logText.empty() ? std::string(sText) : "\r\n" + std::string(sText);
  logText += piece;
  ShowLogAppend(piece);
}

void frmMain::SetLogText(std::string text) {
  logText = std::move(text);
  if (frmLog* log = LogWindow()) log->ShowLogText(logText);
}

void frmMain::ShowLogAppend(const std::string& piece) {
  if (frmLog* log = LogWindow()) log->AppendLogText(piece);
}

// ---- log.txt ------------------------------------------------------------------------------

void frmMain::LoadLogFile() {
  auto ask = [this](std::string_view key, int buttons) {
    MessageBoxRequest request;
    request.prompt = mLanguage::UiText("Calculator", key);
    request.style = kStyleExclamation;
    request.buttons = buttons;
    request.customSounds = true;
    return ShowMessageBox ? ShowMessageBox(request) : 0;
  };
  const std::string path = win::ResolvePath(mLogFile::LogFilePath(vb::App::Path()));
  for (;;) {
    if (!win::PathFileExists(path)) {
      std::ofstream create(path, std::ios::binary | std::ios::app);
    }
    if (!win::PathFileExists(path)) {
      ask("Msg4", kButtonsOK);
      return;
    }
    std::string bytes;
    if (win::ReadWholeFile(path, bytes, mLogFile::kMaxLogFileBytes)) {
      if (bytes.empty()) return;
      SetLogText(mLogFile::DecodeLogBytes(std::move(bytes)));
      if (!LogText().empty()) return;
    }
    if (ask("Msg3", kButtonsYesNo) != kMsgResultYes) {
      m_LogLoadAbandoned = true;
      return;
    }
  }
}

bool frmMain::SetAsideUnreadLogFile() {
  if (!m_LogLoadAbandoned) return true;
  const std::string log = win::ResolvePath(mLogFile::LogFilePath(vb::App::Path()));
  if (!mLogFile::KeepFileAside(log, mLogFile::kUnreadLogPrefix, logLinks.LocalTime())) return false;
  m_LogLoadAbandoned = false;
  return true;
}

bool frmMain::SaveLogOnExit() {
  if (m_LogSaved) return true;
  const std::string app = vb::App::Path();
  const bool emptyLog = LogText().empty();
  mLogFile::TempWrite temp;
  auto failed = [&] {
    // Nothing of an empty log can be lost: the exit goes on (so a log that cannot be
    // written, for example in a read-only program folder, is cleared to leave).
    if (emptyLog) {
      if (temp.ok) win::DeleteFile(temp.path);
      return true;
    }
    // At the end of the session nobody could answer: the failure goes unsaid.
    if (m_SessionEnds) return false;
    MessageBoxRequest request;
    request.prompt = mLanguage::UiText("Calculator", "Msg5");
    request.style = kStyleExclamation;
    request.buttons = kButtonsOK;
    request.customSounds = true;
    if (ShowMessageBox) ShowMessageBox(request);
    return false;
  };

  temp = mLogFile::WriteTempLogFile(app, mLogFile::EncodeLogText(LogText()), logLinks.RandomDraw);
  if (!temp.ok) return failed();
  if (!SetAsideUnreadLogFile()) return failed();
  // A log.txt deleted while the program ran is simply written anew.
  if (!mLogFile::ReplaceWithFile(temp.path, win::ResolvePath(mLogFile::LogFilePath(app))))
    return failed();
  if (m_SaveLogBackup) BackupLog();
  m_LogSaved = true;
  return true;
}

void frmMain::BackupLog() {
  const std::string documents = logLinks.DocumentsFolder();
  if (documents.empty()) return;
  const std::string folder = win::ResolvePath(Joined(documents, mLogFile::kBackupFolderName));
  if (!IsFolder(folder)) win::CreateDirectory(folder);
  const std::string path =
      win::ResolvePath(Joined(folder, mLogFile::BackupFileName(logLinks.LocalTime())));
  win::WriteFileAtomically(path, mLogFile::EncodeLogText(LogText()));
}
