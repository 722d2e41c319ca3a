// The default window procedure and the move/size loop it runs.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/Input.h"
#include "platform/Metrics.h"
#include "platform/SessionEnd.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"
#include "platform/WindowState.h"

namespace win {

using namespace detail;

namespace {

// Windows with a sizing border or overlapped windows have their size kept inside the
// tracking limits whenever it changes; borderless popups and children do not.
bool keepsTrackingLimits(const Wnd& w) {
  if (w.style & (WS_MINIMIZE | WS_MAXIMIZE)) return false;
  return (w.style & WS_THICKFRAME) || !(w.style & (WS_POPUP | WS_CHILD));
}

LRESULT textMessage(Wnd& w, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SETTEXT) {
    const char* text = reinterpret_cast<const char*>(lParam);
    w.text = text ? text : "";
    return TRUE;
  }
  if (msg == WM_GETTEXTLENGTH) return static_cast<LRESULT>(w.text.size());
  char* buffer = reinterpret_cast<char*>(lParam);
  if (!buffer || wParam == 0) return 0;
  size_t n = std::min(w.text.size(), static_cast<size_t>(wParam) - 1);
  std::memcpy(buffer, w.text.data(), n);
  buffer[n] = 0;
  return static_cast<LRESULT>(n);
}

// The default answers that take more than a line, one step each.

LRESULT setIcon(Wnd& w, WPARAM which, LPARAM icon) {
  noteChange();
  // The window's own icon, shown on its taskbar button in place of the class icon;
  // the previous one comes back. The icon stays the caller's.
  HICON& slot = which == ICON_BIG ? w.bigIcon : w.smallIcon;
  HICON previous = slot;
  slot = static_cast<HICON>(icon);
  return static_cast<LRESULT>(previous);
}

LRESULT hitTest(const Wnd& w, LPARAM lParam) {
  RECT r = screenRectOf(w);
  int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  return (x >= r.left && x < r.right && y >= r.top && y < r.bottom) ? HTCLIENT : HTNOWHERE;
}

// An activated window gives the focus back to its control that had it last, else takes it.
LRESULT activate(HWND hwnd, WPARAM wParam) {
  if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(focusToGiveBack(hwnd));
  return 0;
}

LRESULT mouseActivate(const Wnd& w, WPARAM wParam, LPARAM lParam) {
  if ((w.style & WS_CHILD) && w.parent) {
    LRESULT r = SendMessage(w.parent, WM_MOUSEACTIVATE, wParam, lParam);
    if (r) return r;
  }
  return MA_ACTIVATE;
}

// A child's parent may set the cursor first; else the class cursor over the client area
// and the arrow elsewhere.
LRESULT setCursor(const Wnd& w, WPARAM wParam, LPARAM lParam) {
  if ((w.style & WS_CHILD) && w.parent && SendMessage(w.parent, WM_SETCURSOR, wParam, lParam))
    return TRUE;
  LRESULT hit = static_cast<int16_t>(LOWORD(lParam));
  if (hit == HTCLIENT) {
    if (w.cls && w.cls->cursor) SetCursor(w.cls->cursor);
    return w.cls && w.cls->cursor ? TRUE : FALSE;
  }
  if (hit == HTERROR) return FALSE;
  SetCursor(LoadCursor(0, IDC_ARROW));
  return FALSE;
}

LRESULT sysCommand(HWND hwnd, WPARAM wParam) {
  switch (wParam & 0xFFF0) {
    case SC_CLOSE:
      SendMessage(hwnd, WM_CLOSE, 0, 0);
      break;
    case SC_MINIMIZE:
      ShowWindow(hwnd, SW_MINIMIZE);
      break;
    case SC_MAXIMIZE:
      ShowWindow(hwnd, SW_MAXIMIZE);
      break;
    case SC_RESTORE:
      ShowWindow(hwnd, SW_RESTORE);
      break;
    case SC_MOVE:
    case SC_SIZE:
      runSizeMoveLoop(hwnd, wParam);
      break;
    default:
      break;
  }
  return 0;
}

// A press on the caption moves the window, one on a sizing border sizes it.
LRESULT nonClientButtonDown(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  LRESULT hit = static_cast<LRESULT>(wParam);
  if (hit == HTCAPTION)
    SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
  else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT)
    SendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE | WPARAM(hit - HTLEFT + WMSZ_LEFT), lParam);
  return 0;
}

// Alt+F4 closes the top-level window through its system command.
LRESULT sysKeyDown(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (wParam == static_cast<WPARAM>(VK_F4) && (lParam & (LPARAM(1) << 29))) {
    HWND top = rootOf(hwnd);
    Wnd* t = getWnd(top);
    if (t && !(t->cls && (t->cls->style & CS_NOCLOSE)))
      PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  return 0;
}

LRESULT posChanging(HWND hwnd, const Wnd& w, LPARAM lParam) {
  auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
  if (wp && !(wp->flags & SWP_NOSIZE) && keepsTrackingLimits(w)) {
    MINMAXINFO mmi = queryMinMax(hwnd);
    wp->cx = std::clamp<int>(wp->cx, mmi.ptMinTrackSize.x,
                             std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
    wp->cy = std::clamp<int>(wp->cy, mmi.ptMinTrackSize.y,
                             std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
  }
  return 0;
}

// A move and a new size are told as WM_MOVE and WM_SIZE.
LRESULT posChanged(HWND hwnd, LPARAM lParam) {
  auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
  if (!wp) return 0;
  Wnd* w = getWnd(hwnd);
  if (w && !(wp->flags & SWP_NOMOVE))
    SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(w->rect.left, w->rect.top));
  w = getWnd(hwnd);
  if (w && !(wp->flags & SWP_NOSIZE)) {
    WPARAM kind = (w->style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                  : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                             : SIZE_RESTORED;
    RECT c;
    GetClientRect(hwnd, &c);
    SendMessage(hwnd, WM_SIZE, kind, MAKELPARAM(c.right, c.bottom));
  }
  return 0;
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Wnd* w = getWnd(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      if (cs && cs->lpszName) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SETTEXT:
      noteChange();
      return textMessage(*w, msg, wParam, lParam);
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      return textMessage(*w, msg, wParam, lParam);
    case WM_SETICON:
      return setIcon(*w, wParam, lParam);
    case WM_GETICON:
      return static_cast<LRESULT>(wParam == ICON_BIG ? w->bigIcon : w->smallIcon);
    case WM_NCHITTEST:
      return hitTest(*w, lParam);
    case WM_NCACTIVATE:
      return TRUE;
    case WM_ACTIVATE:
      return activate(hwnd, wParam);
    case WM_MOUSEACTIVATE:
      return mouseActivate(*w, wParam, lParam);
    case WM_SETCURSOR:
      return setCursor(*w, wParam, lParam);
    case WM_MOUSEWHEEL:
      if ((w->style & WS_CHILD) && w->parent) return SendMessage(w->parent, msg, wParam, lParam);
      return 0;
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_SYSCOMMAND:
      return sysCommand(hwnd, wParam);
    case WM_NCLBUTTONDOWN:
      return nonClientButtonDown(hwnd, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
      if (static_cast<LRESULT>(wParam) == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
        SendMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      return 0;
    case WM_SYSKEYDOWN:
      return sysKeyDown(hwnd, wParam, lParam);
    case WM_WINDOWPOSCHANGING:
      return posChanging(hwnd, *w, lParam);
    case WM_WINDOWPOSCHANGED:
      return posChanged(hwnd, lParam);
    case WM_PAINT:
      ValidateRect(hwnd, nullptr);
      return 0;
    default:
      return 0;
  }
}

namespace detail {

namespace {

// How far a drag must move before sizing follows, none: the loop follows every move.
void applyEdge(RECT& r, const RECT& start, WPARAM edge, int dx, int dy, const MINMAXINFO& mmi) {
  int minW = mmi.ptMinTrackSize.x, maxW = std::max(minW, int(mmi.ptMaxTrackSize.x));
  int minH = mmi.ptMinTrackSize.y, maxH = std::max(minH, int(mmi.ptMaxTrackSize.y));
  r = start;
  bool left = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
  bool right = edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
  bool top = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
  bool bottom = edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
  if (left) r.left = start.right - std::clamp<int>(start.right - (start.left + dx), minW, maxW);
  if (right) r.right = start.left + std::clamp<int>(start.right + dx - start.left, minW, maxW);
  if (top) r.top = start.bottom - std::clamp<int>(start.bottom - (start.top + dy), minH, maxH);
  if (bottom) r.bottom = start.top + std::clamp<int>(start.bottom + dy - start.top, minH, maxH);
}

// One run of the move/size loop: where it started and how it follows the pointer.
struct SizeMoveRun {
  HWND hwnd = 0;
  bool moving = false;
  WPARAM edge = 0;
  MINMAXINFO mmi;
  POINT startCursor{};
  POINT parentOrigin{};
  RECT startRect{};

  enum class Step { Taken, Ended, Passed };

  void follow(POINT pt) const {
    if (!getWnd(hwnd)) return;
    int dx = pt.x - startCursor.x, dy = pt.y - startCursor.y;
    RECT r;
    if (moving) {
      r = RECT{startRect.left + dx, startRect.top + dy, startRect.right + dx,
               startRect.bottom + dy};
      SendMessage(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
    } else {
      applyEdge(r, startRect, edge, dx, dy, mmi);
      SendMessage(hwnd, WM_SIZING, edge, reinterpret_cast<LPARAM>(&r));
    }
    SetWindowPos(hwnd, 0, r.left - parentOrigin.x, r.top - parentOrigin.y, r.right - r.left,
                 r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // What the loop does with one message: the pointer's moves and the release of the
  // window's left button are its own, Esc puts the window back and ends, Enter ends;
  // everything else is dispatched as usual.
  Step take(const MSG& msg) const {
    if (msg.hwnd == hwnd && msg.message == WM_MOUSEMOVE) {
      follow(msg.pt);
      return Step::Taken;
    }
    if (msg.hwnd == hwnd && msg.message == WM_LBUTTONUP) return Step::Ended;
    if (msg.message == WM_KEYDOWN && msg.wParam == static_cast<WPARAM>(VK_ESCAPE)) {
      follow(startCursor);
      return Step::Ended;
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == static_cast<WPARAM>(VK_RETURN))
      return Step::Ended;
    return Step::Passed;
  }

  bool alive() const { return IsWindow(hwnd) && GetCapture() == hwnd; }

  void finish() const {
    if (GetCapture() == hwnd) ReleaseCapture();
    if (IsWindow(hwnd)) SendMessage(hwnd, WM_EXITSIZEMOVE, 0, 0);
  }
};

}  // namespace

bool feedParkedSizeMove(const MSG& msg) {
  WmState& s = wm();
  if (!s.parkedSizeMove) return false;
  // A copy: the run may end (and be dropped) while it handles the message.
  std::function<bool(const MSG&)> run = s.parkedSizeMove;
  return run(msg);
}

void runSizeMoveLoop(HWND hwnd, WPARAM command) {
  Wnd* w = getWnd(hwnd);
  if (!w) return;
  WmState& s = wm();
  auto run = std::make_shared<SizeMoveRun>();
  run->hwnd = hwnd;
  run->moving = (command & 0xFFF0) == SC_MOVE;
  run->edge = command & 0x000F;
  if (!run->moving && (run->edge < WMSZ_LEFT || run->edge > WMSZ_BOTTOMRIGHT)) return;
  if (IsZoomed(hwnd) || IsIconic(hwnd)) return;
  // The loop runs while the left button is held; without it there is nothing to drag.
  if (!(s.asyncState[VK_LBUTTON] & 0x80)) return;
  // Only one loop follows the pointer at a time.
  if (s.parkedSizeMove) {
    MSG end{};
    end.message = WM_CANCELMODE;
    s.parkedSizeMove(end);
  }

  run->mmi = queryMinMax(hwnd);
  run->startCursor = s.cursor;
  SetCapture(hwnd);
  SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  w = getWnd(hwnd);
  if (!w) return;
  POINT origin = clientOriginOf(*w);
  run->parentOrigin = POINT{origin.x - w->rect.left, origin.y - w->rect.top};
  run->startRect = screenRectOf(*w);

  for (;;) {
    // The end of the session lets go of the window as Esc would.
    if (!run->alive() || SessionEndRequested()) break;
    MSG msg;
    if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      const SizeMoveRun::Step step = run->take(msg);
      if (step == SizeMoveRun::Step::Ended) break;
      if (step == SizeMoveRun::Step::Taken) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      continue;
    }
    if (!(s.asyncState[VK_LBUTTON] & 0x80)) break;
    // Nothing pending: wait for input or the next timer.
    if (s.clockMode == ClockMode::Virtual) {
      if (s.eventSource) s.eventSource->poll();
      uint64_t inputDue = nextInputDue();
      if (inputDue == UINT64_MAX && s.posted.empty()) {
        // Headless: the injected input ran out while the button is still down. The
        // input that follows comes from the test or script once this call has returned,
        // so the loop goes on from the message pump: it keeps the capture and takes the
        // window's pointer moves, its release and Esc or Enter as they arrive.
        s.parkedSizeMove = [run](const MSG& m) {
          WmState& st = wm();
          if (m.message == WM_CANCELMODE || !run->alive()) {
            st.parkedSizeMove = nullptr;
            run->finish();
            return false;
          }
          const SizeMoveRun::Step step = run->take(m);
          if (step == SizeMoveRun::Step::Passed) return false;
          if (step == SizeMoveRun::Step::Ended) {
            st.parkedSizeMove = nullptr;
            run->finish();
          }
          return true;
        };
        return;
      }
      // Input waits behind a pause: let the time pass, timers fire meanwhile.
      passIdleVirtualTime(std::min(inputDue, nextTimerDue()));
      continue;
    }
    uint64_t due = nextTimerDue();
    uint64_t now = nowMs();
    DWORD waitMs =
        due == UINT64_MAX ? 50 : DWORD(std::min<uint64_t>(due > now ? due - now : 0, 50));
    if (s.eventSource) {
      s.eventSource->poll();
      if (s.rawInput.empty()) waitIdle(waitMs);
      s.eventSource->poll();
    } else {
      Sleep(waitMs);
    }
  }
  run->finish();
}

}  // namespace detail

}  // namespace win
