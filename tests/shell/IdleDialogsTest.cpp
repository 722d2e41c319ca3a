// The program at rest with its main window and each of its dialogs open, the pointer
// resting on one of their controls as a person leaves it after a click: the timers wake
// the program only while something on the screen moves (a fade, a caret's blink), never
// to look again and again at a pointer that stands still or to paint a face that stands
// still. Counted in the ticks of timers that do not rest, on the virtual clock.
#include <cstdint>
#include <string>

#include "ProgramWindowsFixture.h"
#include "controls/menus/frmHints.h"
#include "frame/frmGlassBorders.h"
#include "frame/frmMessageDialog.h"
#include "frame/ucAlphaSkinner.h"
#include "skin/mSkinPictures.h"
#include "platform/Clipboard.h"
#include "platform/Timer.h"
#include "platform/WindowState.h"

namespace program_test {
namespace {

// A focused text box's caret blinks every 530 ms (win::kCaretBlinkMs): at most twice in
// a second. Nothing else ticks in an idle second but polls that rest.
constexpr uint64_t kBlinksPerSecond = 2;

// One second of the virtual clock, in milliseconds.
constexpr int kSecondMs = 1000;
// What a window runs for a while after it opens or after a hover ends: its fades, the
// fade scroller each new text box starts with, which slows down to its stop in 24 steps
// of 50 ms (1.2 s), and the one-shot timer a text box's edit window sets when it is made
// (3 s, ucTextBoxExW::kAllowDoEventsMs).
constexpr int kSettleMs = 3500;

class IdleDialogsTest : public ProgramWindows {
 protected:
  // Ticks of the timers that do not rest: each wakes every poll of the program.
  static uint64_t Ticks() { return win::detail::wm().ordinaryTicks; }

  static win::POINT Centre(const vb::Control& c) {
    const win::POINT p = ScreenPoint(c);
    return {p.x + c.Width() / 2, p.y + c.Height() / 2};
  }

  // Timer ticks over an idle second once the pointer has come to rest on the centre of
  // CONTROL (after a click on it when CLICK) and what the opening started has run out.
  static uint64_t TicksResting(const vb::Control& control, bool click) {
    const win::POINT p = Centre(control);
    hl::MouseMove(p.x, p.y);
    if (click) {
      hl::MouseDown(win::VK_LBUTTON);
      hl::MouseUp(win::VK_LBUTTON);
    }
    hl::Pump();
    Settle(kSettleMs);
    const uint64_t before = Ticks();
    hl::Advance(kSecondMs);
    return Ticks() - before;
  }
};

TEST_F(IdleDialogsTest, APointerRestingOnAControlOfAnOpenWindowCostsNoTicks) {
  struct Case {
    const char* what;
    int section, item;  // the menu command that opens the window; -1 for the main window
    const char* form;
    const char* control;
    bool click;  // a click on the control that changes nothing
  };
  using M = frmMain;
  const Case cases[] = {
      {"a key of the main window", -1, 0, "frmMain", "cmd_ButtonDigit7", false},
      {"About's OK", M::kMenuHelp, 3, "frmAbout", "cmd_buttonOK", false},
      {"About's link", M::kMenuHelp, 3, "frmAbout", "LblHyperLinkSite", false},
      {"an options check box", M::kMenuTools, 6, "frmOptions", "cAlphaCheckBoxStartup", false},
      {"the options tabs", M::kMenuTools, 6, "frmOptions", "cAlphaTabStrip1", false},
      {"the hot key box", M::kMenuTools, 6, "frmOptions", "ucTextBoxHotKey", true},
      {"the converter's box", M::kMenuEdit, 3, "frmConverter", "ucTextBoxExW1", true},
      {"the grapher's plot", M::kMenuTools, 4, "frmGraph", "Picture1", false},
      {"the grapher's spin box", M::kMenuTools, 4, "frmGraph", "ucSpinEditScale", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frmMain& main = StartProgram();
    if (c.section >= 0) main.ucAlphaMenuBar1_MenuItemClick(c.section, c.item);
    Settle();
    vb::Form* form = vb::Forms::Find(c.form);
    ASSERT_NE(form, nullptr);
    vb::Control* control = form->Controls()[c.control];
    ASSERT_NE(control, nullptr);
    EXPECT_LE(TicksResting(*control, c.click), kBlinksPerSecond);
    TearDown();
    SetUp();
  }
}

// What the question's test does at each second of the box's wait, run from a timer that
// ticks while the box waits: the pointer rests on CLR, then on the question's text, then
// No answers.
struct QuestionWatch {
  int stage = 0;
  bool asked = false;
  uint64_t start = 0;
  uint64_t onKey = 0, onPrompt = 0;
};
QuestionWatch* g_watch = nullptr;

TEST_F(IdleDialogsTest, TheClearClipboardQuestionWaitsWithoutTicks) {
  // CLR asks before it clears a clipboard that holds text.
  frmMain& main = StartProgram(/*withSkinner=*/true);
  ASSERT_TRUE(win::SetClipboardText("12"));
  QuestionWatch watch;
  g_watch = &watch;
  const win::UINT_PTR timer =
      win::SetTimer(0, 0, kSecondMs, [](win::HWND, win::UINT, win::UINT_PTR, win::DWORD) {
        QuestionWatch& w = *g_watch;
        auto* box = dynamic_cast<frmMessageDialog*>(vb::Forms::Find("frmMessageDialog"));
        if (!box) return;
        const uint64_t ticks = Ticks() - 1;  // less this timer's own tick
        switch (w.stage++) {
          case 0:
            w.asked = true;
            break;
          case 1: {
            w.onKey = ticks - w.start;
            const win::POINT p = Centre(box->LblMsgBoxPrompt);
            hl::MouseMove(p.x, p.y);
            break;
          }
          case 2:
            break;  // the move's own work
          case 3:
            w.onPrompt = ticks - w.start;
            box->cmd_MsgButton2.Click(1);  // No
            break;
          default:
            break;
        }
        w.start = Ticks();
      });
  const win::POINT clr = Centre(main.cmd_ButtonCLR);
  hl::MouseMove(clr.x, clr.y);
  hl::MouseDown(win::VK_LBUTTON);
  hl::MouseUp(win::VK_LBUTTON);
  hl::Pump();
  win::KillTimer(0, timer);
  g_watch = nullptr;
  EXPECT_TRUE(watch.asked);
  EXPECT_EQ(watch.stage, 4);
  EXPECT_EQ(vb::Forms::Find("frmMessageDialog"), nullptr) << "answered";
  EXPECT_TRUE(win::IsClipboardFormatAvailable(win::CF_TEXT)) << "No keeps the clipboard";
  EXPECT_LE(watch.onKey, kBlinksPerSecond);
  EXPECT_LE(watch.onPrompt, kBlinksPerSecond);
}

// The minimise-to-tray button clicked the moment the pointer reaches it, before the
// frame's button timer has looked at the pointer (a quick hand, or xdotool): the window
// goes to the tray and takes the button's hint along, the hover ends with it, and then
// nothing ticks, neither in the tray nor after the window came back.
TEST_F(IdleDialogsTest, AQuickClickOnTheMinimiseToTrayButtonLeavesNoHintAndNoTicks) {
  frmMain& main = StartProgram(/*withSkinner=*/true);
  ASSERT_NE(main.ucAlphaSkinner1, nullptr);
  frmGlassBorders* frame = main.ucAlphaSkinner1->FrameWindow();
  auto* hints = dynamic_cast<frmHints*>(main.ucAlphaSkinner1->GetHintFormObj());
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(hints, nullptr);
  win::RECT fr{};
  win::GetWindowRect(frame->hWnd(), &fr);
  const auto& tray = mSkinModule::g_SkinStore.StandardWindowMinimizeToTrayButtonParams;
  const win::POINT button{fr.right - tray.Long(0) + 4, fr.top + tray.Long(1) + 4};
  // The pointer comes from the desktop, where the frame's timer has seen it and rests.
  hl::MouseMove(900, 150);
  Settle(kSettleMs);
  ASSERT_FALSE(frame->SystemButtonsTimerRuns());
  // The press follows the move at once.
  hl::MouseMove(button.x, button.y);
  hl::MouseDown(win::VK_LBUTTON);
  hl::MouseUp(win::VK_LBUTTON);
  hl::Pump();
  ASSERT_FALSE(main.IsOnTaskbar()) << "the button sent the window to the tray";
  hl::MouseMove(900, 150);
  // Past the hint's delay (1.5 s) and any fade.
  Settle(kSettleMs);
  EXPECT_FALSE(hints->IsHintShowed().value_or(true));
  EXPECT_EQ(hints->Alpha(), 0);
  EXPECT_FALSE(frame->SystemButtonsTimerRuns());
  // Two seconds: longer than the hint's delay, which must not tick on either.
  uint64_t before = Ticks();
  hl::Advance(2 * kSecondMs);
  EXPECT_EQ(Ticks() - before, 0u) << "in the tray";

  main.ShowFromTray();
  Settle(kSettleMs);
  EXPECT_FALSE(hints->IsHintShowed().value_or(true));
  before = Ticks();
  hl::Advance(2 * kSecondMs);
  EXPECT_EQ(Ticks() - before, 0u) << "back from the tray";
}

// The pointer resting on the main window's caption (as after a press there to bring the
// calculator forward): the frame's buttons are all at rest, so their timer sleeps.
TEST_F(IdleDialogsTest, APointerRestingOnTheCaptionCostsNoTicks) {
  frmMain& main = StartProgram(/*withSkinner=*/true);
  ASSERT_NE(main.ucAlphaSkinner1, nullptr);
  frmGlassBorders* frame = main.ucAlphaSkinner1->FrameWindow();
  ASSERT_NE(frame, nullptr);
  win::RECT mr{};
  win::GetWindowRect(main.hWnd(), &mr);
  // The built-in skin's caption band, halfway along it, 14 pixels above the main window.
  const win::POINT caption{(mr.left + mr.right) / 2, mr.top - 14};
  ASSERT_EQ(win::WindowFromPoint(caption), frame->hWnd());
  for (bool press : {false, true}) {
    SCOPED_TRACE(press ? "after a press on the caption" : "the pointer moved there");
    hl::MouseMove(caption.x, caption.y);
    if (press) {
      hl::MouseDown(win::VK_LBUTTON);
      hl::MouseUp(win::VK_LBUTTON);
    }
    hl::Pump();
    Settle(kSettleMs);
    EXPECT_FALSE(frame->SystemButtonsTimerRuns());
    const uint64_t before = Ticks();
    hl::Advance(kSecondMs);
    EXPECT_EQ(Ticks() - before, 0u);
  }
}

}  // namespace
}  // namespace program_test
