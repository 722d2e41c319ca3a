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
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "Product.h"
#include "calculator/frmMain.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "runtime/App.h"
#include "runtime/Form.h"
#include "services/mLanguage.h"
#include "services/mSkinModuleServices.h"
#include "shell/frmLog.h"
#include "shell/mLogFile.h"

namespace {

std::string Joined(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += '/';
  return path + std::string(name);
}

bool IsLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The file a path leads to through its links: the path itself when it is no link or its
// link leads nowhere.
std::string LinkedFile(const std::string& path) {
  if (!IsLink(path)) return path;
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string file(real);
  std::free(real);
  return file;
}

// Whether the file at a native path holds exactly these bytes.
bool FileHolds(const std::string& path, std::string_view bytes) {
  std::string current;
  return win::ReadWholeFile(path, current, bytes.size()) && current == bytes;
}

// Room a loaded log is given beyond its size for the calculations to come: appended
// lines then go to the end of the text where it lies, not with a copy of the whole text
// to a larger place. Room never written costs address space, not memory.
size_t AppendRoom(int64_t fileBytes) {
  constexpr size_t kLeastRoom = size_t{1} << 20;
  return std::max(kLeastRoom, static_cast<size_t>(std::max<int64_t>(fileBytes, 0)) / 8);
}

}  // namespace

// ---- The log text -------------------------------------------------------------------------

std::string_view frmMain::LogText() const {
  if (const frmLog* log = frmLog::Loaded())
    if (const std::optional<std::string_view> held = log->HeldLogText()) return *held;
  return logText;
}

void frmMain::LogTextAppend(std::string_view sText) {
  if (!m_AllowLogging) return;
  std::string piece = LogText().empty() ? std::string(sText) : "\r\n" + std::string(sText);
  ShowLogAppend(piece);
}

void frmMain::SetLogText(std::string text) {
  frmLog* log = frmLog::Loaded();
  if (log && log->HeldLogText()) {
    log->ShowLogText(std::move(text));
    return;
  }
  logText = std::move(text);
}

void frmMain::ShowLogAppend(const std::string& piece) {
  frmLog* log = frmLog::Loaded();
  if (log && log->HeldLogText())
    log->AppendLogText(piece);
  else
    logText += piece;
}

// ---- log.txt ------------------------------------------------------------------------------

namespace {

// Why the log file (its name alone, so that the box stays the size it was) could not be
// made or read: the system's error, a file beyond the largest log read, or contents that
// are not text.
std::string LogFileReason(const std::string& path, int error) {
  const std::string name = path.substr(path.find_last_of('/') + 1);
  if (error == EFBIG)
    return name + " is larger than " + std::to_string(mLogFile::kMaxLogFileBytes >> 20) + " MiB.";
  if (error != 0) return name + ": " + std::strerror(error) + ".";
  return name + " holds no text.";
}

}  // namespace

std::string frmMain::WithReason(std::string text, const std::string& reason) {
  // The reason goes on the message's second line; what followed the first line stays.
  const size_t lineEnd = text.find("\r\n");
  if (lineEnd == std::string::npos) return text + "\r\n" + reason;
  return text.insert(lineEnd + 2, reason + "\r\n");
}

void frmMain::LoadLogFile() {
  m_LogLoadPending = false;
  // What has log.txt's name could neither be used nor kept aside, and the start said so:
  // the log starts empty, without a second word.
  if (m_LogSaveRefused) return;
  // log.txt may still be replaced by the earlier run's save: this run's lines are added to
  // whatever it holds then (SaveLogOnExit).
  if (m_EarlierSaveProcess != 0) {
    m_LogAddsToFile = true;
    return;
  }
  std::string reason;
  const std::string path = win::ResolvePath(mLogFile::LogFilePath(vb::App::Path()));
  auto ask = [this, &reason, &path](std::string_view key, int buttons) {
    // Standard error says it too, with its true reason (the box may be answered unread).
    std::fprintf(stderr, ORVEL_PRODUCT_NAME ": the calculation log %s could not be loaded: %s\n",
                 path.c_str(), reason.c_str());
    MessageBoxRequest request;
    request.prompt = WithReason(mLanguage::UiText("Calculator", key), reason);
    request.style = win::MB_ICONEXCLAMATION;
    request.buttons = buttons;
    request.customSounds = true;
    return ShowMessageBox ? ShowMessageBox(request) : 0;
  };
  for (;;) {
    int error = 0;
    if (!win::PathFileExists(path)) {
      // Made empty; the system's own error when it cannot be (a stream's is not kept).
      const int fd =
          ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0644);
      error = fd >= 0 ? 0 : errno;
      if (fd >= 0) ::close(fd);
    }
    if (!win::PathFileExists(path)) {
      reason = LogFileReason(path, error ? error : ENOENT);
      ask("Msg4", win::MB_OK);
      return;
    }
    std::string bytes;
    const int64_t size = win::GetFileSizeOf(path);
    if (size > 0 && static_cast<uint64_t>(size) <= mLogFile::kMaxLogFileBytes)
      bytes.reserve(static_cast<size_t>(size) + AppendRoom(size));
    if (win::ReadWholeFile(path, bytes, mLogFile::kMaxLogFileBytes, &error)) {
      if (bytes.empty()) return;
      SetLogText(mLogFile::DecodeLogBytes(std::move(bytes)));
      if (!LogText().empty()) return;
    }
    reason = LogFileReason(path, error);
    if (ask("Msg3", win::MB_YESNO) != kMsgResultYes) {
      m_LogLoadAbandoned = true;
      return;
    }
  }
}

bool frmMain::TakeInEarlierLog() {
  if (!m_LogAddsToFile) return true;
  // The earlier run's save may still replace log.txt: nothing writes it meanwhile.
  if (win::EarlierSaveProcess() != 0) return false;
  const std::string path = win::ResolvePath(mLogFile::LogFilePath(vb::App::Path()));
  std::string bytes;
  int error = 0;
  if (!win::ReadWholeFile(path, bytes, mLogFile::kMaxLogFileBytes, &error) && error != ENOENT)
    return false;
  std::string text = mLogFile::DecodeLogBytes(std::move(bytes));
  if (!text.empty() && !LogText().empty()) text += "\r\n";
  text += LogText();
  SetLogText(std::move(text));
  m_LogAddsToFile = false;
  return true;
}

bool frmMain::SetAsideUnreadLogFile() {
  // A log that holds this run's lines alone takes in log.txt first, once it can.
  if (!TakeInEarlierLog()) return false;
  if (!m_LogLoadAbandoned) return true;
  // A log.txt that is a link keeps the file it leads to aside; the link stays.
  const std::string log = LinkedFile(win::ResolvePath(mLogFile::LogFilePath(vb::App::Path())));
  if (!mLogFile::KeepFileAside(log, mLogFile::kUnreadLogPrefix, logLinks.LocalTime())) return false;
  m_LogLoadAbandoned = false;
  return true;
}

bool frmMain::SaveLogOnExit() {
  if (m_LogSaved) return true;
  // Ended before the log was loaded: log.txt holds the log, untouched.
  if (m_LogLoadPending) return true;
  // The start said that this run's lines cannot be saved (log.txt could neither be used nor
  // kept aside): the exit is not refused for it, nor told again.
  if (m_LogSaveRefused) return true;
  if (m_LogAddsToFile) {
    // Added to log.txt by the flushing process after the earlier run's save, also on a
    // close (its commit waits for that save then).
    if (LogText().empty()) return m_LogSaved = true;
    if (win::SaveGroup::Open()) return StageLogOnExit();
    {
      win::SaveGroup group;
      StageLogOnExit();
    }
    return m_LogSaved;
  }
  const std::string app = vb::App::Path();
  const std::string_view bytes = mLogFile::EncodeLogText(LogText());
  const std::string logPath = win::ResolvePath(mLogFile::LogFilePath(app));
  // In the end's save group the log is written now and flushed and put in place with the
  // other files (a log.txt that is a link, or one the start could not read, is saved as
  // on a close).
  if (win::SaveGroup::Open() && !IsLink(logPath) && !m_LogLoadAbandoned) return StageLogOnExit();
  mLogFile::TempWrite temp;
  errno = 0;
  temp = mLogFile::WriteTempLogFile(app, bytes, logLinks.RandomDraw);
  if (!temp.ok) return LogSaveFailed(errno, temp);
  if (!SetAsideUnreadLogFile()) return LogSaveFailed(errno, temp);
  if (IsLink(logPath)) {
    // A log.txt that is a link stays one: the file it leads to is replaced (in its own
    // folder, atomically); the temporary file, whole until then, goes afterwards.
    if (!win::WriteFileAtomically(logPath, bytes)) return LogSaveFailed(errno, temp);
    win::DeleteFile(temp.path);
  } else if (!mLogFile::ReplaceWithFile(temp.path, logPath)) {
    // A log.txt deleted while the program ran is simply written anew.
    return LogSaveFailed(errno, temp);
  }
  if (m_SaveLogBackup) BackupLog();
  m_LogSaved = true;
  return true;
}

bool frmMain::StageLogOnExit() {
  const std::string logPath = win::ResolvePath(mLogFile::LogFilePath(vb::App::Path()));
  // Told at the group's commit: the renames stopped after `renamed` of the two (partial
  // name to temporary name, temporary name over log.txt). Before the first the log may
  // still be whole under its partial name (the flush failed, or the flushing process was
  // ended), which the next start keeps as well: the words then name that file.
  auto failedLater = [this](const std::string& tempPath, int error, size_t renamed) {
    mLogFile::TempWrite temp;
    const std::string partial = win::ParentFolder(tempPath) + "/" +
                                mLogFile::PartialTempLogFileName(win::LastComponent(tempPath));
    if (renamed >= 1)
      temp = {true, tempPath};
    else if (const int64_t size = win::GetFileSizeOf(partial),
             whole = static_cast<int64_t>(mLogFile::EncodeLogText(LogText()).size());
             m_LogAddsToFile ? size >= whole : size == whole)
      temp = {true, partial};
    m_LogSaved = false;
    LogSaveFailed(error, temp);
  };
  auto tempPath = std::make_shared<std::string>();
  errno = 0;
  const mLogFile::TempWrite temp = mLogFile::StageLogFile(
      vb::App::Path(), mLogFile::EncodeLogText(LogText()), logPath, logLinks.RandomDraw,
      [failedLater, tempPath](int error, size_t renamed) {
        failedLater(*tempPath, error, renamed);
      },
      m_LogAddsToFile);
  if (!temp.ok) return LogSaveFailed(errno ? errno : EIO, temp);
  *tempPath = temp.path;
  if (m_SaveLogBackup) BackupLog();
  m_LogSaved = true;
  return true;
}

bool frmMain::LogSaveFailed(int error, const mLogFile::TempWrite& temp) {
  if (error == 0) error = EIO;
  const std::string_view bytes = mLogFile::EncodeLogText(LogText());
  const std::string logPath = win::ResolvePath(mLogFile::LogFilePath(vb::App::Path()));
  // Nothing of an empty log can be lost, nor of a log that log.txt holds already (one
  // loaded and not changed since): the exit goes on. So a program folder that cannot be
  // written (a read-only one) is left with its log as it was, and a log changed there is
  // cleared to leave.
  if (bytes.empty() || (!m_LogLoadAbandoned && FileHolds(logPath, bytes))) {
    if (temp.ok) win::DeleteFile(temp.path);
    return true;
  }
  // Standard error always says what became of the log; at the end of the session nobody
  // could answer a box.
  std::string what;
  if (!m_SessionEnds)
    what = "the program stays open with its log.";
  else if (temp.ok)
    what = "this session's log is kept in " + temp.path + ", which the next start keeps as \"" +
           std::string(mLogFile::IsPartialTempLogFileName(win::LastComponent(temp.path))
                           ? mLogFile::kIncompleteLogPrefix
                           : mLogFile::kUnsavedLogPrefix) +
           "<date>.txt\".";
  else
    what = "the lines of this session are lost.";
  std::fprintf(stderr,
               ORVEL_PRODUCT_NAME ": the calculation log could not be saved in %s (%s): %s\n",
               logPath.c_str(), std::strerror(error), what.c_str());
  if (m_SessionEnds) return false;
  MessageBoxRequest request;
  request.prompt = mLanguage::UiText("Calculator", "Msg5");
  request.style = win::MB_ICONEXCLAMATION;
  request.buttons = win::MB_OK;
  request.customSounds = true;
  if (ShowMessageBox) ShowMessageBox(request);
  return false;
}

void frmMain::BackupLog() {
  const std::string documents = logLinks.DocumentsFolder();
  if (documents.empty()) return;
  const std::string folder = win::ResolvePath(Joined(documents, mLogFile::kBackupFolderName));
  // The folder is made by whoever writes the file: at the end of the session the flushing
  // process (File.h: SaveGroup), so that a disk that holds it up holds up no other save. The
  // dated name is a new one, joined as it is (nothing to find in another case).
  const std::string path = Joined(folder, mLogFile::BackupFileName(logLinks.LocalTime()));
  win::WriteFileAtomicallyMakingFolder(path, mLogFile::EncodeLogText(LogText()));
}
