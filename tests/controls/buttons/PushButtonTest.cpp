// The push button on a live form: mouse clicks as the key button's, Space and Enter, the
// refusal of the keyboard while the form is disabled, frozen or without a skinner, the
// focus rectangle on the screen, the states timer that runs for the button's life, and
// the hint shown only on the active form.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ButtonFixture.h"
#include "controls/buttons/cAlphaButton.h"
#include "platform/Messages.h"

namespace {

using namespace button_test;

// The form's hint window: it records what it is asked.
class RecordingHints : public vb::Form {
 public:
  RecordingHints() : vb::Form("frmHints") {}
  std::vector<std::string> calls;
  bool shown = false;
  std::optional<bool> IsHintShowed() override { return shown; }
  void ShowHint(vb::HDC) override {
    calls.push_back("Show");
    shown = true;
  }
  void HideHint(bool noFadeOut) override {
    calls.push_back(noFadeOut ? "HideNow" : "FadeOut");
    shown = false;
  }
};

// The form skinner as the button asks it: frozen or not, and the hint window.
class FakeSkinner : public vb::Control {
 public:
  FakeSkinner(vb::Form& form, std::string name, vb::Form* hints)
      : vb::Control(form, std::move(name)), hints_(hints) {}
  std::optional<bool> frozen = false;
  std::optional<bool> IsOwnerWindowFreezed() override { return frozen; }
  vb::Form* GetHintFormObj() override { return hints_; }

 private:
  vb::Form* hints_;
};

class PushButtonTest : public ButtonFixture {
 protected:
  cAlphaButton& AddButton(const std::string& name, int x, int y, int w, int h) {
    cAlphaButton* b = form->AddControl<cAlphaButton>(name);
    b->Move(x, y, w, h);
    return *b;
  }
  FakeSkinner& AddSkinner() {
    skinner = form->AddControl<FakeSkinner>(std::string(vb::Form::kSkinnerName), &hints);
    return *skinner;
  }
  // Records every event of a button, in order.
  void Record(cAlphaButton& b) {
    b.Click = [this](int16_t n) { events.push_back("Click " + std::to_string(n)); };
    b.MouseDown = [this](int16_t n, int16_t, float, float) {
      events.push_back("MouseDown " + std::to_string(n));
    };
    b.MouseUp = [this](int16_t n, int16_t, float, float) {
      events.push_back("MouseUp " + std::to_string(n));
    };
    b.KeyDown = [this](int& k, int16_t) { events.push_back("KeyDown " + std::to_string(k)); };
    b.KeyPress = [this](int& a) { events.push_back("KeyPress " + std::to_string(a)); };
    b.KeyUp = [this](int& k, int16_t) { events.push_back("KeyUp " + std::to_string(k)); };
  }
  void Focus(cAlphaButton& b) {
    b.SetFocus();
    hl::Pump();
  }

  RecordingHints hints;
  FakeSkinner* skinner = nullptr;
  std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(PushButtonTest, MouseClickPressesAndReleasesAsTheKeyButton) {
  AddSkinner();
  cAlphaButton& b = AddButton("cmdOK", 10, 10, 75, 23);
  Record(b);
  ShowForm();
  const win::POINT c = Centre(b);
  hl::MouseMove(c.x, c.y);
  hl::MouseDown(win::VK_LBUTTON);
  hl::Pump();
  EXPECT_TRUE(b.Pressed());
  hl::MouseUp(win::VK_LBUTTON);
  hl::Pump();
  EXPECT_FALSE(b.Pressed());
  EXPECT_EQ(events, (Events{"MouseDown 1", "MouseUp 1", "Click 1"}));
}

TEST_F(PushButtonTest, SpaceHeldShowsThePressAndItsReleaseClicksAfterKeyUp) {
  struct Case {
    const char* type;
    int normal, over;  // the layers right after Space goes down
  } cases[] = {{"2", 0, 0}, {"1", 255, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SetAnimation(c.type, "1");
    vb::Forms::ResetForTests();
    form = &vb::NewForm<vb::Form>("frmHost");
    form->Move(kFormLeft * 15, kFormTop * 15, 300 * 15, 200 * 15);
    AddSkinner();
    cAlphaButton& b = AddButton("cmdOK", 10, 10, 75, 23);
    Record(b);
    ShowForm();
    hl::Advance(50);
    Focus(b);
    events.clear();
    hl::KeyDown(win::VK_SPACE);
    hl::Pump();
    EXPECT_TRUE(b.Pressed());
    EXPECT_TRUE(b.IsKeyHeld());
    EXPECT_EQ(b.MouseOver(), true);
    EXPECT_EQ(b.LayerAlpha(1), c.normal);
    EXPECT_EQ(b.LayerAlpha(2), c.over);
    EXPECT_EQ(b.LayerAlpha(3), 255);
    // Held for a while: the states timer keeps the press while the key is down.
    hl::Advance(200);
    EXPECT_TRUE(b.Pressed());
    EXPECT_EQ(b.LayerAlpha(3), 255);
    hl::KeyUp(win::VK_SPACE);
    hl::Pump();
    EXPECT_FALSE(b.Pressed());
    EXPECT_FALSE(b.IsKeyHeld());
    EXPECT_EQ(b.MouseOver(), false);
    EXPECT_EQ(events, (Events{"KeyDown 32", "KeyPress 32", "KeyUp 32", "Click 1"}));
  }
}

TEST_F(PushButtonTest, EnterClicksOnceAndOtherKeysOnlyReportThemselves) {
  AddSkinner();
  cAlphaButton& b = AddButton("cmdOK", 10, 10, 75, 23);
  Record(b);
  ShowForm();
  Focus(b);
  events.clear();
  hl::KeyPress(win::VK_RETURN);
  hl::Pump();
  EXPECT_EQ(std::count(events.begin(), events.end(), "Click 1"), 1);
  EXPECT_FALSE(b.Pressed());

  events.clear();
  hl::KeyPress('A');
  hl::Pump();
  EXPECT_EQ(std::count(events.begin(), events.end(), "Click 1"), 0);
  EXPECT_NE(std::find(events.begin(), events.end(), "KeyDown 65"), events.end());

  // The access key itself: Enter clicks, anything else does nothing.
  events.clear();
  b.UserControl_AccessKeyPress(13);
  b.UserControl_AccessKeyPress(32);
  EXPECT_EQ(events, (Events{"Click 1"}));
}

TEST_F(PushButtonTest, KeysAreRefusedOnADisabledFrozenOrUnaskableForm) {
  enum Why { Disabled, Frozen, FrozenUnknown, NoSkinner };
  for (Why why : {Disabled, Frozen, FrozenUnknown, NoSkinner}) {
    SCOPED_TRACE(static_cast<int>(why));
    vb::Forms::ResetForTests();
    form = &vb::NewForm<vb::Form>("frmHost");
    form->Move(kFormLeft * 15, kFormTop * 15, 300 * 15, 200 * 15);
    if (why != NoSkinner) AddSkinner();
    cAlphaButton& b = AddButton("cmdOK", 10, 10, 75, 23);
    Record(b);
    ShowForm();
    hl::Advance(50);
    Focus(b);
    ASSERT_TRUE(b.HasFocus());
    if (why == Frozen) skinner->frozen = true;
    if (why == FrozenUnknown) skinner->frozen = std::nullopt;
    EXPECT_TRUE(why == Disabled || b.IsOwnerWindowDisabledOrFreezed());
    // The window's own enabled state is taken at the moment of the key, so the form is
    // disabled directly before the keys are handled.
    if (why == Disabled) form->set_Enabled(false);
    events.clear();
    int space = win::VK_SPACE, enter = win::VK_RETURN, a = 'A';
    b.UserControl_KeyDown(space, 0);
    b.UserControl_KeyPress(a);
    b.UserControl_AccessKeyPress(enter);
    b.UserControl_KeyUp(space, 0);
    EXPECT_TRUE(events.empty()) << events.front();
    EXPECT_FALSE(b.Pressed());
    EXPECT_FALSE(b.IsKeyHeld());
    EXPECT_EQ(b.LayerAlpha(1), 255);
    EXPECT_EQ(b.LayerAlpha(3), 0);
  }
}

TEST_F(PushButtonTest, FocusRectangleLiesOnTheMarginsOnlyWhileFocused) {
  mSkinModule::g_SkinStore.StandardButtonParams.Set(2, 1, "3");
  mSkinModule::g_SkinStore.StandardButtonParams.Set(2, 2, "-4");  // taken positive
  mSkinModule::g_SkinStore.StandardButtonParams.Set(2, 3, "3");
  mSkinModule::g_SkinStore.StandardButtonParams.Set(2, 4, "4");
  const win::RECT r = cAlphaButton::FocusRectangle(75, 23);
  EXPECT_EQ(r.left, 3);
  EXPECT_EQ(r.top, 4);
  EXPECT_EQ(r.right, 72);
  EXPECT_EQ(r.bottom, 19);

  AddSkinner();
  cAlphaButton& b = AddButton("cmdOK", 10, 10, 75, 23);
  cAlphaButton& other = AddButton("cmdOther", 100, 10, 75, 23);
  b.set_ShowFocusRect(true);
  ShowForm();
  hl::Advance(50);
  Focus(other);
  hl::Advance(20);
  auto column = [&](int x) {
    std::vector<uint32_t> px;
    for (int y = 6; y < 17; ++y) px.push_back(KeyPixel(b, x, y));  // between the edges
    return px;
  };
  const auto left = column(3), right = column(71), outside = column(2), inside = column(4);
  Focus(b);
  hl::Advance(20);
  ASSERT_TRUE(b.HasFocus());
  EXPECT_NE(column(3), left);
  EXPECT_NE(column(71), right);
  EXPECT_EQ(column(2), outside);
  EXPECT_EQ(column(4), inside);

  // Without ShowFocusRect, or disabled, the focused button shows no rectangle.
  b.set_ShowFocusRect(false);
  b.Refresh();
  hl::Advance(20);
  EXPECT_EQ(column(3), left);
  // Losing the focus takes it away as well.
  b.set_ShowFocusRect(true);
  b.Refresh();
  hl::Advance(20);
  EXPECT_NE(column(3), left);
  Focus(other);
  hl::Advance(20);
  EXPECT_FALSE(b.HasFocus());
  EXPECT_EQ(column(3), left);
}

TEST_F(PushButtonTest, StatesTimerRunsForTheButtonsLifeWhileEnabled) {
  AddSkinner();
  cAlphaButton& b = AddButton("cmdOK", 10, 10, 75, 23);
  ShowForm();
  hl::Advance(500);
  EXPECT_EQ(b.LayerAlpha(1), 255);
  EXPECT_TRUE(b.TimerUserControlStates.Running());
  b.set_Enabled(false);
  EXPECT_FALSE(b.TimerUserControlStates.Running());
  b.set_Enabled(true);
  EXPECT_TRUE(b.TimerUserControlStates.Running());
  // A hover that ends leaves the timer running.
  b.set_MouseOver(true);
  hl::Advance(300);
  b.set_MouseOver(false);
  hl::Advance(500);
  EXPECT_EQ(b.LayerAlpha(2), 0);
  EXPECT_TRUE(b.TimerUserControlStates.Running());
  // Settled, it rests while nothing happens; the pointer coming over the button wakes it.
  EXPECT_TRUE(b.TimerUserControlStates.RestsWhileIdle());
  const win::POINT c = Centre(b);
  hl::MouseMove(c.x, c.y);
  hl::Advance(100);
  EXPECT_GT(b.LayerAlpha(2), 0);
  EXPECT_FALSE(b.TimerUserControlStates.RestsWhileIdle());
}

TEST_F(PushButtonTest, HintShowsOnlyOnTheActiveFormAndDeactivationHidesIt) {
  AddSkinner();
  cAlphaButton& b = AddButton("cmdOK", 10, 10, 75, 23);
  b.set_HintText("Accept");
  b.set_HintDelay(100);
  ShowForm();
  hl::Advance(50);

  // Another window is active: hovering shows nothing.
  vb::Form& otherForm = vb::NewForm<vb::Form>("frmOther");
  otherForm.Move(600 * 15, 400 * 15, 100 * 15, 100 * 15);
  otherForm.Show();
  hl::Pump();
  ASSERT_NE(win::GetActiveWindow(), form->hWnd());
  hints.calls.clear();
  const win::POINT c = Centre(b);
  hl::MouseMove(c.x, c.y);
  hl::Advance(300);
  EXPECT_EQ(b.MouseOver(), true);
  EXPECT_EQ(std::count(hints.calls.begin(), hints.calls.end(), "Show"), 0);

  // Its own form active: the hint shows after the delay.
  form->SetFocus();
  win::SetActiveWindow(form->hWnd());
  hl::Pump();
  ASSERT_EQ(win::GetActiveWindow(), form->hWnd());
  hl::MouseMove(c.x + 1, c.y);
  hl::Advance(300);
  EXPECT_EQ(std::count(hints.calls.begin(), hints.calls.end(), "Show"), 1);

  hints.calls.clear();
  b.ParentFormActivate(true);
  EXPECT_TRUE(hints.calls.empty());
  b.ParentFormActivate(false);
  EXPECT_EQ(hints.calls, (Events{"HideNow"}));
}

}  // namespace
