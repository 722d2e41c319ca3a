/*
 * Plays the interface sounds and finds what the module needs from its surroundings: the decimal
 * separator, the documents folder and the program folder. The sound-file names are globals read at
 * each call of PlayInterfaceSound, so a changed name counts from the next sound on. Sound paths
 * are built on ProgramFolder, which gives the folder set with SetProgramFolder before it considers
 * the executable's own.
 */
#include "shell/mSkinModuleServices.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "platform/File.h"
#include "platform/Locale.h"
#include "platform/Path.h"
#include "shell/SoundOutput.h"

namespace mSkinModule {

std::string g_SoundFileInformation = "MsgInformation.wav";
std::string g_SoundFileExclamation = "MsgExclamation.wav";
std::string g_SoundFileQuestion;
std::string g_SoundFileCritical;
std::string g_SoundFileDing = "Default.wav";
std::string g_SoundFileMenu = "MenuClick.wav";

namespace {

// Longest path the executable's own path is read into.
constexpr size_t kMaxExecutablePath = 4096;

// Built on the first call, so it can be used during static initialisation too. Empty means that no
// folder was set.
std::string& ProgramFolderOverride() {
  static std::string folder;
  return folder;
}

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// bytes above 127 are where char is signed.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

struct InterfaceSound {
  std::string_view name;
  const std::string* file;  // nullptr: the sound never has a file
  int beepType;             // the system beep of its kind; -1: silent
};

}  // namespace

// An empty file name or a missing file falls back to the beep: "Question" with no file set gives
// beep 32, while "menu" has -1 and stays silent. An unknown name does nothing.
void PlayInterfaceSound(std::string_view SoundName) {
  // The system beep types are those of the message-box styles.
  const InterfaceSound sounds[] = {
      {"information", &g_SoundFileInformation, 64},
      {"exclamation", &g_SoundFileExclamation, 48},
      {"question", &g_SoundFileQuestion, 32},
      {"critical", &g_SoundFileCritical, 16},
      {"ding", &g_SoundFileDing, 0},
      {"menu", &g_SoundFileMenu, -1},
  };
  std::string name = Lower(SoundName);
  std::string folder = ProgramFolder();
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  folder += "Sounds\\";
  for (const InterfaceSound& sound : sounds) {
    if (name != sound.name) continue;
    if (!sound.file->empty()) {
      std::string path = folder + *sound.file;
      if (win::PathFileExists(path)) {
        sound_output::PlayFileAsync(path);
        return;
      }
    }
    if (sound.beepType >= 0) sound_output::Beep(static_cast<unsigned>(sound.beepType));
    return;
  }
}

std::string GetDecimalSeparator() {
  return win::CurrentNumberFormat().decimalSeparator;
}

bool TruncateFile(std::string_view Path) {
  // Opening for writing would create a missing file, so existence is tested first.
  if (!win::PathFileExists(Path)) return false;
  if (win::GetFileAttributes(Path) & win::FILE_ATTRIBUTE_DIRECTORY) return false;
  std::string native = win::ResolvePath(Path);
  {
    std::ofstream out(native, std::ios::binary | std::ios::trunc);
    if (!out) return false;
  }
  // The stream was closed at the end of its block, before the size is read.
  return win::GetFileSizeOf(Path) == 0;
}

std::string GetDocumentsFolder() {
  if (const char* docs = std::getenv("XDG_DOCUMENTS_DIR"); docs && *docs) return docs;
  const char* home = std::getenv("HOME");
  if (!home || !*home) return "";
  std::string documents = std::string(home) + "/Documents";
  if (win::PathFileExists(documents)) return documents;
  return home;
}

std::string CutAtNul(std::string_view Text) {
  return std::string(Text.substr(0, Text.find('\0')));
}

std::string ProgramFolder() {
  if (!ProgramFolderOverride().empty()) return ProgramFolderOverride();
  char buf[kMaxExecutablePath];
  // readlink writes no terminating NUL, so the path's length comes from its result.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string path(buf, static_cast<size_t>(n));
  return win::ParentFolder(path);
}

void SetProgramFolder(std::string folder) {
  ProgramFolderOverride() = std::move(folder);
}

}  // namespace mSkinModule
