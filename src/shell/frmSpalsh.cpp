#include "shell/frmSpalsh.h"

#include <algorithm>

#include "calculator/frmMain.h"
#include "controls/buttons/frmGlowing.h"
#include "platform/Clock.h"
#include "platform/Picture.h"
#include "platform/SessionEnd.h"
#include "runtime/App.h"
#include "runtime/FormClasses.h"
#include "runtime/Screen.h"
#include "services/mSkinModuleServices.h"
#include "skin/BuiltinResources.h"

namespace {

// Places in twips: the progress line and the notice line.
constexpr int kProgressLeftTwips = 210;
constexpr int kNoticeLeftTwips = 1920;
constexpr int kLinesTopTwips = 1050;
// The grey copy of the progress line is a band this large (twips).
constexpr int kGreyBandWidthTwips = 1560;
constexpr int kGreyBandHeightTwips = 90;
// The labels' font: Tahoma 6.75 points, kept in whole points by the runtime (9 pixels).
constexpr const char* kLabelFont = "Tahoma";
constexpr int kLabelFontPoints = 7;
// White background; grey copies in red, green and blue 128.
constexpr vb::COLORREF kWhite = 0x00FFFFFF;
constexpr vb::COLORREF kGrey = 0x00808080;

constexpr const char* kNoticeText = "Freeware. All rights reserved.";

int Pixels(int twips) {
  return twips / vb::kTwipsPerPixel;
}

std::shared_ptr<win::Picture> ResourcePicture(std::string_view name) {
  const std::span<const uint8_t> bytes = resources::FindResource("PICTURE", name);
  if (bytes.empty()) return nullptr;
  return win::Picture::FromBytes(bytes.data(), bytes.size());
}

void StyleLabel(vb::Label& label, int leftTwips, vb::COLORREF colour) {
  label.set_BackStyle(0);
  label.set_FontName(kLabelFont);
  label.set_FontSize(kLabelFontPoints);
  label.set_ForeColor(colour);
  label.Move(Pixels(leftTwips), Pixels(kLinesTopTwips), 0, 0);
}

}  // namespace

frmSpalsh::frmSpalsh() : vb::Form(std::string(kFormName)) {
  set_BorderStyle(0);
  set_ShowInTaskbar(false);
  set_BackColor(kWhite);
  set_Caption("");

  StyleLabel(LblProgress, kProgressLeftTwips, 0);
  LblProgress.set_AutoSize(true);
  StyleLabel(LblProgress2, kProgressLeftTwips, kGrey);
  LblProgress2.Move(LblProgress2.Left(), LblProgress2.Top(), Pixels(kGreyBandWidthTwips),
                    Pixels(kGreyBandHeightTwips));
  StyleLabel(LblNotice, kNoticeLeftTwips, 0);
  LblNotice.set_AutoSize(true);
  StyleLabel(LblNotice2, kNoticeLeftTwips, kGrey);
  LblNotice2.Move(LblNotice2.Left(), LblNotice2.Top(), Pixels(kGreyBandWidthTwips),
                  Pixels(kGreyBandHeightTwips));

  LblProgress.Change = [this] { LblProgress_Change(); };
  LblProgress.set_Caption(kFirstProgressText);
  LblNotice.set_Caption(kNoticeText);
  LblNotice2.set_Caption(kNoticeText);

  cAlphaImage1.set_Visible(false);
  cAlphaImage1.set_MaskIsUsed(true);
  cAlphaImage1.set_Picture(ResourcePicture("SPLASHGLOW"));

  TimerFadeLoad.OnTimer = [this] { TimerFadeLoad_Timer(); };
  members_.add("FadeLevel", [this] { return std::to_string(fadeLevel_); });
  members_.method(this, "FadeUnloadSplashWindow", &frmSpalsh::FadeUnloadSplashWindow);
}

frmSpalsh::~frmSpalsh() = default;

void frmSpalsh::Form_Load() {
  // Size, centred on the screen, shown at once at full opacity.
  set_Picture(ResourcePicture("SPLASH"));
  Move((vb::Screen::Width() - kWidthTwips) / 2, (vb::Screen::Height() - kHeightTwips) / 2,
       kWidthTwips, kHeightTwips);
  Show(vb::vbModeless);
  // Every part is drawn before the window first goes on the screen, the picture first and
  // then the lines over it (a transparent line copies the picture under it): drawn only
  // when the start next lets messages through, the notice would show as a black band.
  Refresh();
  for (vb::Label* line : {&LblProgress, &LblProgress2, &LblNotice, &LblNotice2}) line->Refresh();

  // The glow window, owned by this one.
  glowWindow_ = vb::FormClasses::New(frmGlowing::kFormName);
  if (glowWindow_ && glowWindow_->Load())
    glowWindow_->Show(vb::vbModeless, this);
  else
    glowWindow_ = nullptr;

  // Both above every other window.
  mSkinModule::SetWindowTopmost(hWnd(), mSkinModule::kTrue);
  if (glowWindow_) mSkinModule::SetWindowTopmost(glowWindow_->hWnd(), mSkinModule::kTrue);

  // The glow picture around the window.
  cAlphaImage1.CreatePicture();
  RenderGlow(255);
}

void frmSpalsh::RenderGlow(uint8_t alpha) {
  if (!glowWindow_ || !glowWindow_->IsLoaded() || !cAlphaImage1.PictureDC()) return;
  const int offset = kGlowOffset * vb::kTwipsPerPixel;
  glowWindow_->RenderButtonGlow(cAlphaImage1.PictureDC(), cAlphaImage1.PictureSizeX(),
                                cAlphaImage1.PictureSizeY(), Left() - offset, Top() - offset,
                                alpha);
}

void frmSpalsh::LblProgress_Change() {
  LblProgress2.set_Caption(LblProgress.Caption());
}

void frmSpalsh::FadeUnloadSplashWindow() {
  TimerFadeLoad.set_Enabled(true);
}

void frmSpalsh::TimerFadeLoad_Timer() {
  // The first tick runs the whole fade; ticks that come while it pumps are ignored.
  if (fading_) return;
  fading_ = true;
  fadeLevel_ = 255;
  win::DWORD lastStep = win::GetTickCount();
  while (IsLoaded()) {
    // The session is to end: the splash goes at once.
    if (win::SessionEndRequested()) fadeLevel_ = 0;
    if (fadeLevel_ == 0) {
      mSkinModule::SetWindowAlpha(hWnd(), 0);
      TimerFadeLoad.set_Enabled(false);
      win::WaitFor(kUnloadDelayMs, true);
      if (IsLoaded()) Unload();
      return;
    }
    const win::DWORD elapsed = win::GetTickCount() - lastStep;
    if (elapsed < static_cast<win::DWORD>(kFadeStepMs)) {
      win::WaitFor(kFadeStepMs - elapsed, false);
      continue;
    }
    lastStep = win::GetTickCount();
    fadeLevel_ = std::clamp(fadeLevel_ - kFadeStep, 0, 255);
    mSkinModule::SetWindowAlpha(hWnd(), static_cast<win::BYTE>(fadeLevel_));
    RenderGlow(static_cast<uint8_t>(fadeLevel_));
    vb::DoEvents();
  }
}

void frmSpalsh::Form_Unload(int& /*Cancel*/) {
  TimerFadeLoad.set_Enabled(false);
  if (glowWindow_ && glowWindow_->IsLoaded()) glowWindow_->Unload();
  glowWindow_ = nullptr;
  // The main window and its satellites come on the screen now.
  if (auto* main = frmMain::Loaded()) main->SplashUnloaded();
}
