// The low-level keyboard filter: which keys it keeps from the program's active skinned
// window, as a table, and the same through the program's real input stream.
#include "FrameFixture.h"
#include "platform/Hooks.h"

namespace frame_test {
namespace {

namespace keys = modDisableLowLevelKeys;
namespace hl = win::headless;

win::LRESULT Filter(win::DWORD vk, bool alt, bool up = false) {
  win::KBDLLHOOKSTRUCT k;
  k.vkCode = vk;
  k.flags = (alt ? win::LLKHF_ALTDOWN : 0) | (up ? 0x80u : 0u);
  return keys::KeyboardHookProc(win::HC_ACTION, up ? win::WM_KEYUP : win::WM_KEYDOWN,
                                reinterpret_cast<win::LPARAM>(&k));
}

class KeyboardFilter : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    form.Show();
    ASSERT_EQ(win::GetActiveWindow(), form.hWnd());
  }
  vb::Form form{"frmPlain"};
};

TEST_F(KeyboardFilter, SwallowsF10AndAltCombinationsOfTheActiveSkinnedWindowOnly) {
  keys::AddWindowHandle(form.hWnd());
  struct Case {
    const char* what;
    win::DWORD vk;
    bool alt;
    bool up;
    bool swallowed;
  } cases[] = {
      {"F10 down", win::VK_F10, false, false, true},
      {"F10 up", win::VK_F10, false, true, true},
      {"Alt+F10", win::VK_F10, true, false, true},
      {"Alt+Space", win::VK_SPACE, true, false, true},
      {"Alt+A", 'A', true, false, true},
      {"Alt+A released", 'A', true, true, true},
      {"Alt+F4", win::VK_F4, true, false, false},
      {"Alt+Tab", win::VK_TAB, true, false, false},
      {"Alt itself", win::VK_MENU, true, false, false},
      {"right Alt itself", 165, true, false, false},
      {"plain A", 'A', false, false, false},
      {"plain F4", win::VK_F4, false, false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Filter(c.vk, c.alt, c.up), c.swallowed ? 1 : 0) << c.what;

  // Not the active window (another program in front, or a window not listed): all pass.
  keys::RemoveWindowHandle(form.hWnd());
  EXPECT_EQ(Filter(win::VK_F10, false), 0);
  keys::AddWindowHandle(form.hWnd() + 1000);
  EXPECT_EQ(Filter(win::VK_F10, false), 0);
  // Not an action code: passed on untouched.
  keys::AddWindowHandle(form.hWnd());
  win::KBDLLHOOKSTRUCT k;
  k.vkCode = win::VK_F10;
  EXPECT_EQ(keys::KeyboardHookProc(1, win::WM_KEYDOWN, reinterpret_cast<win::LPARAM>(&k)), 0);
}

TEST_F(KeyboardFilter, PassesF10AndAltCombinationsToAWindowThatRecordsKeysWhileFocused) {
  keys::AddWindowHandle(form.hWnd());
  win::SetFocus(form.hWnd());
  ASSERT_EQ(win::GetFocus(), form.hWnd());
  keys::AddSystemKeyWindow(form.hWnd());
  keys::AddSystemKeyWindow(form.hWnd());  // listed once
  keys::AddSystemKeyWindow(0);            // no window, not listed
  EXPECT_TRUE(keys::IsSystemKeyWindow(form.hWnd()));
  EXPECT_FALSE(keys::IsSystemKeyWindow(0));
  struct Case {
    const char* what;
    win::DWORD vk;
    bool alt;
    bool up;
  } cases[] = {{"F10 down", win::VK_F10, false, false}, {"F10 up", win::VK_F10, false, true},
               {"Alt+K", 'K', true, false},           {"Alt+K released", 'K', true, true},
               {"Alt+Space", win::VK_SPACE, true, false}};
  for (const Case& c : cases) EXPECT_EQ(Filter(c.vk, c.alt, c.up), 0) << c.what;
  // The one-time key is still swallowed.
  keys::g_KeyToSwallowOnce = win::VK_APPS;
  EXPECT_EQ(Filter(win::VK_APPS, false), 1);
  // Without the focus, or once removed (twice changes nothing), the keys are kept away.
  win::SetFocus(0);
  for (const Case& c : cases) EXPECT_EQ(Filter(c.vk, c.alt, c.up), 1) << c.what << " unfocused";
  win::SetFocus(form.hWnd());
  keys::RemoveSystemKeyWindow(form.hWnd());
  keys::RemoveSystemKeyWindow(form.hWnd());
  for (const Case& c : cases) EXPECT_EQ(Filter(c.vk, c.alt, c.up), 1) << c.what << " removed";
  EXPECT_FALSE(keys::IsSystemKeyWindow(form.hWnd()));
}

TEST_F(KeyboardFilter, SwallowsTheRequestedKeyOnceAtItsPress) {
  keys::AddWindowHandle(form.hWnd());
  keys::g_KeyToSwallowOnce = win::VK_APPS;
  EXPECT_EQ(Filter(win::VK_APPS, false), 1);
  EXPECT_EQ(keys::g_KeyToSwallowOnce, 0);
  EXPECT_EQ(Filter(win::VK_APPS, false, true), 0);  // its release passes
  EXPECT_EQ(Filter(win::VK_APPS, false), 0);        // and the next press too
  // Without a listed active window the request waits for one.
  keys::g_KeyToSwallowOnce = win::VK_APPS;
  keys::RemoveWindowHandle(form.hWnd());
  EXPECT_EQ(Filter(win::VK_APPS, false), 0);
  EXPECT_EQ(keys::g_KeyToSwallowOnce, win::VK_APPS);
}

TEST_F(KeyboardFilter, RemovingAHandleNeverListedChangesNothing) {
  keys::AddWindowHandle(11);
  keys::AddWindowHandle(12);
  keys::RemoveWindowHandle(99);
  EXPECT_EQ(keys::g_SkinnedWindowHandles, (std::vector<win::HWND>{11, 12}));
  keys::RemoveWindowHandle(11);
  EXPECT_EQ(keys::g_SkinnedWindowHandles, (std::vector<win::HWND>{12}));
}

TEST_F(KeyboardFilter, KeepsF10AndAltLettersFromASkinnedWindowThroughTheInputStream) {
  form.Hide();
  SkinnedForm skinned;
  ShowAndSettle(skinned);
  ASSERT_EQ(win::GetActiveWindow(), skinned.hWnd());
  keys::g_KeyboardHookHandle =
      win::SetWindowsHookEx(win::WH_KEYBOARD_LL, &keys::KeyboardHookProc, 0, 0);
  ASSERT_NE(keys::g_KeyboardHookHandle, 0u);
  skinned.events.clear();
  hl::KeyPress(win::VK_F10);
  hl::KeyDown(win::VK_MENU);
  hl::KeyPress('X');
  hl::KeyUp(win::VK_MENU);
  hl::KeyPress('B');
  hl::Pump();
  win::UnhookWindowsHookEx(keys::g_KeyboardHookHandle);
  keys::g_KeyboardHookHandle = 0;
  // Alt itself reaches the form (so the window system knows it is held); F10 and Alt+X
  // do not.
  EXPECT_EQ(skinned.events, (Events{"Form_KeyDown 18", "Form_KeyDown 66"}));
  // Alt+F4 passes and closes the window through the system close command.
  skinned.events.clear();
  keys::g_KeyboardHookHandle =
      win::SetWindowsHookEx(win::WH_KEYBOARD_LL, &keys::KeyboardHookProc, 0, 0);
  hl::KeyDown(win::VK_MENU);
  hl::KeyPress(win::VK_F4);
  hl::KeyUp(win::VK_MENU);
  hl::Pump();
  hl::Advance(500);
  win::UnhookWindowsHookEx(keys::g_KeyboardHookHandle);
  keys::g_KeyboardHookHandle = 0;
  EXPECT_FALSE(skinned.IsLoaded());
  EXPECT_EQ(skinned.events,
            (Events{"Form_KeyDown 18", "Form_KeyDown 115", "FormQueryUnload", "Form_Unload"}));
}

}  // namespace
}  // namespace frame_test
