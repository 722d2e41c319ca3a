// The options window's previews: the lists it fills from the program's folders, the skin
// previewed from its INI files (sub-styles and description), the cursor played in the
// viewer, the language's information, and the hot-key box.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

#include "Product.h"
#include "calculator/frmMain.h"
#include "graphics/mDrawTextIni.h"
#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/MessageBox.h"
#include "platform/Trim.h"
#include "runtime/App.h"
#include "runtime/Screen.h"
#include "services/mINISettingsManage.h"
#include "services/mLanguage.h"
#include "services/mSkinModuleServices.h"
#include "shell/frmOptions.h"
#include "shell/mBuiltinSkin.h"
#include "shell/mHotkey.h"
#include "shell/mSkinModuleStartup.h"
#include "skin/BuiltinResources.h"
#include "skin/clsFolderScan.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"
#include "skin/mSkinUnpacker.h"

namespace {

constexpr std::string_view kLanguagePattern = "*.lng";
constexpr std::string_view kSkinPattern = "*.ovskin";
constexpr std::string_view kIniPattern = "*.ini";
constexpr std::string_view kCursorPatterns = "*.cur|*.ani";
constexpr size_t kLanguageExtensionChars = 4;  // ".lng"
constexpr size_t kSkinExtensionChars = 7;      // ".ovskin"
constexpr size_t kIniExtensionChars = 4;       // ".ini"
constexpr std::string_view kMainIniName = "skin.ini";
constexpr std::string_view kMainSubStyle = "Skin";
constexpr std::string_view kLineBreakMarker = "<BR>";

// The modifiers that are no hot-key modifier: the box shows a key pressed with one as
// pressed, and the check refuses it with the modifier's own text (the key alone is not
// what the person pressed).
struct RefusedModifier {
  std::string_view prefix;
  std::string_view refusal;
};
constexpr RefusedModifier kAltModifier{"Alt + ", "Alt not allowed"};
constexpr RefusedModifier kSuperModifier{"Super + ", "Super not allowed"};
// What the check shows for a combination the calculator's windows use themselves
// (mHotkey::IsHotKeyAllowed), in place of the keys pressed: in the words of the refused
// modifiers, short enough for the box with every key name.
constexpr std::string_view kUsedByCalculator = "Used by calculator";

// The refused modifier held with the box's key press (Alt first), or none.
const RefusedModifier* RefusedModifierHeld(int16_t Shift) {
  if (Shift & vb::vbAltMask) return &kAltModifier;
  if (win::GetKeyState(win::VK_LWIN) < 0 || win::GetKeyState(win::VK_RWIN) < 0)
    return &kSuperModifier;
  return nullptr;
}

constexpr std::string_view kStartupErrorText =
    "An error has occurred when loading skin!\r\nApplication will be terminated.";
// The pause before the program ends on a damaged built-in archive.
constexpr win::DWORD kChecksumPauseMs = 1000;

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string FileNameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// The files of a folder (and its subfolders) that match the filter; the scanner lets
// pending messages through for every entry, as a long scan would need.
std::vector<std::string> Scan(const std::string& folder, std::string_view filter) {
  clsFolderScan scan;
  scan.SetFilter(filter);
  scan.PumpMessages = [] { vb::DoEvents(); };
  scan.ScanFolder(folder);
  return scan.Files();
}

std::string RemoveBlanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t') out += c;
  return out;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

// ---- Lists of the program's folders --------------------------------------------------------

void frmOptions::FillLanguageList() {
  const std::vector<std::string> files = Scan(
      mINISettingsManage::ProgramFolderFile(mLanguage::kLanguageFolder), kLanguagePattern);
  ucListBoxLanguage.Clear();
  for (const std::string& file : files) {
    const std::string name = FileNameOf(file);
    if (name.size() > kLanguageExtensionChars)
      ucListBoxLanguage.AddItem(name.substr(0, name.size() - kLanguageExtensionChars));
  }
  ucListBoxLanguage.set_CurrSelect(0);
  ucListBoxLanguage_SelChange();
}

void frmOptions::FillSkinList() {
  const std::vector<std::string> files =
      Scan(mINISettingsManage::ProgramFolderFile(Product::kSkinsFolder), kSkinPattern);
  ucListBoxSkin.Clear();
  ucListBoxSkin.AddItem(std::string(kBuiltinSkinEntry));
  for (const std::string& file : files) {
    const std::string name = FileNameOf(file);
    if (name.size() > kSkinExtensionChars)
      ucListBoxSkin.AddItem(name.substr(0, name.size() - kSkinExtensionChars));
  }
}

// ---- Language page ---------------------------------------------------------------------------

void frmOptions::ucListBoxLanguage_SelChange() {
  const std::string file =
      mINISettingsManage::ProgramFolderFile(mLanguage::kLanguageFolder) + "/" +
      ucListBoxLanguage.List(ucListBoxLanguage.CurrSelect()) +
      std::string(mLanguage::kLanguageFileExtension);
  auto info = [&file](std::string_view key) {
    return mDrawText::ReadUnicodeINIValue("LanguageInfo", key, "", file);
  };
  LblLangInfo.set_Caption("Language: " + info("Language") + "\r\nAuthor: " + info("Author") +
                          "\r\nE-mail: " + info("Email"));
  EnableApply();
}

// ---- Skin page ---------------------------------------------------------------------------------

bool frmOptions::IsBuiltinSkinSelected() const {
  return ucListBoxSkin.CurrSelect() == 0 && SelectedSkin() == kBuiltinSkinEntry;
}

std::string frmOptions::SelectedSkin() const {
  return ucListBoxSkin.List(ucListBoxSkin.CurrSelect());
}

void frmOptions::ucListBoxSkin_SelChange() {
  ucTextBoxSkinDescription.set_Text("");
  // An archive that fails the check shows no sub-style, and the description box says why
  // in the start's words. Nothing changed that Apply could apply.
  const bool builtin = IsBuiltinSkinSelected();
  if (!builtin && !mSkinUnpacker::CheckSkinFile(SelectedSkin())) {
    cAlphaComboBoxSubStyle.Clear();
    cAlphaComboBoxSubStyle.AddItem(std::string(kNoSkin));
    cAlphaComboBoxSubStyle.SelectItemByString(std::string(kNoSkin));
    ucTextBoxSkinDescription.set_Text(
        SkinRefusedText(SelectedSkin(), {mSkinUnpacker::Refusal::Damaged, {}}));
    mSkinModule::PlayInterfaceSound("Exclamation");
    return;
  }
  // The skin's INI files into Temp\Temp; meanwhile (the scanner lets messages through)
  // the window cannot be closed.
  vb::Screen::set_MousePointer(vb::vbArrowHourglass);
  ucAlphaSkinner1.set_WindowCanBeClosed(false);
  if (builtin) {
    if (!PrepareBuiltinSkin(true)) return;
  } else {
    mSkinUnpacker::UnpackSkin(SelectedSkin(), true);
  }
  FillSubStyles();
  cAlphaComboBoxSubStyle_Click();
  ucAlphaSkinner1.set_WindowCanBeClosed(true);
  vb::Screen::set_MousePointer(vb::vbDefault);
  EnableApply();
}

void frmOptions::FillSubStyles() {
  const std::vector<std::string> files = Scan(mSkinUnpacker::PreviewFolder(), kIniPattern);
  cAlphaComboBoxSubStyle.Clear();
  if (files.empty()) {
    cAlphaComboBoxSubStyle.AddItem(std::string(kNoSkin));
    cAlphaComboBoxSubStyle.SelectItemByString(std::string(kNoSkin));
    return;
  }
  // The main INI file first, under its name as found ("Skin" keeps the file's case).
  std::vector<std::string> names;
  for (const std::string& file : files) {
    const std::string name = FileNameOf(file);
    if (name.size() < kIniExtensionChars) continue;
    const std::string stem = name.substr(0, name.size() - kIniExtensionChars);
    if (Lower(RemoveBlanks(name)) == kMainIniName)
      names.insert(names.begin(), stem);
    else
      names.push_back(stem);
  }
  for (const std::string& name : names) cAlphaComboBoxSubStyle.AddItem(name);
  cAlphaComboBoxSubStyle.SelectItemByString(std::string(kMainSubStyle));
}

void frmOptions::cAlphaComboBoxSubStyle_Click() {
  const std::string item = cAlphaComboBoxSubStyle.SelectedItemText();
  std::string description;
  if (mINISettingsManage::IsBareFileName(item) && !item.empty())
    description = mINISettingsManage::ReadINIValue(
        "GlobalInfo", "Description", WithSlash(mSkinUnpacker::PreviewFolder()) + item + ".ini");
  ucTextBoxSkinDescription.set_Text(
      ReplaceAll(win::TrimBlanks(description), kLineBreakMarker, "\r\n"));
  EnableApply();
}

bool frmOptions::PrepareBuiltinSkin(bool IniOnly) {
  // The main window's links stand in for the program's resource, its stored checksum,
  // the time and the system's message box (tests replace them there).
  auto* main = frmMain::Loaded();
  const frmMain::StartupLinks* links = main ? &main->startupLinks : nullptr;
  const std::span<const uint8_t> archive = links && links->BuiltinSkin
                                               ? links->BuiltinSkin()
                                               : resources::FindResource("SKIN", "DEFAULT");
  const std::string crc = links && links->BuiltinSkinCrc ? links->BuiltinSkinCrc()
                                                         : resources::BuiltinSkinCrc32Text();
  std::tm now{};
  if (links && links->LocalTime) {
    now = links->LocalTime();
  } else {
    const std::time_t t = std::time(nullptr);
    localtime_r(&t, &now);
  }
  const mBuiltinSkin::Outcome outcome = mBuiltinSkin::Install(archive, crc, now, IniOnly);
  if (outcome == mBuiltinSkin::Outcome::Unpacked) return true;

  // The program's own skin is damaged: it cannot go on. No shut-down step runs.
  if (outcome == mBuiltinSkin::Outcome::ChecksumDiffers) {
    mSkinModule::PlayInterfaceSound("Exclamation");
    win::WaitFor(kChecksumPauseMs, false);
  } else {
    const int style = win::MB_OK | win::MB_ICONEXCLAMATION;
    if (links && links->SystemMessageBox)
      links->SystemMessageBox(kStartupErrorText, vb::App::Title(), style);
    else
      win::MessageBox(0, kStartupErrorText, vb::App::Title(), style);
  }
  vb::Screen::set_MousePointer(vb::vbDefault);
  mSkinModule::TerminateSkinModule();
  mSkinModule::FreeSkinGraphics();
  if (main) {
    main->bProgramEnded = true;
    main->m_ExitCode = 1;
    main->ClearTempFolder();
  }
  Discard();
  if (main) main->Discard();
  return false;
}

// ---- Cursor page -----------------------------------------------------------------------------

void frmOptions::cAlphaRadioButtonCursorDefault_Click(int16_t Button) {
  if (Button == 1) FillCursorList(kCursorDefault);
}
void frmOptions::cAlphaRadioButtonCursorInternal_Click(int16_t Button) {
  if (Button == 1) FillCursorList(kCursorInternal);
}
void frmOptions::cAlphaRadioButtonCursorSkin_Click(int16_t Button) {
  if (Button == 1) FillCursorList(kCursorSkin);
}

void frmOptions::FillCursorList(int type) {
  ucListBoxCursor.Clear();
  if (type == kCursorDefault) {
    ucListBoxCursor.AddItem("<Default>");
  } else if (type == kCursorInternal) {
    for (int n = 1; n <= kInternalCursorCount; ++n)
      ucListBoxCursor.AddItem("Cursor" + std::to_string(n));
  } else {
    for (const std::string& file : Scan(mSkinUnpacker::TempFolder(), kCursorPatterns))
      ucListBoxCursor.AddItem(FileNameOf(file));
  }
  if (type == kCursorSkin) {
    const std::string& name = mSkinModule::g_SkinStore.SkinDefaultCursor;
    const int32_t found = name.empty() ? -1 : ucListBoxCursor.FindIndexByStr(name);
    if (found >= 0) ucListBoxCursor.set_CurrSelect(found);
  } else {
    ucListBoxCursor.set_CurrSelect(0);
  }
  ucListBoxCursor_SelChange();
  EnableApply();
}

void frmOptions::ucListBoxCursor_SelChange() {
  ucAniCursorViewer1.set_Filename("");
  ucAniCursorViewer1.set_AutoPlay(true);
  if (ucListBoxCursor.Count() == 0) return;
  const int32_t index = ucListBoxCursor.CurrSelect();
  const int type = CursorType();
  if (type == kCursorInternal && index >= 0) {
    ucAniCursorViewer1.LoadCursorFromRes(index + kFirstCursorResource);
    ucAniCursorViewer1.Play();
  } else if (type == kCursorSkin && index >= 0) {
    ucAniCursorViewer1.set_Filename(WithSlash(mSkinUnpacker::TempFolder()) +
                                    ucListBoxCursor.List(index));
    if (!ucAniCursorViewer1.AutoPlay()) ucAniCursorViewer1.Play();
  }
  EnableApply();
}

// ---- Hot key ---------------------------------------------------------------------------------

void frmOptions::ucTextBoxHotKey_KeyDown(int16_t KeyCode, int16_t Shift) {
  ucTextBoxHotKey.set_Text("");
  chosenModifiers_ = chosenKeyCode_ = 0;
  const bool modifierKey = KeyCode == win::VK_SHIFT || KeyCode == win::VK_CONTROL ||
                           KeyCode == win::VK_MENU || KeyCode == win::VK_LWIN ||
                           KeyCode == win::VK_RWIN;
  const std::string name = modifierKey ? std::string() : mHotkey::KeyCodeToName(KeyCode);
  const RefusedModifier* refused = RefusedModifierHeld(Shift);
  refusal_ = refused ? refused->refusal : std::string_view();
  refusedCombination_ = refused && !name.empty();
  std::string shown;
  if (refused) {
    // Shown as pressed, and nothing is chosen: the check refuses a named key with it.
    shown = std::string(refused->prefix) + name;
  } else {
    if (Shift == vb::vbCtrlMask) {
      shown = "Ctrl + ";
      chosenModifiers_ = mHotkey::kModCtrl;
    } else if (Shift == vb::vbShiftMask) {
      shown = "Shift + ";
      chosenModifiers_ = mHotkey::kModShift;
    } else if (Shift == (vb::vbCtrlMask | vb::vbShiftMask)) {
      shown = "Ctrl + Shift + ";
      chosenModifiers_ = mHotkey::kModCtrlShift;
    }
    shown += name;
    if (!modifierKey) chosenKeyCode_ = mHotkey::KeyNameToCode(name);
  }
  ucTextBoxHotKey.set_Text(shown);
  EnableApply();
  // The check comes 500 ms after the last key press.
  TimerCheckHotKey.set_Enabled(false);
  TimerCheckHotKey.set_Enabled(true);
}

void frmOptions::ucTextBoxHotKey_KeyUp(int16_t /*KeyCode*/, int16_t /*Shift*/) {
  // Only modifiers were pressed.
  const bool modifiersOnly = chosenModifiers_ != 0 || (!refusal_.empty() && !refusedCombination_);
  if (modifiersOnly && chosenKeyCode_ == 0) {
    ucTextBoxHotKey.set_Text(std::string(mHotkey::kNoHotKey));
    chosenModifiers_ = 0;
    refusal_ = {};
  }
}

void frmOptions::TimerCheckHotKey_Timer() {
  TimerCheckHotKey.set_Enabled(false);
  if (refusedCombination_) {
    const std::string_view refusal = std::exchange(refusal_, {});
    refusedCombination_ = false;
    cmd_ButtonDeleteHotKey_Click(1);
    ucTextBoxHotKey.set_Text(std::string(refusal));
    mSkinModule::PlayInterfaceSound("Ding");
    return;
  }
  if (!mHotkey::IsHotKeyAllowed(static_cast<int16_t>(chosenModifiers_),
                                static_cast<int16_t>(chosenKeyCode_))) {
    cmd_ButtonDeleteHotKey_Click(1);
    ucTextBoxHotKey.set_Text(std::string(kUsedByCalculator));
    mSkinModule::PlayInterfaceSound("Ding");
  }
}

void frmOptions::cmd_ButtonDeleteHotKey_Click(int16_t Button) {
  if (Button != 1) return;
  ucTextBoxHotKey.set_Text(std::string(mHotkey::kNoHotKey));
  chosenModifiers_ = chosenKeyCode_ = 0;
  // No global hot key is left while the window stays open.
  mHotkey::RegisterGlobalHotKey(0, win::VK_MENU);
  mHotkey::UnregisterGlobalHotKey();
  EnableApply();
}
