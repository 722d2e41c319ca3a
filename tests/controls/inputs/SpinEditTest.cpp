// The spin edit: the change filter and the bounds, every source of a step (keys, the
// buttons with their held repeat on the virtual clock, a double click, the wheel), the
// events in order, Locked, and the buttons' hover layers.
#include <algorithm>

#include "InputsFixture.h"
#include "controls/TimerRests.h"
#include "controls/inputs/ucSpinEdit.h"
#include "platform/Edit.h"
#include "platform/WindowQueue.h"

namespace inputs_test {
namespace {

using inputs::ucSpinEdit;

class SpinEditTest : public InputsFixture {
 protected:
  void Make(int min, int max, const std::string& text = "") {
    spin = std::make_unique<ucSpinEdit>(form, "spnScale");
    spin->Move(20, 20, 80, 30);
    spin->set_Min(min);
    spin->set_Max(max);
    spin->Change = [this] { events.push_back("Change " + spin->Text()); };
    spin->KeyDown = [this](int16_t& k, int16_t s) {
      events.push_back("KeyDown " + std::to_string(k) + " " + std::to_string(s) + " at " +
                       spin->Text());
    };
    spin->KeyUp = [this](int16_t k, int16_t) { events.push_back("KeyUp " + std::to_string(k)); };
    spin->KeyPress = [this](int16_t& a, int16_t) {
      events.push_back("KeyPress " + std::to_string(a));
      if (a == 13) a = 0;  // Enter goes no further
    };
    spin->MouseWheel = [this](int32_t d) { events.push_back("MouseWheel " + std::to_string(d)); };
    form.Show();
    spin->UpdateControlStyle();
    hl::Pump();
    spin->set_Text(text);
    win::SetFocus(spin->EditHWnd());
    hl::Pump();
    events.clear();
  }
  void TearDown() override {
    spin.reset();
    InputsFixture::TearDown();
  }
  void Press(int vk) {
    hl::KeyPress(vk);
    hl::Pump();
  }
  // A screen point on the up (0) or down (1) button.
  win::POINT OnButton(int which) {
    return ScreenPoint(spin->hWnd(), spin->ColumnLeft() + 8, which == 0 ? 4 : 15);
  }

  TestForm form;
  std::unique_ptr<ucSpinEdit> spin;
  Events events;
};

TEST_F(SpinEditTest, KeysStepByOneWithinTheBounds) {
  Make(1, 9, "1");
  EXPECT_EQ(spin->Height(), 20);
  Press(win::VK_UP);
  EXPECT_EQ(spin->Text(), "2");
  spin->set_Text("9");
  Press(win::VK_UP);
  EXPECT_EQ(spin->Text(), "9");
  spin->set_Text("1");
  Press(win::VK_DOWN);
  EXPECT_EQ(spin->Text(), "1");
  // Closer to a bound than 1: no step toward it.
  spin->set_Text("8.5");
  Press(win::VK_UP);
  EXPECT_EQ(spin->Text(), "8.5");
  Press(win::VK_DOWN);
  EXPECT_EQ(spin->Text(), "7.5");
}

TEST_F(SpinEditTest, ChangeFilterKeepsNumbersWithinTheBounds) {
  struct Case {
    int min, max;
    const char* text;
    const char* result;
  } cases[] = {{0, 100, "x", "0"},     {1, 100, "x", "1"},   {0, 100, "-", "-"},
               {1, 100, "-", "1"},     {0, 100, "-.", "-."}, {0, 128, "150", "128"},
               {0, 100, "2.5", "2.5"}, {-5, 5, "-9", "-5"},  {0, 100, "1e999", "0"}};
  // Each case on a form of its own, its control made before the form loads.
  for (const Case& c : cases) {
    TestForm caseForm;
    ucSpinEdit box(caseForm, "spnCase");
    box.Move(10, 10, 80, 20);
    box.set_Min(c.min);
    box.set_Max(c.max);
    caseForm.Show();
    hl::Pump();
    box.set_Text(c.text);
    EXPECT_EQ(box.Text(), c.result) << c.text << " in " << c.min << ".." << c.max;
  }
  // Typed the same way: "x" becomes "0", then the lower bound.
  Make(1, 100);
  hl::TypeText("x");
  hl::Pump();
  EXPECT_EQ(spin->Text(), "1");
  // The replaced texts run the filter inside the running one: "0", then "1".
  EXPECT_EQ(events, (Events{"Change ", "KeyPress 120", "Change 1", "Change 1", "Change 1"}));
}

TEST_F(SpinEditTest, BoundsThatContradictEachOtherEndInABound) {
  Make(10, 5);
  spin->set_Text("7");
  const std::string t = spin->Text();
  EXPECT_TRUE(t == "5" || t == "10") << t;
}

TEST_F(SpinEditTest, EventsComeInOrderAndKeyPressMaySwallow) {
  Make(0, 100);
  Press('5');
  EXPECT_EQ(events, (Events{"KeyDown 53 0 at ", "Change ", "KeyPress 53", "Change 5", "KeyUp 53"}));
  events.clear();
  Press(win::VK_RETURN);
  EXPECT_EQ(spin->Text(), "5");
  EXPECT_NE(std::find(events.begin(), events.end(), "KeyPress 13"), events.end());
  // A step raises KeyDown before the value moves, then the filter's Change.
  events.clear();
  Press(win::VK_UP);
  EXPECT_EQ(events, (Events{"KeyDown 38 0 at 5", "Change 6", "KeyUp 38"}));
}

TEST_F(SpinEditTest, HeldUpButtonRepeatsAfterHalfASecond) {
  Make(0, 128, "1");
  const win::POINT up = OnButton(0);
  hl::MouseMove(up.x, up.y);
  hl::MouseDown(win::VK_LBUTTON);
  hl::Pump();
  EXPECT_EQ(spin->Text(), "2");
  EXPECT_EQ(events.front(), "KeyDown 38 0 at 1");
  hl::Advance(300);
  EXPECT_EQ(spin->Text(), "2");
  hl::Advance(200);
  EXPECT_EQ(spin->Text(), "3");
  hl::Advance(100);
  EXPECT_EQ(spin->Text(), "4");
  hl::Advance(100);
  EXPECT_EQ(spin->Text(), "5");
  hl::MouseUp(win::VK_LBUTTON);
  hl::Pump();
  hl::Advance(600);
  EXPECT_EQ(spin->Text(), "5");
  // A press on the down button steps down at once.
  const win::POINT down = OnButton(1);
  hl::Click(down.x, down.y, win::VK_LBUTTON);
  hl::Pump();
  EXPECT_EQ(spin->Text(), "4");
}

TEST_F(SpinEditTest, DoubleClickStepsTwiceAndTheWheelStepsAfterItsEvent) {
  Make(0, 100, "1");
  const win::POINT up = OnButton(0);
  hl::DoubleClick(up.x, up.y, win::VK_LBUTTON);
  hl::Pump();
  EXPECT_EQ(spin->Text(), "3");
  events.clear();
  win::SetFocus(spin->EditHWnd());
  const win::POINT in = ScreenPoint(spin->EditHWnd(), 5, 5);
  hl::MouseMove(in.x, in.y);
  hl::Wheel(-120);  // toward the user: down
  hl::Pump();
  EXPECT_EQ(spin->Text(), "2");
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0], "MouseWheel 1");
  EXPECT_EQ(events[1], "KeyDown 40 0 at 3");
  hl::Wheel(120);
  hl::Pump();
  EXPECT_EQ(spin->Text(), "3");
}

TEST_F(SpinEditTest, LockedRefusesEditingButStillSteps) {
  Make(0, 100, "12");
  spin->set_Locked(true);
  spin->set_SelStart(0);
  Press('7');
  Press(win::VK_DELETE);
  win::SendMessage(spin->EditHWnd(), win::WM_PASTE, 0, 0);
  win::SendMessage(spin->EditHWnd(), win::WM_CLEAR, 0, 0);
  EXPECT_EQ(spin->Text(), "12");
  Press(win::VK_UP);
  EXPECT_EQ(spin->Text(), "13");
  EXPECT_TRUE(win::GetWindowLongPtr(spin->EditHWnd(), win::GWL_STYLE) & win::ES_READONLY);
}

TEST_F(SpinEditTest, FrozenOwnerStopsEveryStep) {
  Make(0, 100, "5");
  form.skinner.frozen = true;
  Press(win::VK_UP);
  const win::POINT up = OnButton(0);
  hl::Click(up.x, up.y, win::VK_LBUTTON);
  hl::Pump();
  EXPECT_EQ(spin->Text(), "5");
  EXPECT_TRUE(events.empty());
}

TEST_F(SpinEditTest, HoverLayerSwitchesOrFadesByTheSkin) {
  mSkinModule::g_SkinStore.SpinEditParams.Set(2, 0, "0");
  Make(0, 100, "1");
  const win::POINT up = OnButton(0);
  hl::MouseMove(up.x, up.y);
  hl::Advance(20);
  EXPECT_TRUE(spin->Button(0).hover);
  EXPECT_EQ(spin->Button(0).hot, 255);
  EXPECT_FALSE(spin->Button(1).hover);
  const win::POINT away = ScreenPoint(form.hWnd(), 290, 190);
  hl::MouseMove(away.x, away.y);
  hl::Advance(20);
  EXPECT_FALSE(spin->Button(0).hover);
  EXPECT_EQ(spin->Button(0).hot, 0);

  mSkinModule::g_SkinStore.SpinEditParams.Set(2, 0, "1");
  hl::MouseMove(up.x, up.y);
  hl::Advance(45);
  EXPECT_GT(spin->Button(0).hot, 0);
  EXPECT_LT(spin->Button(0).hot, 255);
  hl::Advance(200);
  EXPECT_EQ(spin->Button(0).hot, 255);
  // Settled away from the buttons, the layers' timer rests until the pointer comes
  // again, and the repeat timer rests while no button is held.
  hl::MouseMove(away.x, away.y);
  hl::Advance(200);
  EXPECT_TRUE(controls_test::TimerRests(spin->hWnd(), ucSpinEdit::kTimerUserControlStates));
  EXPECT_TRUE(controls_test::TimerRests(spin->hWnd(), ucSpinEdit::kTimerAutoChangeValue));
  hl::MouseMove(up.x, up.y);
  hl::Advance(45);
  EXPECT_GT(spin->Button(0).hot, 0);
  EXPECT_LT(spin->Button(0).hot, 255);
}

TEST_F(SpinEditTest, DisabledControlShowsTheDisabledFrames) {
  Make(0, 100, "1");
  ASSERT_NE(mSkinModule::g_SkinPictures("SpinEdit", "Image").Column[0].DC, 0u);
  std::vector<uint32_t> enabled, disabled;
  const auto sample = [this](std::vector<uint32_t>& into) {
    spin->Refresh();
    hl::Pump();
    into.clear();
    for (int y = 1; y < 20; y += 2)
      for (int x = spin->ColumnLeft() + 2; x < spin->Width() - 1; x += 3)
        into.push_back(WindowPixel(spin->hWnd(), x, y));
  };
  sample(enabled);
  spin->set_Enabled(false);
  sample(disabled);
  EXPECT_NE(enabled, disabled);
  EXPECT_FALSE(win::IsWindowEnabled(spin->EditHWnd()));
  spin->set_Enabled(true);
  std::vector<uint32_t> again;
  sample(again);
  EXPECT_EQ(again, enabled);
}

}  // namespace
}  // namespace inputs_test
