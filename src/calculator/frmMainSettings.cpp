// The main window's settings: read once at start-up, written once at exit (in one
// rewrite of the file).
//
// Window places are twips (15 per pixel). Booleans are written "1" or "0" and read as
// whole numbers, any value but 0 being on. Every number is read leniently, so a value
// that cannot be read counts as 0 and then takes the clamp of its key.
#include <cstdio>
#include <string>

#include "Product.h"
#include "calculator/frmMain.h"
#include "platform/MessageBox.h"
#include "platform/SessionEnd.h"
#include "runtime/Form.h"
#include "runtime/Screen.h"
#include "services/mINISettingsManage.h"
#include "services/mSkinModule.h"
#include "shell/mHotkey.h"

namespace {

constexpr int kTwipsPerPixel = vb::kTwipsPerPixel;
// A satellite may be at most this many pixels narrower (and lower) than the screen.
constexpr int kSatelliteScreenMarginPixels = 150;

using Settings::kCalculator;
using Settings::kLog;
using Settings::kScientific;

int32_t ReadNumber(std::string_view section, std::string_view key) {
  return mSkinModule::StringToLong(mINISettingsManage::ReadSetting(section, key));
}

bool ReadBoolean(std::string_view section, std::string_view key) {
  return ReadNumber(section, key) != 0;
}
bool ReadBoolean(const Settings::Key& key) {
  return ReadBoolean(key.section, key.name);
}

void WriteNumber(std::string_view section, std::string_view key, int value) {
  mINISettingsManage::WriteSetting(section, key, std::to_string(value));
}

void WriteBoolean(std::string_view section, std::string_view key, bool value) {
  mINISettingsManage::WriteSetting(section, key, value ? "1" : "0");
}
void WriteBoolean(const Settings::Key& key, bool value) {
  WriteBoolean(key.section, key.name, value);
}

int ScreenWidthTwips() {
  return vb::Screen::Width();
}
int ScreenHeightTwips() {
  return vb::Screen::Height();
}

// A satellite's Left or Top: not below 0, below the screen's extent.
int ClampSatellitePosition(int32_t value, int screenExtent) {
  if (value < 0) return 0;
  if (value >= screenExtent) return screenExtent - 1;
  return value;
}

// A satellite's Width or Height: at least 1 twip, at most the screen's extent less the
// margin.
int ClampSatelliteSize(int32_t value, int screenExtent) {
  const int largest = screenExtent - kSatelliteScreenMarginPixels * kTwipsPerPixel;
  if (value <= 0) return 1;
  if (value > largest) return largest;
  return value;
}

}  // namespace

void frmMain::ReadSettings() {
  const auto& links = settingsLinks;
  const int screenWidth = ScreenWidthTwips();
  const int screenHeight = ScreenHeightTwips();

  m_DigitGrouping = ReadBoolean(Settings::kDigitGrouping);
  m_strHotKey = mINISettingsManage::TrimBlanks(mINISettingsManage::ReadSetting(Settings::kHotKey));
  m_AlwaysOnTop = ReadBoolean(Settings::kAlwaysOnTop);
  m_SaveLogBackup = ReadBoolean(Settings::kLogBackups);
  m_LanguageName = mINISettingsManage::ReadFileNameSetting(Settings::kLanguage);

  // The stored hot key: a malformed or refused one becomes "None" in memory (the file
  // keeps its text); a key without a name registers nothing but keeps its text.
  if (const auto stored = mHotkey::ParseHotKeyText(m_strHotKey)) {
    const int16_t modifiers = static_cast<int16_t>(stored->modifiers);
    const int16_t key = mHotkey::ValidateKeyCode(stored->keyNumber);
    if (mHotkey::IsHotKeyAllowed(modifiers, key)) {
      if (links.RegisterGlobalHotKey) links.RegisterGlobalHotKey(modifiers, key);
    } else {
      m_strHotKey = mHotkey::kNoHotKey;
    }
  } else {
    m_strHotKey = mHotkey::kNoHotKey;
  }

  // The main window: a place of 0 or less puts the frame at the screen's edge (the
  // window itself sits inside the frame's border and caption).
  auto mainPosition = [&](std::string_view key, int screenExtent, int eBorderName) {
    const int32_t value = ReadNumber(kCalculator, key);
    if (value > 0) return value >= screenExtent ? screenExtent - 1 : static_cast<int>(value);
    const int border =
        links.GetWindowFrameBorderSize ? links.GetWindowFrameBorderSize(eBorderName) : 0;
    return border * kTwipsPerPixel;
  };
  const int left = mainPosition("Left", screenWidth, 0);
  const int top = mainPosition("Top", screenHeight, 1);
  Move(left, top);

  m_AllowLogging = ReadBoolean(kLog, "Enabled");
  bShowLogWindowHidden = !ReadBoolean(kLog, "Visible");
  m_LogPlace.Left = ClampSatellitePosition(ReadNumber(kLog, "Left"), screenWidth);
  m_LogPlace.Top = ClampSatellitePosition(ReadNumber(kLog, "Top"), screenHeight);
  m_LogPlace.Width = ClampSatelliteSize(ReadNumber(kLog, "Width"), screenWidth);
  m_LogPlace.Height = ClampSatelliteSize(ReadNumber(kLog, "Height"), screenHeight);
  MoveLogWindowWithMain = !ReadBoolean(kLog, "Moveable");

  bShowScientificWindowHidden = !ReadBoolean(kScientific, "Visible");
  m_ScientificPlace.Left = ClampSatellitePosition(ReadNumber(kScientific, "Left"), screenWidth);
  m_ScientificPlace.Top = ClampSatellitePosition(ReadNumber(kScientific, "Top"), screenHeight);
  MoveScientificWindowWithMain = !ReadBoolean(kScientific, "Moveable");
}

void frmMain::SaveSatelliteSettings(bool normal) {
  const auto& links = settingsLinks;
  const WindowPlace log = links.LogWindowPlace ? links.LogWindowPlace() : m_LogPlace;
  const bool logHidden = links.IsLogWindowHidden ? links.IsLogWindowHidden() : bShowLogWindowHidden;
  WriteBoolean(kLog, "Visible", !logHidden);
  if (normal) {
    WriteNumber(kLog, "Left", log.Left);
    WriteNumber(kLog, "Top", log.Top);
  }
  WriteNumber(kLog, "Width", log.Width);
  WriteNumber(kLog, "Height", log.Height);
  WriteBoolean(kLog, "Moveable", !MoveLogWindowWithMain);

  const WindowPlace sci =
      links.ScientificWindowPlace ? links.ScientificWindowPlace() : m_ScientificPlace;
  const bool sciHidden = links.IsScientificWindowHidden ? links.IsScientificWindowHidden()
                                                        : bShowScientificWindowHidden;
  WriteBoolean(kScientific, "Visible", !sciHidden);
  if (normal) {
    WriteNumber(kScientific, "Left", sci.Left);
    WriteNumber(kScientific, "Top", sci.Top);
  }
  WriteBoolean(kScientific, "Moveable", !MoveScientificWindowWithMain);
}

bool frmMain::TellUnsavedSettings(bool programEnds) {
  const std::string text = mINISettingsManage::UnsavedSettingsText(programEnds);
  if (text.empty()) return true;
  TellSaveFailure(text);
  return false;
}

void frmMain::TellSaveFailure(const std::string& text) {
  std::fprintf(stderr, ORVEL_PRODUCT_NAME ": %s\n", text.c_str());
  // At the end of the session nobody could answer.
  if (m_SessionEnds || win::SessionEndRequested() || !ShowMessageBox) return;
  MessageBoxRequest request;
  request.prompt = text;
  request.style = win::MB_ICONEXCLAMATION;
  request.customSounds = true;
  ShowMessageBox(request);
}

void frmMain::SaveSettings() {
  if (m_SettingsSaved) return;
  // Ended before its window was shown, the run has changed nothing the file keeps: the
  // file stays as it is rather than taking the not yet shown windows as hidden at 0,0.
  if (m_SettingsPending) {
    m_SettingsSaved = true;
    return;
  }
  // Every key of the save goes into the file in one rewrite.
  mINISettingsManage::SaveBatch batch;
  // Places are written only from the normal state: a minimised or maximised window's
  // place is not where the user left it.
  const bool normal = WindowState() == vb::vbNormal;

  WriteBoolean(Settings::kDigitGrouping, m_DigitGrouping);

  if (normal) {
    WriteNumber(kCalculator, "Left", Left());
    WriteNumber(kCalculator, "Top", Top());
  }

  WriteBoolean(kLog, "Enabled", m_AllowLogging);
  // The satellites' keys once they have been shown (before, they stand hidden and
  // unplaced, which is not what the file keeps).
  if (!m_SatellitesPending) SaveSatelliteSettings(normal);

  m_SettingsSaved = true;
}
