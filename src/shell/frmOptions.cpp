// The options window: its controls, the page switch, the language handler and what the
// window reads when it opens. The previews (skin, cursor, language), the hot-key box
// and the Apply path are in frmOptionsPreview.cpp and frmOptionsApply.cpp.
#include "shell/frmOptions.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "calculator/frmMain.h"
#include "controls/menus/ControlText.h"
#include "platform/Cursor.h"
#include "platform/Window.h"
#include "runtime/Screen.h"
#include "services/mINISettingsManage.h"
#include "services/mLanguage.h"
#include "services/mSkinModule.h"
#include "services/mSkinModuleServices.h"
#include "shell/DesktopOpener.h"
#include "shell/RegistryMod.h"
#include "shell/mHotkey.h"
#include "skin/mSkinLoad.h"
#include "skin/mSkinStore.h"

namespace {

// The section that the window's own texts are looked up in. The OK and Cancel captions come from
// "MessageBox" instead.
constexpr std::string_view kLanguageSection = "OptionsWindow";
constexpr int32_t kDialogStyle = 2;

// The tab keys, which choose the pages whatever their captions say.
constexpr std::string_view kTabGlobal = "Global";
// A page is found by comparing its key with these constants, in ShowPage and in SetPageVisible, so
// a new page needs a key here, a tab in Form_Load and a branch in SetPageVisible.
constexpr std::string_view kTabSkin = "Skin";
constexpr std::string_view kTabCursor = "Cursor";
constexpr std::string_view kTabLanguage = "Language";

// The link's colour (light blue) and the tip label's height.
constexpr vb::COLORREF kLinkColour = 0x00FF8000;
constexpr int kTipHeight = 13;
// The cursor viewer's background: white.
constexpr vb::COLORREF kViewerBackColor = 0x00FFFFFF;

// A place in pixels on the window.
struct Place {
  // The controls stand on these pixel places, while the window itself is sized and moved in twips
  // (kWidthTwips, kHeightTwips).
  int left, top, width, height;
};
// Width or height 0: the control keeps (or takes by itself) its size.
constexpr Place kTabStripPlace{8, 8, 433, 217};
// The places of the Global, Cursor and Language pages are used twice: PlaceControls sets them at
// construction, and ShowPage sets them again when the page is shown. A place has to be changed
// here, not in one of the two methods.
constexpr Place kStartupPlace{40, 56, 369, 20};
constexpr Place kOnTopPlace{40, 80, 369, 20};
constexpr Place kHotKeyLabelPlace{32, 104, 0, 0};
constexpr Place kHotKeyBoxPlace{40, 132, 129, 19};
constexpr Place kDeletePlace{176, 132, 57, 19};
constexpr Place kLogBackupPlace{40, 162, 369, 20};
constexpr Place kSkinGroupPlace{24, 48, 401, 161};
constexpr Place kSelectSkinPlace{32, 56, 0, 0};
constexpr Place kSkinListPlace{40, 80, 169, 113};
constexpr Place kSubStyleLabelPlace{216, 54, 0, 0};
constexpr Place kSubStylePlace{280, 58, 129, 21};
constexpr Place kDescriptionLabelPlace{216, 72, 0, 0};
constexpr Place kDescriptionPlace{224, 96, 185, 97};
// The link stands below the tab strip, whose lower edge is at 8 + 217 = 225, and to the left of
// the OK button, in the bottom row. It still belongs to the Skin page and is hidden with it.
constexpr Place kLinkPlace{40, 245, 0, 0};
constexpr Place kCursorGroupPlace{24, 61, 401, 89};
constexpr Place kCursorDefaultPlace{32, 72, 145, 20};
constexpr Place kCursorInternalPlace{32, 96, 145, 20};
constexpr Place kCursorSkinPlace{32, 120, 145, 20};
constexpr Place kCursorListPlace{192, 72, 137, 65};
constexpr Place kViewerPlace{344, 72, 65, 65};
constexpr Place kLanguageLabelPlace{32, 32, 0, 0};
constexpr Place kLanguageListPlace{40, 56, 121, 137};
constexpr Place kLanguageInfoPlace{180, 48, 225, 137};
constexpr Place kOkPlace{208, 240, 73, 25};
constexpr Place kCancelPlace{288, 240, 73, 25};
constexpr Place kApplyPlace{368, 240, 73, 25};

// A width or height of 0 is replaced by the control's present one. For kHotKeyLabelPlace {32, 104,
// 0, 0} the label goes to 32, 104 and keeps the size it has taken from its caption, so showing a
// page again does not shrink its labels to nothing.
void MoveTo(vb::Control& c, const Place& p) {
  c.Move(p.left, p.top, p.width ? p.width : c.Width(), p.height ? p.height : c.Height());
}

// Every caption and text of the window is MS Sans Serif 8.25, the language information
// Arial 8.25.
ControlFont WindowFont(std::string_view name = "MS Sans Serif") {
  ControlFont f;
  f.Name = std::string(name);
  f.Size = 8.25;
  return f;
}

// Drops spaces and tabs wherever they stand, not just at the ends: " 2 & 65" becomes "2&65". Other
// white space stays.
std::string RemoveBlanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t') out += c;
  return out;
}

std::string Lower(std::string text) {
  // The character passes through unsigned char because std::tolower is undefined for negative
  // values, which a plain char above 127 can have.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A stored hot key normalised as the window keeps it: modifier 2, 4 or 6 (else 0) and a
// key code that has a name (else 0); nothing when the text is not two parts around "&".
std::optional<std::pair<int32_t, int32_t>> NormalisedHotKey(std::string_view text) {
  // The blanks go first, so that "2 & 65" and "2&65" are parsed alike.
  const std::optional<mHotkey::StoredHotKey> parsed = mHotkey::ParseHotKeyText(RemoveBlanks(text));
  if (!parsed) return std::nullopt;
  // The result may still be a combination that is not allowed as a hot key: ReadOpeningSettings
  // asks IsHotKeyAllowed itself before it shows one. The key code is widened to int32_t to match
  // the pair that is returned.
  return std::make_pair(parsed->modifiers, int32_t{mHotkey::ValidateKeyCode(parsed->keyNumber)});
}

}  // namespace

// The controls are members and exist before this body runs. The handlers are wired after the
// places and the properties are set, so nothing that those two steps do can reach a handler. No
// setting is read here: the texts follow in Form_Load, and the stored choices when the skinner
// reports that the window is about to be shown.
frmOptions::frmOptions() : vb::Form(std::string(kFormName)) {
  set_BorderStyle(0);
  set_ShowInTaskbar(false);
  set_Caption(mLanguage::EnglishText(kLanguageSection, "Title"));

  PlaceControls();
  SetControlProperties();
  WireHandlers();
  AddMembers();
}

void frmOptions::PlaceControls() {
  // The table covers the controls of all four pages and the bottom row. The Skin page depends on
  // it alone, as ShowPage does not place that page's controls again.
  const std::pair<vb::Control*, Place> places[] = {
      {&cAlphaTabStrip1, kTabStripPlace},
      {&cAlphaCheckBoxStartup, kStartupPlace},
      {&cAlphaCheckBoxOnTop, kOnTopPlace},
      {&LblHotKey, kHotKeyLabelPlace},
      {&ucTextBoxHotKey, kHotKeyBoxPlace},
      {&cmd_ButtonDeleteHotKey, kDeletePlace},
      {&cAlphaCheckBoxLogBackup, kLogBackupPlace},
      {&cAlphaGroupBoxSkin, kSkinGroupPlace},
      {&LblSelectSkin, kSelectSkinPlace},
      {&ucListBoxSkin, kSkinListPlace},
      {&LblSubStyle, kSubStyleLabelPlace},
      {&cAlphaComboBoxSubStyle, kSubStylePlace},
      {&LblDescription, kDescriptionLabelPlace},
      {&ucTextBoxSkinDescription, kDescriptionPlace},
      {&LblHyperLink, kLinkPlace},
      {&cAlphaGroupBoxCursor, kCursorGroupPlace},
      {&cAlphaRadioButtonCursorDefault, kCursorDefaultPlace},
      {&cAlphaRadioButtonCursorInternal, kCursorInternalPlace},
      {&cAlphaRadioButtonCursorSkin, kCursorSkinPlace},
      {&ucListBoxCursor, kCursorListPlace},
      {&ucAniCursorViewer1, kViewerPlace},
      {&LblInterfaceLanguage, kLanguageLabelPlace},
      {&ucListBoxLanguage, kLanguageListPlace},
      {&LblLangInfo, kLanguageInfoPlace},
      {&cmd_ButtonOK, kOkPlace},
      {&cmd_ButtonCancel, kCancelPlace},
      {&cmd_ButtonApply, kApplyPlace},
  };
  // Entries with a size of 0 keep the size that the control was constructed with. The labels among
  // them are made to fit their captions later, by AutoSize.
  for (const auto& [control, place] : places) MoveTo(*control, place);
  // The tip label starts with no width and gets the link's width in LblHyperLink_Change. It is not
  // in the table because MoveTo would read the 0 as "keep the present width".
  cAlphaLabelTip1.Move(kLinkPlace.left, kLinkPlace.top, 0, kTipHeight);
}

void frmOptions::SetControlProperties() {
  // The list's type is written out because check boxes and radio buttons are different classes: a
  // plain braced list of their addresses has no common type to deduce, and they meet in the base
  // CheckControl.
  for (CheckControl* box :
       std::initializer_list<CheckControl*>{&cAlphaCheckBoxStartup, &cAlphaCheckBoxOnTop,
                                            &cAlphaCheckBoxLogBackup, &cAlphaRadioButtonCursorDefault,
                                            &cAlphaRadioButtonCursorInternal,
                                            &cAlphaRadioButtonCursorSkin})
    box->set_Font(WindowFont());
  // These labels size themselves, which is why their places give no width or height.
  for (cAlphaLabel* label : {&LblHotKey, &LblSelectSkin, &LblSubStyle, &LblDescription,
                             &LblInterfaceLanguage}) {
    label->set_Font(WindowFont());
    label->set_AutoSize(true);
  }
  // The language information is not sized by its text: it keeps the fixed 225 by 137 pixels of
  // kLanguageInfoPlace.
  LblLangInfo.set_Font(WindowFont("Arial"));

  // The box is locked because its text is set by code, as the name of a key combination. What the
  // user presses in it arrives through the KeyDown and KeyUp handlers.
  ucTextBoxHotKey.set_Locked(true);
  ucTextBoxHotKey.set_MultiLine(false);
  ucTextBoxHotKey.set_ContextMenu(false);
  ucTextBoxHotKey.set_TrapTabKey(true);
  // F10 and the Alt combinations are recorded like any other key.
  ucTextBoxHotKey.set_TakesSystemKeys(true);
  ucTextBoxSkinDescription.set_Locked(true);
  ucTextBoxSkinDescription.set_MultiLine(true);

  cAlphaGroupBoxSkin.set_Caption("");
  cAlphaGroupBoxCursor.set_Caption("");

  LblHyperLink.set_BackStyle(0);
  LblHyperLink.set_AutoSize(true);
  LblHyperLink.set_FontBold(true);
  LblHyperLink.set_ForeColor(kLinkColour);
  // With no module handle LoadCursor returns a shared system cursor, which must not be destroyed.
  // The link and the tip can therefore hold the same handle.
  const win::HCURSOR hand = win::LoadCursor(0, win::IDC_HAND);
  LblHyperLink.set_MousePointer(vb::vbCustom);
  LblHyperLink.set_MouseIcon(hand);
  // The tip has no caption of its own. It shares the link's place and supplies what the link
  // lacks: the hint with the address, and the click, which is wired on the tip and not on the
  // link.
  cAlphaLabelTip1.set_Caption("");
  cAlphaLabelTip1.set_MousePointer(vb::vbCustom);
  cAlphaLabelTip1.set_MouseIcon(hand);
  cAlphaLabelTip1.set_HintText(kSkinsPageAddress);

  for (cAlphaRadioButton* radio : {&cAlphaRadioButtonCursorDefault,
                                   &cAlphaRadioButtonCursorInternal, &cAlphaRadioButtonCursorSkin})
    radio->set_Group(1);
  // One radio button is on from the start, before the stored cursor type is known;
  // ReadOpeningSettings then turns on the one that belongs to it.
  cAlphaRadioButtonCursorDefault.set_Value(true);
  ucAniCursorViewer1.set_BackColor(kViewerBackColor);

  cmd_ButtonOK.set_ShowFocusRect(true);
  cmd_ButtonCancel.set_ShowFocusRect(true);
  cmd_ButtonApply.set_ShowFocusRect(true);
  // Apply stays off until a handler calls EnableApply after a change by the user.
  cmd_ButtonApply.set_Enabled(false);
}

// The handlers capture this without owning it. That holds because the controls, the skinner and
// the timers are members of the form and go with it. A control added to the window needs its line
// here, or its events reach no method.
void frmOptions::WireHandlers() {
  ucAlphaSkinner1.UpdatingLanguage = [this] { ucAlphaSkinner1_UpdatingLanguage(); };
  ucAlphaSkinner1.WindowIsStartToBeShowed = [this] { ucAlphaSkinner1_WindowIsStartToBeShowed(); };
  // Cancel is handed on by reference, so that a value which the handler writes gets back to the
  // skinner.
  ucAlphaSkinner1.FormQueryUnload = [this](int32_t& Cancel) {
    ucAlphaSkinner1_FormQueryUnload(Cancel);
  };
  cAlphaTabStrip1.TabClick = [this](int16_t NewTab) { cAlphaTabStrip1_TabClick(NewTab); };
  cAlphaCheckBoxStartup.Click = [this](int16_t b) { cAlphaCheckBoxStartup_Click(b); };
  cAlphaCheckBoxOnTop.Click = [this](int16_t b) { cAlphaCheckBoxOnTop_Click(b); };
  cAlphaCheckBoxLogBackup.Click = [this](int16_t b) { cAlphaCheckBoxLogBackup_Click(b); };
  cAlphaRadioButtonCursorDefault.Click = [this](int16_t b) {
    cAlphaRadioButtonCursorDefault_Click(b);
  };
  cAlphaRadioButtonCursorInternal.Click = [this](int16_t b) {
    cAlphaRadioButtonCursorInternal_Click(b);
  };
  cAlphaRadioButtonCursorSkin.Click = [this](int16_t b) { cAlphaRadioButtonCursorSkin_Click(b); };
  cmd_ButtonDeleteHotKey.Click = [this](int16_t b) { cmd_ButtonDeleteHotKey_Click(b); };
  cmd_ButtonOK.Click = [this](int16_t b) { cmd_ButtonOK_Click(b); };
  cmd_ButtonCancel.Click = [this](int16_t b) { cmd_ButtonCancel_Click(b); };
  cmd_ButtonApply.Click = [this](int16_t b) { cmd_ButtonApply_Click(b); };
  cAlphaLabelTip1.Click = [this](int16_t b) { cAlphaLabelTip1_Click(b); };
  ucListBoxLanguage.SelChange = [this] { ucListBoxLanguage_SelChange(); };
  ucListBoxSkin.SelChange = [this] { ucListBoxSkin_SelChange(); };
  ucListBoxCursor.SelChange = [this] { ucListBoxCursor_SelChange(); };
  cAlphaComboBoxSubStyle.Click = [this] { cAlphaComboBoxSubStyle_Click(); };
  ucTextBoxHotKey.KeyDown = [this](int16_t KeyCode, int16_t Shift) {
    ucTextBoxHotKey_KeyDown(KeyCode, Shift);
  };
  ucTextBoxHotKey.KeyUp = [this](int16_t KeyCode, int16_t Shift) {
    ucTextBoxHotKey_KeyUp(KeyCode, Shift);
  };
  // This has to be wired before Form_Load sets the link's caption, since the tip label gets its
  // width from this event and would otherwise stay at the 0 it was placed with.
  LblHyperLink.Change = [this] { LblHyperLink_Change(); };
  TimerCursorPos.OnTimer = [this] { TimerCursorPos_Timer(); };
  TimerCursorPos.set_RestsWhileIdle(true);  // the link's underline follows the pointer only
  TimerCheckHotKey.OnTimer = [this] { TimerCheckHotKey_Timer(); };
}

// Registers by name what can be asked of the window and run on it from outside. The cursor type is
// handed out as text, and the methods listed are the same ones that the controls' events call, so
// a call by name takes the path of a user's choice.
void frmOptions::AddMembers() {
  members_.add("WindowCaptionText", [this] { return ucAlphaSkinner1.WindowCaptionText(); });
  members_.add("ChosenHotKey", [this] { return ChosenHotKey(); });
  members_.add("LiveHotKey", [this] { return LiveHotKey(); });
  members_.add("CursorType", [this] { return std::to_string(CursorType()); });
  members_.method(this, "ucListBoxSkin_SelChange", &frmOptions::ucListBoxSkin_SelChange);
  members_.method(this, "ucListBoxCursor_SelChange", &frmOptions::ucListBoxCursor_SelChange);
  members_.method(this, "ucListBoxLanguage_SelChange", &frmOptions::ucListBoxLanguage_SelChange);
  members_.method(this, "cAlphaComboBoxSubStyle_Click", &frmOptions::cAlphaComboBoxSubStyle_Click);
  members_.method(this, "cAlphaLabelTip1_Click", &frmOptions::cAlphaLabelTip1_Click);
}

frmOptions::~frmOptions() = default;

void frmOptions::ShowModal(vb::Form& owner) {
  // The form is looked up by its registered name, so a second call while the window is open
  // creates no second one.
  if (vb::Form* open = vb::Forms::Find(frmOptions::kFormName)) {
    open->SetFocus();
    return;
  }
  frmOptions& options = vb::NewForm<frmOptions>();
  // When loading fails nothing is shown and the caller is not told.
  if (!options.Load()) return;
  // Form_Load has already centred the window on the main form, which it finds by name. Here the
  // window is centred again on the owner that the caller really passed.
  options.CentreOn(&owner);
  // Showing is what makes the skinner raise WindowIsStartToBeShowed, in which the lists are filled
  // and the settings read. A form that is merely loaded has its texts but no choices yet.
  options.ucAlphaSkinner1.ShowWindow(1, &owner);
}

std::string frmOptions::ChosenHotKey() const {
  // Modifier 2 and key code 65 give "2&65"; with no hot key chosen the text is "0&0". It is the
  // form that NormalisedHotKey reads, two parts around "&".
  return std::to_string(chosenModifiers_) + "&" + std::to_string(chosenKeyCode_);
}

std::string frmOptions::LiveHotKey() const {
  return std::to_string(liveModifiers_) + "&" + std::to_string(liveKeyCode_);
}

int frmOptions::CursorType() const {
  // Default is what remains when neither of the other two is on, so the result stays within 1 to 3
  // even if no radio button were set.
  if (cAlphaRadioButtonCursorInternal.Value()) return kCursorInternal;
  if (cAlphaRadioButtonCursorSkin.Value()) return kCursorSkin;
  return kCursorDefault;
}

// ---- Load -----------------------------------------------------------------------------------

void frmOptions::CentreOn(const vb::Form* owner) {
  // The screen's centre is the fallback for an owner that is null, not loaded, minimised or
  // maximised, whose position is of no use here.
  int left = (vb::Screen::Width() - Width()) / 2, top = (vb::Screen::Height() - Height()) / 2;
  if (owner && owner->IsLoaded() && owner->WindowState() == vb::vbNormal) {
    // An owner at 3000 with a width of 9000 puts this window of 6765 at 3000 + 2235 / 2 = 4117. An
    // owner narrower than the window gives a negative half, and the window then begins to the left
    // of it.
    left = owner->Left() + (owner->Width() - Width()) / 2;
    top = owner->Top() + (owner->Height() - Height()) / 2;
  }
  Move(left, top);
  // Centred on a main window near the screen's edge, the window would stand partly off
  // the screen: it is moved in so that its whole frame shows, the caption first.
  ucAlphaSkinner1.KeepFrameInWorkArea();
}

void frmOptions::Form_Load() {
  // Size and skinner; the window stands centred on the main window, its owner, once its
  // frame is bound and its borders known.
  Move(Left(), Top(), kWidthTwips, kHeightTwips);
  // The style and a first caption are set before InitializeMode binds the frame. The English
  // caption lasts until the language handler is called further down.
  ucAlphaSkinner1.set_WindowStyle(kDialogStyle);
  ucAlphaSkinner1.set_WindowCaptionText(mLanguage::EnglishText(kLanguageSection, "Title"));
  ucAlphaSkinner1.InitializeMode();
  // Find may return null when there is no main form; CentreOn then uses the screen.
  CentreOn(vb::Forms::Find(frmMain::kFormName));

  // The strip under every control of the pages, the group boxes under their lists.
  for (inputs::InputControlBase* c : std::initializer_list<inputs::InputControlBase*>{
           &ucTextBoxHotKey, &ucListBoxSkin, &ucListBoxCursor, &ucListBoxLanguage,
           &ucTextBoxSkinDescription, &cAlphaComboBoxSubStyle})
    c->BackgroundControl1(&cAlphaTabStrip1);
  // The button is set apart from the loop because it is not an InputControlBase. It stands on the
  // strip and on no group box, so it gets no second background.
  cmd_ButtonDeleteHotKey.BackgroundControl1(&cAlphaTabStrip1);
  ucListBoxSkin.BackgroundControl2(&cAlphaGroupBoxSkin);
  ucTextBoxSkinDescription.BackgroundControl2(&cAlphaGroupBoxSkin);
  cAlphaComboBoxSubStyle.BackgroundControl2(&cAlphaGroupBoxSkin);
  ucListBoxCursor.BackgroundControl2(&cAlphaGroupBoxCursor);
  // The description label's empty top reaches over the combo box's lower edge; the box
  // stands above it, as a windowed control does over a label.
  cAlphaComboBoxSubStyle.ZOrder(vb::vbBringToFront);

  // The four tabs; selecting the first shows the Global page.
  for (std::string_view key : {kTabGlobal, kTabSkin, kTabCursor, kTabLanguage})
    cAlphaTabStrip1.AddTab(key, key);
  // The tabs are added with their keys as first captions. The language handler then replaces the
  // captions and leaves the keys alone.
  cAlphaTabStrip1.ApplyChanges();
  // The selection is made after all the tabs have been added and applied, since ShowPage is given
  // the key of a tab that must exist by then.
  cAlphaTabStrip1.set_SelectedTab(0);

  // The texts of the current language.
  ucAlphaSkinner1_UpdatingLanguage();

  // Widths that the pages keep.
  ucListBoxCursor.set_Width(kCursorListPlace.width);
  ucListBoxLanguage.set_Width(kLanguageListPlace.width);
  ucTextBoxHotKey.set_Width(kHotKeyBoxPlace.width);
}

// Runs once from Form_Load and again whenever the skinner raises its event, so it must be
// repeatable: it replaces texts and adds nothing. Any new caption belongs here, or it would stay
// in the old language after a change.
void frmOptions::ucAlphaSkinner1_UpdatingLanguage() {
  using mLanguage::UiText;
  ucAlphaSkinner1.set_WindowCaptionText(UiText(kLanguageSection, "Title"));
  for (int tab = 0; tab < 4; ++tab)
    cAlphaTabStrip1.SetTabText(tab, UiText(kLanguageSection, "Tab" + std::to_string(tab + 1)));
  // The numbers in the text names do not follow the order of the pages: Str1 belongs to the Global
  // page, while Str4 labels the skin list.
  cAlphaCheckBoxStartup.set_Caption(UiText(kLanguageSection, "Flag1"));
  cAlphaCheckBoxOnTop.set_Caption(UiText(kLanguageSection, "Flag2"));
  cAlphaCheckBoxLogBackup.set_Caption(UiText(kLanguageSection, "Flag3"));
  cAlphaRadioButtonCursorDefault.set_Caption(UiText(kLanguageSection, "Option1"));
  cAlphaRadioButtonCursorInternal.set_Caption(UiText(kLanguageSection, "Option2"));
  cAlphaRadioButtonCursorSkin.set_Caption(UiText(kLanguageSection, "Option3"));
  LblHotKey.set_Caption(UiText(kLanguageSection, "Str1"));
  LblSubStyle.set_Caption(UiText(kLanguageSection, "Str2"));
  LblDescription.set_Caption(UiText(kLanguageSection, "Str3"));
  LblSelectSkin.set_Caption(UiText(kLanguageSection, "Str4"));
  LblInterfaceLanguage.set_Caption(UiText(kLanguageSection, "Str5"));
  cmd_ButtonDeleteHotKey.set_Caption(UiText(kLanguageSection, "BtnDeleteHotKey"));
  cmd_ButtonOK.set_Caption(UiText("MessageBox", "OK"));
  cmd_ButtonCancel.set_Caption(UiText("MessageBox", "Cancel"));
  cmd_ButtonApply.set_Caption(UiText(kLanguageSection, "BtnApply"));
  // The new caption changes the width of the self-sizing link, and its Change event carries that
  // width to the tip label.
  LblHyperLink.set_Caption(UiText(kLanguageSection, "HyperLink1"));
  // The strip takes the new tab captions over when the changes are applied, so this follows the
  // loop above.
  cAlphaTabStrip1.ApplyChanges();
}

void frmOptions::LblHyperLink_Change() {
  // Without this the tip would cover too little or too much of the link in another language, and
  // clicks land on the tip. The height stays kTipHeight.
  cAlphaLabelTip1.set_Width(LblHyperLink.Width());
}

// ---- Pages ----------------------------------------------------------------------------------

void frmOptions::cAlphaTabStrip1_TabClick(int16_t NewTab) {
  // The index is turned into the tab's key first, so the pages depend neither on the order of the
  // tabs nor on their translated captions.
  ShowPage(cAlphaTabStrip1.TabKeyByIndex(NewTab));
}

// The other pages are hidden first, then this page's controls are placed, and they are shown last,
// so that they do not appear at an old place. The Skin page has no branch because its controls
// stay where PlaceControls put them. A key that names no page hides all four.
void frmOptions::ShowPage(std::string_view key) {
  for (std::string_view page : {kTabGlobal, kTabSkin, kTabCursor, kTabLanguage})
    if (page != key) SetPageVisible(page, false);
  if (key == kTabGlobal) {
    MoveTo(cAlphaCheckBoxStartup, kStartupPlace);
    MoveTo(cAlphaCheckBoxOnTop, kOnTopPlace);
    MoveTo(LblHotKey, kHotKeyLabelPlace);
    MoveTo(ucTextBoxHotKey, kHotKeyBoxPlace);
    MoveTo(cmd_ButtonDeleteHotKey, kDeletePlace);
    MoveTo(cAlphaCheckBoxLogBackup, kLogBackupPlace);
  } else if (key == kTabCursor) {
    MoveTo(cAlphaGroupBoxCursor, kCursorGroupPlace);
    MoveTo(cAlphaRadioButtonCursorDefault, kCursorDefaultPlace);
    MoveTo(cAlphaRadioButtonCursorInternal, kCursorInternalPlace);
    MoveTo(cAlphaRadioButtonCursorSkin, kCursorSkinPlace);
    MoveTo(ucListBoxCursor, kCursorListPlace);
    MoveTo(ucAniCursorViewer1, kViewerPlace);
  } else if (key == kTabLanguage) {
    MoveTo(ucListBoxLanguage, kLanguageListPlace);
    MoveTo(LblInterfaceLanguage, kLanguageLabelPlace);
    MoveTo(LblLangInfo, kLanguageInfoPlace);
  }
  SetPageVisible(key, true);
}

void frmOptions::SetPageVisible(std::string_view key, bool visible) {
  // These lists alone decide which page a control belongs to. A control missing from them would be
  // seen on all pages, as the bottom row is. For an unknown key the list stays empty and nothing
  // changes.
  std::vector<vb::Control*> controls;
  if (key == kTabGlobal)
    controls = {&cAlphaCheckBoxStartup, &cAlphaCheckBoxOnTop,    &LblHotKey,
                &ucTextBoxHotKey,       &cmd_ButtonDeleteHotKey, &cAlphaCheckBoxLogBackup};
  else if (key == kTabSkin)
    controls = {&cAlphaGroupBoxSkin,     &LblSelectSkin,    &ucListBoxSkin,
                &LblSubStyle,            &cAlphaComboBoxSubStyle, &LblDescription,
                &ucTextBoxSkinDescription, &LblHyperLink,   &cAlphaLabelTip1};
  else if (key == kTabCursor)
    controls = {&cAlphaGroupBoxCursor,        &cAlphaRadioButtonCursorDefault,
                &cAlphaRadioButtonCursorInternal, &cAlphaRadioButtonCursorSkin,
                &ucListBoxCursor,             &ucAniCursorViewer1};
  else if (key == kTabLanguage)
    controls = {&LblInterfaceLanguage, &ucListBoxLanguage, &LblLangInfo};
  for (vb::Control* c : controls) c->set_Visible(visible);
}

// ---- Opening --------------------------------------------------------------------------------

void frmOptions::ucAlphaSkinner1_WindowIsStartToBeShowed() {
  // The languages and the skins beside the program.
  FillLanguageList();
  // Both lists must be full before ReadOpeningSettings, which looks for the stored skin and
  // language among their entries.
  FillSkinList();
  // The stored choices.
  ReadOpeningSettings();

  // The live hot key: the main window's, normalised (whether it is allowed was
  // decided when it was stored).
  liveModifiers_ = liveKeyCode_ = 0;
  // The pair stays at 0 and 0 when the main window is not loaded or its text cannot be parsed.
  // Unlike the chosen hot key, this one comes from the main window and not from the settings file.
  if (auto* main = frmMain::Loaded())
    if (const auto live = NormalisedHotKey(main->m_strHotKey)) {
      liveModifiers_ = live->first;
      liveKeyCode_ = live->second;
    }
  // While the window is open Alt alone stands in for the hot key, so that the keys of
  // the registered one reach the hot-key box.
  mHotkey::RegisterGlobalHotKey(0, win::VK_MENU);

  // The skin preview, then the sub-style in use.
  ucListBoxSkin_SelChange();
  const std::string& key = mSkinModule::g_CurrentSkinStyle;
  const size_t colon = key.find(':');
  // A sub-style is selected when the key has exactly one colon: "Metal:Blue" selects "Blue",
  // whereas "Metal" or "A:B:C" leaves the list as the preview filled it.
  if (colon != std::string::npos && key.find(':', colon + 1) == std::string::npos)
    cAlphaComboBoxSubStyle.SelectItemByString(RemoveBlanks(key.substr(colon + 1)));

  // This comes last, so that any change which the selections above passed to a handler does not
  // leave Apply enabled in a window the user has not touched.
  cmd_ButtonApply.set_Enabled(false);
}

void frmOptions::ReadOpeningSettings() {
  // Shortens the reads below; each value arrives as text and is checked or converted where it is
  // used.
  auto setting = [](const Settings::Key& key) { return mINISettingsManage::ReadSetting(key); };

  // Always on top.
  if (mSkinModule::StringToLong(setting(Settings::kAlwaysOnTop)) != 0) {
    // The check box and the dialog's own place among the windows are set together from the one
    // setting.
    cAlphaCheckBoxOnTop.set_Value(true);
    ucAlphaSkinner1.SetWindowOnTop(true);
  }

  // The hot key: shown when it is allowed, else "None".
  chosenModifiers_ = chosenKeyCode_ = 0;
  const std::string stored = RemoveBlanks(setting(Settings::kHotKey));
  const auto hotKey = NormalisedHotKey(stored);
  if (hotKey && mHotkey::IsHotKeyAllowed(static_cast<int16_t>(hotKey->first),
                                         static_cast<int16_t>(hotKey->second))) {
    // The two fields are set together or not at all. A hot key that cannot be parsed or is not
    // allowed leaves them at "0&0", which matches the text shown for no hot key.
    chosenModifiers_ = hotKey->first;
    chosenKeyCode_ = hotKey->second;
    ucTextBoxHotKey.set_Text(mHotkey::HotKeyToText(stored));
  } else {
    ucTextBoxHotKey.set_Text(std::string(mHotkey::kNoHotKey));
  }

  // Log backups.
  if (mSkinModule::StringToLong(setting(Settings::kLogBackups)) != 0)
    cAlphaCheckBoxLogBackup.set_Value(true);

  // The skin and the language in use (entry 0 when not listed).
  auto selectEntry = [](inputs::ucListBox& list, const std::string& text) {
    // An empty setting is not searched for but treated like a name that is not listed. For the
    // skins entry 0 is the built-in one, so a skin whose archive has gone falls back to that.
    const int32_t found = text.empty() ? -1 : list.FindIndexByStr(text);
    list.set_CurrSelect(found < 0 ? 0 : found);
  };
  selectEntry(ucListBoxSkin, setting(Settings::kSkinName));
  selectEntry(ucListBoxLanguage, setting(Settings::kLanguage));
  // The handler is called directly to bring the language information in line with the selection.
  // The skin's handler is left to the caller, which runs it after this method.
  ucListBoxLanguage_SelChange();

  // The cursor type fills the cursor list.
  const int type = std::clamp(
      std::abs(static_cast<int>(mSkinModule::StringToLong(setting(Settings::kCursorType)))),
      kCursorDefault, kCursorSkin);
  // The stored number has been forced into the range 1 to 3 by now: "-2" counts as 2, "0" becomes
  // 1 and "9" becomes 3, so one of the three buttons is always found.
  cAlphaRadioButton& radio = type == kCursorInternal ? cAlphaRadioButtonCursorInternal
                             : type == kCursorSkin   ? cAlphaRadioButtonCursorSkin
                                                     : cAlphaRadioButtonCursorDefault;
  radio.set_Value(true);
  // The list's entries depend on the type, so it has to be filled before a cursor can be selected
  // in it.
  FillCursorList(type);

  // A program cursor "Id:<digit>".
  const std::string cursorName = RemoveBlanks(setting(Settings::kCursorName));
  // The copy in lower case serves the comparison alone, so that "ID:3" and "id:3" are accepted as
  // well.
  const std::string id = Lower(cursorName);
  // The digit counts from 1 and the list from 0: "Id:3" selects entry 2. "Id:0" is raised to 1 and
  // selects entry 0, while "Id:12" has five characters and is ignored.
  if (type == kCursorInternal && id.size() == 4 && id.starts_with("id:") &&
      std::isdigit(static_cast<unsigned char>(id[3])))
    ucListBoxCursor.set_CurrSelect(std::clamp(id[3] - '0', 1, kInternalCursorCount) - 1);
  // A cursor file of the skin.
  if (type == kCursorSkin && ucListBoxCursor.Count() > 0) {
    // An empty list is left out by the condition, because the fallback to entry 0 needs an entry.
    selectEntry(ucListBoxCursor, cursorName);
    mSkinModule::g_SkinStore.SkinDefaultCursor = cursorName;
  }
  // Called for all three types, once the list and its selection are final, so that the rest of the
  // page follows what is selected.
  ucListBoxCursor_SelChange();

  // Autostart: an entry that holds another command than the program's is removed; one
  // that names the program in its program folder names the executable from now on.
  if (RegistryMod::IsAutostartOn()) {
    // This upkeep of the autostart entry happens as the window opens, whereas the user's own
    // choice waits for Apply or OK.
    cAlphaCheckBoxStartup.set_Value(true);
    RegistryMod::RenewAutostart();
  } else {
    RegistryMod::SetAutostart(false);
  }
}

// ---- Small handlers -------------------------------------------------------------------------

void frmOptions::cAlphaCheckBoxStartup_Click(int16_t Button) {
  // Button 1 is the left mouse button; a click with another one does not count as a change.
  if (Button == 1) EnableApply();
}
void frmOptions::cAlphaCheckBoxOnTop_Click(int16_t Button) {
  if (Button == 1) EnableApply();
}
void frmOptions::cAlphaCheckBoxLogBackup_Click(int16_t Button) {
  if (Button == 1) EnableApply();
}

void frmOptions::cAlphaLabelTip1_Click(int16_t Button) {
  if (Button != 1) return;
  // The address is a string_view constant, and a string is made of it for the call.
  const std::string address(kSkinsPageAddress);
  DesktopOpener::OpenOrSay(address, Name());
}

void frmOptions::TimerCursorPos_Timer() {
  // Polled by a timer that runs from construction, so the underline also goes when the pointer
  // leaves the link.
  const bool over = mSkinModule::IsCursorOverControl(LblHyperLink, *this);
  // The font is touched when the state changes and not at each tick, which spares the label
  // needless repainting.
  if (LblHyperLink.FontUnderline() != over) LblHyperLink.set_FontUnderline(over);
}
