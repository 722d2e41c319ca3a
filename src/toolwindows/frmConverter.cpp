/*
 * Runs the unit converter window: a tab picks the category, two lists pick the units, and the
 * output follows the input. Almost every event ends in ConvertProc, which reads the whole state
 * from the controls and passes it to mUnitConverter::ConvertInput, so the form keeps no copy of
 * its own. A tab click goes through FillUnitLists first, which refills both lists and selects
 * their first units. The lists hold the units in the category's order, because a conversion names
 * its units by list position.
 */
#include "toolwindows/frmConverter.h"

#include <initializer_list>

#include "calculator/frmMain.h"
#include "platform/Messages.h"
#include "runtime/FormClasses.h"
#include "runtime/MemberTable.h"
#include "services/mLanguage.h"
#include "services/mSkinModuleServices.h"
#include "toolwindows/ToolWindow.h"
#include "toolwindows/frmAboutConv.h"
#include "toolwindows/mUnitConverter.h"

namespace {

// Design places: left, top, width, height in pixels.
using ToolWindow::Place;
using ToolWindow::Put;
// The From and To groups stand side by side on the strip's pane: the first ends at 241 and the
// second begins at 256. Each list starts 8 pixels in from its group's left edge and 24 below its
// top.
constexpr Place kTabStrip{8, 16, 481, 297};
constexpr Place kGroupFrom{24, 104, 217, 185};
constexpr Place kListFrom{32, 128, 200, 145};
constexpr Place kGroupTo{256, 104, 217, 185};
constexpr Place kListTo{264, 128, 200, 145};
// The row offsets below repeat the places of this group's controls relative to its top: the input
// box at 336 is 320 + 16, the round row at 387 is 320 + 67. Form_Resize places the controls by the
// offsets, so a place and its offset have to change together.
constexpr Place kGroupLower{8, 320, 481, 97};
constexpr Place kLabelInput{40, 332, 41, 27};
constexpr Place kInput{80, 336, 169, 19};
constexpr Place kInputTip{256, 332, 225, 27};
constexpr Place kLabelOutput{32, 357, 49, 27};
constexpr Place kOutput{80, 360, 169, 19};
constexpr Place kOutputTip{256, 357, 225, 27};
constexpr Place kRound{80, 387, 113, 20};
constexpr Place kRoundDigits{200, 387, 49, 21};
constexpr Place kRoundTip{256, 382, 225, 27};
constexpr Place kConvert{256, 430, 73, 25};
constexpr Place kSwap{336, 430, 73, 25};
constexpr Place kClose{416, 430, 73, 25};

// The controls of the lower group stand this far below its top edge.
constexpr int kInputRowOffset = 12;
constexpr int kInputBoxOffset = 16;
constexpr int kOutputRowOffset = 37;
constexpr int kOutputBoxOffset = 40;
constexpr int kRoundRowOffset = 67;
constexpr int kRoundTipOffset = 62;

std::string Text(std::string_view key) {
  return ToolWindow::Text(frmConverter::kLanguageSection, key);
}

}  // namespace

frmConverter::frmConverter() : vb::Form(std::string(kFormName)) {
  ToolWindow::SetUpForm(*this, kClientWidth, kClientHeight);
  const ControlFont font{ToolWindow::kFontName, ToolWindow::kFontSize};

  Put(cAlphaTabStrip1, kTabStrip);
  Put(cAlphaGroupBox1, kGroupFrom);
  Put(cAlphaGroupBox2, kGroupTo);
  Put(cAlphaGroupBox3, kGroupLower);
  for (cAlphaGroupBox* g : {&cAlphaGroupBox1, &cAlphaGroupBox2, &cAlphaGroupBox3})
    g->set_Font(font);
  cAlphaGroupBox3.set_Caption("");

  Put(ucListBox1, kListFrom);
  Put(ucListBox2, kListTo);

  Put(cAlphaLabelInput, kLabelInput);
  Put(cAlphaLabelOutput, kLabelOutput);
  Put(cAlphaLabelInputTip, kInputTip);
  Put(cAlphaLabelOutputTip, kOutputTip);
  Put(cAlphaLabelRoundTip, kRoundTip);
  for (cAlphaLabel* l : {&cAlphaLabelInput, &cAlphaLabelOutput, &cAlphaLabelInputTip,
                         &cAlphaLabelOutputTip, &cAlphaLabelRoundTip})
    l->set_Font(font);
  // "Input:" and "Output:" end where the boxes begin, whatever their length.
  for (cAlphaLabel* l : {&cAlphaLabelInput, &cAlphaLabelOutput}) {
    l->set_Alignment(cAlphaLabel::kAlignRight);
    l->set_AutoSize(true);
  }
  cAlphaLabelInputTip.set_Caption("");
  cAlphaLabelOutputTip.set_Caption("");

  Put(ucTextBoxExW1, kInput);
  Put(ucTextBoxExW2, kOutput);
  for (inputs::ucTextBoxExW* box : {&ucTextBoxExW1, &ucTextBoxExW2}) {
    box->set_MultiLine(false);
    box->set_ForeColor(0);
    ToolWindow::AddTextBoxMembers(*box);
  }
  // Typing converts at once, and so does text set from code, which Form_Load uses for its first
  // number.
  ucTextBoxExW1.Change = [this] { ConvertProc(); };
  ucTextBoxExW1.KeyPress = [this](int32_t& KeyAscii, int16_t Shift) {
    ucTextBoxExW1_KeyPress(KeyAscii, Shift);
  };

  Put(cAlphaCheckBoxRound, kRound);
  cAlphaCheckBoxRound.set_Font(font);
  cAlphaCheckBoxRound.set_Value(false);
  cAlphaCheckBoxRound.Click = [this](int16_t Button) { cAlphaCheckBoxRound_Click(Button); };
  Put(cAlphaComboBox1, kRoundDigits);
  cAlphaComboBox1.Click = [this] { ConvertProc(); };

  Put(cmd_ButtonConvert, kConvert);
  Put(cmd_ButtonSwapUnits, kSwap);
  Put(cmd_ButtonClose, kClose);
  cmd_ButtonConvert.Click = [this](int16_t Button) { cmd_ButtonConvert_Click(Button); };
  cmd_ButtonSwapUnits.Click = [this](int16_t Button) { cmd_ButtonSwapUnits_Click(Button); };
  cmd_ButtonClose.Click = [this](int16_t Button) { cmd_ButtonClose_Click(Button); };

  cAlphaTabStrip1.TabClick = [this](int16_t NewTab) { cAlphaTabStrip1_TabClick(NewTab); };
  ucListBox1.SelChange = [this] { ucListBox_SelChange(); };
  ucListBox2.SelChange = [this] { ucListBox_SelChange(); };

  // The input box first: the window opens ready for a number.
  ToolWindow::SetTabOrder({&ucTextBoxExW1, &ucTextBoxExW2, &cAlphaCheckBoxRound, &cAlphaComboBox1,
                           &cmd_ButtonConvert, &cmd_ButtonSwapUnits, &cmd_ButtonClose,
                           &cAlphaTabStrip1, &ucListBox1, &ucListBox2});

  ToolWindow::WireSkinner(*this, ucAlphaSkinner1, kSettingsSection,
                          [this] { ucAlphaSkinner1_UpdatingLanguage(); });
  ucAlphaSkinner1.SystemButtonHelpClick = [this] { ShowAbout(); };

  members_.method(this, "ConvertProc", &frmConverter::ConvertProc);
  members_.method(this, "FillUnitLists", &frmConverter::FillUnitLists);
  members_.method(this, "UpdateUnitTips", &frmConverter::UpdateUnitTips);
  members_.method(this, "SwapUnits", &frmConverter::SwapUnits);
  members_.method(this, "ShowAbout", &frmConverter::ShowAbout);
  // Category and RoundDigits are worked out from the controls at each read; the number is handed
  // out as text.
  members_.add("Category", [this] { return Category(); });
  members_.add("RoundDigits", [this] { return std::to_string(RoundDigits()); });
}

frmConverter::~frmConverter() = default;

void frmConverter::Form_Load() {
  ToolWindow::PlaceFromSettings(*this, kSettingsSection);
  ucAlphaSkinner1.set_WindowStyle(SkinnedWindowStyle::Dialog);
  ucAlphaSkinner1.set_HelpButton(true);
  ucAlphaSkinner1.set_WindowCaptionText(mLanguage::EnglishText(kLanguageSection, "Title"));
  ucAlphaSkinner1.InitializeMode();
  ToolWindow::KeepFrameOnScreen(*this, ucAlphaSkinner1);

  // The lists blend over the strip's pane and their group boxes, the boxes of the lower
  // group over that group.
  ucListBox1.BackgroundControl1(&cAlphaTabStrip1);
  ucListBox1.BackgroundControl2(&cAlphaGroupBox1);
  ucListBox2.BackgroundControl1(&cAlphaTabStrip1);
  ucListBox2.BackgroundControl2(&cAlphaGroupBox2);
  for (inputs::InputControlBase* c : std::initializer_list<inputs::InputControlBase*>{
           &ucTextBoxExW1, &ucTextBoxExW2, &cAlphaComboBox1})
    c->BackgroundControl1(&cAlphaGroupBox3);

  // Sets the captions in the current language, replacing the English title given to the skinner
  // above.
  ucAlphaSkinner1_UpdatingLanguage();

  // Item 0 is "1", item 1 is "2" and so on; RoundDigits relies on this when it adds 1 to the
  // index.
  for (int digits = 1; digits <= kRoundChoices; ++digits)
    cAlphaComboBox1.AddItem(std::to_string(digits));
  // The category's name serves as both key and caption of its tab. Category() returns the key and
  // FindCategory looks it up, so a caption in another language would have to leave the key as it
  // is.
  for (const mUnitConverter::Category& c : mUnitConverter::Categories())
    cAlphaTabStrip1.AddTab(c.name, c.name);
  cAlphaTabStrip1.ApplyChanges();
  // Selecting the tab fills both lists (through TabClick) and converts the still empty
  // input.
  cAlphaTabStrip1.set_SelectedTab(kFirstTab);
  // Without this the combo box would have no chosen digit count for RoundDigits to read once the
  // check box is ticked.
  cAlphaComboBox1.set_SelectedItemIndex(kFirstRoundChoice);

  // The displayed number, or 1 when the display shows no number of the user's format
  // (a hexadecimal one with letters) or shows 0. Setting the text converts it.
  const frmMain* main = ToolWindow::MainWindow();
  // Without a main window the empty text goes in, which gives the starting value 1.
  ucTextBoxExW1.set_Text(mUnitConverter::InitialInput(main ? main->pDisplayText() : ""));
  // The caret after the number, so that typing goes on from it.
  const std::string input = ucTextBoxExW1.Text();
  // The caret position counts characters, not bytes, hence the conversion of the string's size.
  ucTextBoxExW1.set_SelStart(ToolWindow::CharactersIn(input, input.size()));
  ConvertProc();
}

void frmConverter::Form_Resize() {
  // The lower group's controls follow its top edge.
  const int top = cAlphaGroupBox3.Top();
  // Only the tops are set; left edges and sizes stay as the constructor placed them.
  cAlphaLabelInput.set_Top(top + kInputRowOffset);
  cAlphaLabelInputTip.set_Top(top + kInputRowOffset);
  ucTextBoxExW1.set_Top(top + kInputBoxOffset);
  cAlphaLabelOutput.set_Top(top + kOutputRowOffset);
  cAlphaLabelOutputTip.set_Top(top + kOutputRowOffset);
  ucTextBoxExW2.set_Top(top + kOutputBoxOffset);
  cAlphaCheckBoxRound.set_Top(top + kRoundRowOffset);
  cAlphaComboBox1.set_Top(top + kRoundRowOffset);
  cAlphaLabelRoundTip.set_Top(top + kRoundTipOffset);
}

void frmConverter::Form_Unload(int& /*Cancel*/) {
  ToolWindow::ClearOpenFlag(Name());
}

void frmConverter::ucAlphaSkinner1_UpdatingLanguage() {
  ucAlphaSkinner1.set_WindowCaptionText(Text("Title"));
  cAlphaGroupBox1.set_Caption(Text("Frame1"));
  cAlphaGroupBox2.set_Caption(Text("Frame2"));
  cAlphaLabelInput.set_Caption(Text("LblInput"));
  cAlphaLabelOutput.set_Caption(Text("LblOutput"));
  cAlphaCheckBoxRound.set_Caption(Text("Str1"));
  cAlphaLabelRoundTip.set_Caption(Text("Str2"));
  cmd_ButtonConvert.set_Caption(Text("BtnConvert"));
  cmd_ButtonSwapUnits.set_Caption(Text("BtnSwapUnits"));
  cmd_ButtonClose.set_Caption(Text("BtnClose"));
}

// ---- Converting ------------------------------------------------------------------------------

std::string frmConverter::Category() const {
  // The key and not the index is used, because FindCategory and ConvertInput take the category by
  // name.
  return cAlphaTabStrip1.TabKeyByIndex(cAlphaTabStrip1.SelectedTab());
}

int frmConverter::RoundDigits() const {
  // 0 stands for the unticked box. With the box ticked the result is at least 1 for a selected
  // item: index 2 gives 3 digits.
  if (!cAlphaCheckBoxRound.Value()) return 0;
  return cAlphaComboBox1.SelectedItemIndex() + 1;
}

void frmConverter::ConvertProc() {
  // Everything is read afresh, so the order in which the controls changed does not matter. The two
  // list positions must belong to the category passed with them, which is why FillUnitLists
  // refills both lists before it converts.
  const mUnitConverter::ConverterOutput out =
      mUnitConverter::ConvertInput(ucTextBoxExW1.Text(), Category(), ucListBox1.CurrSelect(),
                                   ucListBox2.CurrSelect(), RoundDigits());
  if (out.failed) mSkinModule::PlayInterfaceSound("Exclamation");
  // The text is written after a failure too, so the result of an earlier input does not stay
  // beside the new one.
  ucTextBoxExW2.set_Text(out.text);
}

void frmConverter::FillUnitLists(std::string_view category) {
  ucListBox1.Clear();
  ucListBox2.Clear();
  // A category that is not found leaves both lists cleared, and the steps after this block still
  // run.
  if (const mUnitConverter::Category* c = mUnitConverter::FindCategory(category)) {
    for (size_t i = 0; i < c->units.size(); ++i) {
      const mUnitConverter::Unit& unit = c->units[i];
      const auto position = static_cast<int32_t>(i);
      ucListBox1.AddItem(std::string(unit.name));
      ucListBox1.set_ItemData(position, position);
      // The second list may word a unit differently, but position i means the same unit in both.
      // SwapUnits depends on that.
      ucListBox2.AddItem(std::string(mUnitConverter::ToListName(unit)));
      ucListBox2.set_ItemData(position, position);
    }
    // A list that did not take every unit would convert with the wrong positions.
    const auto expected = static_cast<int32_t>(c->units.size());
    // The early return skips the selection, the tips and the conversion; the sound is the only
    // sign of it.
    if (ucListBox1.Count() != expected || ucListBox2.Count() != expected) {
      mSkinModule::PlayInterfaceSound("Exclamation");
      return;
    }
  }
  // Setting the selection from code raises no SelChange, so the tips and the conversion are called
  // here, as ucListBox_SelChange does for the user's choice.
  ucListBox1.set_CurrSelect(0);
  ucListBox2.set_CurrSelect(0);
  UpdateUnitTips();
  ConvertProc();
}

void frmConverter::UpdateUnitTips() {
  const int32_t from = ucListBox1.CurrSelect(), to = ucListBox2.CurrSelect();
  // A negative position means that nothing is selected; the tips then keep their captions.
  if (from < 0 || to < 0) return;
  cAlphaLabelInputTip.set_Caption(ucListBox1.List(from));
  cAlphaLabelOutputTip.set_Caption(ucListBox2.List(to));
}

void frmConverter::SwapUnits() {
  // Both positions are read before either list changes. With 2 and 5 selected the lists end at 5
  // and 2; reading the second one later would leave both at 5.
  const int32_t from = ucListBox1.CurrSelect(), to = ucListBox2.CurrSelect();
  // Selecting from code raises no selection event.
  ucListBox1.set_CurrSelect(to);
  ucListBox2.set_CurrSelect(from);
  UpdateUnitTips();
  ConvertProc();
}

// ---- Handlers ---------------------------------------------------------------------------------

void frmConverter::cAlphaTabStrip1_TabClick(int16_t NewTab) {
  // FillUnitLists takes the units from NewTab, but the conversion at its end asks Category(),
  // which reads SelectedTab. The strip must therefore have taken the new tab before it raises this
  // event.
  FillUnitLists(cAlphaTabStrip1.TabKeyByIndex(NewTab));
}

void frmConverter::ucListBox_SelChange() {
  ConvertProc();
  UpdateUnitTips();
}

void frmConverter::ucTextBoxExW1_KeyPress(int32_t& KeyAscii, int16_t /*Shift*/) {
  if (KeyAscii == ',' || KeyAscii == '.') {
    // Comma and point both become the user's decimal separator, so the point of a numeric keypad
    // works in either format. A separator of 0 leaves the typed character as it is.
    if (const int32_t separator = ToolWindow::DecimalSeparatorKey()) KeyAscii = separator;
  } else if (KeyAscii == win::VK_RETURN) {
    // A zero drops the key, so the box does not handle Enter itself.
    KeyAscii = 0;
    ConvertProc();
  }
}

void frmConverter::cAlphaCheckBoxRound_Click(int16_t Button) {
  // The check box has toggled already.
  if (Button == 1) ConvertProc();
}

void frmConverter::cmd_ButtonConvert_Click(int16_t Button) {
  if (Button != 1) return;
  // The focus goes back to the input so that the next number can be typed at once. The test keeps
  // SetFocus from a box that is hidden or disabled.
  if (ucTextBoxExW1.Visible() && ucTextBoxExW1.Enabled()) ucTextBoxExW1.SetFocus();
  ConvertProc();
}

void frmConverter::cmd_ButtonSwapUnits_Click(int16_t Button) {
  if (Button == 1) SwapUnits();
}

void frmConverter::cmd_ButtonClose_Click(int16_t Button) {
  // Closes through the skinner and not by a direct unload, as the About box does for its OK
  // button.
  if (Button == 1) ucAlphaSkinner1.UnloadProc(true);
}

void frmConverter::ShowAbout() {
  // One About box at a time: an existing one gets the focus instead of a second being made.
  if (vb::Form* open = vb::Forms::Find(frmAboutConv::kFormName)) {
    open->SetFocus();
    return;
  }
  vb::Form* about = vb::FormClasses::New(frmAboutConv::kFormName);
  // Makes the form directly when the class registry has none to give under that name.
  if (!about) about = &vb::NewForm<frmAboutConv>();
  // Load comes before showing because the box's Form_Load centres it over this window and sets up
  // its frame. When it fails, nothing is shown.
  if (!about->Load()) return;
  if (vb::Control* skinner = about->Skinner()) skinner->ShowWindow(1, this, false);
}
