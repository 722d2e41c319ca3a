// Applying the options: Apply writes the General keys, autostart, the hot key, the
// language, the cursor and the skin, each broadcast value last in its step (the language
// texts before the language name, the skin store before the skin key), so that every
// form skinner, which polls them, sees a complete state. OK applies and closes; Cancel
// only closes. Closing gives back the live hot key.
//
// A new skin is installed only from an archive that unpacks completely: the whole
// archive is read and checked before the unpack empties the Temp folder of the skin in
// use. An archive that fails leaves the current skin, its files and its settings as
// they were, and the window says so on the Skin page.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "calculator/frmMain.h"
#include "platform/Autostart.h"
#include "platform/Profile.h"
#include "runtime/App.h"
#include "runtime/Screen.h"
#include "services/mINISettingsManage.h"
#include "services/mLanguage.h"
#include "services/mSkinModule.h"
#include "services/mSkinModuleServices.h"
#include "shell/RegistryMod.h"
#include "shell/frmOptions.h"
#include "shell/mHotkey.h"
#include "skin/mSkinLoad.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"
#include "skin/mSkinUnpacker.h"

namespace {

constexpr std::string_view kBuiltinSkinSetting = "<Default>";
constexpr std::string_view kDefaultCursorName = "<Default>";
constexpr std::string_view kResourceCursorPrefix = "ResourceCursor:";
constexpr std::string_view kInternalCursorPrefix = "Id:";
// The page the refusal of a skin is shown on.
constexpr int kSkinTab = 1;

// A key is rewritten only when its stored value differs (or it is missing), so that an
// Apply that changes nothing leaves the file untouched.
void Write(const Settings::Key& key, std::string_view value) {
  // A default that no stored value can be: a missing key always differs.
  constexpr std::string_view kMissing{"\x01", 1};
  const std::string stored = win::GetPrivateProfileString(key.section, key.name, kMissing,
                                                          mINISettingsManage::kIniValueBufferChars,
                                                          mINISettingsManage::SettingsFilePath());
  if (stored == value) return;
  mINISettingsManage::WriteSetting(key, value);
}

std::string BoolText(bool value) {
  return value ? "1" : "0";
}

std::string HotKeyText(int32_t modifiers, int32_t keyCode) {
  return std::to_string(modifiers) + "&" + std::to_string(keyCode);
}

std::string TempFile(const std::string& name) {
  std::string folder = mSkinUnpacker::TempFolder();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + name;
}

std::string StoredAutostart() {
  win::HKEY root = win::HKEY_LOCAL_MACHINE;
  return RegistryMod::ReadRegistryValue(root, RegistryMod::kRunKey, RegistryMod::kAutostartValueName);
}

frmMain* MainWindow() {
  return frmMain::Loaded();
}

}  // namespace

// ---- Buttons --------------------------------------------------------------------------------

void frmOptions::cmd_ButtonApply_Click(int16_t Button) {
  if (Button == 1) ApplyOptions();
}

void frmOptions::cmd_ButtonOK_Click(int16_t Button) {
  if (Button != 1) return;
  // A refused skin keeps the window open, so that its notice can be read.
  if (!ApplyOptions()) return;
  if (IsLoaded()) ucAlphaSkinner1.UnloadProc(true);
}

void frmOptions::cmd_ButtonCancel_Click(int16_t Button) {
  if (Button == 1) ucAlphaSkinner1.UnloadProc(true);
}

void frmOptions::ucAlphaSkinner1_FormQueryUnload(int32_t& /*Cancel*/) {
  TimerCheckHotKey.set_Enabled(false);
  RegisterHotKey(liveModifiers_, liveKeyCode_);
  if (frmMain* main = MainWindow(); main && main->m_AlwaysOnTop) SetOnTop(true);
}

void frmOptions::SetOnTop(bool onTop) {
  ucAlphaSkinner1.SetWindowOnTop(onTop);
}

void frmOptions::RegisterHotKey(int32_t modifiers, int32_t keyCode) {
  if (keyCode != 0) {
    mHotkey::RegisterGlobalHotKey(modifiers, keyCode);
  } else {
    // Register-then-remove leaves no hot key at all.
    mHotkey::RegisterGlobalHotKey(0, win::VK_MENU);
    mHotkey::UnregisterGlobalHotKey();
  }
}

// ---- Apply ------------------------------------------------------------------------------------

bool frmOptions::ApplyOptions() {
  bool applied = false;
  {
    // Every key the Apply writes reaches the file in one rewrite, when it ends.
    mINISettingsManage::SaveBatch batch;
    applied = ApplyOptionsInBatch();
    // Changes an earlier save could not write are written with these, also when this
    // Apply changes no value: a failure is told once, and an Apply that saves says nothing.
    win::RetryUnsavedProfile(mINISettingsManage::SettingsFilePath().c_str());
  }
  // A rewrite that failed is told of; its changes are kept and written with the next
  // save (at the latest the exit's). So is an autostart change that failed.
  if (frmMain* main = MainWindow()) {
    main->TellUnsavedSettings();
    if (!autostartFailure_.empty()) main->TellSaveFailure(autostartFailure_);
  }
  autostartFailure_.clear();
  return applied;
}

bool frmOptions::ApplyOptionsInBatch() {
  frmMain* main = MainWindow();
  const std::string skin = SelectedSkin();
  const std::string subStyle = cAlphaComboBoxSubStyle.SelectedItemText();
  const bool builtin = IsBuiltinSkinSelected();

  // Always on top, the hot key, log backups.
  const bool onTop = cAlphaCheckBoxOnTop.Value();
  Write(Settings::kAlwaysOnTop, BoolText(onTop));
  const bool allowed = mHotkey::IsHotKeyAllowed(static_cast<int16_t>(chosenModifiers_),
                                                static_cast<int16_t>(chosenKeyCode_));
  Write(Settings::kHotKey, chosenKeyCode_ == 0 || !allowed
                               ? std::string(mHotkey::kNoHotKey)
                               : HotKeyText(chosenModifiers_, chosenKeyCode_));
  Write(Settings::kLogBackups, BoolText(cAlphaCheckBoxLogBackup.Value()));
  if (main) main->m_SaveLogBackup = cAlphaCheckBoxLogBackup.Value();

  // Language and cursor. (The skin's keys are written with the skin, below; a new skin
  // brings its own cursor and writes both cursor keys itself, so they are written last,
  // unless it does.)
  const std::string language = ucListBoxLanguage.List(ucListBoxLanguage.CurrSelect());
  Write(Settings::kLanguage, language);
  const int type = CursorType();
  const int32_t cursorIndex = std::max(ucListBoxCursor.CurrSelect(), 0);
  const std::string cursorEntry = ucListBoxCursor.List(ucListBoxCursor.CurrSelect());
  std::string cursorName;
  if (type == kCursorDefault) {
    cursorName = kDefaultCursorName;
  } else if (type == kCursorInternal) {
    cursorName = std::string(kInternalCursorPrefix) + std::to_string(cursorIndex + 1);
  } else {
    cursorName = cursorEntry;
    mSkinModule::g_SkinStore.SkinDefaultCursor = cursorEntry;
  }

  // Autostart: the entry holds the program's command, or there is none.
  const bool autostart = cAlphaCheckBoxStartup.Value();
  if ((autostart ? !RegistryMod::IsAutostartOn() : !StoredAutostart().empty()) &&
      !RegistryMod::SetAutostart(autostart)) {
    // The value and the log-on entry are as they were: the box shows that, and the person
    // hears why.
    const int error = errno;
    const bool on = RegistryMod::IsAutostartOn();
    cAlphaCheckBoxStartup.set_Value(on);
    autostartFailure_ = "The autostart setting could not be saved in " + win::RegistryStorePath() +
                        " and " + win::AutostartEntryPath(RegistryMod::kAutostartValueName) + " (" +
                        std::strerror(error) + "). The program " +
                        (on ? "still starts" : "does not start") + " at log-on.";
  }

  // Always on top: the main window with every window it owns takes the change as the tray
  // menu's item gives it, this window among them, in the order they stood; then this
  // window follows. In the other order this window, out of the top-most band first, would
  // end under the main window's tool windows still in it, and the main window's change
  // keeps that order: a modal window buried under the windows it disables.
  if (main) {
    if (main->m_AlwaysOnTop != onTop) {
      main->SetAlwaysOnTop(onTop);
      SetOnTop(onTop);
    }
  }

  // The hot key.
  ApplyHotKey();

  // The language: texts first, then the name every window watches.
  mLanguage::LoadLanguage(language);
  mLanguage::g_CurrentLanguage = language;

  // The cursor.
  if (type == kCursorDefault)
    mSkinModule::g_CurrentCursor = "";
  else if (type == kCursorInternal)
    mSkinModule::g_CurrentCursor =
        std::string(kResourceCursorPrefix) + std::to_string(cursorIndex + kFirstCursorResource);
  else
    mSkinModule::g_CurrentCursor = TempFile(cursorEntry);

  // The skin.
  const SkinApplied applied = ApplySkin(skin, subStyle, builtin);
  if (applied != SkinApplied::Installed) {
    Write(Settings::kCursorType, std::to_string(type));
    Write(Settings::kCursorName, cursorName);
  }

  if (IsLoaded()) cmd_ButtonApply.set_Enabled(false);
  return applied != SkinApplied::Refused;
}

void frmOptions::ApplyHotKey() {
  // The pending check runs now: a refused combination is deleted with "Ding".
  TimerCheckHotKey.set_Enabled(false);
  TimerCheckHotKey_Timer();
  // Its painting runs now; keys typed with the click on OK wait for the window that has
  // the focus once this one has gone.
  vb::DoEventsExceptKeys();
  if (!IsLoaded()) return;
  liveModifiers_ = chosenModifiers_;
  liveKeyCode_ = chosenKeyCode_;
  if (!mHotkey::IsHotKeyAllowed(static_cast<int16_t>(liveModifiers_),
                                static_cast<int16_t>(liveKeyCode_)))
    liveModifiers_ = liveKeyCode_ = chosenModifiers_ = chosenKeyCode_ = 0;
  RegisterHotKey(liveModifiers_, liveKeyCode_);
  if (frmMain* main = MainWindow()) main->m_strHotKey = HotKeyText(liveModifiers_, liveKeyCode_);
}

frmOptions::SkinApplied frmOptions::ApplySkin(const std::string& skin, const std::string& subStyle,
                                              bool builtin) {
  // An archive that fails the check: the current skin stays, and the window says why
  // (OK keeps it open, so that this can be read).
  if (!builtin && !mSkinUnpacker::CheckSkinFile(skin)) {
    RefuseSkin(SkinRefusedText(skin, {mSkinUnpacker::Refusal::Damaged, {}}));
    return SkinApplied::Refused;
  }
  auto writeSkinKeys = [&] {
    Write(Settings::kSkinName, builtin ? kBuiltinSkinSetting : std::string_view(skin));
    Write(Settings::kSubStyleName, subStyle);
  };
  const std::string key = mSkinModule::SkinStyleKey(skin, subStyle);
  // The skin in use: nothing is unpacked or rebuilt.
  if (mSkinModule::g_CurrentSkinStyle == key) {
    writeSkinKeys();
    return SkinApplied::Kept;
  }
  vb::Screen::set_MousePointer(vb::vbArrowHourglass);
  if (builtin) {
    if (!PrepareBuiltinSkin(false)) return SkinApplied::Refused;
  } else if (!UnpackChosenSkin(skin)) {
    return SkinApplied::Refused;
  }
  const bool readWhole = mSkinModule::ReadSkinConfiguration(
      mSkinModule::SkinConfigurationPath(mSkinUnpacker::TempFolder(), subStyle));
  // Pictures that would cost more than a skin may: refused before any is made.
  if (!mSkinModule::MeasureSkinGraphics().Fits()) {
    RestoreSkinInUse();
    vb::Screen::set_MousePointer(vb::vbDefault);
    RefuseSkin(SkinRefusedText(skin, {mSkinUnpacker::Refusal::PicturesTooLarge, {}}));
    return SkinApplied::Refused;
  }
  if (!readWhole) mSkinModule::PlayInterfaceSound("Exclamation");
  mSkinModule::CreateSkinGraphics();

  // The cursor follows the new skin: its default cursor, or the system's.
  const std::string& skinCursor = mSkinModule::g_SkinStore.SkinDefaultCursor;
  const bool hasCursor = !mINISettingsManage::TrimBlanks(skinCursor).empty();
  if (hasCursor) {
    mSkinModule::g_CurrentCursor = TempFile(skinCursor);
    Write(Settings::kCursorType, std::to_string(kCursorSkin));
    cAlphaRadioButtonCursorSkin.set_Value(true);
    cAlphaRadioButtonCursorSkin_Click(1);
  } else {
    mSkinModule::g_CurrentCursor = "";
    Write(Settings::kCursorType, std::to_string(kCursorDefault));
    cAlphaRadioButtonCursorDefault.set_Value(true);
    cAlphaRadioButtonCursorDefault_Click(1);
  }
  Write(Settings::kCursorName, skinCursor);

  // The key last: every skinner restyles its window from the rebuilt store.
  mSkinModule::g_CurrentSkinStyle = key;
  writeSkinKeys();
  vb::Screen::set_MousePointer(vb::vbDefault);
  return SkinApplied::Installed;
}

void frmOptions::RestoreSkinFiles() {
  const std::string& key = mSkinModule::g_CurrentSkinStyle;
  const std::string current = key.substr(0, key.rfind(':'));
  if (current == kBuiltinSkinEntry)
    PrepareBuiltinSkin(false);
  else
    mSkinUnpacker::UnpackSkin(current, false);
}

void frmOptions::RestoreSkinInUse() {
  // The cursor the Cursor page chose stays chosen, whatever the skins' files say.
  const std::string chosenCursor = mSkinModule::g_SkinStore.SkinDefaultCursor;
  RestoreSkinFiles();
  const std::string& key = mSkinModule::g_CurrentSkinStyle;
  mSkinModule::ReadSkinConfiguration(mSkinModule::SkinConfigurationPath(
      mSkinUnpacker::TempFolder(), key.substr(key.rfind(':') + 1)));
  mSkinModule::g_SkinStore.SkinDefaultCursor = chosenCursor;
}

bool frmOptions::UnpackChosenSkin(const std::string& skin) {
  using mSkinUnpacker::WholeUnpack;
  mSkinUnpacker::RefusalReason why;
  const WholeUnpack unpacked =
      mSkinUnpacker::UnpackSkinWhole(skin, mSkinModule::SkinFilesFit(), &why);
  if (unpacked == WholeUnpack::Unpacked) return true;
  // An archive whose entries do not all unpack leaves Temp as it was. One that read well
  // but could not be written out leaves it half written: the files of the skin in use go
  // back; its pictures were never touched.
  if (unpacked == WholeUnpack::WriteFailed) RestoreSkinFiles();
  vb::Screen::set_MousePointer(vb::vbDefault);
  // The cause as the outcome names it (a refused entry is the pictures' cost); a refusal
  // for size keeps the limit the unpacker named.
  using mSkinUnpacker::Refusal;
  switch (unpacked) {
    case WholeUnpack::EntryRefused:
      why.kind = Refusal::PicturesTooLarge;
      break;
    case WholeUnpack::TooLarge:
      why.kind = Refusal::TooLarge;
      break;
    case WholeUnpack::WriteFailed:
      why.kind = Refusal::WriteFailed;
      break;
    case WholeUnpack::ArchiveFaulty:
    case WholeUnpack::Unpacked:
      why.kind = Refusal::Damaged;
      break;
  }
  RefuseSkin(SkinRefusedText(skin, why));
  return false;
}

std::string frmOptions::SkinRefusedText(const std::string& skin,
                                        const mSkinUnpacker::RefusalReason& why) {
  return mSkinUnpacker::RefusalText(skin, why) + "\r\nThe current skin stays.";
}

void frmOptions::RefuseSkin(std::string_view reason) {
  mSkinModule::PlayInterfaceSound("Exclamation");
  cAlphaTabStrip1.set_SelectedTab(kSkinTab);
  cAlphaTabStrip1.Refresh();
  ucTextBoxSkinDescription.set_Text(std::string(reason));
}
