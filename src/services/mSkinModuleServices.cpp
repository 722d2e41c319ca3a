/*
 * Finds and plays interface sounds, reads the user's locale and folder settings, changes a
 * window's alpha and top-most state, empties files and hit-tests controls. The functions stand
 * apart from one another, except that GetDocumentsFolder trims its buffer with CutAtNul. The only
 * shared state is the sound-file names, which PlayInterfaceSound reads afresh at each call, so a
 * changed name counts from the next sound on.
 */
#include "services/mSkinModuleServices.h"

#include <cctype>
#include <fstream>

#include "Product.h"
#include "platform/Compositor.h"
#include "platform/File.h"
#include "platform/Input.h"
#include "platform/Locale.h"
#include "platform/Messages.h"
#include "platform/Module.h"
#include "platform/Path.h"
#include "platform/Shell.h"
#include "platform/Sound.h"
#include "platform/Window.h"
#include "runtime/Control.h"
#include "runtime/Form.h"

namespace mSkinModule {

std::string g_SoundFileInformation = "MsgInformation.wav";
std::string g_SoundFileExclamation = "MsgExclamation.wav";
std::string g_SoundFileQuestion;
std::string g_SoundFileCritical;
std::string g_SoundFileDing = "Default.wav";
std::string g_SoundFileMenu = "MenuClick.wav";

namespace {

// Buffers of the locale and folder calls, as the system calls take them.
constexpr int kLocaleBufferSize = 256;
constexpr size_t kMaxPath = 260;

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char matters: std::tolower is undefined for the negative values a plain
  // char can hold.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Points to the global file name instead of copying it, so the entry sees its current value.
struct InterfaceSound {
  std::string_view name;
  const std::string* file;
  int beepType;  // the system beep of its kind (the message-box icon); -1: silent
};

}  // namespace

void PlayInterfaceSound(std::string_view SoundName) {
  const InterfaceSound sounds[] = {
      {"information", &g_SoundFileInformation, static_cast<int>(win::MB_ICONINFORMATION)},
      {"exclamation", &g_SoundFileExclamation, static_cast<int>(win::MB_ICONWARNING)},
      {"question", &g_SoundFileQuestion, static_cast<int>(win::MB_ICONQUESTION)},
      {"critical", &g_SoundFileCritical, static_cast<int>(win::MB_ICONERROR)},
      {"ding", &g_SoundFileDing, static_cast<int>(win::MB_OK)},
      {"menu", &g_SoundFileMenu, -1},
  };
  std::string name = Lower(SoundName);
  std::string folder = win::ModuleFolder();
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  folder += std::string(Product::kSoundsFolder) + "\\";
  for (const InterfaceSound& sound : sounds) {
    if (name != sound.name) continue;
    // An empty name must not reach the path check, because the path would then be the sounds
    // folder itself.
    if (!sound.file->empty()) {
      std::string path = folder + *sound.file;
      if (win::PathFileExists(path)) {
        win::PlaySound(path.c_str(), 0, win::SND_FILENAME | win::SND_ASYNC);
        return;
      }
    }
    // The -1 must not reach the cast: as 0xFFFFFFFF it would ask MessageBeep for a simple beep
    // instead of silence.
    if (sound.beepType >= 0) win::MessageBeep(static_cast<win::UINT>(sound.beepType));
    return;
  }
}

std::string GetDecimalSeparator() {
  char buffer[kLocaleBufferSize] = {};
  int n =
      win::GetLocaleInfo(win::LOCALE_USER_DEFAULT, win::LOCALE_SDECIMAL, buffer, kLocaleBufferSize);
  if (n <= 0) return "";
  // The count includes the closing NUL, so "." comes back as 2 and one character is kept.
  return std::string(buffer, static_cast<size_t>(n - 1));
}

void SetWindowAlpha(win::HWND hWnd, win::BYTE Alpha) {
  win::LONG exStyle = win::GetWindowLong(hWnd, win::GWL_EXSTYLE);
  // The layered style has to be set before the alpha, which the system refuses for a window
  // without it. Both style writes start from the value read above, so the other style bits stay.
  win::SetWindowLong(hWnd, win::GWL_EXSTYLE, exStyle | static_cast<win::LONG>(win::WS_EX_LAYERED));
  win::SetLayeredWindowAttributes(hWnd, 0, Alpha, win::LWA_ALPHA);
  if (Alpha == 255)
    win::SetWindowLong(hWnd, win::GWL_EXSTYLE,
                       exStyle & ~static_cast<win::LONG>(win::WS_EX_LAYERED));
}

void SetWindowTopmost(win::HWND hWnd, int OnTop) {
  constexpr win::UINT kFlags =
      win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE | win::SWP_SHOWWINDOW;
  // A C++ true converts to 1, not -1, so it matches neither branch and changes nothing; callers
  // must pass kTrue.
  if (OnTop == kTrue)
    win::SetWindowPos(hWnd, win::HWND_TOPMOST, 0, 0, 0, 0, kFlags);
  else if (OnTop == kFalse)
    win::SetWindowPos(hWnd, win::HWND_NOTOPMOST, 0, 0, 0, 0, kFlags);
}

bool TruncateFile(std::string_view Path) {
  if (!win::PathFileExists(Path)) return false;
  if (win::GetFileAttributes(Path) & win::FILE_ATTRIBUTE_DIRECTORY) return false;
  {
    // The inner block closes the stream before the size is read below.
    std::ofstream out(win::ResolvePath(Path), std::ios::binary | std::ios::trunc);
    if (!out) return false;
  }
  return win::GetFileSizeOf(Path) == 0;
}

std::string GetDocumentsFolder() {
  // The buffer keeps its full length whatever the call writes, so the text has to be cut at its
  // NUL.
  std::string path(kMaxPath, ' ');
  if (win::SHGetFolderPath(0, win::CSIDL_PERSONAL, 0, 0, path.data()) != win::S_OK) return "";
  return CutAtNul(path);
}

std::string CutAtNul(std::string_view Text) {
  return std::string(Text.substr(0, Text.find('\0')));
}

bool IsCursorOverControl(const vb::Control& Control, const vb::Form& Form) {
  if (!Control.Enabled()) return false;
  win::POINT cursor{};
  if (!win::GetCursorPos(&cursor)) return false;
  win::POINT origin{0, 0};
  if (!Form.IsLoaded() || !win::ClientToScreen(Form.hWnd(), &origin)) return false;
  const int left = origin.x + Control.Left();
  const int top = origin.y + Control.Top();
  // With the origin at x 100, Left 10 and Width 50, x from 110 to 160 hits, which is 61 columns.
  return cursor.x >= left && cursor.x <= left + Control.Width() && cursor.y >= top &&
         cursor.y <= top + Control.Height();
}

}  // namespace mSkinModule
