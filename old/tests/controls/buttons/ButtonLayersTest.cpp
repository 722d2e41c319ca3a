// The layer state machine of the skinned buttons, tick by tick, for each AnimationType.
#include "controls/buttons/ButtonLayers.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using buttons::AnimationParams;
using buttons::ButtonLayers;

using Alphas = std::array<int, 3>;  // normal, over, pressed

// A key at rest after its first tick: the normal layer up and every layer settled.
ButtonLayers Idle() {
  ButtonLayers l;
  l.LayerAlpha = {255, 0, 0};
  l.NormalSettled = l.OverSettled = l.PressedSettled = true;
  return l;
}

std::vector<Alphas> Ticks(ButtonLayers& l, const AnimationParams& p, int ticks,
                          bool leftIdle = false) {
  std::vector<Alphas> out;
  for (int i = 0; i < ticks; ++i) {
    l.Tick(p, leftIdle);
    out.push_back({l.Normal(), l.Over(), l.PressedAlpha()});
  }
  return out;
}

TEST(ButtonLayers, TextParametersMapToTheirValuesAndAnythingElseToNone) {
  EXPECT_EQ(AnimationParams::FromText("2", "1").Type, 2);
  EXPECT_EQ(AnimationParams::FromText("2", "1").MouseDown, 1);
  EXPECT_EQ(AnimationParams::FromText(" 1", "").Type, -1);
  EXPECT_EQ(AnimationParams::FromText("3", "x").MouseDown, -1);
}

TEST(ButtonLayers, FadeOverlayHoverPressAndReleaseEachTakeFifteenTicks) {
  const AnimationParams p{1, 1};
  ButtonLayers l = Idle();
  l.MouseOver = true;
  const auto hover = Ticks(l, p, 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(hover[i], (Alphas{255, 17 * (i + 1), 0})) << i;
  EXPECT_EQ(Ticks(l, p, 1).back(), (Alphas{255, 255, 0}));  // stays up

  l.Pressed = true;
  const auto press = Ticks(l, p, 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(press[i], (Alphas{255, 255, 17 * (i + 1)})) << i;

  l.Pressed = false;
  const auto release = Ticks(l, p, 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(release[i], (Alphas{255, 255, 255 - 17 * (i + 1)})) << i;
}

TEST(ButtonLayers, CrossFadeKeepsNormalTheComplementOfThePreviousOverLayer) {
  const AnimationParams p{2, 1};
  ButtonLayers l = Idle();
  l.MouseOver = true;
  const auto hover = Ticks(l, p, 16);
  for (int i = 0; i < 16; ++i) {
    const int overBefore = 17 * i;
    EXPECT_EQ(hover[i][0], 255 - overBefore) << i;
    EXPECT_EQ(hover[i][1], std::min(255, overBefore + 17)) << i;
  }
  // Pressing: the over layer fades out as the pressed one fades in; normal stays 0.
  l.Pressed = true;
  const auto press = Ticks(l, p, 15);
  for (int i = 0; i < 15; ++i)
    EXPECT_EQ(press[i], (Alphas{0, 255 - 17 * (i + 1), 17 * (i + 1)})) << i;
  EXPECT_EQ(Ticks(l, p, 1).back(), (Alphas{0, 0, 255}));
}

TEST(ButtonLayers, PressWithoutMouseDownAnimationSwitchesAtTheFirstTick) {
  for (int type : {1, 2}) {
    SCOPED_TRACE(type);
    ButtonLayers l = Idle();
    l.LayerAlpha = {255, 255, 0};
    l.MouseOver = true;
    l.Pressed = true;
    const auto first = Ticks(l, AnimationParams{type, 0}, 1).front();
    EXPECT_EQ(first[1], 0);
    EXPECT_EQ(first[2], 255);
  }
}

TEST(ButtonLayers, NoFadeReachesEachPictureWithinTwoTicks) {
  const AnimationParams p{0, 0};
  ButtonLayers l = Idle();
  l.MouseOver = true;
  EXPECT_EQ(Ticks(l, p, 2), (std::vector<Alphas>{{255, 255, 0}, {0, 255, 0}}));
  l.Pressed = true;
  EXPECT_EQ(Ticks(l, p, 2), (std::vector<Alphas>{{0, 0, 255}, {0, 0, 255}}));
  l.Pressed = false;
  l.MouseOver = false;
  EXPECT_EQ(Ticks(l, p, 1), (std::vector<Alphas>{{255, 0, 0}}));
}

TEST(ButtonLayers, APressSurvivesItsFirstTickAndEndsWhenTheButtonIsUp) {
  ButtonLayers l = Idle();
  l.Pressed = true;
  const AnimationParams p{2, 0};
  l.Tick(p, true);  // the press's own tick: kept although the button reads up
  EXPECT_TRUE(l.Pressed);
  l.Tick(p, false);  // still held
  EXPECT_TRUE(l.Pressed);
  l.Tick(p, true);
  EXPECT_FALSE(l.Pressed);
  EXPECT_FALSE(l.WasPressed);
}

TEST(ButtonLayers, AnIdleKeyRepaintsOnceAndStopsWhileAHoveredOneKeepsRunning) {
  ButtonLayers fresh;  // all alphas 0, nothing settled
  const auto first = fresh.Tick(AnimationParams{2, 0}, true);
  EXPECT_EQ(fresh.Normal(), 255);
  EXPECT_EQ(first.Repaints, 3);
  EXPECT_TRUE(first.Stop);

  ButtonLayers hovered = Idle();
  hovered.MouseOver = true;
  const AnimationParams p{1, 1};
  // The over layer leaves its settled end at the first tick; the repaints follow from
  // the second tick on, one for the unsettled layer.
  EXPECT_EQ(hovered.Tick(p, true).Repaints, 0);
  const auto second = hovered.Tick(p, true);
  EXPECT_EQ(second.Repaints, 1);
  EXPECT_FALSE(second.Stop);
  Ticks(hovered, p, 20, true);
  EXPECT_FALSE(hovered.Tick(p, true).Stop);  // settled, but still hovered
  hovered.MouseOver = false;
  Ticks(hovered, p, 15, true);
  EXPECT_TRUE(hovered.Tick(p, true).Stop);
}

TEST(ButtonLayers, UnknownParametersStillFadeOutAndStop) {
  ButtonLayers l = Idle();
  l.LayerAlpha = {255, 255, 255};
  const AnimationParams p{-1, -1};
  Ticks(l, p, 15, true);
  EXPECT_EQ(l.Over(), 0);
  EXPECT_EQ(l.PressedAlpha(), 0);
  EXPECT_TRUE(l.Tick(p, true).Stop);
}

}  // namespace
