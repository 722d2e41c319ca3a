// The skinned list: rows and their values, selection and its events, the skinned scroll
// bar in step with the list, rows drawn in the skin's colours, keys and the owner guard.
#include "InputsFixture.h"
#include "controls/inputs/ucAlphaScrollbar.h"
#include "controls/inputs/ucListBox.h"
#include "platform/ListBox.h"
#include "platform/WindowQueue.h"

namespace inputs_test {
namespace {

using inputs::ucListBox;

// A colour value as a surface pixel (opaque).
uint32_t PixelOf(win::COLORREF c) {
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

class ListBoxTest : public InputsFixture {
 protected:
  void Make(int width = 150, int height = 100) {
    list = std::make_unique<ucListBox>(form, "lstUnits");
    list->Move(20, 20, width, height);
    list->SelChange = [this] {
      events.push_back("SelChange " + std::to_string(list->CurrSelect()));
    };
    list->DblClick = [this] { events.push_back("DblClick"); };
    list->MouseDown = [this](int16_t b, int16_t, int32_t, int32_t) {
      events.push_back("MouseDown " + std::to_string(b));
    };
    list->MouseUp = [this](int16_t b, int16_t, int32_t, int32_t) {
      events.push_back("MouseUp " + std::to_string(b));
    };
    list->KeyDown = [this](int32_t& k, int16_t) {
      events.push_back("KeyDown " + std::to_string(k));
    };
    list->MouseWheel = [this](int32_t d) { events.push_back("MouseWheel " + std::to_string(d)); };
    form.Show();
    list->UpdateControlStyle();  // as the form skinner does once at start
    hl::Pump();
  }
  void TearDown() override {
    list.reset();
    InputsFixture::TearDown();
  }
  // Screen point of a list client point.
  win::POINT OnList(int x, int y) { return ScreenPoint(list->ListHWnd(), x, y); }
  int TopIndex() {
    return static_cast<int>(win::SendMessage(list->ListHWnd(), win::LB_GETTOPINDEX, 0, 0));
  }

  TestForm form;
  std::unique_ptr<ucListBox> list;
  Events events;
};

TEST_F(ListBoxTest, RowsKeepTheirTextValueAndPlace) {
  Make();
  list->AddItem("Metre", 3);
  EXPECT_EQ(list->Count(), 1);
  EXPECT_EQ(list->List(0), "Metre");
  EXPECT_EQ(list->ItemData(0), 3);
  // Found in other capitals; from row 0 of a one-row list the search wraps to row 0.
  EXPECT_EQ(list->FindIndexByStr("METRE", -1), 0);
  EXPECT_EQ(list->FindIndexByStr("metre", 0), 0);
  EXPECT_EQ(list->FindIndexByStr("Met", -1), -1);
  list->AddItem("Foot", 7);
  list->set_List(1, "Inch");
  EXPECT_EQ(list->List(1), "Inch");
  EXPECT_EQ(list->ItemData(1), 7);
  list->InsertString(0, "Mile", 9);
  EXPECT_EQ(list->List(0), "Mile");
  EXPECT_EQ(list->ItemData(0), 9);
  EXPECT_EQ(list->List(2), "Inch");
  // Rows that do not exist: the list's error answer, no text, nothing changed.
  EXPECT_EQ(list->ItemData(5), -1);
  EXPECT_EQ(list->List(5), "");
  list->set_List(5, "x");
  EXPECT_EQ(list->Count(), 3);
  EXPECT_EQ(list->ItemHeight(0), ucListBox::kRowHeight);
  list->RemoveItem(0);
  EXPECT_EQ(list->List(0), "Metre");
  list->Clear();
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(list->List(0), "");
  EXPECT_EQ(list->CurrSelect(), -1);
}

TEST_F(ListBoxTest, TakesAtLeastItsSmallestSize) {
  Make(20, 30);
  EXPECT_EQ(list->Width(), 36);
  EXPECT_EQ(list->Height(), 48);
}

TEST_F(ListBoxTest, ClicksSelectRowsAndCodeSelectsSilently) {
  Make();
  for (const char* s : {"Metre", "Foot", "Inch"}) list->AddItem(s);
  hl::Pump();
  const win::POINT row1 = OnList(20, 13 + 6);
  hl::Click(row1.x, row1.y, win::VK_LBUTTON);
  hl::Pump();
  EXPECT_EQ(list->CurrSelect(), 1);
  // MouseUp reports the buttons still held after the release: none. The list reports
  // the new selection when the click ends.
  EXPECT_EQ(events, (Events{"MouseDown 1", "MouseUp 0", "SelChange 1"}));
  EXPECT_EQ(win::GetFocus(), list->ListHWnd());
  events.clear();
  list->set_CurrSelect(2);
  EXPECT_EQ(list->CurrSelect(), 2);
  EXPECT_TRUE(list->Selected(2));
  EXPECT_FALSE(list->Selected(1));
  EXPECT_TRUE(events.empty());
  hl::Advance(1000);
  hl::DoubleClick(row1.x, row1.y, win::VK_LBUTTON);
  hl::Pump();
  EXPECT_NE(std::find(events.begin(), events.end(), "DblClick"), events.end());
}

TEST_F(ListBoxTest, ScrollBarFollowsTheListAndScrollsIt) {
  Make();
  for (int i = 0; i < 5; ++i) list->AddItem("Row " + std::to_string(i));
  hl::Advance(50);
  inputs::ucAlphaScrollbar& bar = list->ScrollBar();
  EXPECT_FALSE(bar.Visible());  // the rows fit
  for (int i = 5; i < 30; ++i) list->AddItem("Row " + std::to_string(i));
  hl::Advance(50);
  ASSERT_TRUE(bar.Visible());
  EXPECT_EQ(bar.Max(), 29);
  const int page = bar.LargeChange();
  EXPECT_GT(page, 1);
  EXPECT_EQ(bar.Value(), 0);
  // It stands over the list's own scroll bar, along the list's right edge.
  win::RECT listRect{}, barRect{};
  win::GetWindowRect(list->ListHWnd(), &listRect);
  win::GetWindowRect(bar.hWnd(), &barRect);
  EXPECT_EQ(barRect.right, listRect.right);
  EXPECT_EQ(barRect.top, listRect.top);

  // Selecting a row below the visible ones by code scrolls the list; the bar follows
  // once the selected row has been drawn.
  list->set_CurrSelect(25);
  hl::Advance(50);
  EXPECT_GT(TopIndex(), 0);
  EXPECT_EQ(bar.Value(), TopIndex());
  // The bar scrolls the list.
  bar.set_Value(3);
  EXPECT_EQ(TopIndex(), 3);
  // A wheel turn towards the user over the focused list.
  win::SetFocus(list->ListHWnd());
  const win::POINT p = OnList(20, 20);
  hl::MouseMove(p.x, p.y);
  hl::Wheel(-120);
  hl::Advance(50);
  EXPECT_GT(TopIndex(), 3);
  EXPECT_EQ(bar.Value(), TopIndex());
  EXPECT_NE(std::find(events.begin(), events.end(), "MouseWheel 1"), events.end());
}

TEST_F(ListBoxTest, RowsAreDrawnInTheSkinColours) {
  Make();
  for (const char* s : {"Metre", "Foot"}) list->AddItem(s);
  list->set_CurrSelect(1);
  hl::Advance(50);
  const win::COLORREF back =
      static_cast<win::COLORREF>(mSkinModule::g_SkinStore.ListBoxParams.Long(2));
  const win::COLORREF selected =
      static_cast<win::COLORREF>(mSkinModule::g_SkinStore.ListBoxParams.Long(3));
  ASSERT_NE(back, selected);
  win::RECT client{};
  win::GetClientRect(list->ListHWnd(), &client);
  const int x = client.right - 3;  // past the text
  EXPECT_EQ(WindowPixel(list->ListHWnd(), x, 6), PixelOf(back));
  EXPECT_EQ(WindowPixel(list->ListHWnd(), x, 13 + 6), PixelOf(selected));
  // Below the rows the control's own inner fill shows the skin's background colour.
  const int inner = list->Frame().AreaLeft() + 2;
  EXPECT_EQ(WindowPixel(list->hWnd(), inner, list->Height() - list->Frame().AreaBottom() - 1),
            PixelOf(back));
}

TEST_F(ListBoxTest, KeysMoveTheSelectionUnlessTheFormIsFrozen) {
  Make();
  for (const char* s : {"Metre", "Foot", "Inch"}) list->AddItem(s);
  list->set_CurrSelect(0);
  win::SetFocus(list->ListHWnd());
  hl::KeyPress(win::VK_DOWN);
  hl::Pump();
  EXPECT_EQ(list->CurrSelect(), 1);
  EXPECT_EQ(events, (Events{"KeyDown 40", "SelChange 1"}));
  events.clear();
  form.skinner.frozen = true;
  hl::KeyPress(win::VK_DOWN);
  const win::POINT p = OnList(20, 20);
  hl::MouseMove(p.x, p.y);
  hl::Wheel(-120);
  hl::Pump();
  EXPECT_EQ(list->CurrSelect(), 1);
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace inputs_test

namespace inputs_test {
namespace {

TEST_F(ListBoxTest, HoverCoversTheListAndItsScrollBarAndEndsWhenDisabled) {
  Make();
  for (int i = 0; i < 30; ++i) list->AddItem("Row " + std::to_string(i));
  hl::Advance(50);
  const auto moveTo = [&](win::HWND hwnd, int x, int y) {
    const win::POINT p = ScreenPoint(hwnd, x, y);
    hl::MouseMove(p.x, p.y);
    hl::Advance(30);
  };
  moveTo(list->ListHWnd(), 20, 20);
  EXPECT_EQ(list->MouseOver(), true);
  moveTo(list->ScrollerHWnd(), 8, 60);
  EXPECT_EQ(list->MouseOver(), true);
  // The hot face reaches full strength, faded or at once.
  hl::Advance(300);
  EXPECT_EQ(list->Frame().HotAlpha(), 255);
  list->set_Enabled(false);
  hl::Advance(30);
  EXPECT_EQ(list->MouseOver(), false);
  list->set_Enabled(true);
  moveTo(list->ListHWnd(), 20, 20);
  EXPECT_EQ(list->MouseOver(), true);
  moveTo(form.hWnd(), 300, 190);
  EXPECT_EQ(list->MouseOver(), false);
}

}  // namespace
}  // namespace inputs_test
