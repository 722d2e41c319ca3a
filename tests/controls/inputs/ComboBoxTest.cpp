// The combo box: items and the selection rules, keys and the wheel on the closed
// control, the drop-down list opened and chosen from by mouse and keys, its place on the
// screen, its rows and colours, the face's states and fades, and the closings.
#include <algorithm>
#include <memory>

#include "InputsFixture.h"
#include "controls/TimerRests.h"
#include "controls/inputs/cAlphaComboBox.h"
#include "platform/Metrics.h"
#include "platform/WindowSystem.h"

namespace inputs_test {
namespace {

using inputs::cAlphaComboBox;

// A colour value as an opaque surface pixel.
uint32_t PixelOf(win::COLORREF c) {
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

win::COLORREF ComboColour(int row) {
  return static_cast<win::COLORREF>(mSkinModule::g_SkinStore.ComboBoxParams.Long(row));
}
constexpr int kRowNormalText = 4, kRowSelectedText = 5, kRowSelectedBack = 6, kRowListBack = 7;
constexpr int kRowAnimationType = 8;
constexpr int kRowMarginRight = 2, kRowMarginBottom = 3;

uint32_t SurfacePixel(win::HDC dc, int x, int y) {
  const win::Surface* s = win::SurfaceFromDC(dc);
  return s && x >= 0 && y >= 0 && x < s->width && y < s->height ? s->pixel(x, y) : 0;
}

class ComboBoxTest : public InputsFixture {
 protected:
  // The control is made before its form loads (a control made on a loaded form starts
  // before it is whole).
  void Make(std::initializer_list<const char*> items = {}, int left = 20, int top = 20,
            int width = 150, TestForm* on = nullptr) {
    TestForm& host = on ? *on : form;
    combo = std::make_unique<cAlphaComboBox>(host, "cAlphaComboBoxSubStyle");
    combo->Move(left, top, width, 30);
    for (const char* s : items) combo->AddItem(s);
    combo->Click = [this] { events.push_back("Click " + combo->SelectedItemText()); };
    combo->KeyDown = [this](int& k, int16_t&) {
      events.push_back("KeyDown " + std::to_string(k));
      if (cancelKey != 0 && k == cancelKey) k = 0;
    };
    combo->MouseWheel = [this](int32_t& p) {
      events.push_back(std::string("MouseWheel ") + (p < 0 ? "negative" : "positive"));
    };
    combo->DblClick = [this](int16_t b) { events.push_back("DblClick " + std::to_string(b)); };
    host.Show();
    hl::Pump();
    events.clear();
  }
  void TearDown() override {
    combo.reset();
    otherForms.clear();
    InputsFixture::TearDown();
  }
  // Screen points on the control and on the list (pixels of each).
  win::POINT OnControl(int x = 30, int y = 10) { return ScreenPoint(combo->hWnd(), x, y); }
  win::RECT ListRect() {
    win::RECT r{};
    win::GetWindowRect(combo->PopupListHWnd(), &r);
    return r;
  }
  win::POINT OnList(int x, int y) {
    const win::RECT r = ListRect();
    return win::POINT{r.left + x, r.top + y};
  }
  void ClickAt(win::POINT p) {
    hl::Click(p.x, p.y, win::VK_LBUTTON);
    hl::Pump();
  }
  void Key(int vk) {
    hl::KeyPress(vk);
    hl::Pump();
  }
  // Opens the list with a click on the control and waits for its fade-in. The click
  // comes after the double-click time, so that it is a click of its own.
  void OpenByClick() {
    hl::Advance(win::GetDoubleClickTime() + 1);
    ClickAt(OnControl());
    hl::Advance(200);
    ASSERT_TRUE(combo->IsListVisible());
  }

  TestForm form;
  std::vector<std::unique_ptr<TestForm>> otherForms;
  std::unique_ptr<cAlphaComboBox> combo;
  Events events;
  int cancelKey = 0;
};

// ---- Items and selection -------------------------------------------------------------------

TEST_F(ComboBoxTest, SelectionRulesAndSilentSetters) {
  Make({"Skin", "Glass", "Dark"});
  // A new control selects the first item.
  EXPECT_EQ(combo->SelectedItemIndex(), 0);
  EXPECT_EQ(combo->SelectedItemText(), "Skin");
  struct Case {
    int16_t set;
    int16_t index;
    const char* text;
  };
  for (const Case& c : {Case{10, 2, "Dark"}, Case{-5, 0, "Skin"}, Case{1, 1, "Glass"}}) {
    combo->set_SelectedItemIndex(c.set);
    EXPECT_EQ(combo->SelectedItemIndex(), c.index) << c.set;
    EXPECT_EQ(combo->SelectedItemText(), c.text) << c.set;
  }
  EXPECT_TRUE(combo->SelectItemByString("Dark"));
  EXPECT_EQ(combo->SelectedItemIndex(), 2);
  EXPECT_FALSE(combo->SelectItemByString("dark"));  // exact text only
  EXPECT_EQ(combo->SelectedItemIndex(), 2);

  // Clearing leaves the index; the new items do not reach it until a new selection.
  combo->Clear();
  EXPECT_EQ(combo->SelectedItemIndex(), -1);
  EXPECT_EQ(combo->SelectedItemText(), "");
  combo->set_SelectedItemIndex(4);  // on an empty list
  EXPECT_EQ(combo->SelectedIndex(), -1);
  combo->set_SelectedItemIndex(2);
  combo->AddItem("Aqua");
  combo->AddItem("Aqua");
  combo->set_SelectedItemIndex(2);  // the third of two: the second
  EXPECT_EQ(combo->SelectedItemIndex(), 1);
  combo->Clear();
  combo->AddItem("A");
  combo->AddItem("B");
  combo->AddItem("C");
  combo->set_SelectedItemIndex(2);
  combo->Clear();
  combo->AddItem("X");
  combo->AddItem("Y");
  EXPECT_EQ(combo->SelectedItemIndex(), 2);
  EXPECT_EQ(combo->SelectedItemText(), "");

  // The first of two equal items is found.
  combo->AddItem("Y");
  EXPECT_TRUE(combo->SelectItemByString("Y"));
  EXPECT_EQ(combo->SelectedItemIndex(), 1);
  // None of this is the user's choice.
  EXPECT_TRUE(events.empty());
}

TEST_F(ComboBoxTest, DeleteItemAndAddItems) {
  Make({"One", "Two", "Three"});
  combo->DeleteItem(1);
  EXPECT_EQ(combo->ListCount(), 2);
  EXPECT_EQ(combo->List(1), "Two");
  EXPECT_EQ(combo->SelectedItemText(), "Three");  // the new second item
  for (int outside : {0, 3, -1}) combo->DeleteItem(outside);
  EXPECT_EQ(combo->ListCount(), 2);

  combo->AddItems({"a\r\nb", "c", "d\re"});
  EXPECT_EQ(combo->ListCount(), 3);
  EXPECT_EQ(combo->List(1), "a b");
  EXPECT_EQ(combo->List(3), "d\re");
  EXPECT_EQ(combo->SelectedItemIndex(), 1);  // the selection stays
  combo->AddItems({});
  EXPECT_EQ(combo->ListCount(), 3);
  EXPECT_EQ(combo->List(0), "");
  EXPECT_EQ(combo->List(4), "");
  EXPECT_TRUE(events.empty());
}

TEST_F(ComboBoxTest, KeepsItsHeight) {
  Make({"One"});
  EXPECT_EQ(combo->Height(), cAlphaComboBox::kHeight);
  combo->Move(10, 10, 90, 40);
  EXPECT_EQ(combo->Height(), cAlphaComboBox::kHeight);
  EXPECT_EQ(combo->Width(), 90);
  win::RECT r{};
  win::GetClientRect(combo->hWnd(), &r);
  EXPECT_EQ(r.bottom, cAlphaComboBox::kHeight);
}

// ---- Keys and the wheel on the closed control ------------------------------------------------

TEST_F(ComboBoxTest, UpAndDownMoveTheSelectionWithinTheList) {
  Make({"One", "Two", "Three"});
  combo->SetFocus();
  hl::Pump();
  struct Step {
    int key;
    Events expected;
    int16_t index;
  };
  const Step steps[] = {
      {win::VK_UP, {"KeyDown 38"}, 0},  // at the first item
      {win::VK_DOWN, {"KeyDown 40", "Click Two"}, 1},
      {win::VK_DOWN, {"KeyDown 40", "Click Three"}, 2},
      {win::VK_DOWN, {"KeyDown 40"}, 2},  // at the last item
      {win::VK_UP, {"KeyDown 38", "Click Two"}, 1},
      {win::VK_ESCAPE, {"KeyDown 27"}, 1},
  };
  for (const Step& s : steps) {
    events.clear();
    Key(s.key);
    EXPECT_EQ(events, s.expected) << s.key;
    EXPECT_EQ(combo->SelectedItemIndex(), s.index) << s.key;
  }
  // A host that sets KeyCode to 0 cancels the key.
  cancelKey = 40;
  events.clear();
  Key(win::VK_DOWN);
  EXPECT_EQ(events, (Events{"KeyDown 40"}));
  EXPECT_EQ(combo->SelectedItemIndex(), 1);
}

TEST_F(ComboBoxTest, KeysOnAnEmptyOrStaleSelectionStayInsideTheList) {
  Make();
  combo->SetFocus();
  Key(win::VK_DOWN);
  Key(win::VK_UP);
  EXPECT_EQ(events, (Events{"KeyDown 40", "KeyDown 38"}));
  EXPECT_EQ(combo->SelectedItemIndex(), -1);
  // A selection made while the list was empty, then items: Down selects the first.
  combo->set_SelectedItemIndex(3);
  combo->AddItem("One");
  combo->AddItem("Two");
  events.clear();
  Key(win::VK_DOWN);
  EXPECT_EQ(events, (Events{"KeyDown 40", "Click One"}));
  // A selection beyond the items after a Clear: Up lands on the last item.
  combo->set_SelectedItemIndex(1);
  combo->Clear();
  combo->AddItem("A");
  events.clear();
  Key(win::VK_UP);
  EXPECT_EQ(events, (Events{"KeyDown 38", "Click A"}));
}

TEST_F(ComboBoxTest, TheWheelGoesThroughTheKeyPath) {
  Make({"One", "Two", "Three"});
  combo->SetFocus();
  hl::Pump();
  const win::POINT p = OnControl();
  hl::MouseMove(p.x, p.y);
  hl::Wheel(-win::WHEEL_DELTA);
  hl::Pump();
  EXPECT_EQ(events, (Events{"MouseWheel negative", "KeyDown 40", "Click Two"}));
  events.clear();
  hl::Wheel(win::WHEEL_DELTA);
  hl::Wheel(win::WHEEL_DELTA);
  hl::Pump();
  EXPECT_EQ(events, (Events{"MouseWheel positive", "KeyDown 38", "Click One", "MouseWheel positive",
                            "KeyDown 38"}));
}

TEST_F(ComboBoxTest, AFrozenOrDisabledOwnerDropsTheKeys) {
  Make({"One", "Two"});
  combo->SetFocus();
  hl::Pump();
  form.skinner.frozen = true;
  Key(win::VK_DOWN);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(combo->SelectedItemIndex(), 0);
  // The wheel is reported, its key is not.
  hl::Wheel(-win::WHEEL_DELTA);
  hl::Pump();
  EXPECT_EQ(events, (Events{"MouseWheel negative"}));
  EXPECT_EQ(combo->SelectedItemIndex(), 0);
}

// ---- The list by mouse -----------------------------------------------------------------------

TEST_F(ComboBoxTest, AClickOpensTheListUnderTheControlAndASecondClickClosesIt) {
  Make({"One", "Two", "Three", "Four", "Five", "Six"});
  OpenByClick();
  const win::POINT origin = ScreenPoint(combo->hWnd(), 0, 0);
  const win::RECT r = ListRect();
  EXPECT_EQ(r.left, origin.x);
  EXPECT_EQ(r.top, origin.y + cAlphaComboBox::kHeight);
  EXPECT_EQ(r.right - r.left, combo->Width());
  EXPECT_EQ(r.bottom - r.top, 80);  // 6 rows of 13 and the frame
  EXPECT_EQ(win::GetCapture(), combo->PopupListHWnd());
  EXPECT_TRUE(combo->HasFocus());
  EXPECT_EQ(win::GetFocus(), combo->hWnd());
  EXPECT_EQ(combo->HotIndex(), 1);
  // No tool window in the taskbar, above everything, never active.
  const auto ex = win::GetWindowLongPtr(combo->PopupListHWnd(), win::GWL_EXSTYLE);
  EXPECT_TRUE(ex & win::WS_EX_TOOLWINDOW);
  EXPECT_TRUE(ex & win::WS_EX_TOPMOST);
  EXPECT_EQ(win::GetParent(combo->PopupListHWnd()), 0);
  EXPECT_EQ(win::GetActiveWindow(), form.hWnd());
  // A second click on the control closes it without a choice.
  ClickAt(OnControl());
  EXPECT_FALSE(combo->IsListVisible());
  EXPECT_NE(win::GetCapture(), combo->PopupListHWnd());
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(combo->SelectedItemIndex(), 0);
}

TEST_F(ComboBoxTest, AClickOnARowChoosesIt) {
  Make({"One", "Two", "Three"});
  OpenByClick();
  const win::POINT row2 = OnList(20, 13 + 6);
  hl::MouseMove(row2.x, row2.y);
  hl::Pump();
  EXPECT_EQ(combo->HotIndex(), 2);
  EXPECT_EQ(combo->SelectedItemIndex(), 0);  // highlighting chooses nothing
  ClickAt(row2);
  EXPECT_EQ(events, (Events{"Click Two"}));
  EXPECT_FALSE(combo->IsListVisible());
  EXPECT_EQ(win::GetCapture(), 0);
  // A right click inside chooses nothing and keeps the list.
  OpenByClick();
  const win::POINT row3 = OnList(20, 2 * 13 + 6);
  hl::Click(row3.x, row3.y, win::VK_RBUTTON);
  hl::Pump();
  EXPECT_TRUE(combo->IsListVisible());
  EXPECT_EQ(win::GetCapture(), combo->PopupListHWnd());
  // A click outside both closes it without a choice.
  const win::POINT away = ScreenPoint(form.hWnd(), 250, 180);
  ClickAt(away);
  EXPECT_FALSE(combo->IsListVisible());
  EXPECT_EQ(events, (Events{"Click Two"}));
}

TEST_F(ComboBoxTest, PressDragAndReleaseOnARowChoosesIt) {
  Make({"One", "Two", "Three"});
  const win::POINT p = OnControl();
  hl::MouseMove(p.x, p.y);
  hl::MouseDown(win::VK_LBUTTON);
  hl::Pump();
  ASSERT_TRUE(combo->IsListVisible());
  EXPECT_TRUE(combo->IsPressed());
  const win::POINT row3 = OnList(40, 2 * 13 + 5);
  hl::MouseMove(row3.x, row3.y);
  hl::MouseUp(win::VK_LBUTTON);
  hl::Pump();
  EXPECT_EQ(events, (Events{"Click Three"}));
  EXPECT_FALSE(combo->IsListVisible());
  // The pressed look ends at the next ticks although the release went to the list.
  hl::Advance(30);
  EXPECT_FALSE(combo->IsPressed());
}

TEST_F(ComboBoxTest, OtherButtonsOpenNothingAndLeaveNoCapture) {
  Make({"One", "Two"});
  // A left click first: its release goes to the list, not to the control.
  OpenByClick();
  ClickAt(OnControl());
  ASSERT_FALSE(combo->IsListVisible());
  hl::Advance(win::GetDoubleClickTime() + 1);
  const win::POINT p = OnControl();
  hl::Click(p.x, p.y, win::VK_RBUTTON);
  hl::Pump();
  EXPECT_FALSE(combo->IsListVisible());
  EXPECT_EQ(win::GetCapture(), 0);
  // A double click reports the button of its release.
  hl::Advance(win::GetDoubleClickTime() + 1);
  hl::DoubleClick(p.x, p.y, win::VK_RBUTTON);
  hl::Pump();
  EXPECT_EQ(events, (Events{"DblClick 2"}));
  EXPECT_FALSE(combo->IsListVisible());
  EXPECT_EQ(win::GetCapture(), 0);
}

TEST_F(ComboBoxTest, NoHintWhileTheListHoldsTheMouse) {
  Make({"One", "Two"});
  combo->set_HintText("Sub-style of the skin");
  combo->set_HintDelay(100);
  OpenByClick();
  const win::POINT p = OnControl(40, 8);
  hl::MouseMove(p.x, p.y);
  hl::Advance(300);
  EXPECT_EQ(combo->MouseOver(), true);
  EXPECT_EQ(std::find(form.hints.calls.begin(), form.hints.calls.end(), "ShowHint"),
            form.hints.calls.end());
  Key(win::VK_ESCAPE);
  const win::POINT q = OnControl(50, 9);
  hl::MouseMove(q.x, q.y);
  hl::Advance(300);
  EXPECT_NE(std::find(form.hints.calls.begin(), form.hints.calls.end(), "ShowHint"),
            form.hints.calls.end());
}

TEST_F(ComboBoxTest, RowsUnderPoints) {
  struct Case {
    int y, count, row;
  };
  for (const Case& c : {Case{13, 6, 1}, Case{14, 6, 2}, Case{1, 6, 1}, Case{0, 6, 0},
                        Case{79, 6, 6}, Case{80, 6, 0}, Case{5, 0, 0}})
    EXPECT_EQ(cAlphaComboBox::RowAt(c.y, c.count), c.row) << c.y << " of " << c.count;
  EXPECT_EQ(cAlphaComboBox::ListHeight(0), 15);
  EXPECT_EQ(cAlphaComboBox::ListHeight(6), 80);
}

TEST_F(ComboBoxTest, AnEmptyListOpensAsAStripAndAClickInsideReportsNoChange) {
  Make();
  OpenByClick();
  EXPECT_EQ(ListRect().bottom - ListRect().top, cAlphaComboBox::kEmptyListHeight);
  ClickAt(OnList(20, 7));
  EXPECT_FALSE(combo->IsListVisible());
  EXPECT_EQ(events, (Events{"Click "}));
  EXPECT_EQ(combo->SelectedItemIndex(), -1);
}

// ---- The list by keys --------------------------------------------------------------------------

TEST_F(ComboBoxTest, KeysInTheOpenListMoveTheHighlightAndEnterChooses) {
  Make({"One", "Two", "Three"});
  OpenByClick();
  struct Step {
    int key;
    int16_t hot;
  };
  for (const Step& s : {Step{win::VK_UP, 1}, Step{win::VK_DOWN, 2}, Step{win::VK_DOWN, 3},
                        Step{win::VK_DOWN, 3}, Step{win::VK_UP, 2}}) {
    Key(s.key);
    EXPECT_EQ(combo->HotIndex(), s.hot) << s.key;
    EXPECT_TRUE(combo->IsListVisible());
  }
  // The wheel moves the highlight too.
  hl::Wheel(-win::WHEEL_DELTA);
  hl::Pump();
  EXPECT_EQ(combo->HotIndex(), 3);
  EXPECT_EQ(combo->SelectedItemIndex(), 0);  // nothing chosen yet
  // Enter chooses the highlighted row wherever the cursor is.
  const win::POINT away = ScreenPoint(form.hWnd(), 250, 180);
  hl::MouseMove(away.x, away.y);
  events.clear();
  Key(win::VK_RETURN);
  EXPECT_EQ(events, (Events{"KeyDown 13", "Click Three"}));
  EXPECT_FALSE(combo->IsListVisible());
  EXPECT_EQ(combo->SelectedItemIndex(), 2);
  // Esc closes without a choice.
  OpenByClick();
  Key(win::VK_UP);
  events.clear();
  Key(win::VK_ESCAPE);
  EXPECT_EQ(events, (Events{"KeyDown 27"}));
  EXPECT_FALSE(combo->IsListVisible());
  EXPECT_EQ(combo->SelectedItemIndex(), 2);
}

// ---- Where the list opens --------------------------------------------------------------------

TEST_F(ComboBoxTest, TheListStaysOnTheScreen) {
  const int screenW = win::GetSystemMetrics(win::SM_CXSCREEN);
  const int screenH = win::GetSystemMetrics(win::SM_CYSCREEN);
  struct Case {
    int formLeft, formTop, expectLeft;  // expectLeft < 0: at the control
    bool above;
  };
  const Case cases[] = {
      {0, screenH - 60, -1, true},                 // no room below: above the control
      {screenW - 120, 100, screenW - 150, false},  // ends at the right edge
  };
  for (const Case& c : cases) {
    combo.reset();
    TestForm& f = *otherForms.emplace_back(std::make_unique<TestForm>());
    f.Move(c.formLeft * vb::kTwipsPerPixel, c.formTop * vb::kTwipsPerPixel);
    Make({"One", "Two", "Three"}, 20, 20, 150, &f);
    OpenByClick();
    const win::POINT origin = ScreenPoint(combo->hWnd(), 0, 0);
    const win::RECT r = ListRect();
    ASSERT_EQ(origin.y, c.formTop + 20);
    EXPECT_EQ(r.left, c.expectLeft < 0 ? origin.x : c.expectLeft);
    EXPECT_EQ(r.top, c.above ? origin.y - 41 : origin.y + cAlphaComboBox::kHeight);
    Key(win::VK_ESCAPE);
  }
  // A list that would start left of the screen starts at 0: a control wider than the
  // screen is pushed left by the right edge and back to 0.
  combo.reset();
  TestForm& wide = *otherForms.emplace_back(std::make_unique<TestForm>());
  wide.Move(0, 100 * vb::kTwipsPerPixel);
  Make({"One"}, 20, 20, screenW + 40, &wide);
  OpenByClick();
  EXPECT_EQ(ListRect().left, 0);
}

// ---- Closings
// ------------------------------------------------------------------------------------

TEST_F(ComboBoxTest, TheListClosesWhenTheFormIsNoLongerActiveOrTheFocusLeaves) {
  Make({"One", "Two"});
  OpenByClick();
  win::SetOtherProgramForeground(true);
  hl::Advance(20);
  EXPECT_FALSE(combo->IsListVisible());
  win::SetOtherProgramForeground(false);
  hl::Pump();
  win::SetActiveWindow(form.hWnd());
  OpenByClick();
  win::SetFocus(form.hWnd());
  hl::Pump();
  EXPECT_FALSE(combo->IsListVisible());
  EXPECT_FALSE(combo->HasFocus());
  EXPECT_TRUE(events.empty());
}

// ---- Drawing
// ---------------------------------------------------------------------------------------

TEST_F(ComboBoxTest, TheListIsDrawnInTheSkinColoursAndFadesIn) {
  Make({"One", "Two", "Three"});
  ClickAt(OnControl());
  const win::HWND list = combo->PopupListHWnd();
  // The fade-in: 15 steps of 17 every 10 ms, then an ordinary window again.
  EXPECT_EQ(combo->ListAlpha(), 0);
  hl::Advance(10);
  EXPECT_EQ(combo->ListAlpha(), 17);
  hl::Advance(200);
  EXPECT_EQ(combo->ListAlpha(), 0);
  EXPECT_FALSE(win::GetWindowLongPtr(list, win::GWL_EXSTYLE) & win::WS_EX_LAYERED);
  Key(win::VK_DOWN);
  const int w = combo->Width();
  EXPECT_EQ(WindowPixel(list, 0, 0), PixelOf(0));  // the frame
  EXPECT_EQ(WindowPixel(list, w - 1, 20), PixelOf(0));
  EXPECT_EQ(WindowPixel(list, w - 5, 6), PixelOf(ComboColour(kRowListBack)));
  // Row 2's bar from y 14 to 27, inside the frame.
  EXPECT_EQ(WindowPixel(list, w - 5, 14), PixelOf(ComboColour(kRowSelectedBack)));
  EXPECT_EQ(WindowPixel(list, w - 5, 27), PixelOf(ComboColour(kRowSelectedBack)));
  EXPECT_EQ(WindowPixel(list, w - 5, 28), PixelOf(ComboColour(kRowListBack)));
  EXPECT_EQ(WindowPixel(list, 1, 20), PixelOf(ComboColour(kRowSelectedBack)));
  // The highlighted row's text is lighter than its bar (white on blue), the other rows'
  // darker than the list (black on white).
  const auto brightness = [](uint32_t p) {
    return (p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF);
  };
  ASSERT_GT(brightness(PixelOf(ComboColour(kRowSelectedText))),
            brightness(PixelOf(ComboColour(kRowSelectedBack))));
  ASSERT_LT(brightness(PixelOf(ComboColour(kRowNormalText))),
            brightness(PixelOf(ComboColour(kRowListBack))));
  int lighter = 0, darker = 0;
  for (int x = 3; x < 40; ++x)
    for (int y = 15; y < 27; ++y)
      lighter +=
          brightness(WindowPixel(list, x, y)) > brightness(PixelOf(ComboColour(kRowSelectedBack)));
  for (int x = 3; x < 40; ++x)
    for (int y = 1; y < 13; ++y)
      darker +=
          brightness(WindowPixel(list, x, y)) < brightness(PixelOf(ComboColour(kRowListBack)));
  EXPECT_GT(lighter, 0);
  EXPECT_GT(darker, 0);
}

TEST_F(ComboBoxTest, TheFaceShowsItsStateImagesAndTheFocusedTextArea) {
  Make({"One"});
  hl::Advance(50);
  ASSERT_NE(combo->StateImage(0), 0u);
  ASSERT_NE(combo->StateImage(3), 0u);
  // A point on the drop button, opaque in every state image.
  const int x = combo->Width() - 8, y = 10;
  const auto opaque = [&](int k) {
    return (SurfacePixel(combo->StateImage(k), x, y) >> 24) == 255;
  };
  ASSERT_TRUE(opaque(0) && opaque(3));
  ASSERT_NE(SurfacePixel(combo->StateImage(0), x, y), SurfacePixel(combo->StateImage(3), x, y));
  EXPECT_EQ(combo->NormalAlpha(), 255);
  EXPECT_EQ(WindowPixel(combo->hWnd(), x, y), SurfacePixel(combo->StateImage(0), x, y));
  combo->set_Enabled(false);
  EXPECT_EQ(WindowPixel(combo->hWnd(), x, y), SurfacePixel(combo->StateImage(3), x, y));
  EXPECT_TRUE(win::IsWindowEnabled(combo->hWnd()));  // a flag of the control's own
  combo->set_Enabled(true);
  EXPECT_EQ(combo->NormalAlpha(), 255);

  // With the focus the text area is filled with the selection colour.
  win::SetFocus(form.hWnd());
  hl::Pump();
  EXPECT_FALSE(combo->HasFocus());
  const int areaX = combo->Width() - static_cast<int>(ComboColour(kRowMarginRight)) - 1;
  const int areaY = cAlphaComboBox::kHeight - static_cast<int>(ComboColour(kRowMarginBottom)) - 1;
  EXPECT_NE(WindowPixel(combo->hWnd(), areaX, areaY), PixelOf(ComboColour(kRowSelectedBack)));
  combo->SetFocus();
  hl::Pump();
  EXPECT_EQ(WindowPixel(combo->hWnd(), areaX, areaY), PixelOf(ComboColour(kRowSelectedBack)));
}

TEST_F(ComboBoxTest, AnEmptyControlShowsItsNameAndAnEmptyItemNothing) {
  Make();
  hl::Advance(50);
  const auto textRectPixels = [&] {
    const win::RECT t = combo->TextRect();
    std::vector<uint32_t> pixels;
    for (int x = t.left; x < t.right; ++x)
      for (int y = t.top; y < t.bottom; ++y) pixels.push_back(WindowPixel(combo->hWnd(), x, y));
    return pixels;
  };
  const auto differing = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
  };
  const std::vector<uint32_t> name = textRectPixels();
  combo->AddItem("");  // selected and empty: no text
  const std::vector<uint32_t> none = textRectPixels();
  combo->AddItem("x");
  combo->set_SelectedItemIndex(1);
  const std::vector<uint32_t> letter = textRectPixels();
  const int nameInk = differing(name, none), letterInk = differing(letter, none);
  EXPECT_GT(nameInk, 0);
  EXPECT_GT(letterInk, 0);
  EXPECT_LT(letterInk, nameInk);
  // The text starts 2 pixels inside the text area's left edge.
  EXPECT_EQ(combo->TextRect().left, mSkinModule::g_SkinStore.ComboBoxParams.Long(0) + 2);
}

// ---- Fades ---------------------------------------------------------------------------------

TEST_F(ComboBoxTest, HoverFadesTheHotFaceIn) {
  Make({"One"});
  hl::Advance(50);
  // A settled face rests its states timer until the pointer comes.
  const auto statesRest = [this] {
    return controls_test::TimerRests(combo->hWnd(), cAlphaComboBox::kTimerUserControlStates);
  };
  EXPECT_TRUE(statesRest());
  const win::POINT p = OnControl();
  hl::MouseMove(p.x, p.y);
  hl::Advance(30);
  ASSERT_EQ(combo->MouseOver(), true);
  const int first = combo->HotAlpha();
  EXPECT_GT(first, 0);
  EXPECT_LT(first, 255);
  EXPECT_EQ(first % 17, 0);
  EXPECT_FALSE(statesRest());
  hl::Advance(200);
  EXPECT_EQ(combo->HotAlpha(), 255);
  EXPECT_EQ(combo->NormalAlpha(), 255);  // AnimationType 1: the normal face stays
  const win::POINT away = ScreenPoint(form.hWnd(), 250, 180);
  hl::MouseMove(away.x, away.y);
  hl::Advance(300);
  EXPECT_EQ(combo->MouseOver(), false);
  EXPECT_EQ(combo->HotAlpha(), 0);
  EXPECT_TRUE(statesRest());
}

TEST_F(ComboBoxTest, WithoutFadeThePressedFaceSwitchesAtTheNextTick) {
  const std::string saved = mSkinModule::g_SkinStore.ComboBoxParams.Value(kRowAnimationType);
  mSkinModule::g_SkinStore.ComboBoxParams.Set(2, kRowAnimationType, "0");
  Make({"One", "Two"});
  hl::Advance(50);
  const win::POINT p = OnControl();
  hl::MouseMove(p.x, p.y);
  hl::Advance(40);
  EXPECT_EQ(combo->HotAlpha(), 255);
  EXPECT_EQ(combo->NormalAlpha(), 0);
  hl::MouseDown(win::VK_LBUTTON);
  hl::Pump();
  hl::Advance(10);
  EXPECT_EQ(combo->PressedAlpha(), 255);
  EXPECT_EQ(combo->HotAlpha(), 0);
  // Released over the list: the pressed face goes within two ticks.
  const win::POINT row = OnList(20, 6);
  hl::MouseMove(row.x, row.y);
  hl::MouseUp(win::VK_LBUTTON);
  hl::Pump();
  hl::Advance(20);
  EXPECT_EQ(combo->PressedAlpha(), 0);
  EXPECT_FALSE(combo->IsPressed());
  mSkinModule::g_SkinStore.ComboBoxParams.Set(2, kRowAnimationType, saved);
}

}  // namespace
}  // namespace inputs_test
