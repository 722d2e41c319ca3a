// A fresh headless window system with the built-in skin loaded into the stores, a test
// window carrying a fake form skinner that hands out a real hint window, and a fake
// frame window that records its activation look.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "controls/menus/frmHints.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/Compositor.h"
#include "platform/Gdi.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "platform/WindowSystem.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "runtime/Control.h"
#include "runtime/Form.h"
#include "skin/BuiltinResources.h"
#include "skin/HintPicture.h"
#include "skin/TempFolder.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"
#include "skin/mSkinUnpacker.h"

namespace hints_test {

namespace hl = win::headless;

// The form skinner as the controls see it: it hands out the window's hint window.
class FakeSkinner : public vb::Control {
 public:
  FakeSkinner(vb::Form& form, frmHints* hints)
      : vb::Control(form, std::string(vb::Form::kSkinnerName)), hints_(hints) {}
  vb::Form* GetHintFormObj() override { return hints_; }
  void set_Hints(frmHints* hints) { hints_ = hints; }

 private:
  frmHints* hints_;
};

// The frame window: the form it frames and the looks it was asked to show.
class FakeFrame : public vb::Object {
 public:
  FakeFrame() : vb::Object("frmGlassBorders") {}
  vb::Form* OwnerForm() override { return owner; }
  void IsWindowActivated(bool bValue) override { looks.push_back(bValue); }
  vb::Form* owner = nullptr;
  std::vector<bool> looks;
};

class TestWindow : public vb::Form {
 public:
  TestWindow() : vb::Form("frmTest") { set_BorderStyle(0); }
  int mouseDowns = 0;  // presses that reached the window itself

 protected:
  void Form_MouseDown(int, int, float, float) override { ++mouseDowns; }
};

// The program folder holding the built-in skin, unpacked once for the test program.
inline skin_test::TempFolder& BuiltinSkinFolder() {
  static skin_test::TempFolder folder;
  return folder;
}

inline const std::string& BuiltinSkinIni() {
  static skin_test::TempFolder& folder = BuiltinSkinFolder();
  static const std::string ini = [] {
    const auto archive = resources::FindResource("SKIN", "DEFAULT");
    folder.Write("Skins/Default.ovskin", std::vector<uint8_t>(archive.begin(), archive.end()));
    mSkinUnpacker::SetProgramFolder(folder.str());
    return mSkinUnpacker::UnpackSkin("Default", false) ? mSkinUnpacker::TempFolder() + "/Skin.ini"
                                                       : std::string();
  }();
  return ini;
}

inline void LoadBuiltinSkin() {
  ASSERT_FALSE(BuiltinSkinIni().empty());
  // Other suites of the program point the unpacker at their own folders.
  mSkinUnpacker::SetProgramFolder(BuiltinSkinFolder().str());
  ASSERT_TRUE(mSkinModule::ReadSkinConfiguration(BuiltinSkinIni()));
  mSkinModule::CreateSkinGraphics();
  // The hint background of the skin, as the picture store hands it to the hint builder.
  mBuildCopy24to32::HintPictures pictures;
  pictures.ImageDC = mSkinModule::g_SkinPictures("Hints", "Image").Column[0].DC;
  mBuildCopy24to32::SetHintPictures(pictures);
}

class HintsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    win::ResetWindowSystemForTests();
    hl::Start();
    LoadBuiltinSkin();
  }
  void TearDown() override {
    vb::Forms::ResetForTests();
    mBuildCopy24to32::SetHintPictures({});
    mSkinModule::FreeSkinGraphics();
    win::ResetWindowSystemForTests();
  }

  // Shows the window at (x, y) pixels, w x h, with its hint window loaded as the form
  // skinner does it.
  void ShowWindowWithHints(TestWindow& window, frmHints& hints, int x, int y, int w, int h) {
    window.Move(x * vb::kTwipsPerPixel, y * vb::kTwipsPerPixel, w * vb::kTwipsPerPixel,
                h * vb::kTwipsPerPixel);
    window.Show();
    hints.Show(vb::vbModeless, &window);
    frame.owner = &window;
    hints.SetOwnerWindowHandle(&frame);
    win::SetActiveWindow(window.hWnd());
    hl::Pump();
  }

  static void MoveCursor(int x, int y) {
    hl::MouseMove(x, y);
    hl::Pump();
  }
  static win::RECT WindowRect(win::HWND hwnd) {
    win::RECT r{};
    win::GetWindowRect(hwnd, &r);
    return r;
  }
  // Whether the window shows anything at its centre: the screen there differs from what
  // lies beneath the window.
  static bool VisibleAtCentre(win::HWND hwnd) {
    const win::RECT r = WindowRect(hwnd);
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    win::Surface beneath;
    win::ComposeScreen(beneath, hwnd);
    return hl::Screen().pixel(x, y) != beneath.pixel(x, y);
  }

  FakeFrame frame;
};

}  // namespace hints_test
