// The built-in skin loaded once for the whole test program, a fresh window system on
// the headless presenter for every test, and a skinned test form that records the
// skinner's events.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/OwnerWindowLinks.h"
#include "frame/frmGlassBorders.h"
#include "frame/ucAlphaSkinner.h"
#include "graphics/SurfaceAccess.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"
#include "platform/WindowSystem.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "runtime/Form.h"
#include "runtime/FormClasses.h"
#include "services/modDisableLowLevelKeys.h"
#include "skin/BuiltinResources.h"
#include "skin/TempFolder.h"
#include "skin/mSkinLoad.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinUnpacker.h"

namespace frame_test {

using Events = std::vector<std::string>;

// The built-in skin, unpacked by the real unpacker and installed into the stores.
inline bool LoadBuiltinSkinOnce() {
  static bool loaded = [] {
    static skin_test::TempFolder folder;
    const auto archive = resources::FindResource("SKIN", "DEFAULT");
    folder.Write("Skins/Default.ovskin", std::vector<uint8_t>(archive.begin(), archive.end()));
    mSkinUnpacker::SetProgramFolder(folder.str());
    if (!mSkinUnpacker::UnpackSkin("Default", false)) return false;
    return mSkinModule::InstallUnpackedSkin("Aqua (internal)", "Skin") ==
           mSkinModule::SkinLoadResult::Loaded;
  }();
  return loaded;
}

// A control that records the skin change and activation calls it gets.
class RecordingControl : public vb::UserControl {
 public:
  RecordingControl(vb::Form& form, std::string name, Events& events)
      : UserControl(form, std::move(name)), events_(events) {}
  void UpdateControlStyle() override { events_.push_back(Name() + ".UpdateControlStyle"); }
  void ParentFormActivate(bool active) override {
    events_.push_back(Name() + ".ParentFormActivate " + (active ? "1" : "0"));
  }

 private:
  Events& events_;
};

// A skinned form: its load handler sets the style and caption and binds the skinner, as
// every skinned window of the program does. Every skinner event is logged.
class SkinnedForm : public vb::Form {
 public:
  explicit SkinnedForm(std::string name = "frmSkinned", int style = 2, std::string caption = "Test")
      : vb::Form(std::move(name)), style_(style), caption_(std::move(caption)) {
    set_BorderStyle(2);
    Move(3000, 3000, 4500, 3000);  // 200, 200, 300 x 200 pixels
    auto log = [this](const char* what) { return [this, what] { events.push_back(what); }; };
    ucAlphaSkinner1.WindowIsStartToBeShowed = log("WindowIsStartToBeShowed");
    ucAlphaSkinner1.WindowAlreadyShowed = log("WindowAlreadyShowed");
    ucAlphaSkinner1.UpdatingWindowStyle = log("UpdatingWindowStyle");
    ucAlphaSkinner1.UpdatingLanguage = log("UpdatingLanguage");
    ucAlphaSkinner1.SystemButtonCloseClick = log("SystemButtonCloseClick");
    ucAlphaSkinner1.FormQueryUnload = [this](int32_t& Cancel) {
      events.push_back("FormQueryUnload");
      Cancel = queryCancel;
    };
    ucAlphaSkinner1.MouseDown = [this](int16_t b, int16_t, float x, float y) {
      events.push_back("MouseDown " + std::to_string(b) + " " + std::to_string(int(x)) + "," +
                       std::to_string(int(y)));
    };
    ucAlphaSkinner1.MouseUp = [this](int16_t b, int16_t, float, float) {
      events.push_back("MouseUp " + std::to_string(b));
    };
    ucAlphaSkinner1.MouseMove = [this](int16_t b, int16_t, float, float) {
      events.push_back("MouseMove " + std::to_string(b));
    };
    ucAlphaSkinner1.DblClick = [this](int16_t b) {
      events.push_back("DblClick " + std::to_string(b));
    };
  }

  ucAlphaSkinner ucAlphaSkinner1{*this, std::string(vb::Form::kSkinnerName)};
  Events events;
  int queryCancel = 0;
  int unloadCancel = 0;  // what the form's unload handler answers
  bool bind = true;

  frmGlassBorders& Frame() { return *ucAlphaSkinner1.FrameWindow(); }

 protected:
  void Form_Load() override {
    events.push_back("Form_Load");
    ucAlphaSkinner1.set_WindowStyle(style_);
    ucAlphaSkinner1.set_WindowCaptionText(caption_);
    if (bind) ucAlphaSkinner1.InitializeMode();
  }
  void Form_KeyDown(int& KeyCode, int) override {
    events.push_back("Form_KeyDown " + std::to_string(KeyCode));
  }
  void Form_Unload(int& Cancel) override {
    events.push_back("Form_Unload");
    Cancel = unloadCancel;
  }

 private:
  int style_;
  std::string caption_;
};

// A skinned form that stands for the program's main window, as the frame knows it.
class SkinnedMainForm : public SkinnedForm, public frame::MainWindowLink {
 public:
  explicit SkinnedMainForm(int style = 1) : SkinnedForm("frmMain", style) {}
  bool StaysOnTop() const override { return false; }
};

class FrameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadBuiltinSkinOnce());
    win::ResetWindowSystemForTests();
    win::headless::Start();
    modDisableLowLevelKeys::g_SkinnedWindowHandles.clear();
    modDisableLowLevelKeys::g_KeyToSwallowOnce = 0;
  }
  void TearDown() override {
    vb::Forms::ResetForTests();
    vb::FormClasses::ResetForTests();
    win::ResetWindowSystemForTests();
  }

  // Shows a skinned form and lets its load fade finish.
  static void ShowAndSettle(SkinnedForm& form, vb::Form* owner = nullptr, int modal = 0) {
    form.Load();
    form.ucAlphaSkinner1.ShowWindow(modal, owner, false);
    win::headless::Advance(400);
  }

  static win::RECT WindowRect(vb::HWND hwnd) {
    win::RECT r{};
    win::GetWindowRect(hwnd, &r);
    return r;
  }

  static uint32_t Pixel(win::HDC dc, int x, int y) {
    win::Surface* s = surfaceaccess::Surface32(dc);
    return s ? s->pixel(x, y) : 0xDEADBEEF;
  }
};

}  // namespace frame_test
