// Orvel Calculator: starts the presenter and the application.
//
// Until the application's start-up is in place, the program shows a stand-in window with
// the program's name on the virtual screen. Environment for tests and measurements:
//   ORVELCALC_SCREEN_SIZE=WxH      the virtual screen's size instead of the display's
//   ORVELCALC_PRESENT_SHOT=path    every presented frame is also written there as PNG
//   ORVELCALC_INPUT_LOG=path       the stand-in window logs the input it receives there
//   ORVELCALC_REPORT_FIRST_FRAME=1 the time to the first frame goes to stderr
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Cursor.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/Messages.h"
#include "platform/Metrics.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"

#if ORVEL_HAVE_SDL
#include "platform/present/sdl/SdlPresenter.h"
#endif

namespace {

constexpr const char* kTitle = "Orvel Calculator";
constexpr const char* kStandInClass = "OrvelStandIn";
constexpr int kStandInWidth = 360;
constexpr int kStandInHeight = 160;
constexpr int kCaptionHeight = 26;
// Largest screen size taken from the environment.
constexpr int kMaxEnvScreenSide = 8192;

FILE* g_inputLog = nullptr;

void logInput(const char* what, long a, long b) {
  if (!g_inputLog) return;
  std::fprintf(g_inputLog, "%s %ld %ld\n", what, a, b);
  std::fflush(g_inputLog);
}

void paintStandIn(win::HWND hwnd) {
  using namespace win;
  HDC dc = GetDC(hwnd);
  RECT all;
  GetClientRect(hwnd, &all);
  HBRUSH face = CreateSolidBrush(RGB(0xF4, 0xF4, 0xF0));
  HBRUSH caption = CreateSolidBrush(RGB(0x2F, 0x5D, 0x8A));
  FillRect(dc, &all, face);
  RECT bar{0, 0, all.right, kCaptionHeight};
  FillRect(dc, &bar, caption);
  HFONT font = CreateFontW(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  RECT text{8, 0, all.right - 8, kCaptionHeight};
  DrawTextW(dc, kTitle, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SetTextColor(dc, RGB(0x30, 0x30, 0x30));
  RECT body{8, kCaptionHeight, all.right - 8, all.bottom};
  DrawTextW(dc, "The calculator is on its way.", -1, &body,
            DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteObject(face);
  DeleteObject(caption);
  ReleaseDC(hwnd, dc);
  ValidateRect(hwnd, nullptr);
}

win::LRESULT StandInProc(win::HWND hwnd, win::UINT msg, win::WPARAM wp, win::LPARAM lp) {
  using namespace win;
  switch (msg) {
    case WM_PAINT:
      paintStandIn(hwnd);
      return 0;
    case WM_NCHITTEST: {
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ScreenToClient(hwnd, &p);
      return p.y < kCaptionHeight ? HTCAPTION : HTCLIENT;  // drag it by its caption
    }
    case WM_LBUTTONDOWN:
      logInput("WM_LBUTTONDOWN", GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      return 0;
    case WM_KEYDOWN:
      logInput("WM_KEYDOWN", long(wp), long((lp >> 16) & 0x1FF));
      return 0;
    case WM_CHAR:
      logInput("WM_CHAR", long(wp), 0);
      return 0;
    case WM_DISPLAYCHANGE:
      logInput("WM_DISPLAYCHANGE", GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wp, lp);
  }
}

bool showStandIn() {
  using namespace win;
  WNDCLASS wc;
  wc.lpfnWndProc = StandInProc;
  wc.lpszClassName = kStandInClass;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  if (!RegisterClass(wc)) return false;
  RECT work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  int x = (work.right - kStandInWidth) / 2, y = (work.bottom - kStandInHeight) / 2;
  HWND w =
      CreateWindowEx(0, kStandInClass, kTitle, WS_POPUP, x, y, kStandInWidth, kStandInHeight, 0);
  if (!w) return false;
  ShowWindow(w, SW_SHOW);
  UpdateWindow(w);
  return true;
}

int runMessageLoop() {
  using namespace win;
  MSG msg;
  for (;;) {
    BOOL r = GetMessage(&msg, 0, 0, 0);
    if (r == 0) return int(msg.wParam);
    if (r < 0) return 1;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

}  // namespace

int main() {
#if ORVEL_HAVE_SDL
  win::sdl::Options options;
  if (const char* size = std::getenv("ORVELCALC_SCREEN_SIZE")) {
    int w = 0, h = 0;
    if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= kMaxEnvScreenSide &&
        h <= kMaxEnvScreenSide) {
      options.width = w;
      options.height = h;
    }
  }
  if (const char* shot = std::getenv("ORVELCALC_PRESENT_SHOT")) options.frameShotPath = shot;
  options.reportFirstFrame = std::getenv("ORVELCALC_REPORT_FIRST_FRAME") != nullptr;
  if (const char* log = std::getenv("ORVELCALC_INPUT_LOG")) g_inputLog = std::fopen(log, "w");
  std::string error;
  if (!win::sdl::Start(options, error)) {
    std::fprintf(stderr, "orvelcalc: cannot start: %s. A graphical display is needed.\n",
                 error.c_str());
    return 2;
  }
  int code = showStandIn() ? runMessageLoop() : 1;
  win::sdl::Stop();
  if (g_inputLog) std::fclose(g_inputLog);
  return code;
#else
  std::fprintf(stderr, "orvelcalc: built without SDL2, so it cannot show a window.\n");
  return 2;
#endif
}
