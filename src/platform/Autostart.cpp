#include "platform/Autostart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Product.h"
#include "platform/File.h"
#include "platform/Module.h"
#include "platform/Path.h"
#include "platform/Registry.h"

namespace win {

namespace {

// Longest name part of an entry's file name, in characters.
constexpr size_t kMaxEntryNameChars = 64;

bool IsProgramFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file a word run names: as written, or without a trailing ".exe".
std::string ExistingProgram(std::string_view words) {
  std::string native = ResolvePath(words);
  if (IsProgramFile(native)) return native;
  if (words.size() > 4 && EqualsNoCase(words.substr(words.size() - 4), ".exe")) {
    std::string bare = ResolvePath(words.substr(0, words.size() - 4));
    if (IsProgramFile(bare)) return bare;
  }
  return {};
}

std::vector<std::string> SplitWords(std::string_view s) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < s.size()) {
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
    size_t end = pos;
    while (end < s.size() && s[end] != ' ' && s[end] != '\t') ++end;
    if (end > pos) out.emplace_back(s.substr(pos, end - pos));
    pos = end;
  }
  return out;
}

// A value of the desktop entry's string type: backslash and line breaks escaped.
std::string DesktopString(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out;
}

}  // namespace

std::string AutostartEntryPath(std::string_view valueName) {
  std::string name;
  bool dash = false;
  for (char c : valueName) {
    if (name.size() >= kMaxEntryNameChars) break;
    bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (alnum) {
      if (dash && !name.empty()) name += '-';
      dash = false;
      name += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    } else {
      dash = true;
    }
  }
  if (name.empty()) name = "entry";
  return UserConfigHome() + "/autostart/" + Product::kNamePrefix + name + ".desktop";
}

std::vector<std::string> SplitAutostartCommand(std::string_view command) {
  size_t start = command.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  command.remove_prefix(start);
  if (command.front() == '"') {
    size_t close = command.find('"', 1);
    if (close != std::string_view::npos) {
      std::vector<std::string> out{NativePath(command.substr(1, close - 1))};
      for (std::string& w : SplitWords(command.substr(close + 1))) out.push_back(std::move(w));
      return out;
    }
  }
  // The shortest prefix ending at a blank that names an existing file.
  for (size_t end = 0; end <= command.size(); ++end) {
    if (end < command.size() && command[end] != ' ' && command[end] != '\t') continue;
    std::string program = ExistingProgram(command.substr(0, end));
    if (program.empty()) continue;
    std::vector<std::string> out{program};
    for (std::string& w : SplitWords(command.substr(end))) out.push_back(std::move(w));
    return out;
  }
  std::vector<std::string> out = SplitWords(command);
  if (!out.empty()) out[0] = NativePath(out[0]);
  return out;
}

std::string DesktopExecLine(const std::vector<std::string>& argv) {
  std::string line;
  for (const std::string& arg : argv) {
    std::string quoted = "\"";
    for (char c : arg) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return {};
      if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
      if (c == '%') quoted += '%';
      quoted += c;
    }
    quoted += '"';
    if (!line.empty()) line += ' ';
    line += quoted;
  }
  // The string-value escape applies on top of the quoting.
  std::string escaped;
  for (char c : line) {
    if (c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

namespace {

// The entry's text for a value; empty when the command cannot be written as one.
std::string AutostartEntryText(std::string_view valueName, std::string_view command) {
  std::vector<std::string> argv = SplitAutostartCommand(command);
  // The program names itself in its program folder, where no executable lies when that
  // is the user's data folder: the entry starts the file that runs.
  if (!argv.empty() && argv[0] == ModuleFileName() && !IsProgramFile(argv[0])) {
    std::string exe = ExecutableFile();
    if (!exe.empty()) argv[0] = exe;
  }
  std::string exec = DesktopExecLine(argv);
  if (exec.empty()) return {};
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Version=1.0\n"
         "Name=" +
         DesktopString(valueName.empty() ? Product::kName : valueName) +
         "\n"
         "Exec=" +
         exec +
         "\n"
         "Terminal=false\n";
}

}  // namespace

bool WriteAutostartEntry(std::string_view valueName, std::string_view command) {
  const std::string entry = AutostartEntryText(valueName, command);
  if (entry.empty()) {
    errno = EINVAL;
    return false;
  }
  std::string path = AutostartEntryPath(valueName);
  std::string folder = ParentFolder(path);
  mkdir(ParentFolder(folder).c_str(), 0700);
  mkdir(folder.c_str(), 0700);
  return WriteFileAtomically(path, entry);
}

bool AutostartEntryMatches(std::string_view valueName, std::string_view command) {
  std::string text;
  // An entry far larger than any this program writes is not one of its own.
  constexpr size_t kLargestEntry = 64u * 1024;
  if (!ReadWholeFile(AutostartEntryPath(valueName), text, kLargestEntry)) return false;
  return text == AutostartEntryText(valueName, command);
}

bool RemoveAutostartEntry(std::string_view valueName) {
  std::string path = AutostartEntryPath(valueName);
  return unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace win
