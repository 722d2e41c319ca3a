// A fixture for the system classes and dialogs: the window-system fixture with the
// classes registered, an empty clipboard, no queued dialog answers and no sounds, plus
// helpers that read a control's state and press keys.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Clipboard.h"
#include "platform/CommonDialog.h"
#include "platform/Input.h"
#include "platform/Sound.h"
#include "platform/SystemClasses.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"
#include "platform/WindowSystem.h"
#include "platform/present/headless/HeadlessPresenter.h"

namespace win::test {

// What a host window received.
struct Received {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

inline std::vector<Received>& received() {
  static std::vector<Received> log;
  return log;
}

inline LRESULT HostProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  received().push_back({h, m, w, l});
  return DefWindowProc(h, m, w, l);
}

class SystemClassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowSystemForTests();
    headless::Start();
    received().clear();
    WNDCLASS wc;
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = "Host";
    ASSERT_NE(RegisterClass(wc), 0);
    ASSERT_TRUE(RegisterSystemClasses());
    ResetClipboard();
    ClearDialogAnswers();
    ClearSoundRequests();
  }
  void TearDown() override {
    ClearDialogAnswers();
    ResetClipboard();
    ResetWindowSystemForTests();
    received().clear();
  }

  HWND top(int x, int y, int w, int h, DWORD style, HWND owner = 0) {
    HWND t = CreateWindowEx(0, "Host", "host", style, x, y, w, h, owner);
    EXPECT_NE(t, 0u);
    return t;
  }
  bool got(HWND h, UINT msg) const {
    for (const Received& r : received())
      if (r.hwnd == h && r.msg == msg) return true;
    return false;
  }

  // A visible, active host window and a focused child of the class.
  HWND host(int w = 400, int h = 300) {
    HWND t = top(100, 100, w, h, WS_POPUP | WS_VISIBLE);
    SetActiveWindow(t);
    headless::Pump();
    return t;
  }
  HWND control(HWND parent, const char* cls, DWORD style, int x, int y, int w, int h, int id = 7,
               const char* text = "") {
    HWND c = CreateWindowEx(0, cls, text, style | WS_CHILD | WS_VISIBLE, x, y, w, h, parent,
                            static_cast<HMENU>(id));
    EXPECT_NE(c, 0u);
    return c;
  }
  // Notification codes a parent received through WM_COMMAND from `from`, in order.
  std::vector<WORD> notifications(HWND from) {
    std::vector<WORD> out;
    for (const Received& l : received())
      if (l.msg == WM_COMMAND && static_cast<HWND>(l.lParam) == from)
        out.push_back(HIWORD(l.wParam));
    return out;
  }
  // Presses a key with modifiers held (VK_SHIFT, VK_CONTROL), then delivers it.
  void press(int vk, std::vector<int> mods = {}) {
    for (int m : mods) headless::KeyDown(m);
    headless::KeyPress(vk);
    for (auto it = mods.rbegin(); it != mods.rend(); ++it) headless::KeyUp(*it);
    headless::Pump();
  }
  void type(const std::string& utf8) {
    headless::TypeText(utf8);
    headless::Pump();
  }
  // The centre of a child in screen pixels.
  static POINT centre(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
};

// A dialog's controls in the order they were made (the tab order).
inline std::vector<HWND> children(HWND parent) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(GetWindow(parent, GW_CHILD), GW_HWNDLAST); c;
       c = GetWindow(c, GW_HWNDPREV))
    out.push_back(c);
  return out;
}

// The first control of the class among a dialog's controls (made-first order).
inline HWND childOfClass(HWND parent, const char* cls, int nth = 0) {
  for (HWND c : children(parent))
    if (GetClassName(c) == cls && nth-- == 0) return c;
  return 0;
}

// Runs `act` once, shortly after the modal loop that is about to start has begun.
inline std::function<void()>& pendingAct() {
  static std::function<void()> act;
  return act;
}
inline void actOnce(std::function<void()> act, UINT afterMs = 50) {
  pendingAct() = std::move(act);
  SetTimer(0, 0, afterMs, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(0, id);
    std::function<void()> a = std::move(pendingAct());
    pendingAct() = nullptr;
    if (a) a();
  });
}

}  // namespace win::test
