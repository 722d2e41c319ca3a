#include "shell/CommandLineOptions.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "Product.h"
#include "platform/File.h"
#include "platform/Module.h"
#include "platform/Path.h"

namespace fs = std::filesystem;

namespace CommandLineOptions {

namespace {

// The status of a command line that cannot be read, as for any Linux program.
constexpr int kUsageError = 2;
constexpr std::string_view kTray = kTrayOption;
constexpr std::string_view kHelpOptions[] = {"--help", "-h"};
constexpr std::string_view kVersionOption = "--version";
// What every refusal ends with.
constexpr std::string_view kHint = " (" ORVEL_PROGRAM_NAME " --help lists the options)\n";

// Every option the program takes. An option with a value is written "NAME=VALUE" (its
// value not empty); one that stands alone is refused in company.
struct Option {
  std::string_view name;
  bool takesValue;
  bool standsAlone;
};
constexpr Option kOptions[] = {
    {kTray, false, false},
    {kHelpOptions[0], false, true},
    {kHelpOptions[1], false, true},
    {kVersionOption, false, true},
};

// The argument's option name: what comes before "=" (the whole argument without one).
std::string_view NameOf(std::string_view arg) {
  return arg.substr(0, arg.find('='));
}

// The option the argument gives, written as that option is (with a value when it takes
// one, without otherwise); null for any other argument.
const Option* OptionOf(std::string_view arg) {
  for (const Option& option : kOptions) {
    if (option.takesValue ? NameOf(arg) == option.name && arg.size() > option.name.size() + 1
                          : arg == option.name)
      return &option;
  }
  return nullptr;
}

// The argument as the refusal shows it: on one line, its control characters as \xNN.
std::string Shown(const std::string& arg) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : arg) {
    if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool IsHelp(const std::string& arg) {
  return arg == kHelpOptions[0] || arg == kHelpOptions[1];
}

Answer Refused(std::string line) {
  Answer answer;
  answer.run = false;
  answer.status = kUsageError;
  answer.err = std::string(Product::kProgramName) + ": " + line + std::string(kHint);
  return answer;
}

// The first refusal the arguments earn, in the order a reader checks them: an argument
// that is none of the options, then an option given twice (with the same value or
// another), then an option that stands alone in company.
std::optional<Answer> Refusal(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (OptionOf(arg)) continue;
    if (!arg.empty() && arg[0] == '-') return Refused("unknown option '" + Shown(arg) + "'");
    return Refused("unexpected argument '" + Shown(arg) + "': the calculator opens no file");
  }
  for (size_t i = 0; i < args.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (NameOf(args[j]) == NameOf(args[i]))
        return Refused("'" + std::string(NameOf(args[i])) + "' is given twice");
  if (args.size() > 1)
    for (const std::string& arg : args)
      if (OptionOf(arg)->standsAlone)
        return Refused("'" + arg + "' stands alone, not with '" +
                       (arg == args[0] ? args[1] : args[0]) + "'");
  return std::nullopt;
}

// The folder as its real path (links followed), to compare two names of one folder.
fs::path RealFolder(const std::string& folder) {
  std::error_code ec;
  fs::path real = fs::weakly_canonical(folder, ec);
  return ec ? fs::path(folder) : real;
}

// Whether the folder is on PATH: the manual system looks for pages in ../share/man of
// every folder there, so an installation's page is then found by its name.
bool FolderOnPath(const std::string& folder) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "";
  const fs::path wanted = RealFolder(folder);
  while (!dirs.empty()) {
    const size_t colon = dirs.find(':');
    const std::string dir(dirs.substr(0, colon));
    if (!dir.empty() && RealFolder(dir) == wanted) return true;
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return false;
}

}  // namespace

std::string ManualPageCommand() {
  const std::string byName = "man " ORVEL_PROGRAM_NAME;
  const std::string exe = win::ExecutableFile();
  if (exe.empty()) return byName;
  const std::string folder = win::ParentFolder(exe);
  const std::string installed =
      win::ParentFolder(folder) + "/share/man/man1/" ORVEL_PROGRAM_NAME ".1";
  if (win::PathFileExists(installed)) return FolderOnPath(folder) ? byName : "man " + installed;
  const std::string built = folder + "/" ORVEL_PROGRAM_NAME ".1";
  if (win::PathFileExists(built)) return "man " + built;
  return byName;
}

std::string Usage() {
  // The options' names stand in a column this wide.
  constexpr size_t kNameColumn = 13;
  const std::string tray(kTray);
  const std::string trayName = "  " + tray + std::string(kNameColumn - tray.size(), ' ');
  return "Usage: " ORVEL_PROGRAM_NAME " [" + tray + "]\n" +
         "       " ORVEL_PROGRAM_NAME " --help | -h | --version\n" ORVEL_PRODUCT_NAME
         ", a skinned desktop calculator.\n"
         "\n" +
         trayName +
         "start in the notification area (the log-in start uses it);\n"
         "               the window comes back with a click on the tray icon or the hot key\n"
         "  -h, --help   show this help and end\n"
         "  --version    show the version and end\n"
         "Each option is given once; --help and --version stand alone.\n"
         "\n"
         "One calculator runs per program folder: a second start with the same folder\n"
         "ends at once and leaves the running one as it is.\n"
         "\n"
         "Environment:\n"
         // clang-format off: each variable's line as the usage shows it
         "  " ORVEL_VARIABLE_PREFIX
         "HOME       the program folder (settings, log, skins, languages);\n"
         "                       default $XDG_DATA_HOME/" ORVEL_PROGRAM_NAME
         " (~/.local/share/" ORVEL_PROGRAM_NAME
         ")\n"
         "  " ORVEL_VARIABLE_PREFIX
         "PRESENTER  x11 (the desktop's own windows, the default) or sdl (the\n"
         "                       program's own screen in one window)\n"
         "  " ORVEL_VARIABLE_PREFIX
         "SCREEN_SIZE  WxH: the size of the sdl presenter's screen\n"
         "  " ORVEL_VARIABLE_PREFIX
         "OPENER     the program that opens links and the log's text editor,\n"
         "                       given the address or file (default xdg-open, or gio open)\n"
         // clang-format on
         "\n"
         "More in the manual page: " +
         ManualPageCommand() + "\n";
}

Answer Read(const std::vector<std::string>& args) {
  if (std::optional<Answer> refused = Refusal(args)) return *refused;
  Answer answer;
  // What each option given asks of the start (an option with a value gives its value).
  for (const std::string& arg : args)
    if (arg == kTray) answer.commandLine = arg;
  // An option that stands alone is alone here: it answers and the program ends.
  if (args.empty() || !OptionOf(args[0])->standsAlone) return answer;
  const std::string& only = args[0];
  answer.run = false;
  answer.out =
      IsHelp(only) ? Usage() : std::string(Product::kName) + " " + Product::kVersion + "\n";
  return answer;
}

}  // namespace CommandLineOptions
