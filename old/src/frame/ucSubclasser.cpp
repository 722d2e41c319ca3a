#include "frame/ucSubclasser.h"

#include <array>
#include <utility>

#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Metrics.h"
#include "platform/Window.h"
#include "runtime/Form.h"

namespace {

// Every subclassed window gets an entry procedure of its own (a slot), so that several
// layers on one window each find their own record: the slot is what the window
// procedure chain calls. This many windows can be subclassed at once in the program.
constexpr int kSlotCount = 512;

// A slot in use belongs to a control (owner), or, once its control let the window go while
// a later layer still chains through it, only forwards to the procedure it replaced.
struct Slot {
  ucSubclasser* owner = nullptr;
  vb::HWND hWnd = 0;
  win::WNDPROC forward = nullptr;
  bool InUse() const { return owner || forward; }
};
std::array<Slot, kSlotCount> g_slots;

vb::LRESULT Dispatch(int slot, vb::HWND hwnd, vb::UINT msg, vb::WPARAM wParam, vb::LPARAM lParam);

template <int N>
vb::LRESULT SlotProc(vb::HWND hwnd, vb::UINT msg, vb::WPARAM wParam, vb::LPARAM lParam) {
  return Dispatch(N, hwnd, msg, wParam, lParam);
}

template <size_t... I>
constexpr std::array<win::WNDPROC, kSlotCount> MakeSlotProcs(std::index_sequence<I...>) {
  return {&SlotProc<static_cast<int>(I)>...};
}
constexpr std::array<win::WNDPROC, kSlotCount> kSlotProcs =
    MakeSlotProcs(std::make_index_sequence<kSlotCount>{});

int SlotOf(win::WNDPROC proc) {
  for (int i = 0; i < kSlotCount; ++i)
    if (kSlotProcs[i] == proc) return i;
  return -1;
}

}  // namespace

// What a slot does for every message of its window: before callback, previous
// procedure, after callback, with the before callback able to answer alone.
struct SubclassRouter {
  static vb::LRESULT Dispatch(int slot, vb::HWND hwnd, vb::UINT msg, vb::WPARAM wParam,
                              vb::LPARAM lParam) {
    const Slot s = g_slots[slot];
    if (s.owner && s.hWnd == hwnd)
      if (ucSubclasser::Record* rec = s.owner->find(hwnd))
        return Run(*s.owner, *rec, hwnd, msg, wParam, lParam);
    if (s.forward && s.hWnd == hwnd) {
      // The chain goes on to the window's own procedure; the slot is free once the
      // window is gone.
      const vb::LRESULT r = win::CallWindowProc(s.forward, hwnd, msg, wParam, lParam);
      if (msg == win::WM_NCDESTROY && g_slots[slot].forward == s.forward) g_slots[slot] = Slot{};
      return r;
    }
    return win::DefWindowProc(hwnd, msg, wParam, lParam);
  }
  static vb::LRESULT Run(ucSubclasser& self, ucSubclasser::Record& rec, vb::HWND hwnd, vb::UINT msg,
                         vb::WPARAM wParam, vb::LPARAM lParam) {
    vb::LRESULT lReturn = 0;
    bool bHandled = false;
    win::WNDPROC previous = rec.previous;
    if (rec.before.Contains(msg)) {
      self.zSubclass_Proc(true, bHandled, lReturn, hwnd, msg, wParam, lParam);
      if (bHandled) return lReturn;
    }
    lReturn = win::CallWindowProc(previous, hwnd, msg, wParam, lParam);
    // The callback may have unsubclassed the window meanwhile: look the record up again.
    if (ucSubclasser::Record* again = self.find(hwnd); again && again->after.Contains(msg)) {
      bool afterHandled = false;
      self.zSubclass_Proc(false, afterHandled, lReturn, hwnd, msg, wParam, lParam);
    }
    return lReturn;
  }
};

namespace {
vb::LRESULT Dispatch(int slot, vb::HWND hwnd, vb::UINT msg, vb::WPARAM wParam, vb::LPARAM lParam) {
  return SubclassRouter::Dispatch(slot, hwnd, msg, wParam, lParam);
}
}  // namespace

bool ucSubclasser::MessageList::Contains(vb::UINT msg) const {
  if (count == 0) return false;
  if (count == -1) return true;
  for (vb::UINT e : entries)
    if (e != 0 && e == msg) return true;
  return false;
}

ucSubclasser::ucSubclasser(vb::Form& form, std::string name) : UserControl(form, std::move(name)) {
  set_CanGetFocus(false);
}

ucSubclasser::~ucSubclasser() {
  unsubclassAll();
}

ucSubclasser::Record* ucSubclasser::find(vb::HWND hWnd) {
  if (hWnd == 0) return nullptr;
  for (Record& r : records_)
    if (r.hWnd == hWnd) return &r;
  return nullptr;
}

bool ucSubclasser::Subclass(vb::HWND hWnd) {
  if (!win::IsWindow(hWnd) || find(hWnd)) return false;
  int slot = -1;
  for (int i = 0; i < kSlotCount; ++i) {
    // A forwarding slot of a window that is gone is free again.
    if (g_slots[i].forward && !win::IsWindow(g_slots[i].hWnd)) g_slots[i] = Slot{};
    if (!g_slots[i].InUse()) {
      slot = i;
      break;
    }
  }
  if (slot < 0) return false;
  // A free record is looked for from the last one down; without one a record is added.
  Record* rec = nullptr;
  for (auto it = records_.rbegin(); it != records_.rend(); ++it)
    if (it->hWnd == 0) {
      rec = &*it;
      break;
    }
  if (!rec) rec = &records_.emplace_back();
  *rec = Record{};
  rec->hWnd = hWnd;
  g_slots[slot] = Slot{this, hWnd};
  rec->previous = reinterpret_cast<win::WNDPROC>(win::SetWindowLongPtr(
      hWnd, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(kSlotProcs[slot])));
  return true;
}

void ucSubclasser::UnSubclass(vb::HWND hWnd) {
  Record* rec = find(hWnd);
  if (!rec) return;
  for (Slot& s : g_slots)
    if (s.owner == this && s.hWnd == hWnd) {
      // Ours is still the window's procedure: put the previous one back. Otherwise a
      // later layer keeps its place and reaches the previous procedure through ours, so
      // the slot stays as a plain link in the chain (without callbacks) until the window
      // goes away.
      const auto current =
          reinterpret_cast<win::WNDPROC>(win::GetWindowLongPtr(hWnd, win::GWL_WNDPROC));
      const bool ours = SlotOf(current) == static_cast<int>(&s - g_slots.data());
      if (win::IsWindow(hWnd) && !ours && rec->previous) {
        s.owner = nullptr;
        s.forward = rec->previous;
        continue;
      }
      if (win::IsWindow(hWnd) && ours)
        win::SetWindowLongPtr(hWnd, win::GWL_WNDPROC,
                              reinterpret_cast<win::LONG_PTR>(rec->previous));
      s = Slot{};
    }
  *rec = Record{};
}

void ucSubclasser::unsubclassAll() {
  for (auto it = records_.rbegin(); it != records_.rend(); ++it)
    if (it->hWnd) UnSubclass(it->hWnd);
  records_.clear();
}

std::vector<vb::HWND> ucSubclasser::SubclassedWindows() const {
  std::vector<vb::HWND> out;
  for (const Record& r : records_) out.push_back(r.hWnd);
  return out;
}

void ucSubclasser::AddMessage(vb::HWND hWnd, vb::UINT uMsg, int When) {
  Record* rec = find(hWnd);
  if (!rec) return;
  for (MessageList* list : {&rec->before, &rec->after}) {
    const bool chosen = list == &rec->before ? (When & kMsgBefore) : (When & kMsgAfter);
    if (!chosen) continue;
    if (uMsg == kAllMessages) {
      list->count = -1;
      continue;
    }
    bool placed = false;
    for (vb::UINT& e : list->entries) {
      if (e == uMsg) {
        placed = true;
        break;
      }
      if (e == 0) {
        e = uMsg;
        placed = true;
        break;
      }
    }
    if (!placed) list->entries.push_back(uMsg);
    if (list->count != -1) list->count = static_cast<int>(list->entries.size());
  }
}

void ucSubclasser::DeleteMessage(vb::HWND hWnd, vb::UINT uMsg, int When) {
  Record* rec = find(hWnd);
  if (!rec) return;
  for (MessageList* list : {&rec->before, &rec->after}) {
    const bool chosen = list == &rec->before ? (When & kMsgBefore) : (When & kMsgAfter);
    if (!chosen) continue;
    if (uMsg == kAllMessages) {
      list->count = 0;
      continue;
    }
    for (vb::UINT& e : list->entries)
      if (e == uMsg) e = 0;
  }
}

void ucSubclasser::SetWndMinMaxInfo(int32_t WndMinX, int32_t WndMinY, int32_t WndMaxX,
                                    int32_t WndMaxY) {
  const int screenW = win::GetSystemMetrics(win::SM_CXSCREEN);
  const int screenH = win::GetSystemMetrics(win::SM_CYSCREEN);
  minX_ = WndMinX > screenW ? -1 : WndMinX;
  minY_ = WndMinY > screenH ? -1 : WndMinY;
  maxX_ = WndMaxX > screenW ? -1 : WndMaxX;
  maxY_ = WndMaxY > screenH ? -1 : WndMaxY;
}

void ucSubclasser::UserControl_Resize() {
  if (Width() != kFixedSizePixels || Height() != kFixedSizePixels)
    Move(Left(), Top(), kFixedSizePixels, kFixedSizePixels);
}

void ucSubclasser::UserControl_ReadProperties() {
  set_Visible(false);  // invisible at run time
  // The engine needs the system's mouse-leave tracking; without it the control stays
  // inactive. The window system here always offers it: ask it with a query.
  win::TRACKMOUSEEVENT probe{};
  probe.cbSize = sizeof(probe);
  probe.dwFlags = win::TME_QUERY;
  active_ = win::TrackMouseEvent(&probe) != 0;
  if (!active_) return;
  Subclass(hWnd());
  const vb::HWND host = Parent().hWnd();
  if (!Subclass(host)) return;
  // The fixed subscriptions, in this order; WM_SYSCOMMAND is heard before the window.
  static constexpr vb::UINT kAfter[] = {
      win::WM_KEYDOWN,       win::WM_MOVE,          win::WM_MOVING,       win::WM_SIZE,
      win::WM_SIZING,        win::WM_ENTERSIZEMOVE, win::WM_EXITSIZEMOVE, win::WM_WINDOWPOSCHANGED,
      win::WM_DISPLAYCHANGE, win::WM_CTLCOLOREDIT,  win::WM_SETFOCUS,     win::WM_NCACTIVATE,
      win::WM_MOUSEWHEEL};
  for (vb::UINT m : kAfter) AddMessage(host, m, kMsgAfter);
  AddMessage(host, win::WM_SYSCOMMAND, kMsgBefore);
  static constexpr vb::UINT kAfterMouse[] = {win::WM_LBUTTONDOWN,   win::WM_LBUTTONUP,
                                             win::WM_LBUTTONDBLCLK, win::WM_MOUSEMOVE,
                                             win::WM_GETMINMAXINFO, win::WM_SHOWWINDOW};
  for (vb::UINT m : kAfterMouse) AddMessage(host, m, kMsgAfter);
}

void ucSubclasser::UserControl_Terminate() {
  unsubclassAll();
}

void ucSubclasser::zSubclass_Proc(bool bBefore, bool& bHandled, vb::LRESULT& lReturn,
                                  vb::HWND& /*lng_hWnd*/, vb::UINT& uMsg, vb::WPARAM& wParam,
                                  vb::LPARAM& lParam) {
  if (OnMessage) OnMessage(bBefore, bHandled, lReturn, uMsg);
  if (bBefore) return;
  // Mouse positions are the two 16-bit halves of lParam, read unsigned: a position left
  // of or above the window (possible under capture) arrives as 65535 and down.
  const auto x = static_cast<int32_t>(static_cast<uint32_t>(lParam) & 0xFFFF);
  const auto y = static_cast<int32_t>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFF);
  auto moveOrSize = [this] { return std::string(lastWasMove_ ? "moving." : "sizing."); };
  switch (uMsg) {
    case win::WM_MOVE:
      if (FormIsMoving) FormIsMoving();
      break;
    case win::WM_SIZE:
      if (FormIsSizing) FormIsSizing();
      break;
    case win::WM_SETFOCUS:
      if (SetFocus) SetFocus();
      break;
    case win::WM_SHOWWINDOW:
      if (FormIsShowed) FormIsShowed();
      break;
    case win::WM_GETMINMAXINFO: {
      auto* mmi = reinterpret_cast<win::MINMAXINFO*>(lParam);
      if (!mmi) break;
      const int screenW = win::GetSystemMetrics(win::SM_CXSCREEN);
      const int screenH = win::GetSystemMetrics(win::SM_CYSCREEN);
      if (minX_ > 0 && minX_ <= screenW) mmi->ptMinTrackSize.x = minX_;
      if (minY_ > 0 && minY_ <= screenH) mmi->ptMinTrackSize.y = minY_;
      if (maxX_ > 0 && maxX_ <= screenW) mmi->ptMaxTrackSize.x = maxX_;
      if (maxY_ > 0 && maxY_ <= screenH) mmi->ptMaxTrackSize.y = maxY_;
      break;
    }
    case win::WM_WINDOWPOSCHANGED:
      if (FormGetMsgWmWindowPosChanged) FormGetMsgWmWindowPosChanged();
      break;
    case win::WM_DISPLAYCHANGE:
      if (FormGetMsgWmDisplayChange) FormGetMsgWmDisplayChange();
      break;
    case win::WM_NCACTIVATE:
      if (SubclassedFormActivated) SubclassedFormActivated(static_cast<int32_t>(wParam));
      break;
    case win::WM_CTLCOLOREDIT:
      if (FormCtlColorEditMsg) FormCtlColorEditMsg(static_cast<int32_t>(wParam));
      break;
    case win::WM_MOUSEMOVE:
      if (FormMouseMove) FormMouseMove(x, y);
      break;
    case win::WM_LBUTTONDOWN:
      if (LeftBtnMouseDown) LeftBtnMouseDown(true, x, y);
      break;
    case win::WM_LBUTTONUP:
      if (LeftBtnMouseDown) LeftBtnMouseDown(false, x, y);
      break;
    case win::WM_LBUTTONDBLCLK:
      if (LeftBtnDblClick) LeftBtnDblClick(x, y);
      break;
    case win::WM_MOUSEWHEEL:
      if (FormMouseWheel) FormMouseWheel(static_cast<int32_t>(wParam));
      break;
    case win::WM_SIZING:
      lastWasMove_ = false;
      if (Status) Status("Form is sizing...");
      break;
    case win::WM_MOVING:
      lastWasMove_ = true;
      if (Status) Status("Form is moving...");
      break;
    case win::WM_ENTERSIZEMOVE:
      if (Status) Status("Start " + moveOrSize());
      break;
    case win::WM_EXITSIZEMOVE:
      if (Status) Status("Finished " + moveOrSize());
      break;
    default:
      break;
  }
}
