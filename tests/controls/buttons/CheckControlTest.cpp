// The check box and the radio button on a live form: activation by mouse and Space,
// radio groups, the keyboard refused on a disabled or frozen form, the box frame for each
// state and value, caption placement, the forced height and the focus rectangle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ButtonFixture.h"
#include "controls/buttons/cAlphaCheckBox.h"
#include "controls/buttons/cAlphaRadioButton.h"
#include "graphics/ScopedDC.h"
#include "graphics/mBuildCopy24to32.h"
#include "graphics/mDrawText.h"
#include "platform/Messages.h"

namespace {

using namespace button_test;
using skin_test::Px;

// One opaque colour per frame of the box strip: unchecked normal, over, pressed,
// disabled, then checked normal, over, pressed, disabled.
constexpr uint32_t kFrames[CheckControl::kStripFrames] = {
    Px(200, 0, 0, 255),   Px(0, 200, 0, 255),   Px(0, 0, 200, 255),   Px(90, 90, 90, 255),
    Px(200, 200, 0, 255), Px(0, 200, 200, 255), Px(200, 0, 200, 255), Px(40, 40, 40, 255)};
// The form's colour (RGB 10, 120, 200) as the screen holds it.
constexpr uint32_t kFormPixel = Px(200, 120, 10, 255);
// Frames of the test strip: 14 x 14 pixels, centred at (3, 3) of the 20-pixel cell.
constexpr int kFrameSide = 14;

// The form's hint window: it records what it is asked.
class FakeHints : public vb::Form {
 public:
  FakeHints() : vb::Form("frmHints") {}
  std::vector<std::string> calls;
  bool shown = false;
  vb::HDC lastPicture = 0;
  std::optional<bool> IsHintShowed() override { return shown; }
  void ShowHint(vb::HDC dc) override {
    calls.push_back("Show");
    lastPicture = dc;
    shown = true;
  }
  void HideHint(bool noFadeOut) override {
    calls.push_back(noFadeOut ? "HideNow" : "FadeOut");
    shown = false;
  }
};

// The form skinner as the controls ask it: whether the window shows a frozen snapshot,
// and its hint window.
class FakeSkinner : public vb::Control {
 public:
  using vb::Control::Control;
  bool frozen = false;
  vb::Form* hints = nullptr;
  std::optional<bool> IsOwnerWindowFreezed() override { return frozen; }
  vb::Form* GetHintFormObj() override { return hints; }
};

// A container control beneath others (as a group box or a tab strip is): its composed
// picture is one colour.
class FakePane : public vb::Control {
 public:
  using vb::Control::Control;
  ScopedDC picture;
  vb::HDC UserControlDC() const override { return picture.get(); }
  void Fill(int w, int h, uint32_t colour) {
    picture.reset(mBuildCopy24to32::Create32BitDC(w, h));
    const win::RECT all{0, 0, w, h};
    mDrawText::FillRectWithColor(picture.get(), all, colour);
  }
};

class CheckControlTest : public ButtonFixture {
 protected:
  void SetUp() override {
    ButtonFixture::SetUp();
    WriteTempFile("Box.BMP",
                  skin_test::BmpFile(kFrameSide * CheckControl::kStripFrames, kFrameSide, 32,
                                     [](int x, int) { return kFrames[x / kFrameSide]; }));
    SetPictureValue("CheckBox", "Image", "file:Box.BMP;3");
    SetPictureValue("RadioButton", "Image", "file:Box.BMP;3");
    ASSERT_NE(mSkinModule::g_SkinPictures("CheckBox", "Image").Column[0].DC, 0u);
    SetControlAnimation("0");
    skinner = form->AddControl<FakeSkinner>(std::string(vb::Form::kSkinnerName));
  }
  static void SetControlAnimation(const char* type) {
    mSkinModule::g_SkinStore.CheckBoxParams.Set(2, 0, type);
    mSkinModule::g_SkinStore.RadioButtonParams.Set(2, 0, type);
  }
  template <class T>
  T& Add(const std::string& name, int x, int y, int w = 120) {
    T* c = form->AddControl<T>(name);
    c->Move(x, y, w, CheckControl::kHeight);
    return *c;
  }
  static win::POINT Centre(const CheckControl& c) {
    return win::POINT{kFormLeft + c.Left() + c.Width() / 2, kFormTop + c.Top() + c.Height() / 2};
  }
  static uint32_t Pixel(const CheckControl& c, int x, int y) {
    return hl::Screen().pixel(kFormLeft + c.Left() + x, kFormTop + c.Top() + y) | 0xFF000000u;
  }
  // The colour in the middle of the box.
  static uint32_t BoxColour(const CheckControl& c) { return Pixel(c, 10, 10); }
  void ClickOn(const CheckControl& c, int button = win::VK_LBUTTON) {
    hl::Click(Centre(c).x, Centre(c).y, button);
    hl::Pump();
  }
  void Space() {
    hl::KeyDown(win::VK_SPACE);
    hl::Pump();
    hl::KeyUp(win::VK_SPACE);
    hl::Pump();
  }
  // Records the clicks of a control.
  static void Record(CheckControl& c, std::vector<std::string>& events) {
    c.Click = [&events](int16_t b) { events.push_back("Click " + std::to_string(b)); };
    c.DblClick = [&events](int16_t b) { events.push_back("DblClick " + std::to_string(b)); };
  }

  FakeSkinner* skinner = nullptr;
};

TEST(CheckControlGeometry, StripFramesAndBoxCell) {
  // A strip 100 wide: frames 12.5 wide, rounded halves to even.
  const int starts[CheckControl::kStripFrames] = {0, 12, 25, 38, 50, 62, 75, 88};
  for (int k = 0; k < CheckControl::kStripFrames; ++k) {
    const CheckControl::BoxPlace f = CheckControl::StripFrame(100, 9, k);
    EXPECT_EQ(f.Left, starts[k]) << k;
    EXPECT_EQ(f.Width, 12) << k;
    EXPECT_EQ(f.Height, 9) << k;
  }
  struct Case {
    int w, h;
    int left, top, width, height;
  } cases[] = {
      {8 * 14, 14, 3, 3, 14, 14},  // smaller frames are centred unscaled
      {8 * 24, 24, 0, 0, 20, 20},  // larger ones are squeezed into the cell
      {8 * 20, 20, 0, 0, 20, 20},  // exactly the cell
      {8 * 13, 19, 4, 0, 13, 19},  // (20 - 13) / 2 = 3.5 rounds to 4; (20 - 19) / 2 to 0
      {8 * 30, 11, 0, 4, 20, 11},  // wide and short: squeezed across, centred down (4.5 -> 4)
  };
  for (const Case& c : cases) {
    const CheckControl::BoxPlace b = CheckControl::BoxFor(c.w, c.h);
    EXPECT_EQ(b.Left, c.left) << c.w << "x" << c.h;
    EXPECT_EQ(b.Top, c.top) << c.w << "x" << c.h;
    EXPECT_EQ(b.Width, c.width) << c.w << "x" << c.h;
    EXPECT_EQ(b.Height, c.height) << c.w << "x" << c.h;
  }
}

TEST_F(CheckControlTest, MouseClicksToggleTheCheckBoxOnlyWithTheLeftButton) {
  cAlphaCheckBox& box = Add<cAlphaCheckBox>("chkOption", 10, 10);
  std::vector<std::string> events;
  Record(box, events);
  ShowForm();

  ClickOn(box);
  EXPECT_TRUE(box.Value());
  ClickOn(box, win::VK_RBUTTON);
  EXPECT_TRUE(box.Value());
  ClickOn(box);
  EXPECT_FALSE(box.Value());
  EXPECT_EQ(events, (std::vector<std::string>{"Click 1", "Click 2", "Click 1"}));

  // A double click toggles twice and reports both clicks.
  events.clear();
  hl::Advance(600);
  hl::DoubleClick(Centre(box).x, Centre(box).y, win::VK_LBUTTON);
  hl::Pump();
  EXPECT_FALSE(box.Value());
  EXPECT_EQ(events, (std::vector<std::string>{"Click 1", "Click 1", "DblClick 1"}));
}

TEST_F(CheckControlTest, SpaceActivatesTheFocusedControlAndSettingValueRaisesNothing) {
  cAlphaCheckBox& box = Add<cAlphaCheckBox>("chkOption", 10, 10);
  std::vector<std::string> events;
  Record(box, events);
  std::vector<int> keys;
  box.KeyDown = [&](int k, int) { keys.push_back(k); };
  box.KeyUp = [&](int k, int) {
    keys.push_back(-k);
    events.push_back("KeyUp");
  };
  ShowForm();
  box.SetFocus();
  hl::Pump();
  ASSERT_TRUE(box.HasFocus());

  hl::KeyDown(win::VK_SPACE);
  hl::Pump();
  EXPECT_TRUE(box.Pressed());
  EXPECT_TRUE(box.MouseOver().value_or(false));
  hl::KeyUp(win::VK_SPACE);
  hl::Pump();
  EXPECT_TRUE(box.Value());
  EXPECT_FALSE(box.Pressed());
  EXPECT_FALSE(box.MouseOver().value_or(true));
  // KeyUp comes before the click.
  EXPECT_EQ(events, (std::vector<std::string>{"KeyUp", "Click 1"}));
  EXPECT_EQ(keys, (std::vector<int>{32, -32}));

  events.clear();
  box.set_Value(false);
  EXPECT_FALSE(box.Value());
  EXPECT_TRUE(events.empty());
}

TEST_F(CheckControlTest, SpaceHeldWhileTheFocusLeavesLetsGoWithoutActivating) {
  cAlphaCheckBox& box = Add<cAlphaCheckBox>("chkOption", 10, 10);
  cAlphaCheckBox& next = Add<cAlphaCheckBox>("chkNext", 10, 40);
  std::vector<std::string> events;
  Record(box, events);
  ShowForm();
  box.SetFocus();
  hl::Pump();
  hl::KeyDown(win::VK_SPACE);
  hl::Pump();
  ASSERT_TRUE(box.Pressed());
  next.SetFocus();
  hl::Pump();
  hl::KeyUp(win::VK_SPACE);
  hl::Pump();
  hl::Advance(50);
  EXPECT_FALSE(box.Pressed());
  EXPECT_FALSE(box.MouseOver().value_or(true));
  EXPECT_EQ(box.LayerAlpha(1), 255);
  EXPECT_EQ(box.LayerAlpha(3), 0);
  EXPECT_FALSE(box.Value());
  EXPECT_TRUE(events.empty());
}

TEST_F(CheckControlTest, KeysAreRefusedWhileTheFormIsDisabledFrozenOrHasNoSkinner) {
  cAlphaCheckBox& box = Add<cAlphaCheckBox>("chkOption", 10, 10);
  std::vector<std::string> events;
  Record(box, events);
  box.KeyDown = [&](int, int) { events.push_back("KeyDown"); };
  ShowForm();
  box.SetFocus();
  hl::Pump();

  skinner->frozen = true;
  Space();
  EXPECT_FALSE(box.Value());
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(box.IsOwnerWindowDisabledOrFreezed());

  skinner->frozen = false;
  EXPECT_FALSE(box.IsOwnerWindowDisabledOrFreezed());
  form->set_Enabled(false);
  EXPECT_TRUE(box.IsOwnerWindowDisabledOrFreezed());
  form->set_Enabled(true);

  EXPECT_FALSE(box.Value());
  EXPECT_TRUE(events.empty());

  // On a form without a skinner to ask, the keyboard is ignored as well.
  vb::Form& bare = vb::NewForm<vb::Form>("frmBare");
  bare.set_BorderStyle(0);
  bare.Move(kFormLeft * 15, 300 * 15, 200 * 15, 100 * 15);
  cAlphaCheckBox* lone = bare.AddControl<cAlphaCheckBox>("chkLone");
  lone->Move(10, 10, 100, 20);
  bare.Show();
  hl::Pump();
  lone->SetFocus();
  hl::Pump();
  EXPECT_TRUE(lone->IsOwnerWindowDisabledOrFreezed());
  Space();
  EXPECT_FALSE(lone->Value());
}

TEST_F(CheckControlTest, OneRadioButtonOfAGroupIsChecked) {
  cAlphaRadioButton& a = Add<cAlphaRadioButton>("optA", 10, 10);
  cAlphaRadioButton& b = Add<cAlphaRadioButton>("optB", 10, 40);
  cAlphaRadioButton& c = Add<cAlphaRadioButton>("optC", 10, 70);
  cAlphaRadioButton& other = Add<cAlphaRadioButton>("optOther", 150, 10);
  other.set_Group(3);
  other.set_Value(true);
  std::vector<std::string> events;
  Record(a, events);
  ShowForm();

  ClickOn(a);
  EXPECT_TRUE(a.Value());
  ClickOn(b);
  EXPECT_FALSE(a.Value());
  EXPECT_TRUE(b.Value());
  EXPECT_TRUE(other.Value());  // another group keeps its choice

  // By code, without events; a click on the chosen button changes nothing but reports.
  c.set_Value(true);
  EXPECT_FALSE(b.Value());
  EXPECT_TRUE(c.Value());
  c.set_Value(false);
  EXPECT_FALSE(c.Value());  // False clears only this button
  a.set_Value(true);
  ClickOn(a);
  EXPECT_TRUE(a.Value());
  EXPECT_EQ(events, (std::vector<std::string>{"Click 1", "Click 1"}));

  // A double click chooses the button and reports one click and the double click.
  std::vector<std::string> bEvents;
  Record(b, bEvents);
  hl::Advance(600);
  hl::DoubleClick(Centre(b).x, Centre(b).y, win::VK_LBUTTON);
  hl::Pump();
  EXPECT_TRUE(b.Value());
  EXPECT_FALSE(a.Value());
  EXPECT_EQ(bEvents, (std::vector<std::string>{"Click 1", "DblClick 1"}));
  a.set_Value(true);

  // A right click reports Click(2) and chooses nothing.
  ClickOn(b, win::VK_RBUTTON);
  EXPECT_FALSE(b.Value());
  EXPECT_TRUE(a.Value());

  // Forms reach the properties by name as well.
  EXPECT_TRUE(b.Members().set("Value", "True").ok);
  EXPECT_TRUE(b.Value());
  EXPECT_FALSE(a.Value());
  EXPECT_TRUE(other.Members().set("Group", "0").ok);
  EXPECT_EQ(other.Group(), 0);
  other.set_Value(true);
  EXPECT_FALSE(b.Value());
  other.set_Group(3);

  // A group number out of range is ignored.
  other.set_Group(256);
  EXPECT_EQ(other.Group(), 3);
  other.set_Group(-1);
  EXPECT_EQ(other.Group(), 3);
}

TEST_F(CheckControlTest, TheHintShowsAfterTheDelayWhileHoveredAndHidesOnAPress) {
  FakeHints hints;
  skinner->hints = &hints;
  cAlphaCheckBox& box = Add<cAlphaCheckBox>("chkOption", 10, 10);
  box.set_HintText("  Keeps the window on top ");
  box.set_HintDelay(300);
  ShowForm();
  EXPECT_EQ(box.HintText(), "Keeps the window on top");

  hl::MouseMove(Centre(box).x, Centre(box).y);
  hl::Pump();
  hl::Advance(30);
  ASSERT_EQ(box.MouseOver(), true);
  hints.calls.clear();
  hl::MouseMove(Centre(box).x + 1, Centre(box).y);
  hl::Pump();
  hl::Advance(200);
  EXPECT_TRUE(hints.calls.empty());
  hl::Advance(200);
  ASSERT_EQ(hints.calls, std::vector<std::string>{"Show"});
  EXPECT_NE(hints.lastPicture, 0u);

  hl::MouseDown(win::VK_LBUTTON);
  hl::Pump();
  EXPECT_EQ(hints.calls.back(), "HideNow");
  hl::MouseUp(win::VK_LBUTTON);
  hl::Pump();

  // Deactivating the form hides the hint at once; activating it does nothing.
  hints.calls.clear();
  box.ParentFormActivate(true);
  EXPECT_TRUE(hints.calls.empty());
  box.ParentFormActivate(false);
  EXPECT_EQ(hints.calls, std::vector<std::string>{"HideNow"});
}

TEST_F(CheckControlTest, SpaceChoosesARadioButtonAndClearsItsGroup) {
  cAlphaRadioButton& a = Add<cAlphaRadioButton>("optA", 10, 10);
  cAlphaRadioButton& b = Add<cAlphaRadioButton>("optB", 10, 40);
  a.set_Value(true);
  ShowForm();
  b.SetFocus();
  hl::Pump();
  Space();
  EXPECT_TRUE(b.Value());
  EXPECT_FALSE(a.Value());
  Space();
  EXPECT_TRUE(b.Value());  // a radio button is never cleared by its own activation
}

TEST_F(CheckControlTest, TheBoxShowsTheFrameOfItsStateAndValue) {
  cAlphaCheckBox& box = Add<cAlphaCheckBox>("chkOption", 10, 10);
  ShowForm();
  hl::Advance(50);
  EXPECT_EQ(box.Box().Left, 3);
  EXPECT_EQ(box.Box().Top, 3);
  EXPECT_EQ(BoxColour(box), kFrames[0]);
  // The cell's corner outside the 14-pixel frame shows the form.
  EXPECT_EQ(Pixel(box, 1, 1), kFormPixel);

  box.set_Value(true);
  hl::Advance(20);
  EXPECT_EQ(BoxColour(box), kFrames[4]);

  // Hovered: without fading only the mouse-over frame shows from the second tick on.
  hl::MouseMove(Centre(box).x, Centre(box).y);
  hl::Pump();
  hl::Advance(50);
  EXPECT_EQ(box.LayerAlpha(1), 0);
  EXPECT_EQ(box.LayerAlpha(2), 255);
  EXPECT_EQ(BoxColour(box), kFrames[5]);

  // Held down over the box: only the pressed frame.
  hl::MouseDown(win::VK_LBUTTON);
  hl::Pump();
  hl::Advance(50);
  EXPECT_EQ(BoxColour(box), kFrames[6]);
  hl::MouseUp(win::VK_LBUTTON);
  hl::Pump();
  hl::Advance(50);
  EXPECT_FALSE(box.Value());  // the click toggled it back
  EXPECT_EQ(BoxColour(box), kFrames[1]);

  // Disabled: the disabled frame at full alpha, no hover, and the mouse is refused.
  box.set_Enabled(false);
  hl::Advance(50);
  EXPECT_EQ(BoxColour(box), kFrames[3]);
  EXPECT_FALSE(box.MouseOver().value_or(true));
  ClickOn(box);
  EXPECT_FALSE(box.Value());
  box.set_Value(true);
  hl::Advance(20);
  EXPECT_EQ(BoxColour(box), kFrames[7]);
}

TEST_F(CheckControlTest, TheControlsStandOverThePageOrGroupBoxBeneathThem) {
  // The pane lies beneath the controls added after it.
  FakePane* pane = form->AddControl<FakePane>("paneBeneath");
  pane->Move(0, 0, 200, 100);
  pane->Fill(200, 100, win::RGB(250, 240, 230));
  cAlphaCheckBox& box = Add<cAlphaCheckBox>("chkOnPane", 10, 10);
  cAlphaRadioButton& radio = Add<cAlphaRadioButton>("optOnPane", 10, 40);
  ShowForm();
  hl::Advance(50);
  const uint32_t panePixel = Px(230, 240, 250, 255);
  for (const CheckControl* c : std::vector<const CheckControl*>{&box, &radio}) {
    EXPECT_EQ(Pixel(*c, 1, 1), panePixel) << c->Name();
    EXPECT_EQ(Pixel(*c, c->Width() - 2, 1), panePixel) << c->Name();
    EXPECT_EQ(BoxColour(*c), kFrames[0]) << c->Name();
  }
  // A hidden pane is not shown through.
  pane->set_Visible(false);
  box.Refresh();
  hl::Advance(20);
  EXPECT_EQ(BoxColour(box), kFrames[0]);
  EXPECT_EQ(Pixel(box, 1, 1), kFormPixel);
  EXPECT_EQ(Pixel(box, box.Width() - 2, 1), kFormPixel);
}

TEST_F(CheckControlTest, HoverFadesInStepsWithAnimationTypeOne) {
  SetControlAnimation("1");
  cAlphaRadioButton& option = Add<cAlphaRadioButton>("optA", 10, 10);
  ShowForm();
  hl::Advance(50);
  hl::MouseMove(Centre(option).x, Centre(option).y);
  hl::Pump();
  hl::Advance(40);
  const int partway = option.LayerAlpha(2);
  EXPECT_GT(partway, 0);
  EXPECT_LT(partway, 255);
  EXPECT_EQ(partway % buttons::kLayerStep, 0);
  EXPECT_EQ(option.LayerAlpha(1), 255);  // the normal layer stays under the fade
  hl::Advance(400);
  EXPECT_EQ(option.LayerAlpha(2), 255);
  EXPECT_EQ(BoxColour(option), kFrames[1]);
}

TEST_F(CheckControlTest, TheStatesTimerRestsWhileNothingMovesTheLayers) {
  SetControlAnimation("1");
  cAlphaRadioButton& option = Add<cAlphaRadioButton>("optA", 10, 10);
  ShowForm();
  hl::Advance(50);
  EXPECT_FALSE(option.TimerUserControlStates.Running()) << "at rest after the load";
  EXPECT_EQ(option.LayerAlpha(1), 255);
  EXPECT_EQ(BoxColour(option), kFrames[0]);

  // Hover wakes it; the fade runs to its end and back once the pointer has left.
  hl::MouseMove(Centre(option).x, Centre(option).y);
  hl::Pump();
  hl::Advance(40);
  EXPECT_GT(option.LayerAlpha(2), 0);
  hl::Advance(400);
  EXPECT_EQ(option.LayerAlpha(2), 255);
  EXPECT_TRUE(option.TimerUserControlStates.Running()) << "hovered";
  hl::MouseMove(kFormLeft + 250, kFormTop + 150);
  hl::Pump();
  hl::Advance(400);
  EXPECT_EQ(option.LayerAlpha(2), 0);
  EXPECT_FALSE(option.TimerUserControlStates.Running());
  EXPECT_EQ(BoxColour(option), kFrames[0]);

  // A skin change wakes it as well, and it rests again.
  option.UpdateControlStyle();
  EXPECT_TRUE(option.TimerUserControlStates.Running());
  hl::Advance(50);
  EXPECT_FALSE(option.TimerUserControlStates.Running());
  EXPECT_EQ(BoxColour(option), kFrames[0]);
}

TEST_F(CheckControlTest, TheCaptionStandsRightOfTheBoxAndTheHeightStaysTwenty) {
  cAlphaCheckBox& box = Add<cAlphaCheckBox>("chkOption", 10, 10, 200);
  box.Move(10, 10, 200, 45);
  box.set_Caption("Wide caption text");
  ShowForm();
  hl::Advance(50);
  EXPECT_EQ(box.Height(), CheckControl::kHeight);  // set back as the window is made
  box.Move(10, 10, 200, 7);
  EXPECT_EQ(box.Height(), CheckControl::kHeight);
  hl::Advance(20);
  EXPECT_EQ(box.Caption(), "Wide caption text");
  ASSERT_NE(box.EnabledCaptionDC(), 0u);
  ASSERT_NE(box.DisabledCaptionDC(), 0u);
  const int m = mDrawText::kTextMargin;
  EXPECT_GT(box.EnabledCaptionWidth(), 2 * m);

  // The text is drawn between x = 25 and the image's right margin; nothing left of it
  // beyond the box, and nothing after it.
  const uint32_t form = kFormPixel;
  const int textEnd = CheckControl::kCaptionLeft + box.EnabledCaptionWidth() - m;
  int inked = 0;
  for (int x = 21; x < CheckControl::kCaptionLeft + m; ++x)
    for (int y = 0; y < CheckControl::kHeight; ++y) EXPECT_EQ(Pixel(box, x, y), form) << x;
  for (int x = CheckControl::kCaptionLeft + m; x < textEnd; ++x)
    for (int y = 0; y < CheckControl::kHeight; ++y) inked += Pixel(box, x, y) != form;
  EXPECT_GT(inked, 0);
  for (int y = 0; y < CheckControl::kHeight; ++y) EXPECT_EQ(Pixel(box, textEnd + 2, y), form);

  // A longer caption makes a wider image.
  const int before = box.EnabledCaptionWidth();
  box.set_Caption("Wide caption text, longer");
  EXPECT_GT(box.EnabledCaptionWidth(), before);
}

TEST_F(CheckControlTest, AStyleWithoutItsFieldsLeavesTheCaptionOut) {
  cAlphaCheckBox& box = Add<cAlphaCheckBox>("chkOption", 10, 10);
  ShowForm();
  std::string* disabledStyle =
      mSkinModule::g_SkinStore.TextStyles.Find(mSkinModule::TextStyleGroup::CheckBox, 1);
  ASSERT_NE(disabledStyle, nullptr);
  *disabledStyle = "Tahoma;8;0";
  box.UpdateControlStyle();
  EXPECT_NE(box.EnabledCaptionDC(), 0u);
  EXPECT_EQ(box.DisabledCaptionDC(), 0u);
  EXPECT_EQ(box.DisabledCaptionWidth(), 0);
  EXPECT_EQ(box.DisabledCaptionHeight(), 0);
  // Painting the disabled control draws the box alone.
  box.set_Enabled(false);
  hl::Advance(20);
  EXPECT_EQ(BoxColour(box), kFrames[3]);
}

TEST_F(CheckControlTest, TheFocusRectangleFramesTheCaptionWhenAskedFor) {
  cAlphaCheckBox& box = Add<cAlphaCheckBox>("chkOption", 10, 10, 200);
  box.set_Caption("Focus");
  ShowForm();
  hl::Advance(50);
  const int m = mDrawText::kTextMargin;
  // The rectangle's top edge: the row just above the text block, from x = 25 to the
  // text's end.
  const int top = static_cast<int>(
      std::nearbyint(CheckControl::kHeight / 2.0 - (box.EnabledCaptionHeight() - 2 * m) / 2.0 - 1));
  const int left = CheckControl::kCaptionLeft + m;
  const int right = box.EnabledCaptionWidth() - (m - CheckControl::kCaptionLeft);
  ASSERT_GE(top, 0);
  ASSERT_GT(right, left + 4);
  const auto inkedOnTopRow = [&] {
    int n = 0;
    for (int x = left; x < right; ++x) n += Pixel(box, x, top) != kFormPixel;
    return n;
  };
  box.SetFocus();
  hl::Pump();
  hl::Advance(20);
  ASSERT_TRUE(box.HasFocus());
  EXPECT_EQ(inkedOnTopRow(), 0);  // no rectangle unless ShowFocusRect

  box.set_ShowFocusRect(true);
  box.UpdateControlStyle();
  hl::Advance(20);
  // A dotted line: every other pixel.
  EXPECT_GE(inkedOnTopRow(), (right - left) / 2 - 1);

  // It goes with the focus.
  form->Controls()[std::string(vb::Form::kSkinnerName)]->SetFocus();
  hl::Pump();
  hl::Advance(20);
  EXPECT_FALSE(box.HasFocus());
  EXPECT_EQ(inkedOnTopRow(), 0);
}

}  // namespace
