// Orvel Calculator: starts the presenter and the application, runs it until the main
// window has unloaded, and ends.
//
// The presenter: on an X display the program's windows are windows of the desktop (the
// x11 presenter); ORVELCALC_PRESENTER=sdl shows the program's own screen in one window
// instead (also where no X display answers, as on a Wayland-only desktop). The command
// line is the program's own: -tray, --help and --version (shell/CommandLineOptions.h).
//
// SIGTERM, SIGHUP, SIGINT and the loss of the display end the desktop session for the
// program: it saves as on a close, removes its Temp folder and ends; a later signal ends
// it at once only after the save, or when the save is still not over seconds later.
//
// The program folder (settings, log, skins, languages, sounds) is ORVELCALC_HOME when that
// is set, else $XDG_DATA_HOME/orvelcalc (~/.local/share/orvelcalc); either one is made
// when missing and given the shipped files (platform/ProgramFolder.h).
// Environment for tests and measurements:
//   ORVELCALC_PRESENTER=x11|sdl    which presenter shows the program (default x11)
//   ORVELCALC_SCREEN_SIZE=WxH      the sdl presenter's screen size instead of the display's
//   ORVELCALC_PRESENT_SHOT=path    every presented frame is also written there as PNG; the
//                                  x11 presenter keeps path.rest there while the program
//                                  rests (no fade or other animation runs)
//   ORVELCALC_INPUT_LOG=path       the mouse presses, keys and characters the program's
//                                  windows receive, and the display changes, are logged
//                                  there (presses at screen pixels)
//   ORVELCALC_REPORT_FIRST_FRAME=1 the time to the first frame goes to stderr
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Product.h"
#include "calculator/frmMain.h"
#include "platform/Messages.h"
#include "platform/Module.h"
#include "platform/SessionEnd.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"
#include "runtime/App.h"
#include "shell/CommandLineOptions.h"
#include "shell/ProgramStart.h"

#if ORVEL_HAVE_SDL
#include "platform/present/sdl/SdlPresenter.h"
#endif
#if ORVEL_HAVE_X11
#include "platform/present/x11/X11Presenter.h"
#endif

namespace {

// Largest screen size taken from the environment.
constexpr int kMaxEnvScreenSide = 8192;
// The hidden window that hears the display changes for the input log.
constexpr const char* kInputLogClass = "OrvelInputLog";

FILE* g_inputLog = nullptr;

void LogInput(const char* what, long a, long b) {
  if (!g_inputLog) return;
  std::fprintf(g_inputLog, "%s %ld %ld\n", what, a, b);
  std::fflush(g_inputLog);
}

// Input as the program's windows receive it: every message as it is taken from the queue,
// by the main loop or a nested one.
void LogMessage(const win::MSG& msg) {
  using namespace win;
  switch (msg.message) {
    case WM_LBUTTONDOWN: {
      POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
      ClientToScreen(msg.hwnd, &p);
      LogInput("WM_LBUTTONDOWN", p.x, p.y);
      break;
    }
    case WM_KEYDOWN:
      LogInput("WM_KEYDOWN", long(msg.wParam), long((msg.lParam >> 16) & 0x1FF));
      break;
    case WM_CHAR:
      LogInput("WM_CHAR", long(msg.wParam), 0);
      break;
    default:
      break;
  }
}

// Display changes are sent to every top-level window, hidden ones included.
win::LRESULT InputLogProc(win::HWND hwnd, win::UINT msg, win::WPARAM wp, win::LPARAM lp) {
  if (msg == win::WM_DISPLAYCHANGE)
    LogInput("WM_DISPLAYCHANGE", win::GET_X_LPARAM(lp), win::GET_Y_LPARAM(lp));
  return win::DefWindowProc(hwnd, msg, wp, lp);
}

win::HWND CreateInputLogWindow() {
  win::WNDCLASS wc;
  wc.lpfnWndProc = InputLogProc;
  wc.lpszClassName = kInputLogClass;
  if (!win::RegisterClass(wc)) return 0;
  return win::CreateWindowEx(0, kInputLogClass, "", win::WS_POPUP, 0, 0, 1, 1, 0);
}

// Which presenter runs; Stop ends it.
enum class Presenter { None, X11, Sdl };

Presenter StartPresenter(std::string& error) {
  const char* chosen = std::getenv(Product::kPresenterVariable);
  std::string name = chosen ? chosen : "";
  if (!name.empty() && name != "x11" && name != "sdl") {
    error = std::string(Product::kPresenterVariable) + " must be x11 or sdl, not \"" + name + "\"";
    return Presenter::None;
  }
  const char* shot = std::getenv(Product::kPresentShotVariable);
  bool reportFirstFrame = std::getenv(Product::kReportFirstFrameVariable) != nullptr;
#if ORVEL_HAVE_X11
  if (name != "sdl") {
    win::x11::Options options;
    if (shot) options.frameShotPath = shot;
    options.reportFirstFrame = reportFirstFrame;
    if (win::x11::Start(options, error)) return Presenter::X11;
    // Asked for by name, it has to be this one; otherwise the sdl presenter may still
    // find a display (Wayland).
    if (name == "x11") return Presenter::None;
  }
#else
  if (name == "x11") {
    error = "built without the x11 presenter";
    return Presenter::None;
  }
#endif
#if ORVEL_HAVE_SDL
  // What the x11 presenter found wrong with DISPLAY is the reason to tell, unless the
  // sdl presenter finds a display after all (a Wayland one).
  const std::string x11Error = error;
  win::sdl::Options options;
  options.x11DisplayFailed = !x11Error.empty();
  if (const char* size = std::getenv(Product::kScreenSizeVariable)) {
    int w = 0, h = 0;
    if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= kMaxEnvScreenSide &&
        h <= kMaxEnvScreenSide) {
      options.width = w;
      options.height = h;
    }
  }
  if (shot) options.frameShotPath = shot;
  options.reportFirstFrame = reportFirstFrame;
  error.clear();
  if (win::sdl::Start(options, error)) return Presenter::Sdl;
  if (error.empty()) error = x11Error;
#else
  if (error.empty()) error = "built without a presenter for a display";
#endif
  return Presenter::None;
}

void StopPresenter(Presenter presenter) {
#if ORVEL_HAVE_X11
  if (presenter == Presenter::X11) win::x11::Stop();
#endif
#if ORVEL_HAVE_SDL
  if (presenter == Presenter::Sdl) win::sdl::Stop();
#endif
  (void)presenter;
}

}  // namespace

int main(int argc, char** argv) {
  // The one reading of the command line: --help, --version and a refused command line are
  // answered here and end the program before it opens a display, makes its program folder
  // or looks for a running copy; the start sees the command line as read ("-tray" or
  // nothing).
  std::vector<std::string> args(argv + 1, argv + argc);
  const CommandLineOptions::Answer answer = CommandLineOptions::Read(args);
  if (!answer.run) {
    std::fputs(answer.out.c_str(), stdout);
    std::fputs(answer.err.c_str(), stderr);
    return answer.status;
  }
  // SIGTERM, SIGHUP and SIGINT end the desktop session for the program: it saves as on a
  // close and ends (before the presenter starts, so that none is missed).
  win::InstallSessionEndSignals();
  std::string error;
  Presenter presenter = StartPresenter(error);
  if (presenter == Presenter::None) {
    // Each reason says what is wrong: no display, or a presenter named that does not exist.
    std::fprintf(stderr, ORVEL_PROGRAM_NAME ": cannot start: %s.\n", error.c_str());
    return 2;
  }
  win::HWND logWindow = 0;
  if (const char* log = std::getenv(Product::kInputLogVariable)) {
    g_inputLog = std::fopen(log, "w");
    if (g_inputLog) {
      logWindow = CreateInputLogWindow();
      win::SetMessageObserver(LogMessage);
    }
  }

  // A folder ORVELCALC_HOME names gets what the user's program folder gets on its first
  // start; one that cannot be written is told of by the start-up.
  win::PrepareHomeFolder(true);

  int code = 0;
  if (frmMain* mainForm = ProgramStart::Start(answer.commandLine, code)) {
    code = ProgramStart::RunMessageLoop(*mainForm);
    // The quit message may end the loop while the window is still there: it closes as
    // when the session ends (the exit save without a question, then the last steps).
    if (mainForm->IsLoaded()) mainForm->Unload(vb::vbAppWindows);
  }
  // A later start runs as the only copy from now on; the one-copy socket and a lock
  // folder made for this run go.
  vb::App::ReleaseRunLock();
  // Saved and closed: a display that goes away from here on ends the process at once.
  win::BeginDisplayRelease(code);

  if (logWindow) win::DestroyWindow(logWindow);
  StopPresenter(presenter);
  if (g_inputLog) std::fclose(g_inputLog);
  // What is left (the process's own end) is no longer the watchdog's to cut short.
  win::EndSessionEndWatch();
  return code;
}
