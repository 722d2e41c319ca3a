// The options window: a skinned dialog (window style 2) with four pages on a tab strip
// (Global, Skin, Cursor, Language) in which the user chooses autostart, always on top,
// the global hot key, log backups, the skin and its sub-style (previewed before it is
// applied: its sub-styles and description), the mouse cursor (played in the cursor
// viewer) and the interface language.
//
// Nothing takes effect before Apply or OK. Apply writes the General keys of the settings
// file, writes or removes the autostart entry, registers the new hot key, loads the
// language, installs the new skin and publishes the language name, the cursor and the
// skin key, which every form skinner picks up. Cancel closes without a change. While the
// window is open the registered hot key is removed (so that its keys reach the hot-key
// box) and Alt alone stands in; closing registers the live hot key again.
//
// The skin preview unpacks only the INI files of the chosen archive into Temp\Temp;
// Apply first checks the whole archive and installs nothing from one that does not
// unpack, so a damaged skin never replaces the one in use.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "controls/buttons/cAlphaButton.h"
#include "controls/buttons/cAlphaButtonSB.h"
#include "controls/buttons/cAlphaCheckBox.h"
#include "controls/buttons/cAlphaRadioButton.h"
#include "controls/inputs/cAlphaComboBox.h"
#include "controls/inputs/ucListBox.h"
#include "controls/inputs/ucTextBoxExW.h"
#include "controls/menus/cAlphaGroupBox.h"
#include "controls/menus/cAlphaLabel.h"
#include "controls/menus/cAlphaTabStrip.h"
#include "frame/ucAlphaSkinner.h"
#include "runtime/Form.h"
#include "runtime/Label.h"
#include "runtime/Timer.h"
#include "shell/ProductSite.h"
#include "shell/ucAniCursorViewer.h"
#include "skin/mSkinUnpacker.h"

class frmOptions : public vb::Form {
 public:
  // The name the form is registered and found by.
  static constexpr std::string_view kFormName = "frmOptions";
  // The window's size in twips (451 x 278 pixels).
  static constexpr int kWidthTwips = 6765;
  static constexpr int kHeightTwips = 4170;
  // Cursor types: the system's cursors, the program's own cursors, a cursor file of the
  // skin.
  static constexpr int kCursorDefault = 1;
  static constexpr int kCursorInternal = 2;
  static constexpr int kCursorSkin = 3;
  // The program's cursors are resources kFirstCursorResource.. (nine of them).
  static constexpr int kFirstCursorResource = 101;
  static constexpr int kInternalCursorCount = 9;
  // The sub-style shown when a skin has none, or its archive is damaged.
  static constexpr std::string_view kNoSkin = "<No Skin>";
  // The built-in skin's entry, always the first of the skin list.
  static constexpr std::string_view kBuiltinSkinEntry = "Aqua (internal)";
  // What the Skin page's description box says of a skin it refuses (an archive that fails
  // the check as it is chosen; on Apply one that does not unpack, is larger than a skin
  // may be, whose pictures cost too much or whose files cannot be written): the start's
  // words (mSkinUnpacker::RefusalText), and that the skin in use stays.
  static std::string SkinRefusedText(const std::string& skin,
                                     const mSkinUnpacker::RefusalReason& why);
  // The skins page of the product's web site, opened by "Get more skins".
  static constexpr std::string_view kSkinsPageAddress = ProductSite::kSkinsPage;

  frmOptions();
  ~frmOptions() override;

  // Opens the options window modal to `owner` (the main window); a window that is open
  // already is only brought to the front.
  static void ShowModal(vb::Form& owner);

  // ---- Controls (declaration order is the stacking order, the first lowest) ----
  ucAlphaSkinner ucAlphaSkinner1{*this};
  cAlphaTabStrip cAlphaTabStrip1{*this, "cAlphaTabStrip1"};
  cAlphaGroupBox cAlphaGroupBoxSkin{*this, "cAlphaGroupBoxSkin"};
  cAlphaGroupBox cAlphaGroupBoxCursor{*this, "cAlphaGroupBoxCursor"};
  // Global page.
  cAlphaCheckBox cAlphaCheckBoxStartup{*this, "cAlphaCheckBoxStartup"};
  cAlphaCheckBox cAlphaCheckBoxOnTop{*this, "cAlphaCheckBoxOnTop"};
  cAlphaLabel LblHotKey{*this, "LblHotKey"};
  inputs::ucTextBoxExW ucTextBoxHotKey{*this, "ucTextBoxHotKey"};
  cAlphaButtonSB cmd_ButtonDeleteHotKey{*this, "cmd_ButtonDeleteHotKey"};
  cAlphaCheckBox cAlphaCheckBoxLogBackup{*this, "cAlphaCheckBoxLogBackup"};
  // Skin page.
  cAlphaLabel LblSelectSkin{*this, "LblSelectSkin"};
  inputs::ucListBox ucListBoxSkin{*this, "ucListBoxSkin"};
  cAlphaLabel LblSubStyle{*this, "LblSubStyle"};
  inputs::cAlphaComboBox cAlphaComboBoxSubStyle{*this, "cAlphaComboBoxSubStyle"};
  cAlphaLabel LblDescription{*this, "LblDescription"};
  inputs::ucTextBoxExW ucTextBoxSkinDescription{*this, "ucTextBoxSkinDescription"};
  // The tip lies under the link, which lets the mouse through to it.
  cAlphaLabel cAlphaLabelTip1{*this, "cAlphaLabelTip1"};
  vb::Label LblHyperLink{*this, "LblHyperLink"};
  // Cursor page.
  cAlphaRadioButton cAlphaRadioButtonCursorDefault{*this, "cAlphaRadioButtonCursorDefault"};
  cAlphaRadioButton cAlphaRadioButtonCursorInternal{*this, "cAlphaRadioButtonCursorInternal"};
  cAlphaRadioButton cAlphaRadioButtonCursorSkin{*this, "cAlphaRadioButtonCursorSkin"};
  inputs::ucListBox ucListBoxCursor{*this, "ucListBoxCursor"};
  ucAniCursorViewer ucAniCursorViewer1{*this, "ucAniCursorViewer1"};
  // Language page.
  cAlphaLabel LblInterfaceLanguage{*this, "LblInterfaceLanguage"};
  inputs::ucListBox ucListBoxLanguage{*this, "ucListBoxLanguage"};
  cAlphaLabel LblLangInfo{*this, "LblLangInfo"};
  // Bottom row.
  cAlphaButton cmd_ButtonOK{*this, "cmd_ButtonOK"};
  cAlphaButton cmd_ButtonCancel{*this, "cmd_ButtonCancel"};
  cAlphaButton cmd_ButtonApply{*this, "cmd_ButtonApply"};
  vb::Timer TimerCursorPos{*this, "TimerCursorPos", 1, true};
  vb::Timer TimerCheckHotKey{*this, "TimerCheckHotKey", 500, false};

  // ---- Handlers ----
  void ucAlphaSkinner1_UpdatingLanguage();
  void ucAlphaSkinner1_WindowIsStartToBeShowed();
  void ucAlphaSkinner1_FormQueryUnload(int32_t& Cancel);
  void cAlphaTabStrip1_TabClick(int16_t NewTab);
  void cAlphaCheckBoxStartup_Click(int16_t Button);
  void cAlphaCheckBoxOnTop_Click(int16_t Button);
  void cAlphaCheckBoxLogBackup_Click(int16_t Button);
  void cAlphaRadioButtonCursorDefault_Click(int16_t Button);
  void cAlphaRadioButtonCursorInternal_Click(int16_t Button);
  void cAlphaRadioButtonCursorSkin_Click(int16_t Button);
  void cmd_ButtonDeleteHotKey_Click(int16_t Button);
  void cmd_ButtonOK_Click(int16_t Button);
  void cmd_ButtonCancel_Click(int16_t Button);
  void cmd_ButtonApply_Click(int16_t Button);
  void cAlphaLabelTip1_Click(int16_t Button);
  void ucListBoxLanguage_SelChange();
  void ucListBoxSkin_SelChange();
  void ucListBoxCursor_SelChange();
  void cAlphaComboBoxSubStyle_Click();
  void ucTextBoxHotKey_KeyDown(int16_t KeyCode, int16_t Shift);
  void ucTextBoxHotKey_KeyUp(int16_t KeyCode, int16_t Shift);
  void LblHyperLink_Change();
  void TimerCursorPos_Timer();
  void TimerCheckHotKey_Timer();

  // ---- State, for the window's own code and for inspection ----
  // The hot key shown in the box and the one registered when the window closes, as
  // "<modifier>&<key>".
  std::string ChosenHotKey() const;
  std::string LiveHotKey() const;
  // The cursor type whose radio button is on (1 to 3).
  int CursorType() const;

 protected:
  void Form_Load() override;

 private:
  // The constructor's steps: the controls' places, their properties, the handlers, and
  // the members reached by name.
  void PlaceControls();
  void SetControlProperties();
  void WireHandlers();
  void AddMembers();
  // Centred on the owner in the normal state, else on the screen.
  void CentreOn(const vb::Form* owner);
  // Places the controls of one page and shows them, hiding the other pages.
  void ShowPage(std::string_view key);
  void SetPageVisible(std::string_view key, bool visible);
  void FillLanguageList();
  void FillSkinList();
  void ReadOpeningSettings();
  void FillCursorList(int type);
  // The sub-style list of the previewed skin's INI files in Temp\Temp.
  void FillSubStyles();
  // Prepares the built-in skin's files from the program's resource (INI files only into
  // Temp\Temp, or the whole skin into Temp); false when the program had to end.
  bool PrepareBuiltinSkin(bool IniOnly);
  bool IsBuiltinSkinSelected() const;
  std::string SelectedSkin() const;
  // Apply's steps; false when a new skin was refused (the window then stays open).
  bool ApplyOptions();
  // Apply's steps inside its one rewrite of the settings file.
  bool ApplyOptionsInBatch();
  void ApplyHotKey();
  enum class SkinApplied { Installed, Kept, Refused };
  SkinApplied ApplySkin(const std::string& skin, const std::string& subStyle, bool builtin);
  // The files of the skin in use, unpacked into Temp again.
  void RestoreSkinFiles();
  // The skin in use back in Temp and in the parameter store, after a refused skin was
  // read (its pictures were never touched).
  void RestoreSkinInUse();
  // Says on the Skin page that the selected skin was refused, and why.
  void RefuseSkin(std::string_view reason);
  // Unpacks the chosen skin's archive whole into Temp; false for a refusal, which is told
  // on the Skin page with its cause, Temp keeping the skin in use.
  bool UnpackChosenSkin(const std::string& skin);
  void RegisterHotKey(int32_t modifiers, int32_t keyCode);
  void EnableApply() { cmd_ButtonApply.set_Enabled(true); }
  void SetOnTop(bool onTop);

  int32_t chosenModifiers_ = 0;
  int32_t chosenKeyCode_ = 0;
  // The refusal of the modifier that is no hot-key modifier (Alt, Super) held at the box's
  // last press, empty when none was; refusedCombination_: a named key was pressed with it,
  // which the check refuses.
  std::string_view refusal_;
  bool refusedCombination_ = false;
  int32_t liveModifiers_ = 0;
  int32_t liveKeyCode_ = 0;
  // What the last Apply has to tell of an autostart change that failed; empty when none.
  std::string autostartFailure_;
};
