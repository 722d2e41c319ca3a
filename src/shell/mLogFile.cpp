#include "shell/mLogFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "platform/File.h"
#include "platform/FileText.h"
#include "platform/Path.h"

namespace mLogFile {

namespace {

// The temporary names carry a random whole number below this.
constexpr double kTempNameRange = 1000000000.0;
// The parts of the file names around their number or date.
constexpr std::string_view kTempLogPrefix = "TempLog_";
constexpr std::string_view kTextExtension = ".txt";
constexpr std::string_view kPartialExtension = ".part";
constexpr std::string_view kBackupPrefix = "LogBackup ";

std::string FolderJoin(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += '/';
  return path + std::string(name);
}

std::string TwoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

}  // namespace

std::string LogFilePath(std::string_view app) {
  return FolderJoin(app, kLogFileName);
}

std::string TempLogFileName(double draw) {
  if (!(draw >= 0) || draw >= 1) draw = 0;
  const auto digits = static_cast<uint64_t>(draw * kTempNameRange);
  return std::string(kTempLogPrefix) + std::to_string(digits) + std::string(kTextExtension);
}

namespace {

// Whether a name is "TempLog_" + digits + the extension.
bool IsNumberedTempName(std::string_view name, std::string_view extension) {
  if (!name.starts_with(kTempLogPrefix) || !name.ends_with(extension)) return false;
  const std::string_view digits =
      name.substr(kTempLogPrefix.size(), name.size() - kTempLogPrefix.size() - extension.size());
  return !digits.empty() && digits.size() <= kTempNameMaxDigits &&
         digits.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whether the file at `path` holds the first bytes of the file at `whole` (all of them or
// fewer), read a piece at a time; `all` says whether it holds every byte of it.
bool StartsFileAt(const std::string& path, const std::string& whole, bool* all = nullptr) {
  constexpr size_t kPieceBytes = size_t{1} << 20;
  std::FILE* part = std::fopen(path.c_str(), "rb");
  if (!part) return false;
  std::FILE* full = std::fopen(whole.c_str(), "rb");
  bool same = full != nullptr;
  std::vector<char> a(kPieceBytes), b(kPieceBytes);
  while (same) {
    const size_t n = std::fread(a.data(), 1, a.size(), part);
    if (n == 0) break;
    same = std::fread(b.data(), 1, n, full) == n && std::memcmp(a.data(), b.data(), n) == 0;
  }
  same = same && !std::ferror(part);
  if (all) *all = same && std::fgetc(full) == EOF;
  std::fclose(part);
  if (full) std::fclose(full);
  return same;
}

}  // namespace

bool IsTempLogFileName(std::string_view name) {
  return IsNumberedTempName(name, kTextExtension);
}

std::string PartialTempLogFileName(std::string_view tempLogFileName) {
  std::string name(tempLogFileName);
  if (name.ends_with(kTextExtension)) name.resize(name.size() - kTextExtension.size());
  return name + std::string(kPartialExtension);
}

bool IsPartialTempLogFileName(std::string_view name) {
  return IsNumberedTempName(name, kPartialExtension);
}

std::string DatedFileName(std::string_view prefix, const std::tm& when) {
  char year[16];
  std::snprintf(year, sizeof year, "%04d", when.tm_year + 1900);
  return std::string(prefix) + year + "-" + TwoDigits(when.tm_mon + 1) + "-" +
         TwoDigits(when.tm_mday) + " " + std::to_string(when.tm_hour) + "-" +
         TwoDigits(when.tm_min) + "-" + TwoDigits(when.tm_sec) + std::string(kTextExtension);
}

std::string BackupFileName(const std::tm& when) {
  return DatedFileName(kBackupPrefix, when);
}

std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

namespace {

// Renames what is at `path` to `stem` + `extension` in its folder, or, when that name is
// taken, to `stem` + " (2)" + `extension` and so on; never over anything. `movedTo` hears
// the name it took.
bool MoveAsideUnder(const std::string& path, const std::string& stem, std::string_view extension,
                    std::string* movedTo = nullptr) {
  const std::string folder = win::ParentFolder(path);
  for (int attempt = 1; attempt <= kKeptNameAttempts; ++attempt) {
    const std::string name =
        stem + (attempt == 1 ? "" : " (" + std::to_string(attempt) + ")") + std::string(extension);
    // MoveFile never replaces a file of the new name.
    if (win::MoveFile(path, FolderJoin(folder, name))) {
      if (movedTo) *movedTo = name;
      return true;
    }
    const int error = errno;
    if (win::GetFileAttributes(FolderJoin(folder, name)) == win::INVALID_FILE_ATTRIBUTES) {
      errno = error;  // the name was free: the rename itself failed, and says why
      return false;
    }
  }
  errno = EEXIST;  // every name it could take is taken
  return false;
}

// The dated name without its ".txt".
std::string DatedStem(std::string_view prefix, const std::tm& when) {
  const std::string dated = DatedFileName(prefix, when);
  return dated.substr(0, dated.size() - kTextExtension.size());
}

}  // namespace

bool KeepFileAside(const std::string& path, std::string_view prefix, const std::tm& when) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISREG(st.st_mode) || st.st_size == 0) return true;
  return MoveAsideUnder(path, DatedStem(prefix, when), kTextExtension);
}

bool KeepNonFileAside(const std::string& path, std::string_view prefix, const std::tm& when) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  return MoveAsideUnder(path, DatedStem(prefix, when), "");
}

std::vector<UnsavedTempLog> KeepUnsavedTempLogFiles(std::string_view app) {
  std::vector<UnsavedTempLog> told;
  const std::string folder = win::ResolvePath(app);
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (IsTempLogFileName(name) || IsPartialTempLogFileName(name)) names.push_back(name);
  }
  const std::string logPath = FolderJoin(folder, kLogFileName);
  for (const std::string& name : names) {
    const std::string path = FolderJoin(folder, name);
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    const bool partial = IsPartialTempLogFileName(name);
    // A save cut short before it wrote anything, or after it wrote only part of what
    // log.txt holds already: the lines it was to add are lost (only an empty whole file, or
    // one that holds what log.txt holds, lost nothing).
    bool holdsAll = false;
    if (st.st_size == 0 || (partial && StartsFileAt(path, logPath, &holdsAll))) {
      if (win::DeleteFile(path) && partial && !holdsAll) told.push_back({name, "", false});
      continue;
    }
    std::tm written{};
    localtime_r(&st.st_mtime, &written);
    const std::string_view prefix = partial ? kIncompleteLogPrefix : kUnsavedLogPrefix;
    std::string keptAs;
    if (MoveAsideUnder(path, DatedStem(prefix, written), kTextExtension, &keptAs))
      told.push_back({name, keptAs, true});
  }
  return told;
}

std::string SaveAsFileName(std::string_view chosen) {
  const size_t first = chosen.find_first_not_of(' ');
  std::string name =
      first == std::string_view::npos
          ? std::string()
          : std::string(chosen.substr(first, chosen.find_last_not_of(' ') - first + 1));
  if (name.find('.') == std::string::npos) name += ".txt";
  if (!name.empty() && (name.back() == '\\' || name.back() == '/')) name += "log";
  if (!name.ends_with(".txt")) name += ".txt";
  return name;
}

std::string_view EncodeLogText(std::string_view text) {
  return text;
}

std::string DecodeLogBytes(std::string bytes) {
  // In place: a log of many megabytes is not copied on its way in.
  win::DecodeAnsiTextInPlace(bytes);
  for (char* nul = static_cast<char*>(std::memchr(bytes.data(), '\0', bytes.size())); nul;
       nul = static_cast<char*>(
           std::memchr(nul + 1, '\0', bytes.size() - static_cast<size_t>(nul + 1 - bytes.data()))))
    *nul = ' ';
  return bytes;
}

TempWrite WriteTempLogFile(std::string_view app, std::string_view bytes,
                           const std::function<double()>& draw) {
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    const std::string name = TempLogFileName(draw());
    const std::string path = win::ResolvePath(FolderJoin(app, name));
    const std::string partial = win::ResolvePath(FolderJoin(app, PartialTempLogFileName(name)));
    // A taken name (a leftover of an earlier run) is passed over; anything else is a
    // failure of the folder or the disk that another name would meet as well.
    if (win::GetFileAttributes(path) != win::INVALID_FILE_ATTRIBUTES) continue;
    int error = 0;
    if (!win::WriteNewFile(partial, bytes, &error)) {
      if (error == EEXIST) continue;
      errno = error;
      return {};
    }
    if (win::GetFileSizeOf(partial) != static_cast<int64_t>(bytes.size())) {
      win::DeleteFile(partial);
      errno = EIO;
      return {};
    }
    // Whole and on the disk: the file takes its name (never over another file).
    if (!win::MoveFile(partial, path)) {
      const int moveError = errno;
      win::DeleteFile(partial);
      if (win::GetFileAttributes(path) != win::INVALID_FILE_ATTRIBUTES) continue;
      errno = moveError;
      return {};
    }
    return {true, path};
  }
  errno = EEXIST;
  return {};
}

TempWrite StageLogFile(std::string_view app, std::string_view bytes, const std::string& target,
                       const std::function<double()>& draw,
                       std::function<void(int error, size_t renamed)> late, bool afterTarget) {
  // The log's entries are joined by a line break.
  constexpr std::string_view kJoiner = "\r\n";
  // The folder is there: its new names are joined to it as they are (finding a name in
  // another case would read the folder, which a disk may hold up at the end).
  const std::string folder = win::ResolvePath(app);
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    const std::string name = TempLogFileName(draw());
    const std::string path = FolderJoin(folder, name);
    const std::string partial = FolderJoin(folder, PartialTempLogFileName(name));
    // A taken name (a leftover of an earlier run) is passed over, as in WriteTempLogFile
    // (looked up as it is: a look in another case would read the folder).
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) continue;
    int error = 0;
    const bool staged =
        afterTarget
            ? win::StageNewFileAfter(partial, target, kJoiner, bytes,
                                     {{partial, path}, {path, target}}, late, &error)
            : win::StageNewFile(partial, bytes, {{partial, path}, {path, target}}, late, &error);
    if (staged) return {true, path};
    if (error == EEXIST) continue;
    errno = error;
    return {};
  }
  errno = EEXIST;
  return {};
}

bool ReplaceWithFile(const std::string& tempPath, const std::string& target) {
  // The rename reaches the disk before the exit goes on: a power cut right after the
  // program ended leaves the new log, not the old one or an empty name.
  return win::MoveFileEx(tempPath, target,
                         win::MOVEFILE_REPLACE_EXISTING | win::MOVEFILE_WRITE_THROUGH) != 0;
}

double RandomDraw() {
  static std::mt19937_64 engine{std::random_device{}()};
  return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

}  // namespace mLogFile
