// The scientific keypad window: the built-in layout and the skin's, its radio buttons
// and hexadecimal keys in step with the main window's calculator, its texts, hiding on
// close with the menu checks, and the dock toggle below the main window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/frmScientific.h"
#include "controls/menus/ucAlphaMenuBar.h"
#include "platform/Compositor.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"
#include "runtime/Screen.h"
#include "services/mLanguage.h"
#include "shell/SatelliteFixture.h"
#include "skin/mSkinStore.h"

namespace {

namespace hl = win::headless;

struct Place {
  int Left, Top, Width, Height;
};

Place PlaceOf(const vb::Control& c) {
  return {c.Left(), c.Top(), c.Width(), c.Height()};
}

bool operator==(const Place& a, const Place& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height;
}

void PrintTo(const Place& p, std::ostream* os) {
  *os << p.Left << "," << p.Top << " " << p.Width << "x" << p.Height;
}

class ScientificWindow : public satellite_test::SatelliteFixture {
 protected:
  void SetUp() override {
    SatelliteFixture::SetUp();
    Show(sci, sci.ucAlphaSkinner1);
  }

  // Clicks the centre of a control with the left mouse button, as a user would.
  static void Click(const vb::Control& c) {
    win::POINT p{c.Width() / 2, c.Height() / 2};
    win::ClientToScreen(c.hWnd(), &p);
    hl::Click(p.x, p.y, win::VK_LBUTTON);
    hl::Pump();
  }

  frmScientific sci{main};
};

TEST_F(ScientificWindow, BuiltInLayoutIsAGridOfKeysAboveTheRadioButtons) {
  EXPECT_EQ(sci.ScaleWidth(), 331);
  EXPECT_EQ(sci.ScaleHeight(), 150);
  struct KeyCase {
    cAlphaButtonSB frmScientific::*key;
    Place place;
  };
  const KeyCase keys[] = {
      {&frmScientific::cmd_ButtonSin, {7, 8, 40, 17}},
      {&frmScientific::cmd_ButtonLn, {283, 8, 40, 17}},
      {&frmScientific::cmd_ButtonFactorial, {283, 29, 40, 17}},
      {&frmScientific::cmd_ButtonHCosec, {237, 50, 40, 17}},
      {&frmScientific::cmd_ButtonHACsec, {237, 71, 40, 17}},
      {&frmScientific::cmd_ButtonA, {7, 92, 40, 17}},
      {&frmScientific::cmd_ButtonNRoot, {283, 92, 40, 17}},
  };
  for (const KeyCase& k : keys) {
    EXPECT_EQ(PlaceOf(sci.*k.key), k.place) << (sci.*k.key).Name();
    EXPECT_TRUE((sci.*k.key).Visible());
  }
  // A radio button keeps its own height.
  EXPECT_EQ(PlaceOf(sci.cAlphaRadioButtonDeg), (Place{11, 120, 49, CheckControl::kHeight}));
  EXPECT_EQ(PlaceOf(sci.cAlphaRadioButtonBin), (Place{278, 120, 40, CheckControl::kHeight}));
  EXPECT_FALSE(sci.cAlphaRadioButtonGrad.Visible());
  EXPECT_EQ(PlaceOf(sci.cAlphaGroupBox1), (Place{6, 116, 112, 28}));
  EXPECT_EQ(PlaceOf(sci.cAlphaGroupBox2), (Place{122, 116, 202, 28}));
  EXPECT_TRUE(sci.cAlphaGroupBox2.Visible());
  EXPECT_FALSE(sci.cAlphaGroupBox3.Visible());
  // Captions and the names by which the keys find their faces.
  EXPECT_EQ(sci.cmd_ButtonHACsec.Caption(), "HACsc");
  EXPECT_EQ(sci.cmd_ButtonHACsec.ButtonName(), "HACsec");
  EXPECT_EQ(sci.cmd_ButtonA.ButtonName(), "A(hex)");
  EXPECT_EQ(sci.cmd_ButtonEconst.Caption(), "e");
}

TEST_F(ScientificWindow, SkinLayoutPlacesHidesOrLeavesEachControl) {
  using namespace mSkinModule;
  const auto row = [](const std::string& name) {
    return g_SkinStore.ScientificButtonsTable.FindRow(name);
  };
  g_SkinStore.ScientificButtonsOptions.Set(SkinParamTable::kValueColumn, 0, "1");
  g_SkinStore.ScientificButtonsTable.Set(SkinParamTable::kValueColumn, row("Sin"),
                                         "0;0;0;0;10;20;50;30;1");
  g_SkinStore.ScientificButtonsTable.Set(SkinParamTable::kValueColumn, row("Cos"),
                                         "0;0;0;0;10;20;50;30;0");
  g_SkinStore.ScientificButtonsTable.Set(SkinParamTable::kValueColumn, row("Tg"),
                                         "0;0;0;0;10;20;50;30");
  g_SkinStore.ScientificButtonsTable.Set(SkinParamTable::kValueColumn, row("Rad"),
                                         "0;0;0;0;5;6;70;99;1");
  g_SkinStore.ScientificButtonsTable.Set(SkinParamTable::kValueColumn, row("Grad"),
                                         "0;0;0;0;80;6;60;99;1");
  g_SkinStore.ScientificGroupboxesTable.Set(SkinParamTable::kValueColumn, 2, "1;2;3;4;1;Angles");
  const Place tg = PlaceOf(sci.cmd_ButtonTg);
  sci.ApplySkinLayout();
  EXPECT_EQ(PlaceOf(sci.cmd_ButtonSin), (Place{10, 20, 50, 30}));
  EXPECT_FALSE(sci.cmd_ButtonCos.Visible());
  EXPECT_EQ(PlaceOf(sci.cmd_ButtonTg), tg);  // eight fields: left as it was
  EXPECT_EQ(PlaceOf(sci.cAlphaRadioButtonRad), (Place{5, 6, 70, CheckControl::kHeight}));
  EXPECT_TRUE(sci.cAlphaRadioButtonGrad.Visible());
  EXPECT_EQ(PlaceOf(sci.cAlphaGroupBox3), (Place{1, 2, 3, 4}));
  EXPECT_EQ(sci.cAlphaGroupBox3.Caption(), "Angles");

  // The same height for every key, when the skin has a keypad picture.
  g_SkinStore.ScientificButtonsOptions.Set(SkinParamTable::kValueColumn, 1, "1");
  g_SkinStore.ScientificButtonsOptions.Set(SkinParamTable::kValueColumn, 2, "24");
  *g_SkinStore.SkinValues.Find("CustomButtons", "CustomScientificButtonsImage") = "Keys.bmp";
  g_SkinStore.GroupboxesHeaderTextOptions.Set(SkinParamTable::kValueColumn, 1, "1");
  sci.ApplySkinLayout();
  EXPECT_EQ(PlaceOf(sci.cmd_ButtonSin), (Place{10, 20, 50, 24}));
  EXPECT_EQ(sci.cAlphaGroupBox3.Caption(), "Groupbox3");
}

TEST_F(ScientificWindow, RadioButtonsChangeBaseAndAngleAndFollowTheCalculator) {
  EXPECT_TRUE(sci.cAlphaRadioButtonDec.Value());
  EXPECT_TRUE(sci.cAlphaRadioButtonDeg.Value());
  EXPECT_FALSE(sci.cmd_ButtonA.Enabled());

  Click(sci.cAlphaRadioButtonHex);
  EXPECT_EQ(main.m_NumSys, 16);
  EXPECT_TRUE(sci.cAlphaRadioButtonHex.Value());
  EXPECT_FALSE(sci.cAlphaRadioButtonDec.Value());
  EXPECT_TRUE(sci.cmd_ButtonA.Enabled());
  EXPECT_TRUE(sci.cmd_ButtonF.Enabled());
  Click(sci.cmd_ButtonA);
  Click(sci.cmd_ButtonF);
  EXPECT_EQ(main.pDisplayText(), "AF");

  // The main window's own change shows on the keypad.
  main.ChangeNumSys(2);
  EXPECT_TRUE(sci.cAlphaRadioButtonBin.Value());
  EXPECT_FALSE(sci.cAlphaRadioButtonHex.Value());
  EXPECT_FALSE(sci.cmd_ButtonA.Enabled());
  EXPECT_EQ(main.pDisplayText(), "10101111");

  Click(sci.cAlphaRadioButtonRad);
  EXPECT_EQ(main.m_Angle, "rad");
  main.ChangeAngle("grad");
  EXPECT_TRUE(sci.cAlphaRadioButtonGrad.Value());
  EXPECT_FALSE(sci.cAlphaRadioButtonRad.Value());

  // The right button does nothing.
  sci.cAlphaRadioButtonDec_Click(2);
  EXPECT_EQ(main.m_NumSys, 2);

  // While an error is shown the change is refused and the radio button goes back.
  main.ChangeNumSys(10);
  main.cmd_ButtonC_Click(1);
  main.CalcBtnProc("0");
  main.CalcBtnProc("1/x");
  ASSERT_FALSE(main.m_Error.empty());
  Click(sci.cAlphaRadioButtonOct);
  EXPECT_EQ(main.m_NumSys, 10);
  EXPECT_TRUE(sci.cAlphaRadioButtonDec.Value());
  EXPECT_FALSE(sci.cAlphaRadioButtonOct.Value());
}

TEST_F(ScientificWindow, KeysWorkOnTheMainWindowInItsAngleUnit) {
  struct Case {
    const char* angle;
    const char* number;
    cAlphaButtonSB frmScientific::*key;
    const char* shown;
  };
  const Case cases[] = {
      {"deg", "30", &frmScientific::cmd_ButtonSin, "0.5"},
      {"rad", "0", &frmScientific::cmd_ButtonCos, "1"},
      {"grad", "1", &frmScientific::cmd_ButtonArcTg, "50"},
      {"deg", "5", &frmScientific::cmd_ButtonFactorial, "120"},
      {"deg", "1000", &frmScientific::cmd_ButtonLog, "3"},
  };
  for (const Case& c : cases) {
    main.ChangeAngle(c.angle);
    main.cmd_ButtonC_Click(1);
    for (const char* d = c.number; *d; ++d) main.CalcBtnProc(std::string(1, *d));
    Click(sci.*c.key);
    EXPECT_EQ(main.pDisplayText(), c.shown) << (sci.*c.key).Name() << " " << c.angle;
  }
  EXPECT_EQ(main.LogText(), "Sin(30)=0.5\r\nCos(0)=1\r\nArcTg(1)=50\r\nFact(5)=120\r\nLog(1000)=3");
}

TEST_F(ScientificWindow, TextsComeFromTheLanguageOrTheBuiltInWording) {
  EXPECT_EQ(sci.ucAlphaSkinner1.WindowCaptionText(), "Scientific");
  EXPECT_EQ(sci.cmd_ButtonLog.HintText(), "Decimal logarithm (L)");
  EXPECT_EQ(sci.cmd_ButtonHACsec.HintText(), "HArcCosec() - inverse hyperbolic cosecant");
  EXPECT_EQ(sci.cmd_ButtonA.HintText(), "");
  EXPECT_EQ(sci.cAlphaGroupBox1.Caption(), "");
}

TEST_F(ScientificWindow, TextsFollowTheLanguage) {
  app.Write("Language/Test.lng",
            "[ScientificWindow]\r\nTitle=Wissenschaft\r\nBtnLogTip=Zehnerlogarithmus\r\n"
            "Groupbox2=Basis\r\n");
  ASSERT_TRUE(mLanguage::LoadLanguage("Test"));
  mLanguage::g_CurrentLanguage = "Test";
  win::PostMessage(0, win::WM_NULL, 0, 0);  // the program changes it while handling a message
  hl::Advance(20);
  EXPECT_EQ(sci.ucAlphaSkinner1.WindowCaptionText(), "Wissenschaft");
  EXPECT_EQ(sci.cmd_ButtonLog.HintText(), "Zehnerlogarithmus");
  EXPECT_EQ(sci.cmd_ButtonLn.HintText(), "Natural logarithm (N)");
  EXPECT_EQ(sci.cAlphaGroupBox2.Caption(), "Basis");
  app.Write("Language/Empty.lng", "");
  mLanguage::LoadLanguage("Empty");
  mLanguage::g_CurrentLanguage.clear();
}

// Group-box captions from a language: the keypad changed to the language shows its
// group boxes and the radio buttons standing on them as one started with it does.
TEST_F(ScientificWindow, GroupBoxCaptionsOfALanguageLookTheSameAfterAChangeAsAtAStart) {
  app.Write("Language/Test.lng",
            "[ScientificWindow]\r\nGroupbox1=Angle\r\nGroupbox2=Number system\r\n");
  // What each control of the keypad shows, as the window system holds it.
  auto pictures = [](frmScientific& keypad) {
    std::vector<std::pair<std::string, win::Surface>> out;
    for (vb::Control* c : keypad.Controls()) {
      if (!c->hWnd() || !c->Visible() || c->Top() < 100) continue;  // the bottom row only
      win::Surface picture;
      EXPECT_TRUE(win::PrintWindow(c->hWnd(), picture)) << c->Name();
      out.emplace_back(c->Name(), std::move(picture));
    }
    return out;
  };
  // The shown keypad changes its language.
  ASSERT_TRUE(mLanguage::LoadLanguage("Test"));
  mLanguage::g_CurrentLanguage = "Test";
  win::PostMessage(0, win::WM_NULL, 0, 0);
  hl::Advance(400);
  ASSERT_EQ(sci.cAlphaGroupBox1.Caption(), "Angle");
  const auto changed = pictures(sci);
  // A keypad started with the language.
  frmScientific started{main};
  Show(started, started.ucAlphaSkinner1);
  ASSERT_EQ(started.cAlphaGroupBox2.Caption(), "Number system");
  const auto fresh = pictures(started);
  ASSERT_EQ(changed.size(), fresh.size());
  ASSERT_GE(changed.size(), 4u) << "the group boxes and the radio buttons on them";
  for (size_t i = 0; i < changed.size(); ++i) {
    SCOPED_TRACE(changed[i].first);
    const win::Surface &a = changed[i].second, &b = fresh[i].second;
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    int differing = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) differing += a.pixel(x, y) != b.pixel(x, y);
    EXPECT_EQ(differing, 0);
  }
  app.Write("Language/Empty.lng", "");
  mLanguage::LoadLanguage("Empty");
  mLanguage::g_CurrentLanguage.clear();
}

TEST_F(ScientificWindow, CloseButtonHidesTheKeypadAndClearsItsMenuChecks) {
  ucAlphaMenuBar* menu = &main.ucAlphaMenuBar1;
  menu->InitializeMode();
  for (int section = 0; section < 6; ++section) {
    menu->AddMenu(section < 4 ? "Menu" : "");
    for (int item = 0; item < 11; ++item) menu->AddMenuItem(section, "Item", "");
  }
  menu->ApplyChanges();
  main.CheckScientificMenuItems(true);
  EXPECT_TRUE(menu->IsMenuItemChecked(1, 0));
  EXPECT_TRUE(menu->IsMenuItemChecked(5, 7));

  sci.ucAlphaSkinner1_SystemButtonCloseClick();
  EXPECT_FALSE(menu->IsMenuItemChecked(1, 0));
  EXPECT_FALSE(menu->IsMenuItemChecked(5, 7));
  hl::Advance(400);
  EXPECT_TRUE(sci.IsWindowHidden().value_or(false));
  EXPECT_TRUE(sci.IsLoaded());
  // Shown again, it is the same window.
  sci.ShowHideWindow(true);
  hl::Advance(400);
  EXPECT_FALSE(sci.IsWindowHidden().value_or(true));
}

TEST_F(ScientificWindow, DockToggleReleasesItLowerAndSnapsItBelowTheMainWindow) {
  const int t = vb::Screen::TwipsPerPixelY();
  main.Move(3000, 1500, 4680, 3195);
  const int32_t dockedTop = 1500 + 3195 + mSkinModule::g_SkinStore.GlobalInfoParams.Long(7) * t;
  main.SnapDockedSatellites();
  EXPECT_EQ(sci.ucAlphaSkinner1.WindowFrameY(), dockedTop);
  EXPECT_EQ(
      sci.ucAlphaSkinner1.WindowFrameX(),
      3000 + mSkinModule::g_SkinStore.GlobalInfoParams.Long(6) * vb::Screen::TwipsPerPixelX());
  const int top = sci.Top();

  sci.ucAlphaSkinner1_TitleBarDblClickLMB();
  EXPECT_FALSE(main.MoveScientificWindowWithMain);
  EXPECT_TRUE(sci.ucAlphaSkinner1.WindowCanBeMoved());
  EXPECT_EQ(sci.Top(), top + frmScientific::kUndockShiftTwips);

  sci.ucAlphaSkinner1_TitleBarDblClickLMB();
  EXPECT_TRUE(main.MoveScientificWindowWithMain);
  EXPECT_FALSE(sci.ucAlphaSkinner1.WindowCanBeMoved());
  EXPECT_EQ(sci.Top(), top);
}

}  // namespace
