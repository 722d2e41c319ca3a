// The system message box: answered from the queue, and run modally by simulated keys
// and clicks.
#include "SystemClassTestSupport.h"
#include "platform/Button.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/SessionEnd.h"

namespace win::test {
namespace {

using MessageBoxTest = SystemClassTest;

TEST_F(MessageBoxTest, QueuedAnswerReturnsAtOnceAndStillBeeps) {
  HWND owner = host();
  QueueDialogAnswer(DialogKind::MessageBox, "6");
  EXPECT_EQ(MessageBox(owner, "Replace?", "Title", MB_YESNO | MB_ICONQUESTION), IDYES);
  EXPECT_EQ(SoundRequests(), std::vector<std::string>{"MessageBeep MB_ICONQUESTION"});
  EXPECT_TRUE(IsWindowEnabled(owner));
  // Answers are taken by kind: a save answer does not answer a message box.
  QueueDialogAnswer(DialogKind::Save, "/tmp/x");
  QueueDialogAnswer(DialogKind::MessageBox, "2");
  EXPECT_EQ(MessageBox(owner, "x", "y", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(TakeDialogAnswer(DialogKind::Save), std::optional<std::string>("/tmp/x"));
}

TEST_F(MessageBoxTest, KeysAnswerByButtonSet) {
  HWND owner = host();
  struct Case {
    const char* what;
    UINT type;
    std::vector<std::vector<int>> keys;  // each: a key with its modifiers last
    int result;
  };
  const Case cases[] = {
      {"Enter presses the default", MB_YESNO | MB_DEFBUTTON2, {{VK_RETURN}}, IDNO},
      {"first button by default", MB_YESNOCANCEL, {{VK_RETURN}}, IDYES},
      {"third default", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {{VK_RETURN}}, IDIGNORE},
      {"Esc cancels", MB_OKCANCEL, {{VK_ESCAPE}}, IDCANCEL},
      {"Esc on OK alone", MB_OK, {{VK_ESCAPE}}, IDOK},
      {"Esc ignored without Cancel", MB_YESNO, {{VK_ESCAPE}, {VK_RETURN}}, IDYES},
      {"Tab moves to the next button", MB_YESNOCANCEL, {{VK_TAB}, {VK_RETURN}}, IDNO},
      {"Shift+Tab wraps backwards", MB_RETRYCANCEL, {{VK_TAB, VK_SHIFT}, {VK_RETURN}}, IDCANCEL},
      {"Space presses the focused button", MB_OKCANCEL | MB_DEFBUTTON2, {{VK_SPACE}}, IDCANCEL},
  };
  for (const Case& c : cases) {
    bool ownerDisabled = false;
    HWND box = 0;
    std::string caption;
    actOnce([&] {
      box = GetActiveWindow();
      caption = GetWindowText(box);
      ownerDisabled = !IsWindowEnabled(owner);
      for (const auto& k : c.keys) {
        for (size_t i = 1; i < k.size(); ++i) headless::KeyDown(k[i]);
        headless::KeyPress(k[0]);
        for (size_t i = 1; i < k.size(); ++i) headless::KeyUp(k[i]);
      }
    });
    EXPECT_EQ(MessageBox(owner, "Question text", "Caption", c.type), c.result) << c.what;
    EXPECT_TRUE(ownerDisabled) << c.what;
    EXPECT_NE(box, owner) << c.what;
    EXPECT_EQ(caption, "Caption") << c.what;
    EXPECT_FALSE(IsWindow(box)) << c.what;
    EXPECT_TRUE(IsWindowEnabled(owner)) << c.what;
    EXPECT_EQ(GetActiveWindow(), owner) << c.what;
  }
}

TEST_F(MessageBoxTest, ClickingAButtonAnswersWithItAndIconsBeep) {
  HWND owner = host();
  struct Case {
    UINT type;
    int click;
    const char* beep;
  };
  const Case cases[] = {
      {MB_YESNO | MB_ICONEXCLAMATION, IDNO, "MessageBeep MB_ICONEXCLAMATION"},
      {MB_OKCANCEL | MB_ICONHAND, IDOK, "MessageBeep MB_ICONHAND"},
      {MB_RETRYCANCEL | MB_ICONASTERISK, IDRETRY, "MessageBeep MB_ICONASTERISK"},
      {MB_OK, IDOK, "MessageBeep MB_OK"},
  };
  for (const Case& c : cases) {
    ClearSoundRequests();
    std::string buttons;
    actOnce([&] {
      HWND box = GetActiveWindow();
      for (HWND b : children(box)) {
        if (GetClassName(b) != "Button") continue;
        buttons += GetWindowText(b) + "|";
        if (GetWindowLongPtr(b, GWL_ID) == c.click) {
          POINT p = centre(b);
          headless::Click(p.x, p.y, VK_LBUTTON);
        }
      }
    });
    EXPECT_EQ(MessageBox(owner, "Line one\nLine two", "", c.type), c.click) << c.beep;
    EXPECT_EQ(SoundRequests(), std::vector<std::string>{c.beep});
    EXPECT_FALSE(buttons.empty());
  }
}

TEST_F(MessageBoxTest, ButtonTextsFollowTheSet) {
  HWND owner = host();
  struct Case {
    UINT type;
    const char* texts;
  };
  const Case cases[] = {
      {MB_OK, "OK|"},
      {MB_OKCANCEL, "OK|Cancel|"},
      {MB_ABORTRETRYIGNORE, "&Abort|&Retry|&Ignore|"},
      {MB_YESNOCANCEL, "&Yes|&No|Cancel|"},
      {MB_YESNO, "&Yes|&No|"},
      {MB_RETRYCANCEL, "&Retry|Cancel|"},
  };
  for (const Case& c : cases) {
    std::string texts, caption;
    actOnce([&] {
      HWND box = GetActiveWindow();
      caption = GetWindowText(box);
      HWND first = 0;
      for (HWND b : children(box))
        if (GetClassName(b) == "Button") {
          texts += GetWindowText(b) + "|";
          if (!first) first = b;
        }
      PostMessage(first, BM_CLICK, 0, 0);
    });
    MessageBox(owner, "text", "", c.type);
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(caption, "Error");  // the caption of a box given none
  }
}

TEST_F(MessageBoxTest, ABoxNobodyCanAnswerEndsInsteadOfHanging) {
  // No input will ever arrive on the virtual clock: the box gives up with the answer of
  // dismissing it.
  EXPECT_EQ(MessageBox(0, "text", "caption", MB_OKCANCEL | MB_DEFBUTTON1), IDCANCEL);
  EXPECT_EQ(MessageBox(0, "text", "caption", MB_YESNO | MB_DEFBUTTON2), IDNO);
}

TEST_F(MessageBoxTest, TheEndOfTheSessionDismissesAnOpenBox) {
  HWND owner = host();
  // A timer keeps the queue alive, so only the end of the session can end the box; one
  // that still stands long after is answered with its default button (OK), so a box that
  // ignores the end of the session shows as the wrong answer, not as a hang.
  constexpr UINT kTickMs = 100, kGiveUpMs = 10000;
  UINT_PTR ticking = SetTimer(0, 0, kTickMs, [](HWND, UINT, UINT_PTR, DWORD) {});
  actOnce([] { headless::KeyPress(VK_RETURN); }, kGiveUpMs);
  const DWORD before = GetTickCount();
  SetTimer(0, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(0, id);
    RequestSessionEnd();
  });
  EXPECT_EQ(MessageBox(owner, "Continue?", "Caption", MB_OKCANCEL), IDCANCEL);
  EXPECT_LT(GetTickCount() - before, kGiveUpMs);
  EXPECT_TRUE(IsWindowEnabled(owner));
  KillTimer(0, ticking);
  pendingAct() = nullptr;
}

// A box stands above every window of the program, also above a top-most one (a splash
// window at the start, a window kept on top); with or without an owner, and also when
// asked for explicitly (MB_TOPMOST).
TEST_F(MessageBoxTest, TheBoxStandsAboveTheProgramsTopMostWindows) {
  struct Case {
    const char* what;
    bool owned;
    UINT extra;
  };
  const Case cases[] = {
      {"no owner", false, 0},
      {"owned", true, 0},
      {"asked for", false, MB_TOPMOST},
  };
  for (const Case& c : cases) {
    HWND owner = c.owned ? host() : 0;
    HWND splash = top(200, 200, 300, 100, WS_POPUP | WS_VISIBLE);
    SetWindowPos(splash, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    HWND box = 0;
    bool topmost = false, aboveSplash = false;
    actOnce([&] {
      box = GetActiveWindow();
      topmost = (GetWindowLongPtr(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
      // The window list runs from the top: the box comes before the splash window.
      for (HWND w = GetTopWindow(0); w && w != splash; w = GetWindow(w, GW_HWNDNEXT))
        if (w == box) aboveSplash = true;
      PostMessage(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(MessageBox(owner, "The program cannot start.", "Title", MB_OK | c.extra), IDOK)
        << c.what;
    EXPECT_NE(box, splash) << c.what;
    EXPECT_TRUE(topmost) << c.what;
    EXPECT_TRUE(aboveSplash) << c.what;
    DestroyWindow(splash);
    if (owner) DestroyWindow(owner);
  }
}

}  // namespace
}  // namespace win::test
