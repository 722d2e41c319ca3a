// The scroll bar as a control on a form: presses, the held repeat on the virtual clock,
// page steps, the thumb drag, the events a host sees, the fade layers and the pixels of
// the tracks in each state.
#include "InputsFixture.h"
#include "controls/inputs/ucAlphaScrollbar.h"
#include "platform/Clock.h"
#include "platform/Timer.h"

namespace inputs_test {
namespace {

using inputs::ucAlphaScrollbar;

class ScrollBarTest : public InputsFixture {
 protected:
  // A bar 134 pixels long: arrows 0..17 and 117..134, a track of 100 pixels.
  void Make() {
    bar = std::make_unique<ucAlphaScrollbar>(form, "ucAlphaScrollbar1");
    bar->Move(20, 20, 40, 134);
    bar->Change = [this] {
      events.push_back("Change " + std::to_string(bar->Value()));
      changeTimes.push_back(win::GetTickCount());
    };
    bar->Scroll = [this] { events.push_back("Scroll " + std::to_string(bar->Value())); };
    bar->MouseDown = [this](int b, int, float, float) {
      events.push_back("MouseDown " + std::to_string(b));
    };
    bar->MouseUp = [this](int b, int, float, float) {
      events.push_back("MouseUp " + std::to_string(b));
    };
    form.Show();
    hl::Pump();
  }
  void TearDown() override {
    bar.reset();
    InputsFixture::TearDown();
  }
  void MoveTo(int x, int y) {
    const win::POINT p = ScreenPoint(bar->hWnd(), x, y);
    hl::MouseMove(p.x, p.y);
    hl::Pump();
  }
  void Press(int x, int y) {
    MoveTo(x, y);
    hl::MouseDown(win::VK_LBUTTON);
    hl::Pump();
  }
  void Release() {
    hl::MouseUp(win::VK_LBUTTON);
    hl::Pump();
  }

  TestForm form;
  std::unique_ptr<ucAlphaScrollbar> bar;
  Events events;
  std::vector<uint32_t> changeTimes;
};

TEST_F(ScrollBarTest, TakesTheSystemThicknessAndLaysItselfOut) {
  Make();
  EXPECT_EQ(bar->Width(), 17);
  EXPECT_TRUE(bar->Model().HasTrack());
  EXPECT_EQ(bar->Model().Arrow2().top, 117);
  // The arrows' fixed parts (7 rows in the built-in skin) shrink to half the track
  // less one when the track is short.
  EXPECT_EQ(bar->FixedPartHeight(), 7);
  bar->set_Height(34 + 15);
  EXPECT_EQ(bar->FixedPartHeight(), 7);
  bar->set_Height(34 + 9);
  EXPECT_EQ(bar->FixedPartHeight(), 4);
  bar->set_Height(40);
  EXPECT_FALSE(bar->Model().HasTrack());
  bar->set_Orientation(1);
  EXPECT_EQ(bar->Orientation(), 0);
}

TEST_F(ScrollBarTest, HeldArrowRepeatsAfterTheDelayPausesOffTheArrowAndEndsAtTheTop) {
  Make();
  Press(8, 125);
  const uint32_t t0 = win::GetTickCount();
  ASSERT_EQ(changeTimes.size(), 1u);
  EXPECT_TRUE(bar->PartPressed(inputs::PartArrow2));
  hl::Advance(700);
  // One step at once, the next 550 ms after the press, then one every 50 ms.
  ASSERT_EQ(changeTimes.size(), 5u);
  EXPECT_EQ(changeTimes[0], t0);
  EXPECT_EQ(changeTimes[1] - t0, 550u);
  EXPECT_EQ(changeTimes[2] - changeTimes[1], 50u);
  EXPECT_EQ(changeTimes[4] - changeTimes[3], 50u);
  EXPECT_EQ(bar->Value(), 5);

  // Off the arrow with the button held: the repeat pauses and the arrow shows unpressed.
  MoveTo(8, 60);
  const int32_t paused = bar->Value();
  hl::Advance(600);
  EXPECT_EQ(bar->Value(), paused);
  EXPECT_FALSE(bar->PartPressed(inputs::PartArrow2));
  // Back on the arrow: it resumes at the repeat rate, and ends at the top value.
  MoveTo(8, 125);
  hl::Advance(50 * 100);
  EXPECT_EQ(bar->Value(), 91);
  const size_t atTop = changeTimes.size();
  hl::Advance(500);
  EXPECT_EQ(changeTimes.size(), atTop);
  Release();
  EXPECT_EQ(events.front(), "MouseDown 1");
  EXPECT_EQ(events[1], "Change 1");
  EXPECT_EQ(events.back(), "MouseUp 1");
  EXPECT_FALSE(bar->PartPressed(inputs::PartArrow2));
}

TEST_F(ScrollBarTest, HeldTrackPagesUntilTheThumbReachesTheCursor) {
  Make();
  Press(8, 110);
  EXPECT_EQ(bar->Value(), 10);
  EXPECT_TRUE(bar->PartPressed(inputs::PartTrack2));
  hl::Advance(2000);
  // Value 90 puts the thumb at 106..116, over the cursor at 110: the paging waits there.
  EXPECT_EQ(bar->Value(), 90);
  EXPECT_FALSE(bar->PartPressed(inputs::PartTrack2));
  Release();
  EXPECT_EQ(bar->Value(), 90);
  // The first arrow steps back down by SmallChange.
  Press(8, 5);
  Release();
  EXPECT_EQ(bar->Value(), 89);
}

TEST_F(ScrollBarTest, DraggedThumbReportsEveryMoveAndSnapsBackWhenStrayingFar) {
  Make();
  Press(8, 22);  // 5 pixels into the thumb at 17..27
  EXPECT_TRUE(bar->PartPressed(inputs::PartThumb));
  events.clear();
  MoveTo(8, 72);  // thumb at 67: 50 / 90 x 91 = 50.6 -> 51
  EXPECT_EQ(bar->Model().ThumbPos(), 67);
  EXPECT_EQ(bar->Value(), 51);
  EXPECT_EQ(events, (Events{"Change 51", "Scroll 51"}));
  events.clear();
  MoveTo(8 + 200, 72);  // too far to the side: back to the start value
  EXPECT_EQ(bar->Value(), 0);
  EXPECT_EQ(bar->Model().ThumbPos(), 17);
  EXPECT_EQ(events, (Events{"Change 0", "Scroll 0"}));
  events.clear();
  MoveTo(8 + 140, 72);  // within 150 pixels: the drag resumes
  EXPECT_EQ(bar->Value(), 51);
  Release();
  // After the host's MouseUp, the release reports the value once more, as it differs
  // from the one the drag started at.
  EXPECT_EQ(events, (Events{"Change 51", "Scroll 51", "MouseUp 1", "Change 51"}));
  EXPECT_FALSE(bar->PartPressed(inputs::PartThumb));
}

TEST_F(ScrollBarTest, ValueSetterReportsOnlyRealChanges) {
  Make();
  bar->set_Value(200);
  bar->set_Value(91);
  bar->set_Value(-5);
  bar->set_Value(80);
  bar->set_Max(50);  // clamps the value without an event
  EXPECT_EQ(bar->Value(), 41);
  EXPECT_EQ(events, (Events{"Change 91", "Change 0", "Change 80"}));
}

TEST_F(ScrollBarTest, ArrowLayersFadeByAnimationType) {
  struct Case {
    const char* type;
    // Hot-layer and normal-layer alphas after each of the first ticks of a hover.
    std::vector<int> hot, normal;
  };
  const Case cases[] = {
      {"2", {17, 34, 51}, {255, 238, 221}},  // the normal layer follows one tick behind
      {"1", {17, 34, 51}, {255, 255, 255}},
      {"0", {255, 255, 255}, {255, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    mSkinModule::g_SkinStore.ScrollBarParams.Set(2, 0, c.type);
    Make();
    // The test drives the fade tick itself.
    win::KillTimer(bar->hWnd(), ucAlphaScrollbar::kTimerStates);
    MoveTo(8, 8);
    ASSERT_TRUE(bar->PartHot(inputs::PartArrow1));
    for (size_t i = 0; i < c.hot.size(); ++i) {
      bar->FadeTick();
      EXPECT_EQ(bar->LayerAlpha(0).Hh, c.hot[i]) << "tick " << i;
      EXPECT_EQ(bar->LayerAlpha(0).N, c.normal[i]) << "tick " << i;
    }
    EXPECT_EQ(bar->LayerAlpha(1).Hh, 0);  // the other arrow stays normal
    bar.reset();
    form.Unload();
  }
  // Type 2: pressing the hovered arrow fades the pressed layer in and the hot one out,
  // the normal layer staying at 0.
  mSkinModule::g_SkinStore.ScrollBarParams.Set(2, 0, "2");
  Make();
  win::KillTimer(bar->hWnd(), ucAlphaScrollbar::kTimerStates);
  MoveTo(8, 8);
  for (int i = 0; i < 15; ++i) bar->FadeTick();
  ASSERT_EQ(bar->LayerAlpha(0).Hh, 255);
  hl::MouseDown(win::VK_LBUTTON);
  hl::Pump();
  bar->FadeTick();
  bar->FadeTick();
  EXPECT_EQ(bar->LayerAlpha(0).P, 34);
  EXPECT_EQ(bar->LayerAlpha(0).Hh, 221);  // a press clears the hover
  EXPECT_EQ(bar->LayerAlpha(0).N, 0);
  Release();
}

TEST_F(ScrollBarTest, TheFadeTimerRestsWhileEveryPartStandsAtNormal) {
  for (const char* type : {"0", "1", "2"}) {
    SCOPED_TRACE(type);
    mSkinModule::g_SkinStore.ScrollBarParams.Set(2, 0, type);
    Make();
    hl::Advance(100);
    EXPECT_FALSE(bar->FadeTimerRuns()) << "at rest after the load";
    EXPECT_EQ(bar->LayerAlpha(0).N, 255);

    // Hovering an arrow wakes it; the fade runs to its end and back after the pointer left.
    MoveTo(8, 8);
    EXPECT_TRUE(bar->FadeTimerRuns());
    hl::Advance(400);
    EXPECT_EQ(bar->LayerAlpha(0).Hh, 255);
    const win::POINT away = ScreenPoint(bar->hWnd(), 200, 60);
    hl::MouseMove(away.x, away.y);
    hl::Pump();
    hl::Advance(1000);
    EXPECT_FALSE(bar->PartHot(inputs::PartArrow1));
    EXPECT_EQ(bar->LayerAlpha(0).Hh, 0);
    EXPECT_EQ(bar->LayerAlpha(0).N, 255);
    EXPECT_FALSE(bar->FadeTimerRuns());

    // A press on an arrow wakes it too, and it rests again after the release.
    Press(8, 8);
    EXPECT_TRUE(bar->FadeTimerRuns());
    hl::Advance(400);
    EXPECT_GT(bar->LayerAlpha(0).P, 0);
    Release();
    hl::MouseMove(away.x, away.y);
    hl::Pump();
    hl::Advance(1000);
    EXPECT_EQ(bar->LayerAlpha(0).P, 0);
    EXPECT_FALSE(bar->FadeTimerRuns());
    bar.reset();
    form.Unload();
  }
}

TEST_F(ScrollBarTest, TracksShowTheColumnOfTheirState) {
  // The built-in skin's track colours: normal, hot, pressed, disabled.
  constexpr uint32_t kNormal = 0xFFE9F2F8, kHot = 0xFFDCEDF8, kPressed = 0xFFC8E3F4,
                     kDisabled = 0xFFF1F3F5;
  Make();
  bar->set_Value(45);  // thumb 62..72
  EXPECT_EQ(WindowPixel(bar->hWnd(), 8, 40), kNormal);
  EXPECT_EQ(WindowPixel(bar->hWnd(), 8, 95), kNormal);
  MoveTo(8, 95);  // hover the second track
  EXPECT_EQ(WindowPixel(bar->hWnd(), 8, 95), kHot);
  EXPECT_EQ(WindowPixel(bar->hWnd(), 8, 40), kNormal);
  MoveTo(8, 40);  // hover moves to the first track
  EXPECT_EQ(WindowPixel(bar->hWnd(), 8, 40), kHot);
  EXPECT_EQ(WindowPixel(bar->hWnd(), 8, 95), kNormal);
  hl::MouseDown(win::VK_LBUTTON);
  hl::Pump();
  EXPECT_EQ(bar->Value(), 35);
  EXPECT_EQ(WindowPixel(bar->hWnd(), 8, 40), kPressed);
  Release();
  // The press cleared the hover; the track is normal until the cursor moves again.
  EXPECT_EQ(WindowPixel(bar->hWnd(), 8, 40), kNormal);
  bar->set_Enabled(false);
  EXPECT_EQ(WindowPixel(bar->hWnd(), 8, 40), kDisabled);
  EXPECT_EQ(WindowPixel(bar->hWnd(), 8, 95), kDisabled);
}

}  // namespace
}  // namespace inputs_test

namespace inputs_test {
namespace {

// A pixel of the skin's arrows picture (17-pixel columns: normal, hot, pressed, disabled
// of the first arrow first).
uint32_t ArrowsPicturePixel(int column, int x, int y) {
  const auto& picture =
      mSkinModule::g_SkinPictures("ScrollBar", "VertScrollBarArrowsImage").Column[0];
  return win::SurfaceFromDC(picture.DC)->pixel(column * 17 + x, y);
}

TEST_F(ScrollBarTest, ArrowShowsTheCellOfItsStateOnceTheLayersSwitch) {
  mSkinModule::g_SkinStore.ScrollBarParams.Set(2, 0, "0");  // layers switch at once
  Make();
  win::KillTimer(bar->hWnd(), ucAlphaScrollbar::kTimerStates);
  // A point of the arrow's face outside its glyph: the 17 x 17 arrow is its picture
  // cell at 1:1.
  constexpr int x = 8, y = 3;
  ASSERT_NE(ArrowsPicturePixel(0, x, y), ArrowsPicturePixel(1, x, y));
  bar->FadeTick();
  EXPECT_EQ(WindowPixel(bar->hWnd(), x, y), ArrowsPicturePixel(0, x, y));
  MoveTo(8, 8);
  // The tick that leaves layers at rest only moves the alphas; drawing follows.
  bar->FadeTick();
  EXPECT_EQ(WindowPixel(bar->hWnd(), x, y), ArrowsPicturePixel(0, x, y));
  bar->FadeTick();
  EXPECT_EQ(WindowPixel(bar->hWnd(), x, y), ArrowsPicturePixel(1, x, y));
  hl::MouseDown(win::VK_LBUTTON);
  hl::Pump();
  bar->FadeTick();
  EXPECT_EQ(WindowPixel(bar->hWnd(), x, y), ArrowsPicturePixel(2, x, y));
  Release();
  bar->set_Enabled(false);  // the disabled cell at full opacity, whatever the layers
  EXPECT_EQ(WindowPixel(bar->hWnd(), x, y), ArrowsPicturePixel(3, x, y));
}

}  // namespace
}  // namespace inputs_test
