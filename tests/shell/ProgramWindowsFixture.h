// The program's own windows on the headless window system: a fresh program folder, every
// form class of the program registered, and a main window started through the real
// start-up (by default without its form skinner, so that the test drives it; the windows
// it opens carry their real skinners).
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "calculator/frmMain.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Profile.h"
#include "platform/Sound.h"
#include "platform/SystemClasses.h"
#include "platform/Tray.h"
#include "platform/Window.h"
#include "platform/WindowSystem.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "runtime/Form.h"
#include "runtime/FormClasses.h"
#include "services/mLanguage.h"
#include "services/mSkinModule.h"
#include "shell/ProgramForms.h"
#include "shell/SettingsProgramFolder.h"
#include "shell/mHotkey.h"
#include "shell/mSkinModuleStartup.h"
#include "skin/mSkinLoad.h"
#include "skin/mSkinPictures.h"

namespace program_test {

namespace hl = win::headless;

class ProgramWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    win::ResetWindowSystemForTests();
    hl::Start();
    win::RegisterSystemClasses();
    win::ResetTray();
    vb::Forms::ResetForTests();
    vb::FormClasses::ResetForTests();
    ProgramForms::RegisterProgramForms();
    mSkinModule::FreeSkinGraphics();
    mSkinModule::g_CurrentSkinStyle.clear();
    mSkinModule::g_CurrentCursor.clear();
    mLanguage::g_CurrentLanguage.clear();
    win::ClearSoundRequests();
  }
  void TearDown() override {
    mHotkey::UnregisterGlobalHotKey();
    app.Write("Language/Empty.lng", "");
    mLanguage::LoadLanguage("Empty");
    mSkinModule::FreeSkinGraphics();
    mSkinModule::KeyboardFilter() = {};
    vb::Forms::ResetForTests();
    vb::FormClasses::ResetForTests();
    win::ResetTray();
    win::ResetWindowSystemForTests();
  }

  // Starts the program on the test's folder and lets it come up completely (splash
  // faded out, main window shown).
  frmMain& StartProgram(bool withSkinner = false) {
    frmMain& main = vb::NewForm<frmMain>(withSkinner);
    main.startupLinks.PrevInstance = [] { return false; };
    main.startupLinks.LocalTime = [] {
      std::tm t{};
      t.tm_hour = 9;
      t.tm_min = 5;
      t.tm_sec = 7;
      return t;
    };
    main.startupLinks.SystemMessageBox = [this](std::string_view text, std::string_view,
                                                win::UINT) {
      systemBoxes.push_back(std::string(text));
      return 1;
    };
    main.Show();
    for (int waited = 0; !main.bStartupComplete && waited < kStartupWaitMs; waited += kStepMs)
      hl::Advance(kStepMs);
    EXPECT_TRUE(main.bStartupComplete);
    Settle();
    return main;
  }

  // Lets a window's fade-in (or fade-out) run to its end.
  static void Settle(int ms = 600) { hl::Advance(ms); }

  static win::POINT ScreenPoint(const vb::Control& c) {
    win::POINT p{c.Left(), c.Top()};
    win::ClientToScreen(c.Parent().hWnd(), &p);
    return p;
  }
  // Clicks the centre of a control with the left button.
  static void ClickOn(const vb::Control& c) {
    const win::POINT p = ScreenPoint(c);
    hl::MouseMove(p.x + c.Width() / 2, p.y + c.Height() / 2);
    hl::MouseDown(win::VK_LBUTTON);
    hl::MouseUp(win::VK_LBUTTON);
    hl::Pump();
  }

  static constexpr int kStartupWaitMs = 5000;
  static constexpr int kStepMs = 10;

  settings_test::ProgramFolder app;
  std::vector<std::string> systemBoxes;
};

}  // namespace program_test
