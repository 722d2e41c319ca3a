// The form skinner: binding, the event order of showing, hiding, activation and closing,
// the window procedure's message map, modality and the modeless lists, the change
// trackers and the message box.
#include "FrameFixture.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/WindowQueue.h"
#include "services/mLanguage.h"

namespace frame_test {
namespace {

namespace hl = win::headless;

// Stand-ins for the hint and glow windows that other parts of the program build.
class FakeHints : public vb::Form {
 public:
  FakeHints() : vb::Form("frmHints") {}
  void SetOwnerWindowHandle(vb::Object* owner) override { ownerObject = owner; }
  vb::Object* ownerObject = nullptr;
};
class FakeGlow : public vb::Form {
 public:
  FakeGlow() : vb::Form("frmGlowing") { set_BorderStyle(0); }
};

// A message box that answers Yes after a few rounds of the waiting loop.
class FakeMessageBox : public vb::Form {
 public:
  FakeMessageBox() : vb::Form("frmMessageDialog") {}
  ucAlphaSkinner ucAlphaSkinner1{*this, std::string(vb::Form::kSkinnerName)};
  void SetMsgBoxPrompt(const std::string& p) override { calls.push_back("Prompt " + p); }
  void SetMsgBoxButtons(int32_t b) override { calls.push_back("Buttons " + std::to_string(b)); }
  void SetMsgBoxTitle(const std::optional<std::string>& t) override {
    calls.push_back("Title " + t.value_or("<missing>"));
  }
  void set_OwnerControlObj(vb::Object* o) override { owner = o; }
  std::optional<bool> IsStillModal() override {
    if (++rounds < 3) {
      ownerWasEnabledMeanwhile |= Owner() && Owner()->Enabled();
      return true;
    }
    if (owner) owner->CustomMessageBoxResult(6);
    ucAlphaSkinner1.UnloadProc(false);
    return false;
  }
  static inline std::vector<std::string> calls;
  static inline bool ownerWasEnabledMeanwhile = false;
  vb::Object* owner = nullptr;
  int rounds = 0;

 protected:
  void Form_Load() override {
    ucAlphaSkinner1.set_WindowStyle(2);
    ucAlphaSkinner1.InitializeMode();
  }
};

class Skinner : public FrameFixture {};

TEST_F(Skinner, BindingReplacesTheNativeFrameWithTheSkinnedOne) {
  vb::FormClasses::Register<FakeHints>("frmHints");
  vb::FormClasses::Register<FakeGlow>("frmGlowing");
  SkinnedForm form;
  form.Load();
  const vb::HWND h = form.hWnd();
  const auto style = static_cast<win::DWORD>(win::GetWindowLong(h, win::GWL_STYLE));
  EXPECT_EQ(style & (win::WS_CAPTION | win::WS_THICKFRAME), 0u);
  ucAlphaSkinner& s = form.ucAlphaSkinner1;
  ASSERT_TRUE(s.IsInitialized());
  frmGlassBorders& frame = form.Frame();
  EXPECT_TRUE(frame.IsLoaded());
  EXPECT_TRUE(win::IsWindowVisible(frame.hWnd()));
  EXPECT_EQ(static_cast<vb::HWND>(win::GetWindowLongPtr(frame.hWnd(), win::GWL_HWNDPARENT)), h);
  EXPECT_NE(
      win::GetWindowLong(frame.hWnd(), win::GWL_STYLE) & static_cast<win::LONG>(win::WS_CHILD), 0);
  EXPECT_NE(win::GetWindowLong(frame.hWnd(), win::GWL_EXSTYLE) &
                static_cast<win::LONG>(win::WS_EX_LAYERED),
            0);
  EXPECT_EQ(frame.OwnerControl(), &s);
  EXPECT_EQ(frame.CaptionText(), "Test");
  EXPECT_EQ(form.Caption(), "Test");
  EXPECT_EQ(modDisableLowLevelKeys::g_SkinnedWindowHandles, (std::vector<win::HWND>{h}));
  // The hint window: shown owned by the form, bound to the frame.
  auto* hints = dynamic_cast<FakeHints*>(s.GetHintFormObj());
  ASSERT_NE(hints, nullptr);
  EXPECT_EQ(hints->Owner(), &form);
  ASSERT_EQ(hints->ownerObject, &frame);
  // The frame answers the hint window's question for its form through the contract.
  EXPECT_EQ(hints->ownerObject->OwnerForm(), &form);
  // Four button windows, shown owned by the frame.
  for (vb::Form* glow : {frame.frmCloseButtonGlow, frame.frmMaximizeButtonGlow,
                         frame.frmMinimizeButtonGlow, frame.frmHelpButtonGlow}) {
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->Owner(), &frame);
  }
  // A second binding changes nothing.
  const auto proc = win::GetWindowLongPtr(h, win::GWL_WNDPROC);
  s.InitializeMode();
  EXPECT_EQ(form.ucAlphaSkinner1.FrameWindow(), &frame);
  EXPECT_EQ(win::GetWindowLongPtr(h, win::GWL_WNDPROC), proc);
  EXPECT_EQ(modDisableLowLevelKeys::g_SkinnedWindowHandles.size(), 1u);
  // Unloading the form unloads frame and hint window and forgets the handle.
  form.Unload();
  EXPECT_FALSE(frame.IsLoaded());
  EXPECT_FALSE(hints->IsLoaded());
  EXPECT_TRUE(modDisableLowLevelKeys::g_SkinnedWindowHandles.empty());
}

TEST_F(Skinner, OnlyTheSkinnerOfTheFixedNameBinds) {
  class OtherName : public vb::Form {
   public:
    OtherName() : vb::Form("frmOther") {}
    ucAlphaSkinner skinner{*this, "ucAlphaSkinner2"};

   protected:
    void Form_Load() override { skinner.InitializeMode(); }
  } form;
  form.Load();
  EXPECT_FALSE(form.skinner.IsInitialized());
  EXPECT_EQ(form.skinner.FrameWindow(), nullptr);
  EXPECT_TRUE(modDisableLowLevelKeys::g_SkinnedWindowHandles.empty());
  // Without the hint and glow classes binding simply goes without them.
  SkinnedForm plain;
  plain.Load();
  EXPECT_TRUE(plain.ucAlphaSkinner1.IsInitialized());
  EXPECT_EQ(plain.ucAlphaSkinner1.GetHintFormObj(), nullptr);
  EXPECT_EQ(plain.Frame().frmCloseButtonGlow, nullptr);
}

TEST_F(Skinner, ShowingFadesInAndAHiddenShowStaysInvisible) {
  SkinnedForm form;
  form.Load();
  form.ucAlphaSkinner1.ShowWindow(0, nullptr);
  // Showing again during the load fade is ignored.
  form.ucAlphaSkinner1.ShowHideWindow(false);
  hl::Advance(400);
  EXPECT_EQ(form.events, (Events{"Form_Load", "UpdatingWindowStyle", "WindowIsStartToBeShowed",
                                 "WindowAlreadyShowed"}));
  EXPECT_EQ(form.ucAlphaSkinner1.WindowAlpha(), 255);
  EXPECT_EQ(form.Frame().ShownAlpha(), 255);
  EXPECT_EQ(win::GetWindowLong(form.hWnd(), win::GWL_EXSTYLE) &
                static_cast<win::LONG>(win::WS_EX_LAYERED),
            0);

  SkinnedForm hidden("frmHidden");
  hidden.Load();
  hidden.ucAlphaSkinner1.ShowWindow(0, nullptr, true);
  hl::Advance(400);
  EXPECT_EQ(hidden.events, (Events{"Form_Load", "UpdatingWindowStyle", "WindowIsStartToBeShowed",
                                   "WindowAlreadyShowed"}));
  EXPECT_EQ(hidden.ucAlphaSkinner1.IsWindowHidden(), true);
  EXPECT_EQ(hidden.Frame().ShownAlpha(), 0);
}

TEST_F(Skinner, HidingAndShowingFadeTheFrameAndSetTheFormAtTheEnd) {
  SkinnedForm form;
  ShowAndSettle(form);
  form.ucAlphaSkinner1.ShowHideWindow(false);
  hl::Advance(300);
  EXPECT_EQ(form.ucAlphaSkinner1.WindowAlpha(), 0);
  EXPECT_EQ(form.ucAlphaSkinner1.IsWindowHidden(), true);
  EXPECT_EQ(form.Frame().ShownAlpha(), 0);
  EXPECT_FALSE(form.Frame().bIsWindowFreezed);
  form.ucAlphaSkinner1.ShowHideWindow(true);
  hl::Advance(300);
  EXPECT_EQ(form.ucAlphaSkinner1.WindowAlpha(), 255);
  EXPECT_EQ(form.Frame().ShownAlpha(), 255);
}

TEST_F(Skinner, ClosingAsksTheFormAndHonoursCancelAndWindowCanBeClosed) {
  SkinnedForm owner("frmOwner");
  ShowAndSettle(owner);
  SkinnedForm tool("frmTool");
  ShowAndSettle(tool, &owner);
  owner.events.clear();
  owner.queryCancel = 1;
  owner.ucAlphaSkinner1.UnloadProc(false);
  EXPECT_EQ(owner.events, (Events{"FormQueryUnload"}));
  EXPECT_TRUE(owner.IsLoaded());
  EXPECT_TRUE(tool.IsLoaded());  // its modeless windows stay too

  owner.queryCancel = 0;
  owner.ucAlphaSkinner1.set_WindowCanBeClosed(false);
  owner.events.clear();
  owner.ucAlphaSkinner1.UnloadProc(false);
  EXPECT_TRUE(owner.IsLoaded());
  // The system close command does nothing either.
  win::SendMessage(owner.hWnd(), win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
  hl::Advance(300);
  EXPECT_TRUE(owner.IsLoaded());
  EXPECT_EQ(owner.events, (Events{"FormQueryUnload"}));

  owner.ucAlphaSkinner1.set_WindowCanBeClosed(true);
  owner.events.clear();
  tool.events.clear();
  owner.ucAlphaSkinner1.UnloadProc(false);
  EXPECT_FALSE(owner.IsLoaded());
  EXPECT_FALSE(tool.IsLoaded());
  EXPECT_EQ(tool.events, (Events{"FormQueryUnload", "Form_Unload"}));
  EXPECT_EQ(owner.events, (Events{"FormQueryUnload", "Form_Unload"}));
}

TEST_F(Skinner, SystemCloseFadesTheFrameOutThenUnloads) {
  SkinnedForm form;
  ShowAndSettle(form);
  form.events.clear();
  win::SendMessage(form.hWnd(), win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
  EXPECT_TRUE(form.IsLoaded());  // the fade runs on the frame's timer
  hl::Advance(300);
  EXPECT_FALSE(form.IsLoaded());
  EXPECT_EQ(form.events, (Events{"FormQueryUnload", "Form_Unload"}));
}

// A close asked for while the window has not shown yet (hidden until the start is over,
// or fading in) is not taken then, but once the window shows; a window hidden later (to
// the tray) drops it, as does one that may not be closed.
TEST_F(Skinner, SystemCloseBeforeTheWindowFirstShowsIsTakenOnceItShows) {
  const Events closed{"FormQueryUnload", "Form_Unload"};
  auto close = [](SkinnedForm& form) {
    form.events.clear();
    win::SendMessage(form.hWnd(), win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
    hl::Advance(300);
  };

  SkinnedForm hidden("frmHiddenStart");
  hidden.Load();
  hidden.ucAlphaSkinner1.ShowWindow(0, nullptr, true);
  hl::Advance(400);
  close(hidden);
  EXPECT_TRUE(hidden.IsLoaded());
  EXPECT_EQ(hidden.events, Events{});
  hidden.ucAlphaSkinner1.ShowHideWindow(true);
  hl::Advance(600);
  EXPECT_FALSE(hidden.IsLoaded());
  EXPECT_EQ(hidden.events, closed);

  SkinnedForm fading("frmFadingIn");
  fading.Load();
  fading.ucAlphaSkinner1.ShowWindow(0, nullptr);
  close(fading);  // during the fade-in of the show
  hl::Advance(600);
  EXPECT_FALSE(fading.IsLoaded());
  EXPECT_EQ(fading.events, (Events{"WindowIsStartToBeShowed", "WindowAlreadyShowed",
                                   "FormQueryUnload", "Form_Unload"}));

  SkinnedForm later("frmHiddenLater");
  ShowAndSettle(later);
  later.ucAlphaSkinner1.ShowHideWindow(false);
  hl::Advance(300);
  close(later);
  later.ucAlphaSkinner1.ShowHideWindow(true);
  hl::Advance(600);
  EXPECT_TRUE(later.IsLoaded());
  EXPECT_EQ(later.events, Events{});

  SkinnedForm kept("frmKept");
  kept.ucAlphaSkinner1.set_WindowCanBeClosed(false);
  kept.Load();
  kept.ucAlphaSkinner1.ShowWindow(0, nullptr, true);
  hl::Advance(400);
  close(kept);
  kept.ucAlphaSkinner1.set_WindowCanBeClosed(true);
  kept.ucAlphaSkinner1.ShowHideWindow(true);
  hl::Advance(600);
  EXPECT_TRUE(kept.IsLoaded());
}

TEST_F(Skinner, ModalWindowDisablesItsOwnerUntilItCloses) {
  SkinnedForm owner("frmOwner");
  ShowAndSettle(owner);
  SkinnedForm dialog("frmDialog");
  dialog.Load();
  dialog.ucAlphaSkinner1.ShowWindow(1, &owner);
  // The call returned at once; the owner is disabled and the dialog is not its modeless.
  EXPECT_FALSE(win::IsWindowEnabled(owner.hWnd()));
  EXPECT_TRUE(dialog.ucAlphaSkinner1.IsWindowModal());
  EXPECT_EQ(owner.ucAlphaSkinner1.ModelessFormCount(), 0);
  hl::Advance(300);
  dialog.ucAlphaSkinner1.UnloadProc(false);
  EXPECT_FALSE(dialog.IsLoaded());
  EXPECT_TRUE(win::IsWindowEnabled(owner.hWnd()));
}

// Closed at once or with the frame's fade, a modal window hands the activation back to
// its owner, whose frame wears the active look again; a window whose unload handler
// refuses to go stays modal.
TEST_F(Skinner, ModalWindowGivesItsOwnerTheActivationBackAsItCloses) {
  struct Case {
    const char* what;
    bool fade;
    int unloadCancel;
  } cases[] = {
      {"closed at once", false, 0},
      {"closed with the fade", true, 0},
      {"refusing to go", false, 1},
      {"refusing to go after the fade", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SkinnedForm owner("frmOwner");
    ShowAndSettle(owner);
    SkinnedForm dialog("frmDialog");
    ShowAndSettle(dialog, &owner, 1);
    ASSERT_EQ(win::GetActiveWindow(), dialog.hWnd());
    ASSERT_FALSE(owner.Frame().IsActive);
    dialog.unloadCancel = c.unloadCancel;
    dialog.ucAlphaSkinner1.UnloadProc(c.fade);
    hl::Advance(300);
    const bool closed = c.unloadCancel == 0;
    EXPECT_EQ(dialog.IsLoaded(), !closed);
    EXPECT_EQ(win::IsWindowEnabled(owner.hWnd()) != 0, closed);
    EXPECT_EQ(win::GetActiveWindow() == owner.hWnd(), closed);
    EXPECT_EQ(owner.Frame().IsActive, closed);
    dialog.unloadCancel = 0;
    if (dialog.IsLoaded()) dialog.ucAlphaSkinner1.UnloadProc(false);
    owner.ucAlphaSkinner1.UnloadProc(false);
  }
}

// From the start of its closing fade a modal window takes no activation: its owner is
// enabled and active at once, so a key typed during the fade reaches the owner, and the
// fading window, shown or closed once more meanwhile, neither takes the owner's keyboard
// again nor asks to close twice.
TEST_F(Skinner, ModalWindowClosingWithTheFadeHandsItsOwnerTheKeyboardAtOnce) {
  SkinnedForm owner("frmOwner");
  ShowAndSettle(owner);
  SkinnedForm dialog("frmDialog");
  ShowAndSettle(dialog, &owner, 1);
  ASSERT_EQ(win::GetActiveWindow(), dialog.hWnd());
  owner.events.clear();
  dialog.events.clear();
  dialog.ucAlphaSkinner1.UnloadProc(true);
  ASSERT_TRUE(dialog.IsLoaded());
  EXPECT_TRUE(win::IsWindowEnabled(owner.hWnd()));
  EXPECT_EQ(win::GetActiveWindow(), owner.hWnd());
  EXPECT_EQ(win::GetFocus(), owner.hWnd());
  EXPECT_EQ(win::SetActiveWindow(dialog.hWnd()), vb::HWND{0});
  hl::KeyPress('A');
  hl::Pump();
  EXPECT_EQ(owner.events, (Events{"Form_KeyDown 65"}));
  dialog.ucAlphaSkinner1.ShowWindow(1, &owner);
  dialog.ucAlphaSkinner1.UnloadProc(true);
  hl::Advance(300);
  EXPECT_FALSE(dialog.IsLoaded());
  EXPECT_TRUE(win::IsWindowEnabled(owner.hWnd()));
  EXPECT_EQ(win::GetActiveWindow(), owner.hWnd());
  EXPECT_EQ(owner.events, (Events{"Form_KeyDown 65"}));
  EXPECT_EQ(dialog.events, (Events{"FormQueryUnload", "Form_Unload"}));
  owner.ucAlphaSkinner1.UnloadProc(false);
}

TEST_F(Skinner, ModelessListsKeepTheirLengthAndCloseWhatIsLeft) {
  SkinnedForm owner("frmOwner");
  ShowAndSettle(owner);
  SkinnedForm a("frmA"), b("frmB"), c("frmC");
  for (SkinnedForm* f : {&a, &b, &c}) ShowAndSettle(*f, &owner);
  ucAlphaSkinner& s = owner.ucAlphaSkinner1;
  EXPECT_EQ(s.ModelessFormCount(), 3);
  s.AddModelessFormObj(&b, b.hWnd());  // already listed
  EXPECT_EQ(s.ModelessFormCount(), 3);
  a.ucAlphaSkinner1.UnloadProc(false);
  EXPECT_EQ(s.GetModelessFormHWnd(0), 0u);  // emptied, not removed
  EXPECT_EQ(s.GetModelessFormHWnd(1), b.hWnd());
  EXPECT_EQ(s.ModelessFormCount(), 3);
  // Disabling one modeless window spreads to its owner and the owner's other windows.
  win::EnableWindow(b.hWnd(), win::FALSE);
  EXPECT_FALSE(win::IsWindowEnabled(owner.hWnd()));
  EXPECT_FALSE(win::IsWindowEnabled(c.hWnd()));
  win::EnableWindow(b.hWnd(), win::TRUE);
  EXPECT_TRUE(win::IsWindowEnabled(owner.hWnd()));
  EXPECT_TRUE(win::IsWindowEnabled(c.hWnd()));
  // Closing the owner closes the later ones although the first was closed earlier.
  s.UnloadProc(false);
  EXPECT_FALSE(b.IsLoaded());
  EXPECT_FALSE(c.IsLoaded());
  EXPECT_EQ(s.ModelessFormCount(), 0);
}

TEST_F(Skinner, WindowProcedureReportsMouseAndTakesOverSystemCommands) {
  SkinnedForm form;
  ShowAndSettle(form);
  form.events.clear();
  const vb::HWND h = form.hWnd();
  win::SendMessage(h, win::WM_RBUTTONDBLCLK, 0, win::MAKELPARAM(4, 5));
  win::SendMessage(h, win::WM_MOUSEMOVE, win::MK_LBUTTON | win::MK_MBUTTON, win::MAKELPARAM(1, 1));
  win::SendMessage(h, win::WM_MBUTTONDOWN, 0, win::MAKELPARAM(-3, 7));
  win::SendMessage(h, win::WM_MBUTTONUP, 0, win::MAKELPARAM(3, 7));
  EXPECT_EQ(form.events, (Events{"DblClick 2", "MouseMove 5", "MouseDown 4 -3,7", "MouseUp 4"}));
  // Move and maximize do nothing; minimize reaches the form's own procedure.
  const win::RECT before = WindowRect(h);
  win::SendMessage(h, win::WM_SYSCOMMAND, win::SC_MOVE, 0);
  win::SendMessage(h, win::WM_SYSCOMMAND, win::SC_MAXIMIZE, 0);
  EXPECT_FALSE(win::IsZoomed(h));
  EXPECT_EQ(WindowRect(h).left, before.left);
  win::SendMessage(h, win::WM_SYSCOMMAND, win::SC_MINIMIZE, 0);
  EXPECT_TRUE(win::IsIconic(h));
}

TEST_F(Skinner, KeysAreSwallowedWhileFrozenOrDisabled) {
  SkinnedForm form;
  ShowAndSettle(form);
  form.events.clear();
  const vb::HWND h = form.hWnd();
  form.ucAlphaSkinner1.FreezeWindow(true);
  win::SendMessage(h, win::WM_KEYDOWN, 'A', 0);
  form.ucAlphaSkinner1.FreezeWindow(false);
  win::SendMessage(h, win::WM_KEYDOWN, 'B', 0);
  form.set_Enabled(false);
  win::SendMessage(h, win::WM_KEYDOWN, 'C', 0);
  EXPECT_EQ(form.events, (Events{"Form_KeyDown 66"}));
}

TEST_F(Skinner, ActivationDrivesTheFrameLookAndTheControls) {
  SkinnedForm form;
  Events controlEvents;
  RecordingControl* control = form.AddControl<RecordingControl>("ctlKey", controlEvents);
  ASSERT_NE(control, nullptr);
  ShowAndSettle(form);
  controlEvents.clear();
  win::SendMessage(form.hWnd(), win::WM_NCACTIVATE, 0, 0);
  EXPECT_FALSE(form.Frame().IsActive);
  win::SendMessage(form.hWnd(), win::WM_NCACTIVATE, 1, 0);
  EXPECT_TRUE(form.Frame().IsActive);
  EXPECT_EQ(controlEvents, (Events{"ctlKey.ParentFormActivate 0", "ctlKey.ParentFormActivate 1"}));
  // With DoNotSetActivate the form's activation leaves the frame alone.
  form.ucAlphaSkinner1.set_DoNotSetActivate(true);
  controlEvents.clear();
  win::SendMessage(form.hWnd(), win::WM_NCACTIVATE, 0, 0);
  EXPECT_TRUE(form.Frame().IsActive);
  EXPECT_TRUE(controlEvents.empty());
}

TEST_F(Skinner, SkinAndLanguageChangesAreSeenOncePerChange) {
  SkinnedForm form;
  Events controlEvents;
  form.AddControl<RecordingControl>("ctlKey", controlEvents);
  ShowAndSettle(form);
  form.events.clear();
  controlEvents.clear();
  const std::string skin = mSkinModule::g_CurrentSkinStyle;
  mSkinModule::g_CurrentSkinStyle = skin + "-changed";
  win::PostMessage(0, win::WM_NULL, 0, 0);  // the program changes it while handling a message
  hl::Advance(50);
  mSkinModule::g_CurrentSkinStyle = skin;  // a change back is a change too
  win::PostMessage(0, win::WM_NULL, 0, 0);  // the program changes it while handling a message
  hl::Advance(50);
  EXPECT_EQ(form.events, (Events{"UpdatingWindowStyle", "UpdatingWindowStyle",
                                 "UpdatingWindowStyle", "UpdatingWindowStyle"}));
  EXPECT_EQ(controlEvents, (Events{"ctlKey.UpdateControlStyle", "ctlKey.UpdateControlStyle"}));
  form.events.clear();
  const std::string language = mLanguage::g_CurrentLanguage;
  mLanguage::g_CurrentLanguage = language + "X";
  win::PostMessage(0, win::WM_NULL, 0, 0);  // the program changes it while handling a message
  hl::Advance(50);
  mLanguage::g_CurrentLanguage = language;
  win::PostMessage(0, win::WM_NULL, 0, 0);  // the program changes it while handling a message
  hl::Advance(50);
  EXPECT_EQ(form.events, (Events{"UpdatingLanguage", "UpdatingLanguage"}));
}

TEST_F(Skinner, MessageBoxWaitsForItsAnswerAndFailsSafelyWithoutTheBox) {
  SkinnedForm form;
  ShowAndSettle(form);
  // No message box class: the answer is "closed without a button", nothing is disabled.
  EXPECT_EQ(form.ucAlphaSkinner1.ShowMessageBox("Sure?", 0, 4), 0);
  EXPECT_TRUE(win::IsWindowEnabled(form.hWnd()));

  vb::FormClasses::Register<FakeMessageBox>("frmMessageDialog");
  FakeMessageBox::calls.clear();
  FakeMessageBox::ownerWasEnabledMeanwhile = false;
  EXPECT_EQ(form.ucAlphaSkinner1.ShowMessageBox("Sure?", 0, 4), 6);
  EXPECT_EQ(FakeMessageBox::calls,
            (std::vector<std::string>{"Prompt Sure?", "Buttons 4", "Title <missing>"}));
  EXPECT_FALSE(FakeMessageBox::ownerWasEnabledMeanwhile);
  EXPECT_TRUE(win::IsWindowEnabled(form.hWnd()));
}

TEST_F(Skinner, StyleChangeWhileShownRebuildsAndReshowsTheFrame) {
  SkinnedForm form("frmStyle", 2);
  ShowAndSettle(form);
  form.ucAlphaSkinner1.set_WindowStyle(4);
  frmGlassBorders& frame = form.Frame();
  EXPECT_EQ(frame.GetWindowStyle(), 4);
  EXPECT_TRUE(win::IsWindowVisible(frame.hWnd()));
  EXPECT_EQ(WindowRect(frame.hWnd()).top, WindowRect(form.hWnd()).top - 30);
  EXPECT_EQ(mBuildCopy24to32::GetDCBitmapSize(frame.ActiveFrameDC()).Width, frame.ScaleWidth());
}

TEST_F(Skinner, FrameFollowsItsOwnersMinimisedState) {
  SkinnedForm owner("frmOwner");
  ShowAndSettle(owner);
  SkinnedForm tool("frmTool");
  ShowAndSettle(tool, &owner);
  owner.set_WindowState(vb::vbMinimized);
  hl::Advance(50);
  EXPECT_EQ(tool.Frame().WindowTransparency, 0);
  owner.set_WindowState(vb::vbNormal);
  hl::Advance(50);
  EXPECT_EQ(tool.Frame().WindowTransparency, 255);
}

}  // namespace
}  // namespace frame_test
