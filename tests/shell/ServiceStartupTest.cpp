// The shared module's service start and end: the keyboard filter link, the system-menu
// captions, the tray record and its operations.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/SystemClasses.h"
#include "platform/Tray.h"
#include "platform/Window.h"
#include "platform/WindowSystem.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "runtime/App.h"
#include "shell/OneCopyLoad.h"
#include "services/mSkinModuleServices.h"
#include "shell/mSkinModuleStartup.h"

namespace {

class ServiceStartup : public ::testing::Test {
 protected:
  void SetUp() override {
    win::ResetWindowSystemForTests();
    win::headless::Start();
    win::RegisterSystemClasses();
    win::ResetTray();
  }
  void TearDown() override {
    mSkinModule::KeyboardFilter() = {};
    win::ResetTray();
    win::ResetWindowSystemForTests();
  }

  // The visible part of the record's tip: up to its NUL.
  static std::string Tip() {
    const auto& tip = mSkinModule::g_TrayIconData.szTip;
    return std::string(tip, strnlen(tip, sizeof(tip)));
  }
  // Windows that are left on the screen's list of top-level windows.
  static int TopLevelWindows() {
    int n = 0;
    for (win::HWND w = win::GetTopWindow(0); w; w = win::GetWindow(w, win::GW_HWNDNEXT)) ++n;
    return n;
  }
};

TEST_F(ServiceStartup, StartsTheFilterReadsCaptionsAndPreparesAnEmptyTrayRecord) {
  std::vector<std::string> calls;
  mSkinModule::KeyboardFilter().Install = [&] {
    // The captions are read after the filter is in place.
    calls.push_back("install captions=" + mSkinModule::g_SysMenuCloseCaption);
  };
  mSkinModule::g_SysMenuCloseCaption.clear();
  mSkinModule::g_SoundFileDing = "changed.wav";
  const int windowsBefore = TopLevelWindows();

  mSkinModule::InitializeSkinModule();

  EXPECT_EQ(calls, std::vector<std::string>{"install captions="});
  // "&" access marks and the Close item's shortcut part are gone.
  EXPECT_EQ(mSkinModule::g_SysMenuRestoreCaption, "Restore");
  EXPECT_EQ(mSkinModule::g_SysMenuMoveCaption, "Move");
  EXPECT_EQ(mSkinModule::g_SysMenuSizeCaption, "Size");
  EXPECT_EQ(mSkinModule::g_SysMenuMinimizeCaption, "Minimize");
  EXPECT_EQ(mSkinModule::g_SysMenuMaximizeCaption, "Maximize");
  EXPECT_EQ(mSkinModule::g_SysMenuCloseCaption, "Close");
  // The window made to read the menu is gone again.
  EXPECT_EQ(TopLevelWindows(), windowsBefore);
  EXPECT_EQ(mSkinModule::g_SoundFileDing, "Default.wav");

  const win::NOTIFYICONDATA& r = mSkinModule::g_TrayIconData;
  EXPECT_EQ(r.cbSize, 88u);
  EXPECT_EQ(r.uID, 1u);
  EXPECT_EQ(r.uFlags, 7u);
  EXPECT_EQ(r.uCallbackMessage, 513u);
  EXPECT_EQ(r.hWnd, 0u);
  EXPECT_EQ(r.hIcon, 0u);
  EXPECT_EQ(r.szTip[0], '\0');
  EXPECT_EQ(r.szTip[63], ' ');
}

TEST_F(ServiceStartup, TrayIconTakesTheTipKeepsItForABlankOneAndGoesAtTheEnd) {
  mSkinModule::InitializeSkinModule();
  win::HWND receiver = win::CreateWindowEx(0, "STATIC", "", win::WS_POPUP, 0, 0, 1, 1, 0);

  mSkinModule::AddTrayIcon(receiver, 0, "Orvel Calculator");
  ASSERT_EQ(win::TrayIcons().size(), 1u);
  EXPECT_EQ(win::TrayIcons()[0].tip, "Orvel Calculator");
  EXPECT_EQ(win::TrayIcons()[0].callbackMessage, 513u);
  EXPECT_EQ(mSkinModule::g_TrayIconData.szTip[16], '\0');
  EXPECT_EQ(mSkinModule::g_TrayIconData.szTip[17], ' ');

  // A blank tip keeps the one the record has.
  mSkinModule::RemoveTrayIcon();
  mSkinModule::AddTrayIcon(receiver, 0, "   ");
  ASSERT_EQ(win::TrayIcons().size(), 1u);
  EXPECT_EQ(win::TrayIcons()[0].tip, "Orvel Calculator");

  std::vector<std::string> calls;
  mSkinModule::KeyboardFilter().Remove = [&] {
    calls.push_back("remove icons=" + std::to_string(win::TrayIcons().size()));
  };
  mSkinModule::TerminateSkinModule();
  // The filter goes first, then the icon.
  EXPECT_EQ(calls, std::vector<std::string>{"remove icons=1"});
  EXPECT_TRUE(win::TrayIcons().empty());
}

TEST_F(ServiceStartup, ALongTipIsCutWithinTheRecordAndKeepsItsNul) {
  struct Case {
    std::string tip;
    std::string kept;
  };
  const std::string sixtyThree(63, 'a');
  // "é" is two bytes: cutting after its first byte would leave half a character.
  const std::string cutInCharacter = std::string(62, 'b') + "\xC3\xA9";
  const Case cases[] = {
      {sixtyThree, sixtyThree},
      {sixtyThree + "xyz", sixtyThree},
      {cutInCharacter, std::string(62, 'b')},
  };
  for (const Case& c : cases) {
    win::NOTIFYICONDATA record;
    mSkinModule::SetTrayTip(record, c.tip);
    EXPECT_EQ(std::string(record.szTip, strnlen(record.szTip, sizeof(record.szTip))), c.kept)
        << c.tip.size();
  }
}

TEST_F(ServiceStartup, OneCopyLoadBringsTheRunningCopyForwardOrKeepsItsNewTitle) {
  const std::string title = vb::App::Title();
  EXPECT_FALSE(OneCopyLoad::ActivatePreviousInstance());
  EXPECT_EQ(vb::App::Title(), OneCopyLoad::kRenamedTitle);

  // A window captioned with the (original) title stands for the running copy.
  vb::App::set_Title(title);
  win::HWND running =
      win::CreateWindowEx(0, "STATIC", title.c_str(), win::WS_POPUP, 0, 0, 10, 10, 0);
  win::ShowWindow(running, win::SW_SHOWMINIMIZED);
  EXPECT_TRUE(OneCopyLoad::ActivatePreviousInstance());
  EXPECT_FALSE(win::IsIconic(running));
  vb::App::set_Title(title);
}

}  // namespace
