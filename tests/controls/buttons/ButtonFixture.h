// The built-in skin loaded into the stores, a fresh window system on the headless
// presenter, and a host form with keys on it. Skin values can be changed per test and the
// pictures rebuilt from them; picture files a test needs are written into the skin's
// Temp folder beside the built-in ones.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "controls/buttons/cAlphaButtonSB.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Surface.h"
#include "platform/Window.h"
#include "platform/WindowSystem.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "runtime/Form.h"
#include "skin/BuiltinResources.h"
#include "skin/SkinPictureFixture.h"
#include "skin/TempFolder.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"
#include "skin/mSkinUnpacker.h"

namespace button_test {

namespace hl = win::headless;

// Where the host form lies on the screen, in pixels.
constexpr int kFormLeft = 100;
constexpr int kFormTop = 80;
// The form's background colour.
constexpr win::COLORREF kFormColor = win::RGB(10, 120, 200);

class ButtonFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new skin_test::TempFolder();
    const auto archive = resources::FindResource("SKIN", "DEFAULT");
    folder_->Write("Skins/Default.ovskin", std::vector<uint8_t>(archive.begin(), archive.end()));
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  void SetUp() override {
    mSkinUnpacker::SetProgramFolder(folder_->str());
    ASSERT_TRUE(mSkinUnpacker::UnpackSkin("Default", false));
    win::ResetWindowSystemForTests();
    hl::Start(800, 600);
    Reskin();
    form = &vb::NewForm<vb::Form>("frmHost");
    form->set_BorderStyle(0);
    form->set_BackColor(kFormColor);
    form->Move(kFormLeft * 15, kFormTop * 15, 300 * 15, 200 * 15);
  }
  void TearDown() override {
    vb::Forms::ResetForTests();
    mSkinModule::FreeSkinGraphics();
    win::ResetWindowSystemForTests();
  }

  // Reads the skin's INI again and rebuilds every picture.
  static void Reskin() {
    ASSERT_TRUE(mSkinModule::ReadSkinConfiguration(mSkinUnpacker::TempFolder() + "/Skin.ini"));
    mSkinModule::CreateSkinGraphics();
  }
  // Rewrites a picture value and rebuilds the pictures from the values.
  static void SetPictureValue(std::string_view section, std::string_view key, std::string value) {
    std::string* v = mSkinModule::g_SkinStore.SkinValues.Find(section, key);
    ASSERT_NE(v, nullptr) << section << "/" << key;
    *v = std::move(value);
    mSkinModule::CreateSkinGraphics();
  }
  static void WriteTempFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(mSkinUnpacker::TempFolder() + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  // StandardButton's AnimationType and AnimateMouseDownEvent.
  static void SetAnimation(const char* type, const char* mouseDown) {
    mSkinModule::g_SkinStore.StandardButtonParams.Set(2, 5, type);
    mSkinModule::g_SkinStore.StandardButtonParams.Set(2, 6, mouseDown);
  }

  // A key placed at (x, y) of the form, w x h pixels.
  cAlphaButtonSB& AddKey(const std::string& name, int x, int y, int w, int h) {
    cAlphaButtonSB* key = form->AddControl<cAlphaButtonSB>(name);
    key->Move(x, y, w, h);
    return *key;
  }
  void ShowForm() {
    form->Show();
    hl::Pump();
  }
  // The centre of a key on the screen.
  static win::POINT Centre(const cAlphaButtonSB& key) {
    return win::POINT{kFormLeft + key.Left() + key.Width() / 2,
                      kFormTop + key.Top() + key.Height() / 2};
  }
  // A pixel of the key's window as the screen shows it (0xAARRGGBB).
  static uint32_t KeyPixel(const cAlphaButtonSB& key, int x, int y) {
    return hl::Screen().pixel(kFormLeft + key.Left() + x, kFormTop + key.Top() + y);
  }

  vb::Form* form = nullptr;
  static skin_test::TempFolder* folder_;
};

inline skin_test::TempFolder* ButtonFixture::folder_ = nullptr;

}  // namespace button_test
