// The presenter keeps a copy of the screen as last shown. A frame is presented when the
// composed screen or the cursor changed, at most once per display refresh: the rows that
// differ from the copy give the changed rectangle, which (with where the cursor was and
// is) is the only part sent to the window's texture. Between frames the presenter sleeps
// until an event or the next timer, so an idle program does not run.
//
// Asking SDL for events reads the display connection again and again (a dozen system
// calls each time), which an idle program, woken by its timers a hundred times a second,
// would pay at every wake. On X11 the presenter therefore sleeps on the connection
// itself and asks SDL only when the display sent something, SDL holds events of its own,
// the presenter itself talked to the display (a reply may bring events along that the
// connection no longer shows), or a while has passed.
//
// Closing the presenter's window closes the program's windows as the user's close does.
// SDL_QUIT comes only from the display or the system (a Wayland display that went away):
// with the loss of an X connection it ends the desktop session for the program, which
// saves as on a close and ends; the presenter then lets go of the display.
#include "platform/present/sdl/SdlPresenter.h"
#include "Product.h"
#include "platform/present/ChangedPixels.h"
#include "platform/present/QuietStderr.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Compositor.h"
#include "platform/Cursor.h"
#include "platform/Gdi.h"
#include "platform/Messages.h"
#include "platform/Metrics.h"
#include "platform/SessionEnd.h"
#include "platform/Taskbar.h"
#include "platform/TaskbarStrip.h"
#include "platform/WindowQueue.h"
#include "platform/WindowState.h"
#include "platform/WindowSystem.h"
#include "platform/present/audio/AudioOutput.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "platform/present/sdl/SdlDisplayConnection.h"
#include "platform/present/sdl/SdlKeyMap.h"

namespace win::sdl {

using detail::RawInput;

namespace {

// Frame interval when the display does not tell its refresh rate (60 Hz).
constexpr uint64_t kDefaultFrameMs = 16;
// How often an animated cursor is looked at for its next frame.
constexpr DWORD kCursorAnimationPollMs = 15;
// SDL is asked for events at least this often even when the display sent nothing.
constexpr uint64_t kEventsAskedAtLeastMs = 250;
// Longest text taken from the desktop's clipboard (a larger one is left there).
constexpr size_t kMaxClipboardText = 16u << 20;

// Where the process started, near enough: the first frame's time is counted from here.
const auto g_processStart = std::chrono::steady_clock::now();

bool empty(const RECT& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

RECT unite(const RECT& a, const RECT& b) {
  if (empty(a)) return b;
  if (empty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

RECT clip(RECT r, int w, int h) {
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  r.right = std::min<LONG>(r.right, w);
  r.bottom = std::min<LONG>(r.bottom, h);
  return r;
}

class Presenter : public EventSource {
 public:
  bool open(const Options& options, std::string& error);
  void close();
  void poll() override;
  void wait(DWORD ms) override;
  void clipboardChanged();
  bool readDesktopClipboard(DesktopClipboardContents& contents);

 private:
  void handle(const SDL_Event& e);
  void key(const SDL_KeyboardEvent& e);
  void text(const char* utf8);
  void mouseButton(const SDL_MouseButtonEvent& e);
  void resize(int w, int h);
  // A window of the default size, once the window manager has framed it: the frame
  // (_NET_FRAME_EXTENTS, which SDL reads) goes within the desktop's work area. True
  // when done (or nothing to do).
  bool fitFrameInWorkArea();
  void takeDesktopClipboard();
  void closeRequested();
  // The display went away: nothing more goes to it, and the session ends.
  void displayLost();
  static void x11ConnectionLost() {
    // Lost while the presenter lets go of the display (the program has ended its work):
    // SDL would wait for the display's confirmation that its window went, for ever.
    EndProcessIfReleasingDisplay();
    g_displayLost = true;
  }
  // Presents a frame when something changed and the refresh interval allows; true when a
  // frame is still owed (changed but too early).
  bool present();
  // The window carries the program's icon for the desktop (its taskbar, its task
  // switcher) once the program has named one, as the x11 presenter's windows do.
  void updateIcon();
  // Handles the events the display sent and presents what changed.
  void pump();
  // Whether SDL may have events to give: false only when it surely has none (see the
  // head of this file).
  bool eventsMayWait(int timeoutMs);
  uint64_t now() const { return GetTickCount64(); }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  Options options_;
  Surface shown_;  // the screen as last sent to the texture, cursor left out
  Surface staging_;
  uint64_t shownGeneration_ = 0;
  bool forcePresent_ = true;  // the window needs the whole picture again (exposed, resized)
  uint64_t frameMs_ = kDefaultFrameMs;
  uint64_t lastPresent_ = 0;
  uint64_t lastPoll_ = UINT64_MAX;  // when the events were last handled
  int displayFd_ = -1;              // the X connection, -1 when not on X11
  bool talkedToDisplay_ = true;     // since SDL last handled the events
  uint64_t lastAsked_ = 0;          // when SDL was last asked for events
  bool framesShown_ = false;
  // The frame shot for tests: paced, and owed while a shown frame is not in it yet.
  headless::FrameShotPacer shotPacer_;
  bool shotOwed_ = false;
  void writeOwedShot();
  // Cursor as last drawn.
  HCURSOR cursor_ = 0;
  uint64_t cursorSince_ = 0;
  const Surface* cursorFrame_ = nullptr;
  RECT cursorRect_{};
  bool pointerInside_ = false;
  // Text input that follows a key which makes its own character is that character.
  bool dropNextText_ = false;
  // The desktop's clipboard text as last offered or taken (the desktop's line ends).
  std::string lastClipboardText_;
  // The window took the default size and its frame is not yet fitted in the work area.
  bool fitPending_ = false;
  HICON icon_ = 0;  // the icon last given to the window
  bool lost_ = false;
  // Set from inside the X library when SDL's connection broke; looked at after each call.
  static inline bool g_displayLost = false;
};

Presenter g_presenter;
bool g_started = false;

void clipboardObserver(void*) {
  g_presenter.clipboardChanged();
}

bool desktopClipboardReader(DesktopClipboardContents& contents, void*) {
  return g_presenter.readDesktopClipboard(contents);
}

// Whether a Wayland display may be reached at all: through an inherited socket, a full
// socket path, or a socket name in the runtime folder.
bool WaylandReachable() {
  const char* socket = SDL_getenv("WAYLAND_SOCKET");
  const char* display = SDL_getenv("WAYLAND_DISPLAY");
  const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
  return (socket && *socket) || (display && display[0] == '/') || (runtime && runtime[0] == '/');
}

bool Presenter::open(const Options& options, std::string& error) {
  options_ = options;
  // The software renderer starts fast and needs no GPU; SDL_RENDER_DRIVER still chooses.
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  // A click that brings the window to the front is also a click on what it hits.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The program's own handlers take SIGINT and SIGTERM (the end of the session), and the
  // window's close is a close of the program's windows, not the end of SDL.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A Wayland display is looked for in XDG_RUNTIME_DIR unless WAYLAND_DISPLAY is a full
  // path; without either, Wayland's library prints an error line of its own when SDL
  // tries it. Then only an X display can answer, and SDL is told so (SDL_VIDEODRIVER
  // still chooses); with no X display either there is nothing to try.
  if (!SDL_getenv("SDL_VIDEODRIVER") && !WaylandReachable()) {
    // The X display was tried already and its reason told; nothing else is left.
    if (options.x11DisplayFailed) {
      error.clear();
      return false;
    }
    const char* x11 = SDL_getenv("DISPLAY");
    if (!x11 || !*x11) {
      error = "no display available (DISPLAY is not set, nor XDG_RUNTIME_DIR for a Wayland one)";
      return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  } else if (!SDL_getenv("SDL_VIDEODRIVER") && options.x11DisplayFailed) {
    // The X display was tried already: only Wayland is left, and its failure leaves the
    // caller's reason standing.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
  }
  // What Xlib prints when an X server refuses the connection is the reason, said once.
  std::string librarySaid;
  const char* display = SDL_getenv("DISPLAY");
  auto refused = [&] { return !librarySaid.empty() && display && *display; };
  auto refusal = [&] {
    return std::string("the X display \"") + display + "\" refused the connection (" +
           librarySaid + ")";
  };
  if (present::CallQuietly([] { return SDL_Init(SDL_INIT_VIDEO); }, librarySaid) != 0) {
    if (options.x11DisplayFailed && !SDL_getenv("SDL_VIDEODRIVER"))
      error.clear();
    else if (refused())
      error = refusal();
    else
      error = std::string("no display available (") + SDL_GetError() + ")";
    return false;
  }
  // SDL falls back to drivers that show nothing when no display answers (after an X
  // server that refused, a Wayland one that is not there); those count as no display
  // unless asked for by name, and a refusing X server is the reason then.
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string_view name = driver ? driver : "";
  if ((name == "offscreen" || name == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
    SDL_Quit();
    error = refused() ? refusal()
                      : "no display available (DISPLAY or WAYLAND_DISPLAY does not name a running one)";
    return false;
  }
  if (!librarySaid.empty()) std::fprintf(stderr, "%s\n", librarySaid.c_str());
  int w = options.width, h = options.height;
  if (w <= 0 || h <= 0) {
    SDL_Rect usable{0, 0, kMaxDefaultWidth, kMaxDefaultHeight};
    SDL_GetDisplayUsableBounds(0, &usable);
    w = std::min(usable.w, kMaxDefaultWidth);
    h = std::min(usable.h, kMaxDefaultHeight);
  }
  w = std::clamp(w, 1, kMaxSurfaceSide);
  h = std::clamp(h, 1, kMaxSurfaceSide);
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             w, h, SDL_WINDOW_RESIZABLE);
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!window_ || !renderer_) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")";
    close();
    return false;
  }
  fitPending_ = options.width <= 0 || options.height <= 0;
  if (fitPending_) fitPending_ = !fitFrameInWorkArea();
  SDL_DisplayMode mode{};
  if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
    frameMs_ = std::max<uint64_t>(1, 1000 / uint64_t(mode.refresh_rate));
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();

  displayFd_ = X11ConnectionFd(window_);
  WatchX11ConnectionLoss(window_, x11ConnectionLost);
  InitWindowSystem();
  SetClockMode(ClockMode::Real);
  SetEventSource(this);
  SDL_GetWindowSize(window_, &w, &h);
  resize(w, h);
  SetClipboardObserver(clipboardObserver, nullptr);
  SetDesktopClipboardReader(desktopClipboardReader, nullptr);
  takeDesktopClipboard();
  audio::InstallAudioOutput();
  return true;
}

void Presenter::close() {
  audio::ShutDownAudioOutput();
  SetClipboardObserver(nullptr, nullptr);
  SetDesktopClipboardReader(nullptr, nullptr);
  if (GetEventSource() == this) SetEventSource(nullptr);
  // SDL waits for the display to confirm that its window went: on a lost display the
  // window and SDL stay as they are until the process ends. A display lost from here on
  // ends the process (x11ConnectionLost).
  if (lost_) return;
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  SDL_Quit();
}

bool Presenter::fitFrameInWorkArea() {
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) return true;
  // No frame known yet: the window manager has not framed the window (or there is none).
  if (top == 0 && left == 0 && bottom == 0 && right == 0) return false;
  SDL_Rect usable{};
  int display = SDL_GetWindowDisplayIndex(window_);
  if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0) return true;
  const int roomW = usable.w - left - right, roomH = usable.h - top - bottom;
  if (roomW < 1 || roomH < 1) return true;
  int w = 0, h = 0, x = 0, y = 0;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GetWindowPosition(window_, &x, &y);
  const int fitW = std::min(w, roomW), fitH = std::min(h, roomH);
  const bool inside = x - left >= usable.x && y - top >= usable.y &&
                      x + fitW + right <= usable.x + usable.w &&
                      y + fitH + bottom <= usable.y + usable.h;
  if (fitW == w && fitH == h && inside) return true;
  if (fitW != w || fitH != h) SDL_SetWindowSize(window_, fitW, fitH);
  // SDL places the window's inside; the frame goes around it, centred in the work area.
  SDL_SetWindowPosition(window_, usable.x + left + (roomW - fitW) / 2,
                        usable.y + top + (roomH - fitH) / 2);
  talkedToDisplay_ = true;
  return true;
}

void Presenter::resize(int w, int h) {
  SetScreenSize(w, h);
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  SetScreenSizeForDrawing(sw, sh);
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, sw, sh);
  shown_ = Surface();
  forcePresent_ = true;
  talkedToDisplay_ = true;
}

void Presenter::poll() {
  // Every message the program takes looks here first, so the timers due together would
  // each ask the display server for events and present anew; within one millisecond the
  // first look does it for all of them.
  const uint64_t t = now();
  if (t == lastPoll_ || lost_) return;
  pump();
}

void Presenter::pump() {
  lastPoll_ = now();
  if (eventsMayWait(0)) {
    talkedToDisplay_ = false;
    lastAsked_ = lastPoll_;
    SDL_Event e;
    while (!lost_ && SDL_PollEvent(&e)) handle(e);
  }
  if (g_displayLost) displayLost();
  if (!lost_) present();
  if (g_displayLost) displayLost();
}

void Presenter::displayLost() {
  if (lost_) return;
  lost_ = true;
  std::fprintf(stderr, ORVEL_PROGRAM_NAME ": the connection to the display was lost\n");
  SetClipboardObserver(nullptr, nullptr);
  SetDesktopClipboardReader(nullptr, nullptr);
  if (GetEventSource() == this) SetEventSource(nullptr);
  RequestSessionEnd();
}

bool Presenter::eventsMayWait(int timeoutMs) {
  if (displayFd_ < 0 || talkedToDisplay_ || now() - lastAsked_ >= kEventsAskedAtLeastMs ||
      SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
    return true;
  pollfd p{displayFd_, POLLIN, 0};
  return ::poll(&p, 1, timeoutMs) != 0;
}

void Presenter::wait(DWORD ms) {
  if (lost_) return;
  bool owed = present();
  DWORD limit = ms;
  if (owed) {
    uint64_t next = lastPresent_ + frameMs_, t = now();
    limit = std::min<DWORD>(limit, DWORD(next > t ? next - t : 0));
  }
  if (shotOwed_) limit = std::min<DWORD>(limit, DWORD(shotPacer_.untilDue(now())));
  if (cursor_ && GetCursorStepCount(cursor_) > 1 && pointerInside_)
    limit = std::min(limit, kCursorAnimationPollMs);
  // Asking SDL at least every so often: the sleep on the connection ends in time for it.
  if (displayFd_ >= 0 && !talkedToDisplay_) {
    const uint64_t since = now() - lastAsked_;
    limit = std::min<DWORD>(
        limit, DWORD(since < kEventsAskedAtLeastMs ? kEventsAskedAtLeastMs - since : 0));
  }
  const bool waited = displayFd_ >= 0 && !talkedToDisplay_ &&
                      !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  if (waited) {
    // The end of the session wakes the sleep too; SDL's own wait below ends by its limit.
    pollfd fds[] = {{displayFd_, POLLIN, 0}, {SessionEndWakeFd(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, int(limit));
    if (fds[1].revents & POLLIN) {
      DrainSessionEndWake();
      if (fds[0].revents == 0) return;
    }
    if (ready == 0 && !owed && limit == ms) return;
  } else if (SDL_WaitEventTimeout(nullptr, int(limit)) == 0 && !owed && limit == ms) {
    return;
  }
  pump();
}

void Presenter::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      displayLost();
      break;
    case SDL_WINDOWEVENT:
      if (fitPending_) fitPending_ = !fitFrameInWorkArea();
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closeRequested();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          resize(e.window.data1, e.window.data2);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          forcePresent_ = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          SetOtherProgramForeground(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          SetOtherProgramForeground(false);
          takeDesktopClipboard();
          break;
        case SDL_WINDOWEVENT_ENTER:
          pointerInside_ = true;
          break;
        case SDL_WINDOWEVENT_LEAVE:
          pointerInside_ = false;
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEMOTION: {
      pointerInside_ = true;
      RawInput in;
      in.kind = RawInput::MouseMove;
      in.pt = POINT{e.motion.x, e.motion.y};
      detail::pushRawInput(in);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      mouseButton(e.button);
      break;
    case SDL_MOUSEWHEEL: {
      int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      if (notches == 0) break;
      RawInput in;
      in.kind = RawInput::MouseWheel;
      in.wheel = notches * WHEEL_DELTA;
      GetCursorPos(&in.pt);
      detail::pushRawInput(in);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      key(e.key);
      break;
    case SDL_TEXTINPUT:
      text(e.text.text);
      break;
    case SDL_CLIPBOARDUPDATE:
      takeDesktopClipboard();
      break;
    default:
      break;
  }
}

void Presenter::mouseButton(const SDL_MouseButtonEvent& e) {
  int vk = e.button == SDL_BUTTON_LEFT     ? VK_LBUTTON
           : e.button == SDL_BUTTON_RIGHT  ? VK_RBUTTON
           : e.button == SDL_BUTTON_MIDDLE ? VK_MBUTTON
                                           : 0;
  if (!vk) return;
  RawInput move;
  move.kind = RawInput::MouseMove;
  move.pt = POINT{e.x, e.y};
  detail::pushRawInput(move);
  RawInput in;
  in.kind = RawInput::MouseButton;
  in.vk = vk;
  in.down = e.state == SDL_PRESSED;
  in.pt = POINT{e.x, e.y};
  detail::pushRawInput(in);
}

void Presenter::key(const SDL_KeyboardEvent& e) {
  KeyCode k = MapKey(e.keysym.scancode, (e.keysym.mod & KMOD_NUM) != 0);
  bool down = e.state == SDL_PRESSED;
  // The text of this key is dropped where the window system makes the key's characters
  // itself, and where Ctrl or the left Alt is held: with those it types nothing (SDL counts
  // a layout's AltGr as the right Alt, which types that level's characters).
  if (down)
    dropNextText_ = (k.vk != 0 && detail::keyMakesChars(k.vk)) ||
                    (e.keysym.mod & (KMOD_CTRL | KMOD_LALT)) != 0;
  if (!k.vk) return;
  RawInput in;
  in.kind = RawInput::Key;
  in.vk = k.vk;
  in.down = down;
  in.scan = k.scan;
  in.extended = k.extended;
  detail::pushRawInput(in);
}

void Presenter::text(const char* utf8) {
  // The key just pressed makes this character itself (TranslateMessage posts it).
  if (std::exchange(dropNextText_, false)) return;
  std::string_view s(utf8);
  for (size_t i = 0; i < s.size();) {
    uint8_t c = uint8_t(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + size_t(len) > s.size()) break;
    uint32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (uint8_t(s[i + size_t(k)]) & 0x3F);
    InjectChar(cp);
    i += size_t(len);
  }
}

void Presenter::closeRequested() {
  // The desktop asks the program to close: each window with a taskbar button is asked.
  SyncTaskbar();
  const auto& buttons = TaskbarButtons();
  if (buttons.empty()) {
    PostQuitMessage(0);
    return;
  }
  for (const TaskbarButton& b : buttons) PostMessage(b.hwnd, WM_CLOSE, 0, 0);
}

void Presenter::takeDesktopClipboard() {
  talkedToDisplay_ = true;
  if (!SDL_HasClipboardText()) return;
  char* raw = SDL_GetClipboardText();
  if (!raw) return;
  std::string text(raw, strnlen(raw, kMaxClipboardText + 1));
  SDL_free(raw);
  if (text.size() > kMaxClipboardText || text == lastClipboardText_) return;
  lastClipboardText_ = text;
  PutExternalClipboardText(text);
}

bool Presenter::readDesktopClipboard(DesktopClipboardContents& contents) {
  if (lost_) return false;
  // SDL asks the clipboard's owner each time (text only: pictures are not seen).
  talkedToDisplay_ = true;
  std::string text;
  if (SDL_HasClipboardText()) {
    char* raw = SDL_GetClipboardText();
    if (!raw) return false;
    text.assign(raw, strnlen(raw, kMaxClipboardText + 1));
    SDL_free(raw);
    if (text.size() > kMaxClipboardText) return false;
  }
  if (text == lastClipboardText_) {
    // Unchanged since the program offered or took it: its contents stand (with a
    // picture SDL cannot offer, or text in more formats).
    contents.program = true;
    return true;
  }
  lastClipboardText_ = text;
  if (!text.empty()) contents.text = std::move(text);
  return true;
}

void Presenter::clipboardChanged() {
  // Copy always takes the desktop's clipboard, even with the text it holds.
  std::optional<std::string> text = GetClipboardText();
  std::string value = text ? WithDesktopLineEnds(*text) : std::string();
  lastClipboardText_ = value;
  talkedToDisplay_ = true;
  SDL_SetClipboardText(value.c_str());
}

void Presenter::updateIcon() {
  const HICON icon = GetProgramIcon();
  if (icon == icon_ || !window_) return;
  icon_ = icon;
  const std::vector<uint32_t> data = DesktopIconData(icon, icon);
  if (data.empty() || SetX11WindowIcon(window_, data)) return;
  // Not on X11: SDL takes one picture, the largest.
  size_t best = 0;
  for (size_t i = 0; i + 2 <= data.size(); i += 2 + size_t(data[i]) * data[i + 1])
    if (data[i] * data[i + 1] > data[best] * data[best + 1]) best = i;
  const int w = int(data[best]), h = int(data[best + 1]);
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(data.data() + best + 2), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!picture) return;
  SDL_SetWindowIcon(window_, picture);
  SDL_FreeSurface(picture);
}

bool Presenter::present() {
  if (!texture_) return false;
  updateIcon();
  SyncTaskbar();
  const Surface& screen = GetComposedScreen();
  uint64_t generation = GetScreenGeneration();
  HCURSOR cursor = pointerInside_ ? GetCursor() : 0;
  uint64_t t = now();
  if (cursor != cursor_) cursorSince_ = t;
  POINT hot{}, pos{};
  GetCursorPos(&pos);
  uint32_t elapsed = uint32_t(t - cursorSince_);
  const Surface* frame = cursor ? GetCursorFrame(cursor, elapsed, &hot) : nullptr;
  RECT cursorRect{};
  if (frame)
    cursorRect = clip(RECT{pos.x - hot.x, pos.y - hot.y, pos.x - hot.x + frame->width,
                           pos.y - hot.y + frame->height},
                      screen.width, screen.height);
  bool sizeChanged = shown_.width != screen.width || shown_.height != screen.height;
  bool screenChanged = generation != shownGeneration_ || sizeChanged;
  bool cursorChanged = cursor != cursor_ || frame != cursorFrame_ || cursorRect != cursorRect_;
  if (!screenChanged && !cursorChanged && !forcePresent_) {
    writeOwedShot();
    return false;
  }
  if (framesShown_ && t < lastPresent_ + frameMs_) return true;

  RECT dirty{};
  if (sizeChanged) {
    shown_ = screen;
    dirty = RECT{0, 0, screen.width, screen.height};
  } else if (screenChanged) {
    dirty = TakeChangedPixels(shown_, screen);
  }
  if (cursorChanged || !empty(dirty)) dirty = unite(dirty, unite(cursorRect_, cursorRect));
  shownGeneration_ = generation;
  cursor_ = cursor;
  cursorFrame_ = frame;
  cursorRect_ = cursorRect;

  if (!empty(dirty)) {
    int w = dirty.right - dirty.left, h = dirty.bottom - dirty.top;
    if (staging_.width != w || staging_.height != h) staging_.create(w, h, 32, true);
    for (int y = 0; y < h; ++y)
      std::memcpy(staging_.row(y), shown_.row(dirty.top + y) + size_t(dirty.left) * 4,
                  size_t(w) * 4);
    if (cursor) DrawCursor(staging_, cursor, POINT{pos.x - dirty.left, pos.y - dirty.top}, elapsed);
    SDL_Rect r{dirty.left, dirty.top, w, h};
    SDL_UpdateTexture(texture_, &r, staging_.bits.data(), int(staging_.stride()));
  }
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  talkedToDisplay_ = true;
  forcePresent_ = false;
  lastPresent_ = t;
  if (!framesShown_ && options_.reportFirstFrame) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - g_processStart)
                  .count();
    std::fprintf(stderr, ORVEL_PROGRAM_NAME ": first frame presented %lld ms after start\n",
                 static_cast<long long>(ms));
  }
  framesShown_ = true;
  shotOwed_ = !options_.frameShotPath.empty();
  writeOwedShot();
  return false;
}

void Presenter::writeOwedShot() {
  const uint64_t began = now();
  if (!shotOwed_ || !shotPacer_.due(began)) return;
  shotOwed_ = false;
  Surface shot = shown_;
  if (cursor_) {
    POINT pos{};
    GetCursorPos(&pos);
    DrawCursor(shot, cursor_, pos, uint32_t(began - cursorSince_));
  }
  std::string part = options_.frameShotPath + ".part";
  if (headless::WritePng(shot, part, headless::PngWrite::Fast))
    std::rename(part.c_str(), options_.frameShotPath.c_str());
  shotPacer_.written(began, now());
}

}  // namespace

bool Start(const Options& options, std::string& error) {
  if (g_started) return true;
  if (!g_presenter.open(options, error)) return false;
  g_started = true;
  return true;
}

void Stop() {
  if (!g_started) return;
  g_presenter.close();
  g_started = false;
}

}  // namespace win::sdl
