// The menus' test setting: the built-in skin loaded once into the skin stores, a fresh
// window system on the headless presenter for every test, and an owner object that
// records every MenuEvents call it receives.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/WindowSystem.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "runtime/Form.h"
#include "runtime/Object.h"
#include "skin/BuiltinResources.h"
#include "skin/TempFolder.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"
#include "skin/mSkinUnpacker.h"

namespace menus_test {

// Loads the built-in skin into the stores. The archive is unpacked once; the values and
// pictures are read again on every call, because other suites of this program change
// or free them.
inline void LoadBuiltinSkinOnce() {
  static skin_test::TempFolder folder;
  static bool unpacked = false;
  mSkinUnpacker::SetProgramFolder(folder.str());
  if (!unpacked) {
    const auto archive = resources::FindResource("SKIN", "DEFAULT");
    folder.Write("Skins/Default.ovskin", std::vector<uint8_t>(archive.begin(), archive.end()));
    ASSERT_TRUE(mSkinUnpacker::UnpackSkin("Default", false));
    unpacked = true;
  }
  ASSERT_TRUE(mSkinModule::ReadSkinConfiguration(mSkinUnpacker::TempFolder() + "/Skin.ini"));
  mSkinModule::CreateSkinGraphics();
}

// An owner that logs "EventName Button X,Y ItemIndex" for every report.
class RecordingOwner : public vb::Object {
 public:
  RecordingOwner() : vb::Object("owner") {}
  std::vector<std::string> events;
  std::vector<win::DWORD> times;  // the tick count of each report
  bool logMoves = false;

  void MenuEvents(vb::MenuEvent Event, int16_t& Button, float& X, float& Y,
                  int16_t& ItemIndex) override {
    if (Event == vb::MenuEvent::MouseMove && !logMoves) return;
    events.push_back(std::string(vb::EventName(Event)) + " " + std::to_string(Button) + " " +
                     std::to_string(static_cast<int>(X)) + "," +
                     std::to_string(static_cast<int>(Y)) + " " + std::to_string(ItemIndex));
    times.push_back(win::GetTickCount());
  }
  std::vector<std::string> Take() {
    times.clear();
    return std::exchange(events, {});
  }
};

class MenuFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadBuiltinSkinOnce();
    win::ResetWindowSystemForTests();
    win::headless::Start();
  }
  void TearDown() override {
    vb::Forms::ResetForTests();
    win::ResetWindowSystemForTests();
  }
};

}  // namespace menus_test
