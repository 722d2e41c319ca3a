// The input controls on the headless window system with the built-in skin loaded, a
// form that carries a stand-in skinner (frozen flag, hint window that records its
// calls), and helpers to read the pixels a control drew.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Gdi.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Surface.h"
#include "platform/Window.h"
#include "platform/WindowSystem.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "runtime/Control.h"
#include "runtime/Form.h"
#include "skin/BuiltinResources.h"
#include "skin/TempFolder.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"
#include "skin/mSkinUnpacker.h"

namespace inputs_test {

namespace hl = win::headless;
using Events = std::vector<std::string>;

// The hint window as the controls see it: records what it is asked.
class FakeHints : public vb::Form {
 public:
  FakeHints() : vb::Form("frmHints") {}
  Events calls;
  bool shown = false;
  std::optional<bool> IsHintShowed() override { return shown; }
  void ShowHint(vb::HDC) override {
    calls.push_back("ShowHint");
    shown = true;
  }
  void HideHint(bool NoFadeOut) override {
    calls.push_back(NoFadeOut ? "HideHint now" : "HideHint fade");
    shown = false;
  }
};

// The form skinner's members the controls call.
class FakeSkinner : public vb::Control {
 public:
  FakeSkinner(vb::Form& form, FakeHints& hints)
      : vb::Control(form, std::string(vb::Form::kSkinnerName)), hints_(hints) {}
  bool frozen = false;
  bool IsWindowed() const override { return false; }
  bool CanTakeFocus() const override { return false; }
  std::optional<bool> IsOwnerWindowFreezed() override { return frozen; }
  vb::Form* GetHintFormObj() override { return &hints_; }

 private:
  FakeHints& hints_;
};

class TestForm : public vb::Form {
 public:
  TestForm() : vb::Form("frmInputs") {}
  FakeHints hints;
  FakeSkinner skinner{*this, hints};
};

class InputsFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new skin_test::TempFolder();
    const auto archive = resources::FindResource("SKIN", "DEFAULT");
    folder_->Write("Skins/Default.ovskin", std::vector<uint8_t>(archive.begin(), archive.end()));
    mSkinUnpacker::SetProgramFolder(folder_->str());
    unpacked_ = mSkinUnpacker::UnpackSkin("Default", false);
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  void SetUp() override {
    win::ResetWindowSystemForTests();
    hl::Start();
    ASSERT_TRUE(unpacked_);
    ASSERT_TRUE(mSkinModule::ReadSkinConfiguration(mSkinUnpacker::TempFolder() + "/Skin.ini"));
    mSkinModule::CreateSkinGraphics();
  }
  void TearDown() override {
    vb::Forms::ResetForTests();
    mSkinModule::FreeSkinGraphics();
    win::ResetWindowSystemForTests();
  }

  // Screen point of a client point of a window.
  static win::POINT ScreenPoint(win::HWND hwnd, int x, int y) {
    win::POINT p{x, y};
    win::ClientToScreen(hwnd, &p);
    return p;
  }
  // The pixel a window's backing surface holds at a client point.
  static uint32_t WindowPixel(win::HWND hwnd, int x, int y) {
    win::HDC dc = win::GetDC(hwnd);
    const win::Surface* s = win::SurfaceFromDC(dc);
    const uint32_t p = s && x >= 0 && y >= 0 && x < s->width && y < s->height ? s->pixel(x, y) : 0;
    win::ReleaseDC(hwnd, dc);
    return p;
  }

  static skin_test::TempFolder* folder_;
  static bool unpacked_;
};

}  // namespace inputs_test
