// The key's behaviour on a live form: the layers on the states timer, hover and the one-
// hovered-control rule, presses, clicks and the keyboard press, hints through the form's
// hint window, enabling, the size class and the hot-key properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ButtonFixture.h"
#include "controls/menus/HintDelay.h"
#include "graphics/mBuildCopy24to32.h"

namespace {

using namespace button_test;

// The form's hint window as the key sees it: it records what it is asked.
class FakeHints : public vb::Form {
 public:
  FakeHints() : vb::Form("frmHints") {}
  std::vector<std::string> calls;
  // IsHintShowed reports this flag, and ShowHint and HideHint keep it in step. A test may also set
  // it directly to pretend that a hint is already up.
  bool shown = false;
  // Only the handle is kept, with no copy of the picture; 0 means that no hint has been shown yet.
  vb::HDC lastPicture = 0;
  std::optional<bool> IsHintShowed() override { return shown; }
  void ShowHint(vb::HDC dc) override {
    calls.push_back("Show");
    lastPicture = dc;
    shown = true;
  }
  // The call is recorded even when no hint is shown, so a test sees each request to hide and not
  // just those that change something.
  void HideHint(bool noFadeOut) override {
    calls.push_back(noFadeOut ? "HideNow" : "FadeOut");
    shown = false;
  }
};

// The form skinner's hand-out of the hint window.
class FakeSkinner : public vb::Control {
 public:
  // A test has to add this control under vb::Form::kSkinnerName, as the hint test does, for the
  // key to reach the hint window through it.
  FakeSkinner(vb::Form& form, std::string name, vb::Form* hints)
      : vb::Control(form, std::move(name)), hints_(hints) {}
  vb::Form* GetHintFormObj() override { return hints_; }

 private:
  // Borrowed from the test that creates the hint window; this class does not delete it.
  vb::Form* hints_;
};

// Another skinned control of the form with a hover flag.
class FakeHoverControl : public vb::Control {
 public:
  using vb::Control::Control;
  // Starts hovered, so a later false proves that another control took the hover away.
  bool over = true;
  std::optional<bool> MouseOver() const override { return over; }
  void set_MouseOver(bool value) override { over = value; }
};

class KeyButtonTest : public ButtonFixture {
 protected:
  // The pump handles the mouse messages before the call returns. Whatever depends on a timer, such
  // as noticing that the pointer has left, still needs hl::Advance afterwards.
  void MoveTo(win::POINT p) {
    hl::MouseMove(p.x, p.y);
    hl::Pump();
  }
};

TEST_F(KeyButtonTest, LoadSettlesTheNormalLayerAndStopsTheStatesTimer) {
  cAlphaButtonSB& key = AddKey("cmdKey", 10, 10, 60, 30);
  ShowForm();
  hl::Advance(50);
  // The layers are numbered 1 for normal, 2 for hovered and 3 for pressed. An idle key has only
  // the first one opaque.
  EXPECT_EQ(key.LayerAlpha(1), 255);
  EXPECT_EQ(key.LayerAlpha(2), 0);
  EXPECT_EQ(key.LayerAlpha(3), 0);
  EXPECT_FALSE(key.TimerUserControlStates.Running());
  // The background effect is refreshed only on a hovered key.
  EXPECT_FALSE(key.TimerUpdateTransparencyEffect.Running());
}

TEST_F(KeyButtonTest, AStyleUpdateSettlesLayersThatTickedBeforeTheSkinWasRead) {
  // A start-up pumps messages while it loads the skin: the states timer may tick before
  // the animation parameters exist, and settles the idle key with every layer at 0.
  SetAnimation("", "");
  // The parameters are emptied before the key exists, so its first ticks already run without them.
  cAlphaButtonSB& key = AddKey("cmdKey", 10, 10, 60, 30);
  ShowForm();
  hl::Advance(50);
  hl::Pump();
  // These are preconditions: if the key had settled normally here, the 255 expected after the
  // style update would prove nothing.
  ASSERT_EQ(key.LayerAlpha(1), 0);
  ASSERT_FALSE(key.TimerUserControlStates.Running());
  // Nothing but the form's colour where the key is.
  ASSERT_EQ(KeyPixel(key, 5, 20), 0xFF000000u | 200u | 120u << 8 | 10u << 16);

  // The parameters must be in place before UpdateControlStyle. The states timer has already
  // stopped, so this call has to set the layers going again without any help from the pointer.
  SetAnimation("2", "1");
  key.UpdateControlStyle();
  hl::Advance(50);
  hl::Pump();
  EXPECT_EQ(key.LayerAlpha(1), 255);
  EXPECT_FALSE(key.TimerUserControlStates.Running());
  // The colour is the form's own, 0xFF0A78C8 once the parts are joined (10, 120 and 200 are 0A, 78
  // and C8). A different pixel means that the key is now painted over it.
  EXPECT_NE(KeyPixel(key, 5, 20), 0xFF000000u | 200u | 120u << 8 | 10u << 16);
}

TEST_F(KeyButtonTest, HoverFadesInOnTheTimerAndOutAfterThePointerLeaves) {
  // With type "1" the hovered layer fades in above a normal layer that stays at 255, which is why
  // both are expected to be opaque once the fade is over.
  SetAnimation("1", "1");
  cAlphaButtonSB& key = AddKey("cmdKey", 10, 10, 60, 30);
  ShowForm();
  hl::Advance(50);
  MoveTo(Centre(key));
  // Long enough for the hover to be noticed and the fade to begin, but too short to finish it: the
  // alpha must lie strictly between 0 and 255.
  hl::Advance(60);
  EXPECT_EQ(key.MouseOver(), true);
  EXPECT_GT(key.LayerAlpha(2), 0);
  EXPECT_LT(key.LayerAlpha(2), 255);
  hl::Advance(300);
  EXPECT_EQ(key.LayerAlpha(1), 255);
  EXPECT_EQ(key.LayerAlpha(2), 255);
  EXPECT_TRUE(key.TimerGetCursorPos.Running());
  EXPECT_TRUE(key.TimerUpdateTransparencyEffect.Running());

  MoveTo(win::POINT{5, 5});
  // The hover flag and its two timers go within 30 ms, while the layer still needs time to fade.
  // The states timer therefore outlives the hover and stops only once the key has settled.
  hl::Advance(30);
  EXPECT_EQ(key.MouseOver(), false);
  EXPECT_FALSE(key.TimerGetCursorPos.Running());
  EXPECT_FALSE(key.TimerUpdateTransparencyEffect.Running());
  hl::Advance(300);
  EXPECT_EQ(key.LayerAlpha(2), 0);
  EXPECT_FALSE(key.TimerUserControlStates.Running());
}

TEST_F(KeyButtonTest, OnlyOneControlOfAFormIsHovered) {
  cAlphaButtonSB& a = AddKey("cmdA", 10, 10, 60, 30);
  cAlphaButtonSB& b = AddKey("cmdB", 80, 10, 60, 30);
  FakeHoverControl* other = form->AddControl<FakeHoverControl>("lblOther");
  other->Move(200, 150, 10, 10);
  ShowForm();
  // Setting the hover by hand needs no pointer or timer, so the hand-over between controls is
  // checked at once, including one that is not a key.
  a.set_MouseOver(true);
  EXPECT_EQ(a.MouseOver(), true);
  EXPECT_EQ(b.MouseOver(), false);
  EXPECT_FALSE(other->over);
  b.set_MouseOver(true);
  EXPECT_EQ(a.MouseOver(), false);
  EXPECT_EQ(b.MouseOver(), true);

  // The same through the pointer: moving from one key to the next hands the hover over.
  MoveTo(Centre(a));
  hl::Advance(30);
  EXPECT_EQ(a.MouseOver(), true);
  EXPECT_EQ(b.MouseOver(), false);
  MoveTo(Centre(b));
  hl::Advance(30);
  EXPECT_EQ(a.MouseOver(), false);
  EXPECT_EQ(b.MouseOver(), true);
}

TEST_F(KeyButtonTest, PressReleaseAndClicksReportTheButton) {
  cAlphaButtonSB& key = AddKey("cmdKey", 10, 10, 60, 30);
  std::vector<std::string> events;
  key.Click = [&](int16_t b) { events.push_back("Click " + std::to_string(b)); };
  key.DblClick = [&](int16_t b) { events.push_back("DblClick " + std::to_string(b)); };
  key.MouseDown = [&](int16_t b, int16_t, float, float) {
    events.push_back("Down " + std::to_string(b));
  };
  key.MouseUp = [&](int16_t b, int16_t, float, float) {
    events.push_back("Up " + std::to_string(b));
  };
  ShowForm();
  MoveTo(Centre(key));
  hl::MouseDown(win::VK_LBUTTON);
  hl::Pump();
  EXPECT_TRUE(key.Pressed());
  hl::MouseUp(win::VK_LBUTTON);
  hl::Pump();
  EXPECT_FALSE(key.Pressed());
  // Click comes after MouseUp, and the handlers get 1 for the left button and 2 for the right.
  EXPECT_EQ(events, (std::vector<std::string>{"Down 1", "Up 1", "Click 1"}));

  events.clear();
  hl::Click(Centre(key).x, Centre(key).y, win::VK_RBUTTON);
  hl::Pump();
  EXPECT_EQ(events, (std::vector<std::string>{"Down 2", "Up 2", "Click 2"}));
  EXPECT_FALSE(key.Pressed());  // only the left button presses the key

  // Lets the double-click time of the earlier clicks run out, so the next press counts as a first
  // one.
  hl::Advance(1000);
  events.clear();
  hl::DoubleClick(Centre(key).x, Centre(key).y, win::VK_LBUTTON);
  hl::Pump();
  // The first click gives Down, Up, Click. The second press arrives as a double-click message
  // instead of a button-down, so it gives DblClick without Down, and its Click comes before the
  // Up.
  EXPECT_EQ(events, (std::vector<std::string>{"Down 1", "Up 1", "Click 1", "DblClick 1", "Click 1",
                                              "Up 1"}));
}

TEST_F(KeyButtonTest, APressWhoseReleaseNeverArrivesEndsAtTheNextTickWithTheButtonUp) {
  cAlphaButtonSB& key = AddKey("cmdKey", 10, 10, 60, 30);
  ShowForm();
  MoveTo(Centre(key));
  hl::MouseDown(win::VK_LBUTTON);
  hl::Pump();
  ASSERT_TRUE(key.Pressed());
  // The capture goes elsewhere: the release reaches another window.
  win::ReleaseCapture();
  MoveTo(win::POINT{5, 5});
  hl::MouseUp(win::VK_LBUTTON);
  hl::Pump();
  // The button is already up, but no release has reached the key, so it stays pressed until a
  // timer tick looks at the button itself.
  EXPECT_TRUE(key.Pressed());
  hl::Advance(40);
  EXPECT_FALSE(key.Pressed());
}

TEST_F(KeyButtonTest, ForceMouseDownClicksFirstThenShowsThePressByAnimationType) {
  // The expected alphas of layers 1 to 3 right after the call. Type "1" stacks the layers, so all
  // three are opaque; types "2" and "0" leave just the pressed one.
  struct Case {
    const char* type;
    int normal, over, pressed;
  } cases[] = {{"2", 0, 0, 255}, {"1", 255, 255, 255}, {"0", 0, 0, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SetAnimation(c.type, "0");
    cAlphaButtonSB& key = AddKey(std::string("cmdKey") + c.type, 10, 10, 60, 30);
    ShowForm();
    hl::Advance(50);
    std::vector<int> atClick;
    // Takes the button and the three alphas from inside the handler, the only moment that shows
    // whether Click runs before the layers change.
    key.Click = [&](int16_t b) {
      atClick = {b, key.LayerAlpha(1), key.LayerAlpha(2), key.LayerAlpha(3)};
    };
    key.ForceMouseDown();
    EXPECT_EQ(atClick, (std::vector<int>{1, 255, 0, 0}));  // the picture had not changed yet
    EXPECT_EQ(key.LayerAlpha(1), c.normal);
    EXPECT_EQ(key.LayerAlpha(2), c.over);
    EXPECT_EQ(key.LayerAlpha(3), c.pressed);
    EXPECT_TRUE(key.Pressed());
    EXPECT_EQ(key.MouseOver(), true);
    EXPECT_FALSE(key.TimerGetCursorPos.Running());  // no hover poll for a typed key
    // Type "0" has no fade, so the press is held for a time instead: still down after 90 ms,
    // released by 110 ms. The other types drop the press within 10 ms and let the layers fade out.
    if (std::string(c.type) == "0") {
      hl::Advance(90);
      EXPECT_TRUE(key.Pressed());
      EXPECT_EQ(key.LayerAlpha(3), 255);
      hl::Advance(20);
      EXPECT_FALSE(key.Pressed());
      EXPECT_EQ(key.LayerAlpha(1), 255);
      EXPECT_EQ(key.LayerAlpha(3), 0);
      EXPECT_EQ(key.TimerForceNormalControlState.Interval, cAlphaButtonSB::kForceReleaseInterval);
    } else {
      hl::Advance(10);
      EXPECT_FALSE(key.Pressed());
      EXPECT_EQ(key.MouseOver(), false);
      hl::Advance(300);
      EXPECT_EQ(key.LayerAlpha(1), 255);
      EXPECT_EQ(key.LayerAlpha(2), 0);
      EXPECT_EQ(key.LayerAlpha(3), 0);
    }
    // Each pass needs a fresh host form, and the key reference must not be used after this reset.
    // Sizes are in twips, 15 to a pixel at 96 dpi, so 300 * 15 gives 300 pixels; without a border
    // the client area starts at the form's corner.
    vb::Forms::ResetForTests();
    form = &vb::NewForm<vb::Form>("frmHost");
    form->set_BorderStyle(0);
    form->Move(kFormLeft * 15, kFormTop * 15, 300 * 15, 200 * 15);
  }
}

TEST_F(KeyButtonTest, HintShowsAfterTheDelayOnceHoveredAndHidesOnAPress) {
  FakeHints hints;
  form->AddControl<FakeSkinner>(std::string(vb::Form::kSkinnerName), &hints);
  cAlphaButtonSB& key = AddKey("cmdKey", 10, 10, 60, 30);
  key.set_HintText("  Adds the numbers  ");
  key.set_HintDelay(500);
  ShowForm();
  EXPECT_EQ(key.HintText(), "Adds the numbers");

  MoveTo(Centre(key));
  hl::Advance(30);  // the hover poll marks the key hovered (which stops the hint count)
  ASSERT_EQ(key.MouseOver(), true);
  // Drops what was recorded while the pointer arrived, so the list below holds only what follows
  // the second move.
  hints.calls.clear();
  MoveTo(win::POINT{Centre(key).x + 1, Centre(key).y});  // a move over the hovered key
  // 400 ms is still short of the 500 ms delay; the next 200 bring the total to 600 and pass it.
  hl::Advance(400);
  EXPECT_TRUE(hints.calls.empty());
  hl::Advance(200);
  ASSERT_EQ(hints.calls, std::vector<std::string>{"Show"});
  EXPECT_NE(hints.lastPicture, 0);
  EXPECT_EQ(mBuildCopy24to32::GetDCBitmapSize(hints.lastPicture).Width > 0, true);
  EXPECT_FALSE(key.TimerShowHint.Running());

  hl::MouseDown(win::VK_LBUTTON);
  hl::Pump();
  EXPECT_EQ(hints.calls.back(), "HideNow");
  hl::MouseUp(win::VK_LBUTTON);
  hl::Pump();
  MoveTo(win::POINT{5, 5});
  // The press has already set shown to false, yet leaving the key still asks for a fade-out.
  hl::Advance(30);
  EXPECT_EQ(hints.calls.back(), "FadeOut");

  // A new text hides a shown hint at once; the activation of the form does too.
  hints.shown = true;
  key.set_HintText("Other");
  EXPECT_EQ(hints.calls.back(), "HideNow");
  hints.calls.clear();
  key.ParentFormActivate(true);
  EXPECT_EQ(hints.calls, std::vector<std::string>{"HideNow"});
}

TEST_F(KeyButtonTest, HintDelayOutsideItsRangeIsIgnored) {
  cAlphaButtonSB& key = AddKey("cmdKey", 10, 10, 60, 30);
  EXPECT_EQ(key.HintDelay(), kDefaultHintDelayMs);
  key.set_HintDelay(kMaxHintDelayMs);
  EXPECT_EQ(key.HintDelay(), kMaxHintDelayMs);
  // One above the maximum and one below zero. The value stays at the maximum after -1, so a bad
  // delay is dropped and not clamped to the nearest limit.
  key.set_HintDelay(kMaxHintDelayMs + 1);
  key.set_HintDelay(-1);
  EXPECT_EQ(key.HintDelay(), kMaxHintDelayMs);
  EXPECT_EQ(key.TimerShowHint.Interval, kMaxHintDelayMs);
}

TEST_F(KeyButtonTest, DisablingClearsTheLayersAndEnablingRestartsTheStates) {
  cAlphaButtonSB& key = AddKey("cmdKey", 10, 10, 60, 30);
  ShowForm();
  hl::Advance(50);
  key.set_MouseOver(true);
  key.set_Enabled(false);
  EXPECT_EQ(key.LayerAlpha(1), 0);
  EXPECT_EQ(key.LayerAlpha(2), 0);
  EXPECT_EQ(key.LayerAlpha(3), 0);
  EXPECT_FALSE(key.TimerUserControlStates.Running());
  key.set_Enabled(true);
  // Checked without advancing the clock: enabling makes the normal layer opaque at once and does
  // not wait for a tick.
  EXPECT_EQ(key.LayerAlpha(1), 255);
  EXPECT_TRUE(key.TimerUserControlStates.Running());
}

TEST_F(KeyButtonTest, TheHoverRectangleIncludesTheRightAndBottomEdges) {
  cAlphaButtonSB& key = AddKey("cmdKey", 10, 10, 60, 30);
  ShowForm();
  // Screen coordinates of the key's corner. A key 60 wide covers left to left + 59, but left + 60
  // still counts as inside and left + 61 is the first column outside.
  const int left = kFormLeft + 10, top = kFormTop + 10;
  struct Case {
    int x, y;
    bool inside;
  } cases[] = {{left, top, true},
               {left + 60, top + 30, true},
               {left + 61, top + 15, false},
               {left + 30, top + 31, false},
               {left - 1, top, false}};
  for (const Case& c : cases) {
    // No messages are pumped, so the answer has to come from the cursor position at the time of
    // the call.
    win::SetCursorPos(c.x, c.y);
    EXPECT_EQ(key.IsMouseOverTheControl(), c.inside) << c.x << "," << c.y;
  }
}

TEST_F(KeyButtonTest, CrossingTwentyPixelsRebuildsTheCaptionsOnce) {
  cAlphaButtonSB& key = AddKey("cmdKey", 10, 10, 60, 21);
  ShowForm();
  EXPECT_FALSE(key.IsMiniStyle());
  // The count so far is the baseline, as showing the form may already have built captions. Going
  // 21, 20, 19, 21, 40 crosses the limit twice, hence builds + 2 at the end.
  const int builds = key.CaptionBuilds();
  key.set_Height(20);
  EXPECT_TRUE(key.IsMiniStyle());
  EXPECT_EQ(key.CaptionBuilds(), builds + 1);
  key.set_Height(19);
  EXPECT_EQ(key.CaptionBuilds(), builds + 1);
  key.set_Height(21);
  key.set_Height(40);
  EXPECT_FALSE(key.IsMiniStyle());
  EXPECT_EQ(key.CaptionBuilds(), builds + 2);
}

TEST_F(KeyButtonTest, HotKeysKeepTheirCanonicalNamesAndCodes) {
  cAlphaButtonSB& key = AddKey("cmdKey", 10, 10, 60, 30);
  key.set_HotKey1("  CTRL ");
  key.set_HotKey2("shift");
  key.set_HotKey3("num 5");
  EXPECT_EQ(key.HotKey1(), "Ctrl");
  // The codes are Windows virtual keys: 17 is Ctrl, 16 is Shift, and 101 is the numeric pad's 5,
  // counted from 96 for its 0.
  EXPECT_EQ(key.HotKeyCode(1), 17);
  EXPECT_EQ(key.HotKeyCode(2), 16);
  EXPECT_EQ(key.HotKey3(), "Num 5");
  EXPECT_EQ(key.HotKeyCode(3), 101);
  // An unaccepted name clears the slot instead of keeping the previous "Ctrl".
  key.set_HotKey1("F10");
  EXPECT_EQ(key.HotKey1(), "");
  EXPECT_EQ(key.HotKeyCode(1), 0);
  // The first two slots are now both empty, and the third, though not set again, reads empty with
  // code 0 as well.
  key.set_HotKey2("");
  EXPECT_EQ(key.HotKey3(), "");
  EXPECT_EQ(key.HotKeyCode(3), 0);
  key.set_ButtonName(" Copy ");
  EXPECT_EQ(key.ButtonName(), "Copy");
  // Unlike the hot keys, a button name must match in case: "copy" is refused and leaves the name
  // empty, while spaces around "Copy" are trimmed.
  key.set_ButtonName("copy");
  EXPECT_EQ(key.ButtonName(), "");
}

TEST_F(KeyButtonTest, AKeyOnAFormWithoutSkinnerWorksWithoutHints) {
  cAlphaButtonSB& key = AddKey("cmdKey", 10, 10, 60, 30);
  key.set_HintText("Clears the display");
  key.set_HintDelay(100);
  ShowForm();
  MoveTo(Centre(key));
  hl::Advance(30);
  MoveTo(win::POINT{Centre(key).x + 1, Centre(key).y});
  // Twice the 100 ms delay, so the hint timer has certainly come due with no hint window to ask.
  hl::Advance(200);
  EXPECT_FALSE(key.TimerShowHint.Running());  // fired once, showed nothing, stopped
  EXPECT_EQ(key.MouseOver(), true);
}

}  // namespace
