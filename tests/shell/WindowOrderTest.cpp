// The order of the program's own windows: each skinned window's frame and menu bar stand
// directly above it (only that window's own glow and hint windows may come between),
// whatever is raised, activated or made top-most; and a modal window stands above every
// other window of the program, its OK taking the click, also after Always on Top was
// switched off or on with a tool window open.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramWindowsFixture.h"
#include "platform/Compositor.h"
#include "platform/Surface.h"
#include "frame/frmGlassBorders.h"
#include "frame/ucAlphaSkinner.h"
#include "shell/frmOptions.h"

namespace program_test {
namespace {

using M = frmMain;
constexpr int kToolsGrapher = 4, kToolsOptions = 6, kTrayOnTop = 5;

// A skinned form's windows as the window system has them.
struct Skinned {
  vb::Form* form;
  win::HWND body, frame, bar;  // bar: 0 without a menu bar
};

std::vector<Skinned> SkinnedForms() {
  std::vector<Skinned> out;
  for (vb::Form* f : vb::Forms::All()) {
    if (!f->IsLoaded() || !f->hWnd() || !win::IsWindowVisible(f->hWnd())) continue;
    auto* skinner = dynamic_cast<ucAlphaSkinner*>(f->Controls()[ucAlphaSkinner::kSkinnerName]);
    if (!skinner || !skinner->FrameWindow() || !skinner->FrameWindow()->IsLoaded()) continue;
    vb::Control* bar = f->Controls()["ucAlphaMenuBar1"];
    win::HWND barHwnd = bar && bar->hWnd() && !win::GetParent(bar->hWnd()) ? bar->hWnd() : 0;
    out.push_back({f, f->hWnd(), skinner->FrameWindow()->hWnd(), barHwnd});
  }
  return out;
}

// Whether a window shows a pixel on the screen (a glow, hint or menu window waiting
// blank does not).
bool ShowsSomething(win::HWND h) {
  win::WindowPicture picture;
  if (!win::GetWindowPicture(h, picture) || !picture.pixels || picture.alpha == 0) return false;
  if (picture.opaque) return true;
  const win::Surface& s = *picture.pixels;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (s.pixel(x, y) >> 24) return true;
  return false;
}

// The top-level windows that show something, top first.
std::vector<win::HWND> ZOrder() {
  std::vector<win::HWND> order;
  for (win::HWND h = win::GetTopWindow(0); h; h = win::GetWindow(h, win::GW_HWNDNEXT))
    if (win::IsWindowVisible(h) && ShowsSomething(h)) order.push_back(h);
  return order;
}

// The skinned form a window belongs to: the first of them up its owner chain.
win::HWND FormOf(win::HWND h, const std::vector<Skinned>& forms) {
  for (win::HWND o = h; o; o = win::GetWindow(o, win::GW_OWNER))
    for (const Skinned& s : forms)
      if (o == s.body || o == s.frame || o == s.bar) return s.body;
  return 0;
}

std::string Describe(win::HWND h) {
  for (vb::Form* f : vb::Forms::All())
    if (f->hWnd() == h) return f->Name();
  return win::GetClassName(h) + " \"" + win::GetWindowText(h) + "\"";
}

std::string Dump() {
  std::ostringstream out;
  for (win::HWND h : ZOrder()) {
    const bool top = (win::GetWindowLongPtr(h, win::GWL_EXSTYLE) & win::WS_EX_TOPMOST) != 0;
    out << "  " << Describe(h) << (top ? " (top-most)" : "") << " of "
        << Describe(FormOf(h, SkinnedForms())) << "\n";
  }
  return out.str();
}

// Whether `upper` stands above `lower` with nothing of another window between them.
::testing::AssertionResult DirectlyAbove(win::HWND upper, win::HWND lower, const char* what) {
  const std::vector<Skinned> forms = SkinnedForms();
  const std::vector<win::HWND> order = ZOrder();
  auto u = std::find(order.begin(), order.end(), upper);
  auto l = std::find(order.begin(), order.end(), lower);
  if (u == order.end() || l == order.end())
    return ::testing::AssertionFailure() << what << " is not shown\n" << Dump();
  if (u > l) return ::testing::AssertionFailure() << what << " stands below\n" << Dump();
  const win::HWND own = FormOf(lower, forms);
  for (auto it = u + 1; it != l; ++it)
    if (FormOf(*it, forms) != own)
      return ::testing::AssertionFailure()
             << Describe(*it) << " stands between " << what << "\n"
             << Dump();
  return ::testing::AssertionSuccess();
}

void ExpectEachFrameWithItsWindow(const char* when) {
  SCOPED_TRACE(when);
  for (const Skinned& s : SkinnedForms()) {
    // A window kept shown at alpha 0 (a satellite hidden by the user) has nothing to keep.
    if (!ShowsSomething(s.body)) continue;
    const std::string name = s.form->Name();
    EXPECT_TRUE(DirectlyAbove(s.frame, s.body, (name + "'s frame and the window").c_str()));
    if (s.bar) {
      EXPECT_TRUE(DirectlyAbove(s.bar, s.frame, (name + "'s menu bar and its frame").c_str()));
    }
  }
}

// Every shown window of the program that is not the modal window's own stands below it.
void ExpectAboveEveryOtherWindow(vb::Form& modal, const char* when) {
  SCOPED_TRACE(when);
  const std::vector<Skinned> forms = SkinnedForms();
  const std::vector<win::HWND> order = ZOrder();
  auto at = std::find(order.begin(), order.end(), modal.hWnd());
  ASSERT_NE(at, order.end()) << modal.Name() << " is not shown";
  for (auto it = order.begin(); it != at; ++it)
    if (FormOf(*it, forms) != modal.hWnd()) {
      ADD_FAILURE() << Describe(*it) << " stands above the modal " << modal.Name() << "\n"
                    << Dump();
      break;
    }
  // A click on its OK reaches it: the window at that point is the modal window's.
  if (auto* options = dynamic_cast<frmOptions*>(&modal)) {
    const vb::Control& ok = options->cmd_ButtonOK;
    win::POINT centre{ok.Left() + ok.Width() / 2, ok.Top() + ok.Height() / 2};
    win::ClientToScreen(options->hWnd(), &centre);
    EXPECT_EQ(win::WindowFromPoint(centre), options->cmd_ButtonOK.hWnd()) << Dump();
  }
}

class WindowOrderTest : public ProgramWindows {
 protected:
  frmMain& Start() {
    frmMain& main = StartProgram(/*withSkinner=*/true);
    EXPECT_TRUE(main.ucAlphaSkinner1 && main.ucAlphaSkinner1->FrameWindow());
    return main;
  }
  static vb::Form& Grapher(frmMain& main) {
    main.ucAlphaMenuBar1_MenuItemClick(M::kMenuTools, kToolsGrapher);
    Settle();
    vb::Form* grapher = vb::Forms::Find("frmGraph");
    EXPECT_NE(grapher, nullptr);
    return *grapher;
  }
  static frmOptions& Options(frmMain& main) {
    main.ucAlphaMenuBar1_MenuItemClick(M::kMenuTools, kToolsOptions);
    Settle();
    auto* options = dynamic_cast<frmOptions*>(vb::Forms::Find("frmOptions"));
    EXPECT_NE(options, nullptr);
    return *options;
  }
  static void TrayOnTop(frmMain& main) {
    main.ucAlphaMenuBar1_MenuItemClick(M::kMenuTray, kTrayOnTop);
    Settle();
  }
};

// Options opened over a tool window, its Always on Top changed, Apply, then OK: whichever
// way the box goes, the options window stays above every other window of the program and
// its OK closes it.
TEST_F(WindowOrderTest, AModalWindowStaysAboveTheProgramWhenApplyChangesAlwaysOnTop) {
  for (const bool onTopFirst : {true, false}) {
    SCOPED_TRACE(onTopFirst ? "Always on Top switched off" : "Always on Top switched on");
    frmMain& main = Start();
    vb::Form& grapher = Grapher(main);
    if (onTopFirst) TrayOnTop(main);
    ASSERT_EQ(main.m_AlwaysOnTop, onTopFirst);
    frmOptions& options = Options(main);
    ASSERT_FALSE(win::IsWindowEnabled(main.hWnd())) << "the options window is modal";
    ExpectAboveEveryOtherWindow(options, "opened");
    ClickOn(options.cAlphaCheckBoxOnTop);
    ClickOn(options.cmd_ButtonApply);
    Settle();
    ASSERT_EQ(main.m_AlwaysOnTop, !onTopFirst);
    ExpectAboveEveryOtherWindow(options, "after Apply");
    ExpectEachFrameWithItsWindow("after Apply");
    ClickOn(options.cmd_ButtonOK);
    Settle();
    EXPECT_EQ(vb::Forms::Find("frmOptions"), nullptr) << "OK closed the options window";
    EXPECT_TRUE(win::IsWindowEnabled(main.hWnd()));
    EXPECT_TRUE(grapher.IsLoaded());
    ExpectEachFrameWithItsWindow("after OK");
    TearDown();
    SetUp();
  }
}

// Always on Top switched from the tray while the options window is open.
TEST_F(WindowOrderTest, AModalWindowStaysAboveTheProgramWhenTheTrayChangesAlwaysOnTop) {
  frmMain& main = Start();
  Grapher(main);
  frmOptions& options = Options(main);
  for (int i = 0; i < 2; ++i) {
    TrayOnTop(main);
    ExpectAboveEveryOtherWindow(options, main.m_AlwaysOnTop ? "switched on" : "switched off");
    ExpectEachFrameWithItsWindow("after the tray's Always on Top");
  }
}

// The calculator and a tool window take turns: activated, clicked, made top-most and not,
// hidden to the tray and shown again. Each window's frame and menu bar move with it.
TEST_F(WindowOrderTest, EachFrameAndMenuBarMoveWithTheirWindow) {
  frmMain& main = Start();
  ExpectEachFrameWithItsWindow("at the start");
  vb::Form& grapher = Grapher(main);
  ExpectEachFrameWithItsWindow("with the grapher opened");
  struct Step {
    const char* what;
    void (*run)(frmMain& main, vb::Form& grapher);
  };
  const Step steps[] = {
      {"the calculator activated", [](frmMain& m, vb::Form&) { win::SetActiveWindow(m.hWnd()); }},
      {"a key of the calculator clicked",
       [](frmMain& m, vb::Form&) { ClickOn(m.cmd_ButtonDigit5); }},
      {"the grapher activated", [](frmMain&, vb::Form& g) { win::SetActiveWindow(g.hWnd()); }},
      {"Always on Top on", [](frmMain& m, vb::Form&) { TrayOnTop(m); }},
      {"the calculator activated", [](frmMain& m, vb::Form&) { win::SetActiveWindow(m.hWnd()); }},
      {"the grapher activated", [](frmMain&, vb::Form& g) { win::SetActiveWindow(g.hWnd()); }},
      {"Always on Top off", [](frmMain& m, vb::Form&) { TrayOnTop(m); }},
      {"the calculator activated", [](frmMain& m, vb::Form&) { win::SetActiveWindow(m.hWnd()); }},
      {"hidden to the tray and shown again",
       [](frmMain& m, vb::Form&) {
         m.GotoTray();
         Settle();
         m.HotKeyProcedure();
       }},
      {"the grapher activated", [](frmMain&, vb::Form& g) { win::SetActiveWindow(g.hWnd()); }},
      {"a key of the calculator clicked",
       [](frmMain& m, vb::Form&) { ClickOn(m.cmd_ButtonDigit5); }},
  };
  for (const Step& step : steps) {
    step.run(main, grapher);
    Settle();
    ExpectEachFrameWithItsWindow(step.what);
  }
}

}  // namespace
}  // namespace program_test
