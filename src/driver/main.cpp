// orvelcalc-driver: runs the program on the headless presenter (virtual screen, virtual
// clock) and follows a script, one command per line, for end-to-end tests.
//
//   orvelcalc-driver SCRIPT      (or "-" for standard input)
//
// Commands print their values on standard output, one line per value; notes go to
// standard error. An unknown command, form, control or member, or a malformed command,
// ends the run with a message on standard error and exit status 2.
//
// `start ARGS` runs the program's real start-up with that command line on the program
// folder ORVELCALC_HOME (a fresh temporary folder when it is not set) and returns when the
// main window and its satellites are shown; the folder has no shipped files unless
// `shipped` installed them first; `answer messagebox` answers the program's and
// the system's message boxes, `answer save|font|colour` the system dialogs. The program's
// own (skinned) message box is answered as a person would: once it has faded in, the
// driver clicks the button that gives the queued result (0: Esc, where the box may be
// closed without a button). A box that opens with no answer queued ends the script.
//
// `pixel X Y [FORM[.CONTROL]]` and `ink X Y W H [FORM[.CONTROL]]` read the screen or a
// form's window (from its corner or a control's): one pixel's colour, or the box of what is
// drawn in a rectangle, so scripts check pictures without keeping golden ones.
//
// The driver uses the English number format ("." and "," in groups of three) so that
// scripts read the same on every machine; `locale NAME` switches to a locale's format.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Product.h"
#include "calculator/frmMain.h"
#include "frame/frmMessageDialog.h"
#include "platform/Clipboard.h"
#include "platform/CommonDialog.h"
#include "platform/Compositor.h"
#include "platform/Locale.h"
#include "platform/Messages.h"
#include "platform/Module.h"
#include "platform/Sound.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "runtime/Control.h"
#include "runtime/Form.h"
#include "runtime/FormClasses.h"
#include "runtime/MemberTable.h"
#include "shell/ProgramForms.h"
#include "shell/ProgramStart.h"
#include "shell/frmLog.h"

namespace {

namespace hl = win::headless;
using win::HWND;
using win::RECT;

// Exit status of a script error.
constexpr int kScriptError = 2;
// How long `start` lets virtual time pass at most for the start-up, and in which steps.
constexpr int kStartupWaitMs = 5000;
constexpr int kStartupStepMs = 10;
// How often the driver looks for an open message box to answer.
constexpr win::UINT kMessageBoxWatchMs = 10;
// How far a colour channel must differ from the reference pixel for `ink` to count the
// pixel as drawn: well above the steps of the skins' gradients and the anti-aliased
// fringe of a glyph, well below the contrast of text, lines and icons on their ground.
constexpr int kInkThreshold = 64;

struct ScriptError {
  std::string message;
};

// ---- Text helpers ----------------------------------------------------------------------

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

int ToInt(const std::string& text, const char* what) {
  std::optional<int> v = vb::FromText<int>(text);
  if (!v) throw ScriptError{std::string(what) + " must be a whole number, not \"" + text + "\""};
  return *v;
}

// Prints a value: a text of several lines prints as several lines.
void PrintValue(const std::string& value) {
  std::string out;
  for (char c : value)
    if (c != '\r') out += c;
  std::cout << out << '\n';
}

// ---- Keys --------------------------------------------------------------------------------

std::optional<int> VirtualKey(const std::string& name) {
  const std::string n = Upper(name);
  if (n.size() == 1 && ((n[0] >= 'A' && n[0] <= 'Z') || (n[0] >= '0' && n[0] <= '9')))
    return static_cast<int>(n[0]);
  if (n.size() >= 2 && n[0] == 'F' && n.find_first_not_of("0123456789", 1) == std::string::npos) {
    int f = std::stoi(n.substr(1));
    if (f >= 1 && f <= 24) return win::VK_F1 + f - 1;
  }
  if (n.size() == 7 && n.rfind("NUMPAD", 0) == 0 && n[6] >= '0' && n[6] <= '9')
    return win::VK_NUMPAD0 + (n[6] - '0');
  static const std::map<std::string, int> named = {
      {"BACK", win::VK_BACK},
      {"TAB", win::VK_TAB},
      {"CLEAR", win::VK_CLEAR},
      {"RETURN", win::VK_RETURN},
      {"SHIFT", win::VK_SHIFT},
      {"CONTROL", win::VK_CONTROL},
      {"MENU", win::VK_MENU},
      {"PAUSE", win::VK_PAUSE},
      {"CAPITAL", win::VK_CAPITAL},
      {"ESCAPE", win::VK_ESCAPE},
      {"SPACE", win::VK_SPACE},
      {"PRIOR", win::VK_PRIOR},
      {"NEXT", win::VK_NEXT},
      {"END", win::VK_END},
      {"HOME", win::VK_HOME},
      {"LEFT", win::VK_LEFT},
      {"UP", win::VK_UP},
      {"RIGHT", win::VK_RIGHT},
      {"DOWN", win::VK_DOWN},
      {"SNAPSHOT", win::VK_SNAPSHOT},
      {"INSERT", win::VK_INSERT},
      {"DELETE", win::VK_DELETE},
      {"HELP", win::VK_HELP},
      {"LWIN", win::VK_LWIN},
      {"RWIN", win::VK_RWIN},
      {"APPS", win::VK_APPS},
      {"MULTIPLY", win::VK_MULTIPLY},
      {"ADD", win::VK_ADD},
      {"SEPARATOR", win::VK_SEPARATOR},
      {"SUBTRACT", win::VK_SUBTRACT},
      {"DECIMAL", win::VK_DECIMAL},
      {"DIVIDE", win::VK_DIVIDE},
      {"NUMLOCK", win::VK_NUMLOCK},
      {"SCROLL", win::VK_SCROLL},
      {"LSHIFT", win::VK_LSHIFT},
      {"RSHIFT", win::VK_RSHIFT},
      {"LCONTROL", win::VK_LCONTROL},
      {"RCONTROL", win::VK_RCONTROL},
      {"LMENU", win::VK_LMENU},
      {"RMENU", win::VK_RMENU},
      {"OEM_1", win::VK_OEM_1},
      {"OEM_PLUS", win::VK_OEM_PLUS},
      {"OEM_COMMA", win::VK_OEM_COMMA},
      {"OEM_MINUS", win::VK_OEM_MINUS},
      {"OEM_PERIOD", win::VK_OEM_PERIOD},
      {"OEM_2", win::VK_OEM_2},
      {"OEM_3", win::VK_OEM_3},
      {"OEM_4", win::VK_OEM_4},
      {"OEM_5", win::VK_OEM_5},
      {"OEM_6", win::VK_OEM_6},
      {"OEM_7", win::VK_OEM_7},
  };
  auto it = named.find(n);
  if (it != named.end()) return it->second;
  return std::nullopt;
}

int KeyOrFail(const std::string& name) {
  std::optional<int> vk = VirtualKey(name);
  if (!vk) throw ScriptError{"unknown key name \"" + name + "\""};
  return *vk;
}

int MouseButton(const std::string& name) {
  const std::string n = Lower(name);
  if (n.empty() || n == "left") return win::VK_LBUTTON;
  if (n == "right") return win::VK_RBUTTON;
  if (n == "middle") return win::VK_MBUTTON;
  throw ScriptError{"unknown mouse button \"" + name + "\" (left, right or middle)"};
}

// ---- The driver ------------------------------------------------------------------------

class Driver {
 public:
  Driver() {
    // `load` reaches every form class of the program by name.
    ProgramForms::RegisterProgramForms();
    hl::Start();
    win::SetNumberFormatOverride(&format_);
    Instance() = this;
    messageBoxWatch_ = win::SetTimer(0, 0, kMessageBoxWatchMs, &Driver::WatchMessageBox);
  }
  ~Driver() {
    if (messageBoxWatch_) win::KillTimer(0, messageBoxWatch_);
    Instance() = nullptr;
    win::SetNumberFormatOverride(nullptr);
  }

  void run(std::istream& in, const std::string& scriptName) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      try {
        execute(line);
      } catch (const ScriptError& e) {
        std::cout.flush();
        std::cerr << scriptName << ":" << number << ": " << e.message << "\n";
        std::exit(kScriptError);
      }
      if (quit_) break;
    }
  }

 private:
  void execute(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') return;
    line = line.substr(first);
    size_t space = line.find_first_of(" \t");
    const std::string command = line.substr(0, space);
    std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    // Text commands take the rest of the line as it is; the others may end in a comment.
    const bool textCommand = command == "type" || command == "clipboard" || command == "set";
    if (!textCommand) {
      size_t hash = rest.find(" #");
      if (hash != std::string::npos) rest = rest.substr(0, hash);
      if (!rest.empty() && rest[0] == '#') rest.clear();
    }
    const std::vector<std::string> args = Words(rest);

    if (command == "start") return start(args);
    if (command == "wait")
      return expectArgs(args, 1, 1, "wait MS"), hl::Advance(ToInt(args[0], "MS"));
    if (command == "move") {
      expectArgs(args, 2, 2, "move X Y");
      hl::MouseMove(ToInt(args[0], "X"), ToInt(args[1], "Y"));
      return hl::Pump();
    }
    if (command == "down" || command == "up") {
      expectArgs(args, 0, 1, "down|up [left|right|middle]");
      int button = MouseButton(args.empty() ? "" : args[0]);
      command == "down" ? hl::MouseDown(button) : hl::MouseUp(button);
      return hl::Pump();
    }
    if (command == "click" || command == "dblclick") {
      expectArgs(args, 2, 3, "click|dblclick X Y [left|right]");
      int button = MouseButton(args.size() > 2 ? args[2] : "");
      int x = ToInt(args[0], "X"), y = ToInt(args[1], "Y");
      command == "click" ? hl::Click(x, y, button) : hl::DoubleClick(x, y, button);
      return hl::Pump();
    }
    if (command == "wheel") {
      expectArgs(args, 1, 1, "wheel N");
      hl::Wheel(ToInt(args[0], "N") * win::WHEEL_DELTA);
      return hl::Pump();
    }
    if (command == "key") return key(args);
    if (command == "press") return press(args);
    if (command == "type") {
      hl::TypeText(rest);
      return hl::Pump();
    }
    if (command == "click-on") return clickOn(args);
    if (command == "get") return get(args);
    if (command == "set") return set(rest);
    if (command == "call") return call(args);
    if (command == "load") return load(args);
    if (command == "windows") return expectArgs(args, 0, 0, "windows"), windows();
    if (command == "shot") return shot(args);
    if (command == "pixel") return pixel(args);
    if (command == "ink") return ink(args);
    if (command == "sounds") {
      expectArgs(args, 0, 0, "sounds");
      for (const std::string& s : win::SoundRequests()) PrintValue(s);
      win::ClearSoundRequests();
      return;
    }
    if (command == "clipboard") return clipboard(rest);
    if (command == "answer") return answer(args);
    if (command == "locale") return locale(args);
    if (command == "quit") return quit(args);
    if (command == "shipped") return shipped(args);
    throw ScriptError{"unknown command \"" + command + "\""};
  }

  static void expectArgs(const std::vector<std::string>& args, size_t min, size_t max,
                         const char* usage) {
    if (args.size() < min || args.size() > max) throw ScriptError{std::string("usage: ") + usage};
  }

  // ---- Program ---------------------------------------------------------------------------
  void start(const std::vector<std::string>& args) {
    if (frmMain::Loaded()) throw ScriptError{"the program runs already"};
    commandLine_ = args;
    UseProgramFolder();
    int code = 0;
    frmMain* main =
        ProgramStart::Start(ProgramStart::CommandLine(args), code, [this](frmMain& form) {
          // The system's message box of the start-up takes the same answers.
          form.startupLinks.SystemMessageBox = [this](std::string_view text, std::string_view,
                                                      win::UINT) {
            return messageBoxAnswer(std::string(text));
          };
        });
    hl::Pump();
    if (!main) {
      std::cerr << "the program ended during its start-up with status " << code << "\n";
      return;
    }
    WaitForMainWindow(*main);
    AnswerSatelliteMessageBoxes();
  }

  // The log window asks its own questions; they take the same answers.
  void AnswerSatelliteMessageBoxes() {
    if (auto* log = frmLog::Loaded())
      log->ShowMessageBox = [this](const MessageBoxRequest& request) {
        return messageBoxAnswer(request.prompt);
      };
  }

  // The start-up is done when the main window and its satellites are shown, a few timer
  // ticks after the window appeared; the skinned window then fades in, and the script
  // goes on once it is fully shown.
  static void WaitForMainWindow(frmMain& main) {
    for (int waited = 0; !main.bStartupComplete && main.IsLoaded() && waited < kStartupWaitMs;
         waited += kStartupStepMs)
      hl::Advance(kStartupStepMs);
    if (!main.bStartupComplete) throw ScriptError{"the start-up did not complete"};
    for (int waited = 0; main.IsLoaded() && WindowAlpha(main.hWnd()) < 255 && waited < kStartupWaitMs;
         waited += kStartupStepMs)
      hl::Advance(kStartupStepMs);
  }

  // A window's constant alpha (255 for a window without one).
  static int WindowAlpha(HWND w) {
    win::BYTE alpha = 255;
    win::DWORD flags = 0;
    win::COLORREF key = 0;
    if (!win::GetLayeredWindowAttributes(w, &key, &alpha, &flags) || !(flags & win::LWA_ALPHA))
      return 255;
    return alpha;
  }

  // The program folder: ORVELCALC_HOME when it is set (made when missing, as the program
  // makes it), else a fresh folder for this run, so that a script never reads or writes
  // the settings of another. Either one holds only what the script's test put there:
  // `shipped` installs the files the program ships.
  static void UseProgramFolder() {
    const char* home = std::getenv(Product::kHomeVariable);
    if (home && *home) {
      win::PrepareHomeFolder(false);
      return;
    }
    std::string pattern =
        (std::filesystem::temp_directory_path() / ORVEL_PROGRAM_NAME "-driver-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw ScriptError{"cannot make a program folder"};
    TemporaryHome() = pattern;
    setenv(Product::kHomeVariable, pattern.c_str(), 1);
    std::atexit([] {
      std::error_code ec;
      if (!TemporaryHome().empty()) std::filesystem::remove_all(TemporaryHome(), ec);
    });
  }
  static std::string& TemporaryHome() {
    static std::string path;
    return path;
  }

  void load(const std::vector<std::string>& args) {
    expectArgs(args, 1, 1, "load FORM");
    loadForm(args[0]);
  }

  void loadForm(const std::string& name) {
    if (vb::NamesEqual(name, frmMain::kFormName)) {
      if (!frmMain::Loaded()) {
        // Loading the main window runs the program's start-up in its program folder.
        UseProgramFolder();
        frmMain& main = vb::NewForm<frmMain>();
        ProgramStart::WireMessageBox(main);
        main.Show();
        hl::Pump();
        WaitForMainWindow(main);
        AnswerSatelliteMessageBoxes();
      }
      hl::Pump();
      return;
    }
    // Any other form of the program, by its registered class name; a loaded one is only
    // shown again.
    vb::Form* form = vb::Forms::Find(name);
    if (!form) form = vb::FormClasses::New(name);
    if (!form) throw ScriptError{"unknown form \"" + name + "\""};
    form->Show();
    hl::Pump();
    AnswerSatelliteMessageBoxes();
  }

  int messageBoxAnswer(const std::string& prompt) {
    int result = 0;
    if (!messageBoxAnswers_.empty()) {
      result = messageBoxAnswers_.front();
      messageBoxAnswers_.pop_front();
    }
    std::cerr << "message box \"" << prompt << "\" answered " << result << "\n";
    return result;
  }

  static Driver*& Instance() {
    static Driver* driver = nullptr;
    return driver;
  }

  // The watch timer: answers the program's message box once it is fully shown. It runs
  // inside the box's own wait, while the script's command that opened it is under way.
  // (A box merely loaded by `load` asks nothing and is left alone.)
  static void WatchMessageBox(HWND, win::UINT, win::UINT_PTR, win::DWORD) {
    Driver* driver = Instance();
    auto* box = dynamic_cast<frmMessageDialog*>(vb::Forms::Find(frmMessageDialog::kFormName));
    if (!driver || !box || !box->IsStillModal().value_or(false) || driver->answering_) return;
    if (!box->ucAlphaSkinner1.IsWindowModal()) return;
    if (!win::IsWindowVisible(box->hWnd()) || WindowAlpha(box->hWnd()) < 255) return;
    driver->answering_ = true;
    driver->answerMessageBox(*box);
    driver->answering_ = false;
  }

  void answerMessageBox(frmMessageDialog& box) {
    const std::string prompt = box.LblMsgBoxPrompt.Caption();
    if (messageBoxAnswers_.empty()) {
      std::cout.flush();
      std::cerr << "a message box \"" << prompt
                << "\" is open and no answer is queued (answer messagebox VALUE)\n";
      std::exit(kScriptError);
    }
    const int result = messageBoxAnswers_.front();
    messageBoxAnswers_.pop_front();
    std::cerr << "message box \"" << prompt << "\" answered " << result << "\n";
    cAlphaButton* buttons[] = {&box.cmd_MsgButton1, &box.cmd_MsgButton2, &box.cmd_MsgButton3};
    for (int n = 1; n <= 3; ++n) {
      cAlphaButton& b = *buttons[n - 1];
      if (!b.Visible() || frmMessageDialog::ButtonResult(box.ButtonSet(), n) != result) continue;
      RECT r{};
      win::GetClientRect(b.hWnd(), &r);
      win::POINT centre{(r.right - r.left) / 2, (r.bottom - r.top) / 2};
      win::ClientToScreen(b.hWnd(), &centre);
      hl::Click(centre.x, centre.y, win::VK_LBUTTON);
      hl::Pump();
      return;
    }
    if (result == frmMessageDialog::kResultNone &&
        box.ucAlphaSkinner1.WindowCanBeClosed().value_or(false)) {
      hl::KeyPress(win::VK_ESCAPE);
      hl::Pump();
      return;
    }
    std::cout.flush();
    std::cerr << "the message box \"" << prompt << "\" has no button that answers " << result
              << "\n";
    std::exit(kScriptError);
  }

  // The shipped files installed into the program folder as the program installs them
  // (before `start`).
  void shipped(const std::vector<std::string>& args) {
    expectArgs(args, 0, 0, "shipped");
    UseProgramFolder();
    const win::ProgramFolderSetup setup = win::PrepareHomeFolder(true);
    if (!setup.usable) throw ScriptError{"cannot prepare the program folder: " + setup.error};
  }

  void quit(const std::vector<std::string>& args) {
    expectArgs(args, 0, 0, "quit");
    if (frmMain* main = frmMain::Loaded())
      win::SendMessage(main->hWnd(), win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
    hl::Pump();
    quit_ = true;
  }

  // ---- Keys ------------------------------------------------------------------------------
  void key(const std::vector<std::string>& args) {
    expectArgs(args, 1, 2, "key NAME [down|up]");
    int vk = KeyOrFail(args[0]);
    std::string how = args.size() > 1 ? Lower(args[1]) : "";
    if (how == "down")
      hl::KeyDown(vk);
    else if (how == "up")
      hl::KeyUp(vk);
    else if (how.empty())
      hl::KeyPress(vk);
    else
      throw ScriptError{"usage: key NAME [down|up]"};
    hl::Pump();
  }

  void press(const std::vector<std::string>& args) {
    expectArgs(args, 1, 1, "press COMBO");
    std::vector<int> modifiers;
    std::string combo = args[0];
    size_t plus;
    // "ctrl++" ends with the key "+": split only before the last character.
    while ((plus = combo.find('+')) != std::string::npos && plus + 1 < combo.size()) {
      std::string m = Lower(combo.substr(0, plus));
      if (m == "ctrl" || m == "control")
        modifiers.push_back(win::VK_CONTROL);
      else if (m == "shift")
        modifiers.push_back(win::VK_SHIFT);
      else if (m == "alt")
        modifiers.push_back(win::VK_MENU);
      else
        throw ScriptError{"unknown modifier \"" + m + "\" (ctrl, shift or alt)"};
      combo = combo.substr(plus + 1);
    }
    int vk = KeyOrFail(combo);
    for (int m : modifiers) hl::KeyDown(m);
    hl::KeyPress(vk);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) hl::KeyUp(*it);
    hl::Pump();
  }

  // ---- Objects and members ----------------------------------------------------------------
  // FORM, FORM.MEMBER or FORM.CONTROL.MEMBER: the object and the member name.
  std::pair<vb::Object*, std::string> resolve(const std::string& path, bool member = true) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
      size_t dot = path.find('.', from);
      parts.push_back(path.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
      if (dot == std::string::npos) break;
      from = dot + 1;
    }
    const size_t objectParts = member ? parts.size() - 1 : parts.size();
    if (objectParts < 1 || objectParts > 2 || (member && parts.back().empty()))
      throw ScriptError{"\"" + path + "\" is not FORM.MEMBER or FORM.CONTROL.MEMBER"};
    vb::Form* form = vb::Forms::Find(parts[0]);
    if (!form) throw ScriptError{"no loaded form named \"" + parts[0] + "\""};
    vb::Object* object = form;
    if (objectParts == 2) {
      object = form->Controls().Find(parts[1]);
      if (!object)
        throw ScriptError{"form " + parts[0] + " has no control named \"" + parts[1] + "\""};
    }
    return {object, member ? parts.back() : std::string()};
  }

  static void report(const vb::MemberResult& result, const std::string& path) {
    if (!result.ok) throw ScriptError{path + ": " + result.error};
    if (result.value) PrintValue(*result.value);
  }

  void get(const std::vector<std::string>& args) {
    expectArgs(args, 1, 1, "get FORM[.CONTROL].MEMBER");
    auto [object, name] = resolve(args[0]);
    report(object->Members().get(name), args[0]);
  }

  void set(const std::string& rest) {
    size_t b = rest.find_first_not_of(" \t");
    size_t e = b == std::string::npos ? std::string::npos : rest.find_first_of(" \t", b);
    if (b == std::string::npos || e == std::string::npos)
      throw ScriptError{"usage: set FORM[.CONTROL].MEMBER VALUE"};
    const std::string path = rest.substr(b, e - b);
    const std::string value = rest.substr(e + 1);
    auto [object, name] = resolve(path);
    report(object->Members().set(name, value), path);
    hl::Pump();
  }

  void call(const std::vector<std::string>& args) {
    if (args.empty()) throw ScriptError{"usage: call FORM[.CONTROL].METHOD [ARG...]"};
    auto [object, name] = resolve(args[0]);
    std::vector<std::string> callArgs(args.begin() + 1, args.end());
    report(object->Members().call(name, callArgs), args[0]);
    hl::Pump();
  }

  void clickOn(const std::vector<std::string>& args) {
    expectArgs(args, 1, 2, "click-on FORM.CONTROL [left|right|middle]");
    auto [object, unused] = resolve(args[0], false);
    auto* control = dynamic_cast<vb::Control*>(object);
    if (!control) throw ScriptError{"\"" + args[0] + "\" is not a control"};
    HWND hwnd = control->hWnd();
    if (!hwnd || !win::IsWindowVisible(hwnd)) throw ScriptError{args[0] + " is not visible"};
    RECT r{};
    win::GetClientRect(hwnd, &r);
    win::POINT centre{(r.right - r.left) / 2, (r.bottom - r.top) / 2};
    win::ClientToScreen(hwnd, &centre);
    hl::Click(centre.x, centre.y, args.size() > 1 ? MouseButton(args[1]) : win::VK_LBUTTON);
    hl::Pump();
  }

  // ---- Screen ------------------------------------------------------------------------------
  void windows() {
    for (HWND w = win::GetTopWindow(0); w; w = win::GetWindow(w, win::GW_HWNDNEXT)) {
      if (!win::IsWindowVisible(w)) continue;
      std::string name = win::GetClassName(w);
      for (vb::Form* f : vb::Forms::All())
        if (f->hWnd() == w) name = f->Name();
      RECT r{};
      win::GetWindowRect(w, &r);
      std::cout << name << '\t' << win::GetWindowText(w) << '\t' << r.left << ' ' << r.top << ' '
                << (r.right - r.left) << ' ' << (r.bottom - r.top) << '\t' << WindowAlpha(w) << '\n';
    }
  }

  void shot(const std::vector<std::string>& args) {
    expectArgs(args, 1, 2, "shot FILE.png [FORM]");
    bool ok;
    if (args.size() == 2) {
      vb::Form* form = vb::Forms::Find(args[1]);
      if (!form) throw ScriptError{"no loaded form named \"" + args[1] + "\""};
      ok = hl::SaveWindowScreenshot(form->hWnd(), args[0]);
    } else {
      ok = hl::SaveScreenshot(args[0]);
    }
    if (!ok) throw ScriptError{"cannot write " + args[0]};
  }

  // The picture that `pixel` and `ink` read, and the origin of their coordinates in it:
  // the composed screen; a form's window as `shot FILE FORM` gives it; or that window
  // read from the top-left corner of one of its controls.
  struct PixelSource {
    win::Surface picture;
    int originX = 0, originY = 0;
  };
  PixelSource pixelSource(const std::string& where) {
    PixelSource source;
    if (where.empty()) {
      source.picture = hl::Screen();
      return source;
    }
    auto [object, unused] = resolve(where, false);
    vb::Form* form = dynamic_cast<vb::Form*>(object);
    auto* control = dynamic_cast<vb::Control*>(object);
    if (control) form = &control->Parent();
    if (!form || !form->hWnd()) throw ScriptError{"\"" + where + "\" has no window"};
    if (!win::PrintWindow(form->hWnd(), source.picture))
      throw ScriptError{"cannot read the window of \"" + where + "\""};
    if (control) {
      if (!control->hWnd()) throw ScriptError{"\"" + where + "\" has no window"};
      RECT formRect{}, controlRect{};
      win::GetWindowRect(form->hWnd(), &formRect);
      win::GetWindowRect(control->hWnd(), &controlRect);
      source.originX = controlRect.left - formRect.left;
      source.originY = controlRect.top - formRect.top;
    }
    return source;
  }

  // One pixel as red, green, blue and alpha (premultiplied, as composed).
  static std::string PixelText(uint32_t argb) {
    return std::to_string((argb >> 16) & 0xFF) + ' ' + std::to_string((argb >> 8) & 0xFF) + ' ' +
           std::to_string(argb & 0xFF) + ' ' + std::to_string(argb >> 24);
  }

  void pixel(const std::vector<std::string>& args) {
    expectArgs(args, 2, 3, "pixel X Y [FORM[.CONTROL]]");
    const PixelSource source = pixelSource(args.size() > 2 ? args[2] : "");
    const int x = source.originX + ToInt(args[0], "X"), y = source.originY + ToInt(args[1], "Y");
    if (x < 0 || y < 0 || x >= source.picture.width || y >= source.picture.height)
      throw ScriptError{"pixel " + args[0] + " " + args[1] + " lies outside the picture"};
    PrintValue(PixelText(source.picture.pixel(x, y)));
  }

  // The bounding box of what is drawn in a rectangle: the pixels that differ clearly from
  // the rectangle's top-left pixel. Prints "X Y W H" in the rectangle's coordinates, or
  // "none".
  void ink(const std::vector<std::string>& args) {
    expectArgs(args, 4, 5, "ink X Y W H [FORM[.CONTROL]]");
    const PixelSource source = pixelSource(args.size() > 4 ? args[4] : "");
    const int x0 = ToInt(args[0], "X"), y0 = ToInt(args[1], "Y");
    const int w = ToInt(args[2], "W"), h = ToInt(args[3], "H");
    const int left = source.originX + x0, top = source.originY + y0;
    if (w <= 0 || h <= 0 || left < 0 || top < 0 || left + w > source.picture.width ||
        top + h > source.picture.height)
      throw ScriptError{"the rectangle lies outside the picture"};
    const uint32_t reference = source.picture.pixel(left, top);
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint32_t p = source.picture.pixel(left + x, top + y);
        bool differs = false;
        for (int shift = 0; shift < 32; shift += 8) {
          const int a = static_cast<int>((p >> shift) & 0xFF);
          const int b = static_cast<int>((reference >> shift) & 0xFF);
          differs = differs || std::abs(a - b) > kInkThreshold;
        }
        if (!differs) continue;
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
      }
    }
    if (maxX < 0) return PrintValue("none");
    PrintValue(std::to_string(x0 + minX) + ' ' + std::to_string(y0 + minY) + ' ' +
               std::to_string(maxX - minX + 1) + ' ' + std::to_string(maxY - minY + 1));
  }

  void clipboard(const std::string& rest) {
    std::vector<std::string> args = Words(rest);
    if (args.empty()) {
      if (std::optional<std::string> text = win::GetClipboardText()) PrintValue(*text);
      return;
    }
    if (args[0] != "set") throw ScriptError{"usage: clipboard | clipboard set TEXT"};
    size_t at = rest.find("set") + 3;
    std::string text = at < rest.size() ? rest.substr(at + 1) : "";
    win::SetClipboardText(text);
  }

  void answer(const std::vector<std::string>& args) {
    expectArgs(args, 2, 2, "answer save|font|colour|messagebox VALUE");
    const std::string dialog = Lower(args[0]);
    if (dialog == "messagebox") {
      messageBoxAnswers_.push_back(ToInt(args[1], "VALUE"));
      return;
    }
    // The system's save, font and colour dialogs take the next queued answer instead of
    // showing themselves.
    if (std::optional<win::DialogKind> kind = win::DialogKindFromName(dialog);
        kind && *kind != win::DialogKind::MessageBox) {
      win::QueueDialogAnswer(*kind, args[1]);
      return;
    }
    throw ScriptError{"unknown dialog \"" + args[0] + "\" (save, font, colour or messagebox)"};
  }

  // The user's number format: a locale's, or the English one.
  void locale(const std::vector<std::string>& args) {
    expectArgs(args, 1, 1, "locale NAME");
    std::optional<win::NumberFormat> format = win::NumberFormatOfLocale(args[0]);
    if (!format) throw ScriptError{"unknown locale \"" + args[0] + "\""};
    format_ = *format;
    win::SetNumberFormatOverride(&format_);
    hl::Pump();
  }

  win::NumberFormat format_;
  win::UINT_PTR messageBoxWatch_ = 0;
  bool answering_ = false;
  std::deque<int> messageBoxAnswers_;
  std::vector<std::string> commandLine_;
  bool quit_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " ORVEL_PROGRAM_NAME "-driver SCRIPT (or - for standard input)\n";
    return kScriptError;
  }
  const std::string name = argv[1];
  Driver driver;
  if (name == "-") {
    driver.run(std::cin, "<stdin>");
  } else {
    std::ifstream file(name);
    if (!file) {
      std::cerr << "cannot read " << name << "\n";
      return kScriptError;
    }
    driver.run(file, name);
  }
  std::cout.flush();
  return 0;
}
