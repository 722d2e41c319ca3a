/*
 * Keeps the keyboard filters as a list in the shared window state, oldest first. A key enters at
 * the newest filter, and an earlier one sees it only if the later one calls CallNextHookEx with
 * its own handle. The result travels back the same way, and nonzero at the top tells the input
 * code to drop the key.
 */
#include "platform/Hooks.h"

#include <algorithm>

#include "platform/WindowState.h"

namespace win {

using namespace detail;

namespace {

// Calls the filter installed just before position `index` (the chain runs from the last
// installed to the first).
LRESULT callFrom(size_t index, int code, WPARAM wParam, LPARAM lParam) {
  auto& hooks = wm().hooks;
  if (index == 0 || index > hooks.size()) return 0;
  // A copy, because the filter may install or remove filters while it runs, which can move the
  // list's elements.
  HookRec h = hooks[index - 1];
  return h.proc ? h.proc(code, wParam, lParam) : 0;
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
  auto& v = wm().hooks;
  auto it = std::find_if(v.begin(), v.end(), [&](const HookRec& r) { return r.handle == hook; });
  if (it == v.end()) return FALSE;
  v.erase(it);
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  ensureInit();
  auto& v = wm().hooks;
  auto it = std::find_if(v.begin(), v.end(), [&](const HookRec& r) { return r.handle == hook; });
  if (it == v.end()) return 0;
  // The caller's own position serves as the index, so the filter at 2 passes on to the one at 1,
  // and the one at 0 gets 0.
  return callFrom(size_t(it - v.begin()), code, wParam, lParam);
}

}  // namespace win
