#include "platform/Hooks.h"

#include <algorithm>

#include "platform/WindowState.h"

namespace win {

using namespace detail;

namespace {

// Calls the filter at position index - 1 (the chain runs from the last installed to the
// first); CallNextHookEx inside it goes on with the one before.
LRESULT callFrom(size_t index, int code, WPARAM wParam, LPARAM lParam) {
  WmState& s = wm();
  if (index == 0 || index > s.hooks.size()) return 0;
  HookRec h = s.hooks[index - 1];
  size_t saved = s.hookCalling;
  s.hookCalling = index;
  LRESULT r = h.proc ? h.proc(code, wParam, lParam) : 0;
  s.hookCalling = saved;
  return r;
}

}  // namespace

namespace detail {

bool callKeyboardHooks(const RawInput& in, WPARAM msg, DWORD flags) {
  auto& hooks = wm().hooks;
  if (hooks.empty()) return false;
  KBDLLHOOKSTRUCT kb;
  kb.vkCode = static_cast<DWORD>(in.vk);
  kb.scanCode = in.scan;
  kb.flags = flags;
  kb.time = in.time;
  return callFrom(hooks.size(), HC_ACTION, msg, reinterpret_cast<LPARAM>(&kb)) != 0;
}

}  // namespace detail

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, DWORD) {
  ensureInit();
  if (idHook != WH_KEYBOARD_LL || !proc) return 0;
  WmState& s = wm();
  HHOOK h = s.nextHook++;
  s.hooks.push_back(HookRec{h, proc});
  return h;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  ensureInit();
  WmState& s = wm();
  auto& v = s.hooks;
  auto it = std::find_if(v.begin(), v.end(), [&](const HookRec& r) { return r.handle == hook; });
  if (it == v.end()) return FALSE;
  // A filter removed while the chain runs: the chain position moves with the list.
  size_t index = size_t(it - v.begin()) + 1;
  if (s.hookCalling >= index) --s.hookCalling;
  v.erase(it);
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK, int code, WPARAM wParam, LPARAM lParam) {
  ensureInit();
  // The chain is the one being called, whatever handle the filter passes, as the system
  // does it.
  size_t current = wm().hookCalling;
  if (current == 0) return 0;
  return callFrom(std::min(current - 1, wm().hooks.size()), code, wParam, lParam);
}

}  // namespace win
