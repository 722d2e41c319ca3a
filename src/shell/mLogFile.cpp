#include "shell/mLogFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/File.h"
#include "platform/FileText.h"
#include "platform/Path.h"

namespace mLogFile {

namespace {

// The temporary names carry a random whole number below this.
constexpr double kTempNameRange = 1000000000.0;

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
  return "TempLog_" + std::to_string(digits) + ".txt";
}

std::string BackupFileName(const std::tm& when) {
  char year[16];
  std::snprintf(year, sizeof year, "%04d", when.tm_year + 1900);
  return "LogBackup " + std::string(year) + "-" + TwoDigits(when.tm_mon + 1) + "-" +
         TwoDigits(when.tm_mday) + " " + std::to_string(when.tm_hour) + "-" +
         TwoDigits(when.tm_min) + "-" + TwoDigits(when.tm_sec) + ".txt";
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
    const std::string path = win::ResolvePath(FolderJoin(app, TempLogFileName(draw())));
    int error = 0;
    if (!win::WriteNewFile(path, bytes, &error)) {
      // A taken name (a leftover of an earlier run) is passed over; anything else is a
      // failure of the folder or the disk that another name would meet as well.
      if (error == EEXIST) continue;
      return {};
    }
    if (win::GetFileSizeOf(path) != static_cast<int64_t>(bytes.size())) {
      win::DeleteFile(path);
      return {};
    }
    return {true, path};
  }
  return {};
}

bool ReplaceWithFile(const std::string& tempPath, const std::string& target) {
  return win::MoveFileEx(tempPath, target, win::MOVEFILE_REPLACE_EXISTING) != 0;
}

double RandomDraw() {
  static std::mt19937_64 engine{std::random_device{}()};
  return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

}  // namespace mLogFile
