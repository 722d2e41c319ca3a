#include "platform/HotKey.h"

#include <algorithm>

#include "platform/WindowState.h"

namespace win {

using namespace detail;

namespace {

// Hot key ids: 0 to 0xBFFF for a program's own numbers, 0xC000 and up for ids taken
// from a global atom (the program's hot key uses its atom).
constexpr int kMaxHotKeyId = 0xFFFF;
constexpr UINT kModifierMask = kHotKeyModifierMask;

// The desktop's side of hot keys; outside the window manager's state, since it belongs to
// the presenter.
HotKeyClaimer g_claimer;

bool claim(const HotKeyRec& h) {
  return !g_claimer.claim || g_claimer.claim(h.mods & kModifierMask, h.vk, g_claimer.context);
}

void release(const HotKeyRec& h) {
  if (g_claimer.release) g_claimer.release(h.mods & kModifierMask, h.vk, g_claimer.context);
}

UINT currentModifiers() {
  const uint8_t* st = wm().asyncState;
  UINT m = 0;
  if (st[VK_MENU] & 0x80) m |= MOD_ALT;
  if (st[VK_CONTROL] & 0x80) m |= MOD_CONTROL;
  if (st[VK_SHIFT] & 0x80) m |= MOD_SHIFT;
  if ((st[VK_LWIN] | st[VK_RWIN]) & 0x80) m |= MOD_WIN;
  return m;
}

}  // namespace

namespace detail {

const HotKeyRec* findHotKey(const RawInput& in) {
  UINT mods = currentModifiers();
  for (const HotKeyRec& h : wm().hotKeys)
    if (h.vk == UINT(in.vk) && (h.mods & kModifierMask) == mods) return &h;
  return nullptr;
}

void dropHotKeysOf(HWND hwnd) {
  std::erase_if(wm().hotKeys, [&](const HotKeyRec& h) {
    if (h.hwnd != hwnd) return false;
    release(h);
    return true;
  });
}

void releaseAllHotKeys() {
  for (const HotKeyRec& h : wm().hotKeys) release(h);
}

}  // namespace detail

BOOL RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT vk) {
  ensureInit();
  if (hwnd && !IsWindow(hwnd)) return FALSE;
  if (id < 0 || id > kMaxHotKeyId || vk == 0 || vk > 0xFF) return FALSE;
  for (const HotKeyRec& h : wm().hotKeys) {
    if (h.vk == vk && (h.mods & kModifierMask) == (modifiers & kModifierMask)) return FALSE;
    if (h.hwnd == hwnd && h.id == id) return FALSE;
  }
  HotKeyRec rec{hwnd, id, modifiers, vk};
  // Another program holding the combination on the desktop makes the registration fail.
  if (!claim(rec)) return FALSE;
  wm().hotKeys.push_back(rec);
  return TRUE;
}

BOOL UnregisterHotKey(HWND hwnd, int id) {
  ensureInit();
  auto& v = wm().hotKeys;
  auto it = std::find_if(v.begin(), v.end(),
                         [&](const HotKeyRec& h) { return h.hwnd == hwnd && h.id == id; });
  if (it == v.end()) return FALSE;
  HotKeyRec gone = *it;
  v.erase(it);
  release(gone);
  return TRUE;
}

void SetHotKeyClaimer(const HotKeyClaimer& claimer) {
  ensureInit();
  for (const HotKeyRec& h : wm().hotKeys) release(h);
  g_claimer = claimer;
  for (const HotKeyRec& h : wm().hotKeys) claim(h);
}

}  // namespace win
