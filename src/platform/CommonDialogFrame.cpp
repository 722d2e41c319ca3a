// The dialog frame and the queue of prepared answers.
#include "platform/CommonDialogFrame.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Button.h"
#include "platform/CommonDialog.h"
#include "platform/Edit.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/Input.h"
#include "platform/Metrics.h"
#include "platform/SysColor.h"
#include "platform/SystemClasses.h"
#include "platform/WindowQueue.h"

namespace win {

namespace {

// Built on first use, so it exists whenever another file's start-up code queues an answer. Answers
// of every kind share this one queue in the order they were given.
std::deque<std::pair<DialogKind, std::string>>& answers() {
  static std::deque<std::pair<DialogKind, std::string>> queue;
  return queue;
}

}  // namespace

void QueueDialogAnswer(DialogKind kind, std::string_view value) {
  answers().emplace_back(kind, std::string(value));
}

// Takes the oldest answer of this kind and leaves the others in order: with Save "a", Font "b",
// Save "c" queued, asking for Font gives "b" and leaves "a", "c". An empty result means nothing
// was queued, which differs from a queued empty string.
std::optional<std::string> TakeDialogAnswer(DialogKind kind) {
  auto& q = answers();
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (it->first != kind) continue;
    std::string v = std::move(it->second);
    q.erase(it);
    return v;
  }
  return std::nullopt;
}

void ClearDialogAnswers() {
  answers().clear();
}

std::optional<DialogKind> DialogKindFromName(std::string_view name) {
  if (name == "save") return DialogKind::Save;
  if (name == "font") return DialogKind::Font;
  if (name == "colour" || name == "color") return DialogKind::Colour;
  if (name == "messagebox") return DialogKind::MessageBox;
  return std::nullopt;
}

namespace {
// Reading the code does not clear it; it stands until the next SetCommDlgError.
DWORD g_commDlgError = 0;
}

DWORD CommDlgExtendedError() {
  return g_commDlgError;
}

namespace detail {
void SetCommDlgError(DWORD code) {
  g_commDlgError = code;
}
}  // namespace detail

namespace dialog {

namespace {

constexpr const char* kDialogClass = "SystemDialog";

std::unordered_map<HWND, Frame*>& frames() {
  static std::unordered_map<HWND, Frame*> map;
  return map;
}

// The frame whose dialog is being created (WM_NCCREATE comes before the map knows it).
Frame* g_creating = nullptr;

// Check boxes, radio buttons and group boxes share the class "Button", so the type bits of the
// style decide.
bool isPushButton(HWND h) {
  if (GetClassName(h) != "Button") return false;
  DWORD t = static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)) & BS_TYPEMASK;
  return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON;
}

}  // namespace

// The window is made hidden at 0, 0 and run() places and shows it. If creation fails hwnd_ stays
// 0, after which add() gives 0 and run() gives IDCANCEL.
Frame::Frame(HWND owner, std::string_view title, int clientWidth, int clientHeight)
    : owner_(owner), title_(title) {
  RegisterSystemClasses();
  WNDCLASS existing;
  if (!GetClassInfo(0, kDialogClass, &existing)) {
    WNDCLASS wc;
    wc.lpfnWndProc = &Frame::proc;
    wc.lpszClassName = kDialogClass;
    RegisterClass(wc);
  }
  // The border and caption are painted by paint() inside the window's own area, so their room is
  // added to the size the caller asked for.
  int w = clientWidth + 2 * kFrameWidth;
  int h = clientHeight + 2 * kFrameWidth + kCaptionHeight;
  g_creating = this;
  hwnd_ = CreateWindowEx(WS_EX_DLGMODALFRAME, kDialogClass, title_.c_str(),
                         WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, 0, 0, w, h, owner);
  g_creating = nullptr;
  if (hwnd_) frames()[hwnd_] = this;
}

// The map entry must outlive DestroyWindow, because proc() finds the frame through it for the
// closing messages. WM_NCDESTROY normally removes the entry and zeroes hwnd_, which leaves the
// last erase nothing to do.
Frame::~Frame() {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
  frames().erase(hwnd_);
}

HWND Frame::add(const char* className, std::string_view text, DWORD style, int x, int y, int w,
                int h, int id, DWORD exStyle) {
  if (!hwnd_) return 0;
  POINT p = facePoint(x, y);
  std::string t(text);
  HWND c = CreateWindowEx(exStyle, className, t.c_str(), style | WS_CHILD | WS_VISIBLE, p.x, p.y, w,
                          h, hwnd_, static_cast<HMENU>(id));
  if (c) SendMessage(c, WM_SETFONT, static_cast<WPARAM>(DefaultGuiFont()), 0);
  return c;
}

// Looks at direct children only; if two share an id, the one higher in the z-order is found.
HWND Frame::item(int id) const {
  for (HWND c = GetWindow(hwnd_, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (GetWindowLongPtr(c, GWL_ID) == id) return c;
  return 0;
}

// Only records the outcome. The window stays until run() leaves its modal loop and hides it.
void Frame::end(int result) {
  result_ = result;
  ended_ = true;
}

int Frame::run(HWND focus) {
  if (!hwnd_) return IDCANCEL;
  RECT r;
  GetWindowRect(hwnd_, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  RECT area;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
  RECT over = area;
  if (owner_ && IsWindowVisible(owner_) && !IsIconic(owner_)) GetWindowRect(owner_, &over);
  // Centred, then kept inside the work area. With an area of 0 to 1024, a width of 300 and an
  // owner from 900 to 1100, the centred 850 becomes 724. The max keeps the upper bound from
  // falling below the lower one, which clamp requires; a dialog wider than the area starts at its
  // left edge.
  int x = std::clamp<int>(over.left + ((over.right - over.left) - w) / 2, area.left,
                          std::max<int>(area.left, area.right - w));
  int y = std::clamp<int>(over.top + ((over.bottom - over.top) - h) / 2, area.top,
                          std::max<int>(area.top, area.bottom - h));
  SetWindowPos(hwnd_, HWND_TOP, x, y, 0, 0, SWP_NOSIZE);
  // An owner that was already disabled, say by another dialog, is not enabled by this one on the
  // way out.
  bool ownerWasEnabled = owner_ && IsWindowEnabled(owner_);
  if (ownerWasEnabled) EnableWindow(owner_, FALSE);
  ShowWindow(hwnd_, SW_SHOW);
  SetActiveWindow(hwnd_);
  if (focus) SetFocus(focus);
  // The face and its controls are painted before the desktop first shows the dialog:
  // left to the modal loop, the first picture on the screen was the unpainted surface,
  // a black block for a frame (longer while the program is busy starting).
  UpdateWindow(hwnd_);
  for (HWND child = GetWindow(hwnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    UpdateWindow(child);
  // Reset for each run, so a frame can be shown again without keeping its last outcome.
  ended_ = false;
  result_ = IDCANCEL;
  RunModalLoop(hwnd_, ended_, &Frame::filter, this);
  // The owner is enabled again before the dialog goes, so that it takes the activation.
  if (ownerWasEnabled) EnableWindow(owner_, TRUE);
  if (IsWindow(hwnd_)) ShowWindow(hwnd_, SW_HIDE);
  if (owner_ && IsWindow(owner_)) SetActiveWindow(owner_);
  return ended_ ? result_ : IDCANCEL;
}

void Frame::moveFocus(bool backwards) {
  // The tab order is the order the controls were made in: from the bottom of the
  // z-order up.
  std::vector<HWND> stops;
  for (HWND c = GetWindow(GetWindow(hwnd_, GW_CHILD), GW_HWNDLAST); c;
       c = GetWindow(c, GW_HWNDPREV))
    if ((GetWindowLongPtr(c, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(c) && IsWindowEnabled(c))
      stops.push_back(c);
  if (stops.empty()) return;
  HWND f = GetFocus();
  size_t i = 0;
  while (i < stops.size() && stops[i] != f && !IsChild(stops[i], f)) ++i;
  // Wraps at both ends: with three stops, going back from 0 gives (0 + 3 - 1) % 3 = 2. The size is
  // added first because the index is unsigned. Focus outside every stop goes to the first; focus
  // inside a stop's child counts as that stop.
  size_t next = i >= stops.size() ? 0
                : backwards       ? (i + stops.size() - 1) % stops.size()
                                  : (i + 1) % stops.size();
  SetFocus(stops[next]);
  // A field reached by Tab has its whole text selected.
  if (GetClassName(stops[next]) == "Edit") SendMessage(stops[next], EM_SETSEL, 0, -1);
}

// Gets the frame through self, being static. It returns true for keys the dialog uses itself and
// false for those left to the control.
bool Frame::filter(MSG& msg, void* self) {
  Frame& f = *static_cast<Frame*>(self);
  if (msg.message != WM_KEYDOWN && msg.message != WM_CHAR) return false;
  if (msg.hwnd != f.hwnd_ && !IsChild(f.hwnd_, msg.hwnd)) return false;
  HWND focus = GetFocus();
  int vk = static_cast<int>(msg.wParam);
  if (msg.message == WM_CHAR) {
    // Enter, Esc and Tab were handled as keys.
    return vk == '\r' || vk == 0x1B ||
           (vk == '\t' && !(GetWindowLongPtr(focus, GWL_STYLE) & ES_WANTRETURN));
  }
  switch (vk) {
    case VK_ESCAPE:
      SendMessage(f.hwnd_, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return true;
    case VK_RETURN: {
      if (GetClassName(focus) == "Edit" &&
          (GetWindowLongPtr(focus, GWL_STYLE) & (ES_MULTILINE | ES_WANTRETURN)) ==
              (ES_MULTILINE | ES_WANTRETURN))
        return false;
      // A focused push button takes Enter ahead of the default button.
      if (isPushButton(focus) && IsChild(f.hwnd_, focus)) {
        SendMessage(focus, BM_CLICK, 0, 0);
        return true;
      }
      // A disabled default button makes Enter do nothing, though the key is still used up. When no
      // control has the default id, the command goes straight to the dialog.
      HWND def = f.item(f.defaultId);
      if (def && IsWindowEnabled(def))
        SendMessage(def, BM_CLICK, 0, 0);
      else if (!def)
        SendMessage(f.hwnd_, WM_COMMAND, MAKEWPARAM(f.defaultId, BN_CLICKED), 0);
      return true;
    }
    case VK_TAB:
      f.moveFocus(GetKeyState(VK_SHIFT) < 0);
      return true;
    default:
      return false;
  }
}

// Draws from the outside in: raised edge, face, caption, then onPaint on top. The callback
// inherits the GUI font, transparent background and caption text colour set here.
void Frame::paint() {
  HDC hdc = GetDC(hwnd_);
  if (!hdc) return;
  RECT r;
  GetClientRect(hwnd_, &r);
  DrawButtonFace(hdc, r, false);
  RECT face{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  FillRect(hdc, &face, GetSysColorBrush(COLOR_BTNFACE));
  RECT caption{kFrameWidth, kFrameWidth, r.right - kFrameWidth, kFrameWidth + kCaptionHeight - 2};
  FillRect(hdc, &caption, GetSysColorBrush(COLOR_ACTIVECAPTION));
  SelectObject(hdc, DefaultGuiFont());
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, GetSysColor(COLOR_CAPTIONTEXT));
  RECT text{caption.left + 4, caption.top, caption.right - 4, caption.bottom};
  DrawTextW(hdc, title_, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  if (onPaint) onPaint(hdc);
  ReleaseDC(hwnd_, hdc);
}

LRESULT Frame::proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto it = frames().find(hwnd);
  Frame* f = it != frames().end() ? it->second : g_creating;
  if (!f) return DefWindowProc(hwnd, msg, wParam, lParam);
  // WM_NCDESTROY is kept from the handler, which could otherwise claim it and leave a dead window
  // in the map.
  if (f->onMessage && msg != WM_NCDESTROY) {
    bool handled = false;
    LRESULT r = f->onMessage(msg, wParam, lParam, &handled);
    if (handled) return r;
  }
  switch (msg) {
    case WM_PAINT:
      f->paint();
      // paint() draws through GetDC, which does not clear the update region, so without this
      // WM_PAINT would keep coming.
      ValidateRect(hwnd, nullptr);
      return 0;
    case WM_ERASEBKGND:
      // Claims the erase as done, since paint() fills the whole face itself.
      return 1;
    case WM_NCHITTEST: {
      LRESULT hit = DefWindowProc(hwnd, msg, wParam, lParam);
      if (hit != HTCLIENT) return hit;
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ScreenToClient(hwnd, &p);
      // The caption is drawn in the client area, so it is reported as HTCAPTION to let the user
      // drag the dialog by it.
      return p.y < kFrameWidth + kCaptionHeight ? HTCAPTION : HTCLIENT;
    }
    case WM_COMMAND:
      // An onCommand handler replaces the default entirely and must call end() itself, even for OK
      // and Cancel.
      if (f->onCommand)
        f->onCommand(LOWORD(wParam), HIWORD(wParam), static_cast<HWND>(lParam));
      else if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
        f->end(LOWORD(wParam));
      return 0;
    case WM_CLOSE:
      // Closing takes the same path as Esc, so onCommand sees it as a cancel and can keep the
      // dialog open.
      SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return 0;
    case WM_NCDESTROY:
      frames().erase(hwnd);
      if (f->hwnd_ == hwnd) f->hwnd_ = 0;
      return DefWindowProc(hwnd, msg, wParam, lParam);
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace dialog
}  // namespace win
