// The satellites of the main window on a fresh headless window system with the built-in
// skin, a fresh program folder, a main window without a skinner (not shown) whose
// satellites are ready, and the system dialogs answered from the queue.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calculator/frmMain.h"
#include "frame/ucAlphaSkinner.h"
#include "platform/CommonDialog.h"
#include "platform/Sound.h"
#include "platform/SystemClasses.h"
#include "platform/WindowSystem.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "runtime/Form.h"
#include "runtime/FormClasses.h"
#include "shell/SettingsProgramFolder.h"
#include "skin/BuiltinResources.h"
#include "skin/TempFolder.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"
#include "skin/mSkinUnpacker.h"

namespace satellite_test {

class SatelliteFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    skinFolder_ = std::make_unique<skin_test::TempFolder>();
    const auto archive = resources::FindResource("SKIN", "DEFAULT");
    skinFolder_->Write("Skins/Default.ovskin",
                       std::vector<uint8_t>(archive.begin(), archive.end()));
    mSkinUnpacker::SetProgramFolder(skinFolder_->str());
    unpacked_ = mSkinUnpacker::UnpackSkin("Default", false);
  }
  static void TearDownTestSuite() { skinFolder_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(unpacked_);
    win::ResetWindowSystemForTests();
    win::headless::Start();
    win::RegisterSystemClasses();
    mSkinUnpacker::SetProgramFolder(skinFolder_->str());
    ASSERT_TRUE(mSkinModule::ReadSkinConfiguration(mSkinUnpacker::TempFolder() + "/Skin.ini"));
    mSkinModule::CreateSkinGraphics();
    win::ClearDialogAnswers();
    win::ClearSoundRequests();
    main.bSatellitesReady = true;
    main.m_AllowLogging = true;
  }
  void TearDown() override {
    vb::Forms::ResetForTests();
    vb::FormClasses::ResetForTests();
    mSkinModule::FreeSkinGraphics();
    win::ClearDialogAnswers();
    win::ResetWindowSystemForTests();
  }

  // Loads a satellite and shows it as a visible modeless window; its fade-in ends.
  static void Show(vb::Form& form, ucAlphaSkinner& skinner) {
    form.Load();
    skinner.ShowWindow(0, nullptr, false);
    win::headless::Advance(400);
  }

  settings_test::ProgramFolder app;
  frmMain main{false};

 private:
  static inline std::unique_ptr<skin_test::TempFolder> skinFolder_;
  static inline bool unpacked_ = false;
};

}  // namespace satellite_test
