/*
 * Keeps the program's tray icons in one list and passes mouse events on them back to the windows
 * that own them. Shell_NotifyIcon adds, changes or removes an entry, found by window and id
 * together, and then tells the registered observer. The strip reads the list through TrayIcons;
 * DeliverTrayMouseEvent looks the entry up again and posts its callback message.
 */
#include "platform/Tray.h"

#include <algorithm>
#include <cstring>

#include "platform/Messages.h"
#include "platform/ServiceMessageSink.h"
#include "platform/WindowState.h"

namespace win {

namespace {

struct TrayState {
  std::vector<TrayIcon> icons;
  TrayObserver observer = nullptr;
  void* context = nullptr;
};

TrayState& State() {
  static TrayState state;
  return state;
}

std::vector<TrayIcon>::iterator FindIcon(HWND hwnd, UINT id) {
  auto& icons = State().icons;
  return std::find_if(icons.begin(), icons.end(),
                      [&](const TrayIcon& i) { return i.hwnd == hwnd && i.id == id; });
}

// Copies just the fields whose flag is set, so a modify that carries only a tip leaves the picture
// and callback message alone. The tip ends at its terminator or at kTrayTipChars, whichever comes
// first.
void Apply(TrayIcon& icon, const NOTIFYICONDATA& d) {
  if (d.uFlags & NIF_MESSAGE) icon.callbackMessage = d.uCallbackMessage;
  if (d.uFlags & NIF_ICON) icon.icon = d.hIcon;
  if (d.uFlags & NIF_TIP) icon.tip.assign(d.szTip, strnlen(d.szTip, kTrayTipChars));
}

void Changed() {
  if (State().observer) State().observer(State().context);
}

}  // namespace

// A refused call returns before Changed, so the observer hears only of calls that took effect.
BOOL Shell_NotifyIcon(DWORD message, const NOTIFYICONDATA* data) {
  if (!data || !data->hWnd) return FALSE;
  auto it = FindIcon(data->hWnd, data->uID);
  bool exists = it != State().icons.end();
  switch (message) {
    case NIM_ADD: {
      if (exists) return FALSE;
      TrayIcon icon;
      icon.hwnd = data->hWnd;
      icon.id = data->uID;
      Apply(icon, *data);
      State().icons.push_back(std::move(icon));
      break;
    }
    case NIM_MODIFY:
      if (!exists) return FALSE;
      Apply(*it, *data);
      break;
    case NIM_DELETE:
      if (!exists) return FALSE;
      State().icons.erase(it);
      break;
    default:
      return FALSE;
  }
  Changed();
  return TRUE;
}

const std::vector<TrayIcon>& TrayIcons() {
  return State().icons;
}

bool DeliverTrayMouseEvent(HWND hwnd, UINT id, UINT mouseMessage) {
  auto it = FindIcon(hwnd, id);
  // A callback message of 0 means the icon never asked for events.
  if (it == State().icons.end() || it->callbackMessage == 0) return false;
  // A click on the icon is the program's input: it may take the foreground.
  if (mouseMessage != WM_MOUSEMOVE) detail::noteOwnInput(detail::nextSeq());
  DeliverServiceMessage(MessageDelivery::Post, hwnd, it->callbackMessage, static_cast<WPARAM>(id),
                        static_cast<LPARAM>(mouseMessage));
  return true;
}

void RemoveTrayIconsOf(HWND hwnd) {
  auto& icons = State().icons;
  size_t before = icons.size();
  // One window may own several icons; the observer is told once for all of them.
  std::erase_if(icons, [&](const TrayIcon& i) { return i.hwnd == hwnd; });
  if (icons.size() != before) Changed();
}

void SetTrayObserver(TrayObserver observer, void* context) {
  State().observer = observer;
  State().context = observer ? context : nullptr;
}

void ResetTray() {
  State() = TrayState();
}

}  // namespace win
