// The scientific keypad window: its controls, the layout from the skin or the built-in
// grid, the texts of the current language, the hand-over of the focus to the main
// window, hiding on close and the dock toggle.
#include "calculator/frmScientific.h"

#include <cstdint>

#include "calculator/frmMain.h"
#include "controls/buttons/ButtonSkin.h"
#include "controls/menus/SkinFields.h"
#include "platform/Clock.h"
#include "runtime/MemberTable.h"
#include "runtime/Screen.h"
#include "services/mLanguage.h"
#include "services/mSkinModule.h"
#include "skin/mSkinStore.h"

namespace {

constexpr std::string_view kLanguageSection = "ScientificWindow";
constexpr std::string_view kCaptionKey = "Title";

// The built-in layout: keys of 40 x 17 pixels on a grid of 46 x 21 pixels from (7, 8).
constexpr int kGridLeft = 7, kGridTop = 8;
// The step leaves a gap of 6 pixels between keys across and 4 down. The last column starts at 7 +
// 46 * 6 = 283 and ends at 323; the last row starts at 8 + 21 * 4 = 92 and ends at 109, above the
// group boxes at 116.
constexpr int kGridStepX = 46, kGridStepY = 21;
constexpr int kKeyWidth = 40, kKeyHeight = 17;
// The radio buttons stand in one row; group boxes 1 and 2 frame them.
constexpr int kRadioTop = 120, kRadioHeight = 25;
struct BoxPlace {
  int Left, Top, Width, Height;
};
// Spans 6 to 118 across, which takes in Deg (11 to 60) and Rad (63 to 109). The second box spans
// 122 to 324 and takes in Hex to Bin (127 to 318). Moving a radio button in kRadios means checking
// these spans too.
constexpr BoxPlace kBuiltinGroupBox1{6, 116, 112, 28};
constexpr BoxPlace kBuiltinGroupBox2{122, 116, 202, 28};

// Rows of the skin's tables.
constexpr int kGlobalScientificWidthRow = 2;
constexpr int kGlobalScientificHeightRow = 3;
// Rows are addressed by position, not by name, so these numbers must follow the order in which the
// skin store holds its options.
constexpr int kOptionCustomKeysRow = 0;
constexpr int kOptionSameHeightRow = 1;
constexpr int kOptionKeyHeightRow = 2;
constexpr int kHeaderTextOptionScientificRow = 1;

// Fields of a key layout (left, top, width, height, visible) and of a group-box layout
// (left, top, width, height, visible, caption).
constexpr size_t kKeyLeft = 4, kKeyTop = 5, kKeyWidthField = 6, kKeyHeightField = 7,
                 kKeyVisible = 8;
constexpr size_t kBoxLeft = 0, kBoxTop = 1, kBoxWidth = 2, kBoxHeight = 3, kBoxVisible = 4,
                 kBoxCaption = 5;

// One key: its control, the caption it shows, the name by which it finds its face in the
// skin, its row in the skin's layout table, the language key of its hint (none for the
// hexadecimal digits), its place in the built-in grid and its click handler.
struct KeySpec {
  // A pointer to member rather than to a control, so that one constant table serves every keypad
  // object; it is resolved with this->*.
  cAlphaButtonSB frmScientific::*control;
  std::string_view caption;
  // Kept apart from layoutRow because the two differ for the hexadecimal digits: the key A finds
  // its face as "A(hex)" but its place as "A".
  std::string_view buttonName;
  std::string_view layoutRow;
  std::string_view hintKey;
  int gridRow, gridColumn;
  void (frmScientific::*click)(int);
  // The text under which RegisterMembers publishes the handler; it has to be spelled like the
  // method itself.
  std::string_view clickName;
};

using S = frmScientific;
// Construction, skin layout, hints and member registration all loop over this table, so a key left
// out here would get no caption, handler or place. Each pair of gridRow (0 to 4) and gridColumn (0
// to 6) occurs once; a repeated pair would stack two keys in the built-in layout.
constexpr KeySpec kKeys[] = {
    {&S::cmd_ButtonSin, "Sin", "Sin", "Sin", "BtnSinTip", 0, 0, &S::cmd_ButtonSin_Click,
     "cmd_ButtonSin_Click"},
    {&S::cmd_ButtonCos, "Cos", "Cos", "Cos", "BtnCosTip", 0, 1, &S::cmd_ButtonCos_Click,
     "cmd_ButtonCos_Click"},
    {&S::cmd_ButtonTg, "Tg", "Tg", "Tg", "BtnTgTip", 0, 2, &S::cmd_ButtonTg_Click,
     "cmd_ButtonTg_Click"},
    {&S::cmd_ButtonCtg, "Ctg", "Ctg", "Ctg", "BtnCtgTip", 0, 3, &S::cmd_ButtonCtg_Click,
     "cmd_ButtonCtg_Click"},
    {&S::cmd_ButtonSec, "Sec", "Sec", "Sec", "BtnSecTip", 0, 4, &S::cmd_ButtonSec_Click,
     "cmd_ButtonSec_Click"},
    {&S::cmd_ButtonLog, "Log", "Log", "Log", "BtnLogTip", 0, 5, &S::cmd_ButtonLog_Click,
     "cmd_ButtonLog_Click"},
    {&S::cmd_ButtonLn, "Ln", "Ln", "Ln", "BtnLnTip", 0, 6, &S::cmd_ButtonLn_Click,
     "cmd_ButtonLn_Click"},
    {&S::cmd_ButtonArcSin, "ArcSin", "ArcSin", "ArcSin", "BtnArcSinTip", 1, 0,
     &S::cmd_ButtonArcSin_Click, "cmd_ButtonArcSin_Click"},
    {&S::cmd_ButtonArcCos, "ArcCos", "ArcCos", "ArcCos", "BtnArcCosTip", 1, 1,
     &S::cmd_ButtonArcCos_Click, "cmd_ButtonArcCos_Click"},
    {&S::cmd_ButtonArcTg, "ArcTg", "ArcTg", "ArcTg", "BtnArcTgTip", 1, 2, &S::cmd_ButtonArcTg_Click,
     "cmd_ButtonArcTg_Click"},
    {&S::cmd_ButtonArcCtg, "ArcCtg", "ArcCtg", "ArcCtg", "BtnArcCtgTip", 1, 3,
     &S::cmd_ButtonArcCtg_Click, "cmd_ButtonArcCtg_Click"},
    {&S::cmd_ButtonCosec, "Cosec", "Cosec", "Cosec", "BtnCscTip", 1, 4, &S::cmd_ButtonCosec_Click,
     "cmd_ButtonCosec_Click"},
    {&S::cmd_ButtonLogN, "LogN", "LogN", "LogN", "BtnLogNTip", 1, 5, &S::cmd_ButtonLogN_Click,
     "cmd_ButtonLogN_Click"},
    {&S::cmd_ButtonFactorial, "n!", "n!", "n!", "BtnFactTip", 1, 6, &S::cmd_ButtonFactorial_Click,
     "cmd_ButtonFactorial_Click"},
    {&S::cmd_ButtonHSin, "HSin", "HSin", "HSin", "BtnHSinTip", 2, 0, &S::cmd_ButtonHSin_Click,
     "cmd_ButtonHSin_Click"},
    {&S::cmd_ButtonHCos, "HCos", "HCos", "HCos", "BtnHCosTip", 2, 1, &S::cmd_ButtonHCos_Click,
     "cmd_ButtonHCos_Click"},
    {&S::cmd_ButtonHTg, "HTg", "HTg", "HTg", "BtnHTgTip", 2, 2, &S::cmd_ButtonHTg_Click,
     "cmd_ButtonHTg_Click"},
    {&S::cmd_ButtonHCtg, "HCtg", "HCtg", "HCtg", "BtnHCtgTip", 2, 3, &S::cmd_ButtonHCtg_Click,
     "cmd_ButtonHCtg_Click"},
    {&S::cmd_ButtonHSec, "HSec", "HSec", "HSec", "BtnHSecTip", 2, 4, &S::cmd_ButtonHSec_Click,
     "cmd_ButtonHSec_Click"},
    {&S::cmd_ButtonHCosec, "HCosec", "HCosec", "HCosec", "BtnHCosecTip", 2, 5,
     &S::cmd_ButtonHCosec_Click, "cmd_ButtonHCosec_Click"},
    {&S::cmd_ButtonPi, "Pi", "Pi", "Pi", "BtnPiTip", 2, 6, &S::cmd_ButtonPi_Click,
     "cmd_ButtonPi_Click"},
    {&S::cmd_ButtonHASin, "HASin", "HASin", "HASin", "BtnHASinTip", 3, 0, &S::cmd_ButtonHASin_Click,
     "cmd_ButtonHASin_Click"},
    {&S::cmd_ButtonHACos, "HACos", "HACos", "HACos", "BtnHACosTip", 3, 1, &S::cmd_ButtonHACos_Click,
     "cmd_ButtonHACos_Click"},
    {&S::cmd_ButtonHATg, "HATg", "HATg", "HATg", "BtnHATgTip", 3, 2, &S::cmd_ButtonHATg_Click,
     "cmd_ButtonHATg_Click"},
    {&S::cmd_ButtonHACtg, "HACtg", "HACtg", "HACtg", "BtnHACtgTip", 3, 3, &S::cmd_ButtonHACtg_Click,
     "cmd_ButtonHACtg_Click"},
    {&S::cmd_ButtonHASec, "HASec", "HASec", "HASec", "BtnHASecTip", 3, 4, &S::cmd_ButtonHASec_Click,
     "cmd_ButtonHASec_Click"},
    {&S::cmd_ButtonHACsec, "HACsc", "HACsec", "HACsec", "BtnHACscTip", 3, 5,
     &S::cmd_ButtonHACsec_Click, "cmd_ButtonHACsec_Click"},
    {&S::cmd_ButtonEconst, "e", "e", "e", "BtnETip", 3, 6, &S::cmd_ButtonEconst_Click,
     "cmd_ButtonEconst_Click"},
    {&S::cmd_ButtonA, "A", "A(hex)", "A", "", 4, 0, &S::cmd_ButtonA_Click, "cmd_ButtonA_Click"},
    {&S::cmd_ButtonB, "B", "B(hex)", "B", "", 4, 1, &S::cmd_ButtonB_Click, "cmd_ButtonB_Click"},
    {&S::cmd_ButtonC, "C", "C(hex)", "C", "", 4, 2, &S::cmd_ButtonC_Click, "cmd_ButtonC_Click"},
    {&S::cmd_ButtonD, "D", "D(hex)", "D", "", 4, 3, &S::cmd_ButtonD_Click, "cmd_ButtonD_Click"},
    {&S::cmd_ButtonE, "E", "E(hex)", "E", "", 4, 4, &S::cmd_ButtonE_Click, "cmd_ButtonE_Click"},
    {&S::cmd_ButtonF, "F", "F(hex)", "F", "", 4, 5, &S::cmd_ButtonF_Click, "cmd_ButtonF_Click"},
    {&S::cmd_ButtonNRoot, "nRoot", "nRoot", "nRoot", "BtnNRootTip", 4, 6, &S::cmd_ButtonNRoot_Click,
     "cmd_ButtonNRoot_Click"},
};

// The hexadecimal digit keys, enabled in base 16 only.
constexpr cAlphaButtonSB frmScientific::*kHexKeys[] = {&S::cmd_ButtonA, &S::cmd_ButtonB,
                                                       &S::cmd_ButtonC, &S::cmd_ButtonD,
                                                       &S::cmd_ButtonE, &S::cmd_ButtonF};

// One radio button: its control, caption, layout row, group, the value it stands for and
// its place in the built-in layout (not shown there without a width).
struct RadioSpec {
  cAlphaRadioButton frmScientific::*control;
  // Also serves as the name of the button's row in the skin's layout table, so changing this text
  // would detach the button from its row.
  std::string_view caption;
  int32_t group;
  int numSys;              // 0 for the angle radio buttons
  std::string_view angle;  // empty for the base radio buttons
  int builtinLeft, builtinWidth;
  void (frmScientific::*click)(int);
  std::string_view clickName;
};

// The two groups are independent: one angle button and one base button can be on at the same time.
constexpr int32_t kAngleGroup = 0;
constexpr int32_t kNumSysGroup = 1;
// Grad has no built-in width, so it can be seen only with a skin that lays the keys out itself.
constexpr RadioSpec kRadios[] = {
    {&S::cAlphaRadioButtonDeg, "Deg", kAngleGroup, 0, "deg", 11, 49, &S::cAlphaRadioButtonDeg_Click,
     "cAlphaRadioButtonDeg_Click"},
    {&S::cAlphaRadioButtonRad, "Rad", kAngleGroup, 0, "rad", 63, 46, &S::cAlphaRadioButtonRad_Click,
     "cAlphaRadioButtonRad_Click"},
    {&S::cAlphaRadioButtonGrad, "Grad", kAngleGroup, 0, "grad", 0, 0,
     &S::cAlphaRadioButtonGrad_Click, "cAlphaRadioButtonGrad_Click"},
    {&S::cAlphaRadioButtonHex, "Hex", kNumSysGroup, 16, "", 127, 45, &S::cAlphaRadioButtonHex_Click,
     "cAlphaRadioButtonHex_Click"},
    {&S::cAlphaRadioButtonDec, "Dec", kNumSysGroup, 10, "", 178, 47, &S::cAlphaRadioButtonDec_Click,
     "cAlphaRadioButtonDec_Click"},
    {&S::cAlphaRadioButtonOct, "Oct", kNumSysGroup, 8, "", 229, 44, &S::cAlphaRadioButtonOct_Click,
     "cAlphaRadioButtonOct_Click"},
    {&S::cAlphaRadioButtonBin, "Bin", kNumSysGroup, 2, "", 278, 40, &S::cAlphaRadioButtonBin_Click,
     "cAlphaRadioButtonBin_Click"},
};

// The index is not checked here; callers compare the number of fields with the expected count
// first.
int32_t Field(const std::vector<std::string>& fields, size_t index) {
  return mSkinModule::StringToLong(fields[index]);
}

}  // namespace

// Leaves main_ null, so Main() looks the main window up on each use and the keypad may be built
// before there is one.
frmScientific::frmScientific() : vb::Form(std::string(kFormName)) {
  WireControls();
}

// The main window is kept as a plain pointer and not owned, so it must outlive the keypad's use of
// it.
frmScientific::frmScientific(frmMain& main) : vb::Form(std::string(kFormName)), main_(&main) {
  WireControls();
}

frmScientific::~frmScientific() = default;

// Shared by both constructors. It sets everything that depends on neither skin nor language;
// places come later from ApplySkinLayout and translated texts from UpdateLanguage.
void frmScientific::WireControls() {
  set_ShowInTaskbar(false);
  // This is the form's own caption and stays English; UpdateLanguage changes only the caption text
  // held by the skinner.
  set_Caption(mLanguage::EnglishText(kLanguageSection, kCaptionKey));
  set_Width(kDesignWidthTwips);
  set_Height(kDesignHeightTwips);
  for (const KeySpec& k : kKeys) {
    cAlphaButtonSB& key = this->*k.control;
    key.set_Caption(k.caption);
    key.set_ButtonName(k.buttonName);
    // The member pointer is copied into the handler while this is captured as a pointer, so the
    // handler is valid only as long as the keypad lives. The button number is passed on unchecked,
    // since the click methods filter it themselves.
    key.Click = [this, click = k.click](int16_t Button) { (this->*click)(Button); };
  }
  // Matches the starting base, Dec, which is switched on below.
  for (auto hex : kHexKeys) (this->*hex).set_Enabled(false);
  for (const RadioSpec& r : kRadios) {
    cAlphaRadioButton& radio = this->*r.control;
    radio.set_Caption(r.caption);
    radio.set_Group(r.group);
    radio.Click = [this, click = r.click](int16_t Button) { (this->*click)(Button); };
    // The second press of a quick double click arrives as a double click, so it gets the same
    // handler and is not lost. This line must follow the assignment of Click, whose handler it
    // takes over.
    radio.DblClick = radio.Click;
  }
  // The starting state is degrees and base 10; ShowCalculatorState replaces it with the main
  // window's state.
  cAlphaRadioButtonDeg.set_Value(true);
  cAlphaRadioButtonDec.set_Value(true);
  // The boxes stay hidden until ApplySkinLayout decides which of them the layout uses.
  for (int n = 1; n <= kGroupBoxCount; ++n) GroupBox(n).set_Visible(false);

  ucAlphaSkinner1.UpdatingWindowStyle = [this] { ApplySkinLayout(); };
  ucAlphaSkinner1.UpdatingLanguage = [this] { UpdateLanguage(); };
  ucAlphaSkinner1.SystemButtonCloseClick = [this] { ucAlphaSkinner1_SystemButtonCloseClick(); };
  ucAlphaSkinner1.WindowFrameMouseDown = [this] { ucAlphaSkinner1_WindowFrameMouseDown(); };
  ucAlphaSkinner1.TitleBarDblClickLMB = [this] { ucAlphaSkinner1_TitleBarDblClickLMB(); };
  // Restyled by a new skin, a docked window stands beside the main window's frame again.
  ucAlphaSkinner1.WindowStyleUpdated = [this] {
    // The main window is looked up when the event fires, not when the handler is set, because it
    // may not exist yet during construction.
    if (frmMain* main = Main(); main && main->MoveScientificWindowWithMain)
      main->SnapDockedSatellites();
  };
  ucAlphaSkinner1.WindowIsStartToBeShowed = [this] { ucAlphaSkinner1_WindowIsStartToBeShowed(); };
  RegisterMembers();
}

// Publishes methods and values under text names, so they can be reached by name as well as by a
// direct call. The handlers of the keys and radio buttons come from the two tables, so a new table
// entry is registered without a change here.
void frmScientific::RegisterMembers() {
  members_.method(this, "ScientificBtnProc", &frmScientific::ScientificBtnProc);
  members_.method(this, "ApplySkinLayout", &frmScientific::ApplySkinLayout);
  members_.method(this, "UpdateLanguage", &frmScientific::UpdateLanguage);
  members_.method(this, "ShowHideWindow", &frmScientific::ShowHideWindow);
  // Registered by hand because the result is an optional: an unknown state is reported as hidden.
  members_.addMethod("IsWindowHidden", [this](const std::vector<std::string>&) {
    return vb::MemberResult::Value(vb::ToText(IsWindowHidden().value_or(true)));
  });
  members_.method(this, "ucAlphaSkinner1_SystemButtonCloseClick",
                  &frmScientific::ucAlphaSkinner1_SystemButtonCloseClick);
  members_.method(this, "ucAlphaSkinner1_TitleBarDblClickLMB",
                  &frmScientific::ucAlphaSkinner1_TitleBarDblClickLMB);
  // Registered as a function, so the caption is read when it is asked for and follows a change of
  // language.
  members_.add("WindowCaptionText", [this] { return ucAlphaSkinner1.WindowCaptionText(); });
  for (const KeySpec& k : kKeys) members_.method(this, std::string(k.clickName), k.click);
  for (const RadioSpec& r : kRadios) members_.method(this, std::string(r.clickName), r.click);
}

// Takes numbers from 1 to kGroupBoxCount, without a check; number 3 gives boxes[2], which is
// cAlphaGroupBox3. The array order must therefore follow the control names.
cAlphaGroupBox& frmScientific::GroupBox(int number) {
  cAlphaGroupBox* boxes[kGroupBoxCount] = {&cAlphaGroupBox1, &cAlphaGroupBox2, &cAlphaGroupBox3,
                                           &cAlphaGroupBox4, &cAlphaGroupBox5, &cAlphaGroupBox6,
                                           &cAlphaGroupBox7, &cAlphaGroupBox8};
  return *boxes[number - 1];
}

// The window given to the constructor wins over the loaded one. The result can be null, so callers
// test it before use.
frmMain* frmScientific::Main() const {
  if (main_) return main_;
  return frmMain::Loaded();
}

// ---- The keys ---------------------------------------------------------------------------

void frmScientific::ScientificBtnProc(std::string_view name) {
  // Without a main window the key does nothing, as there is no calculator state to work on.
  if (frmMain* main = Main()) RunKey(*main, name);
}

std::variant<double, std::string> frmScientific::Factorial(double x) const {
  // The call with two arguments picks the static overload, so this does not call itself. Without a
  // main window the result is an empty text, not a number.
  if (frmMain* main = Main()) return Factorial(*main, x);
  return std::string();
}

void frmScientific::cmd_ButtonLogN_Click(int Button) {
  // Skips the Key helper and ScientificBtnProc: a key with two operands has to go through the main
  // window's input, which handles it by name.
  if (Button == 1)
    if (frmMain* main = Main()) main->CalcBtnProc("LogN");
}

void frmScientific::cmd_ButtonNRoot_Click(int Button) {
  if (Button == 1)
    if (frmMain* main = Main()) main->CalcBtnProc("nRoot");
}

void frmScientific::NumSysRadio(int Button, int numSys) {
  if (Button != 1) return;
  // Only the request is passed on here; the radio buttons and the keys A to F are brought in line
  // through ShowCalculatorState.
  if (frmMain* main = Main()) main->ChangeNumSys(numSys);
}

void frmScientific::AngleRadio(int Button, std::string_view angle) {
  if (Button != 1) return;
  if (frmMain* main = Main()) main->ChangeAngle(angle);
}

// Writes only the values that differ, so a repeated call with the same state touches no control.
// Going from Dec to Hex, the first radio loop clears Dec, the second sets Hex, and the angle
// buttons stay as they are.
void frmScientific::ShowCalculatorState(bool hexKeysEnabled, int numSys, std::string_view angle) {
  for (auto hex : kHexKeys)
    if ((this->*hex).Enabled() != hexKeysEnabled) (this->*hex).set_Enabled(hexKeysEnabled);
  // The radio button that stands for the state is set last: setting it clears the rest of
  // its group.
  for (const RadioSpec& r : kRadios) {
    // An empty angle marks a base button, which is compared by number; the others are compared by
    // text. With 16 and "rad", Hex and Rad are on. A value that no entry has leaves its group with
    // no button on.
    const bool on = r.angle.empty() ? r.numSys == numSys : r.angle == angle;
    if (!on && (this->*r.control).Value()) (this->*r.control).set_Value(false);
  }
  for (const RadioSpec& r : kRadios) {
    const bool on = r.angle.empty() ? r.numSys == numSys : r.angle == angle;
    if (on && !(this->*r.control).Value()) (this->*r.control).set_Value(true);
  }
}

// ---- The window -------------------------------------------------------------------------

void frmScientific::Form_Load() {
  // Gives the window a size to start with; ApplySkinLayout later overwrites it with the size from
  // the skin.
  set_Width(kDesignWidthTwips);
  set_Height(kDesignHeightTwips);
  ucAlphaSkinner1.set_WindowStyle(kWindowStyle);
  ucAlphaSkinner1.set_IsWindowFloating(true);
  // The English text is in place while InitializeMode runs; UpdateLanguage then replaces it with
  // the text of the current language.
  ucAlphaSkinner1.set_WindowCaptionText(mLanguage::EnglishText(kLanguageSection, kCaptionKey));
  // Comes after the style, the floating flag and the caption, so that the skinner starts with all
  // three set.
  ucAlphaSkinner1.InitializeMode();
  UpdateLanguage();
}

// Takes one of two paths: the skin's own tables, or the built-in grid. It runs again on each skin
// change, so it has to undo what an earlier skin left behind, such as hidden keys or captions.
void frmScientific::ApplySkinLayout() {
  using namespace mSkinModule;
  // The skin gives the window size in pixels while the form takes twips. At 15 twips per pixel (96
  // dpi), a width of 339 pixels becomes 5085 twips. Controls are moved in pixels and need no
  // conversion.
  const int tx = vb::Screen::TwipsPerPixelX();
  const int ty = vb::Screen::TwipsPerPixelY();
  set_Width(g_SkinStore.GlobalInfoParams.Long(kGlobalScientificWidthRow) * tx);
  set_Height(g_SkinStore.GlobalInfoParams.Long(kGlobalScientificHeightRow) * ty);

  // Only the exact text "0" chooses the built-in grid; any other text, even an empty one, chooses
  // the skin's tables.
  if (g_SkinStore.ScientificButtonsOptions.Value(kOptionCustomKeysRow) != "0") {
    // One height for all keys needs both the option and an image for custom scientific buttons;
    // otherwise each key takes the height from its own row.
    const bool sameHeight =
        g_SkinStore.ScientificButtonsOptions.Value(kOptionSameHeightRow) != "0" &&
        !g_SkinStore.SkinValues("CustomButtons", "CustomScientificButtonsImage").empty();
    const int32_t sameKeyHeight = g_SkinStore.ScientificButtonsOptions.Long(kOptionKeyHeightRow);
    // Rows are matched by name, so their order in the skin is free; if a name occurs twice, the
    // later row wins. A control that no row names keeps its present place and visibility.
    for (int row = 0; row < g_SkinStore.ScientificButtonsTable.RowCount(); ++row) {
      const std::vector<std::string> f =
          SplitSkinFields(g_SkinStore.ScientificButtonsTable.Value(row));
      // The exact count makes the indexes 4 to 8 used below valid. A row with more or fewer fields
      // is skipped as a whole.
      if (f.size() != kKeyLayoutFields) continue;
      const std::string& name = g_SkinStore.ScientificButtonsTable.Name(row);
      const bool shown = Field(f, kKeyVisible) != 0;
      for (const KeySpec& k : kKeys) {
        if (k.layoutRow != name) continue;
        cAlphaButtonSB& key = this->*k.control;
        // A hidden key is not moved, so the position fields of its row are not even converted.
        if (!shown) {
          key.set_Visible(false);
          continue;
        }
        // Moved before it is shown, so the key does not appear at its old place first.
        key.Move(Field(f, kKeyLeft), Field(f, kKeyTop), Field(f, kKeyWidthField),
                 sameHeight ? sameKeyHeight : Field(f, kKeyHeightField));
        key.set_Visible(true);
      }
      for (const RadioSpec& r : kRadios) {
        // No radio caption equals a key's layoutRow, so one row places either a key or a radio
        // button, not both.
        if (r.caption != name) continue;
        cAlphaRadioButton& radio = this->*r.control;
        // The row's height field is ignored for radio buttons; they keep the height they have.
        if (shown)
          radio.Move(Field(f, kKeyLeft), Field(f, kKeyTop), Field(f, kKeyWidthField),
                     radio.Height());
        radio.set_Visible(shown);
      }
    }
    const bool numberedCaptions =
        g_SkinStore.GroupboxesHeaderTextOptions.Long(kHeaderTextOptionScientificRow) == 1;
    // Boxes count from 1 and table rows from 0, so box 1 reads row 0 and box 8 reads row 7.
    for (int n = 1; n <= kGroupBoxCount; ++n) {
      const std::vector<std::string> f =
          SplitSkinFields(g_SkinStore.ScientificGroupboxesTable.Value(n - 1));
      // A box whose row does not have exactly six fields is left as it was, neither moved nor
      // hidden.
      if (f.size() != kGroupboxLayoutFields) continue;
      cAlphaGroupBox& box = GroupBox(n);
      if (Field(f, kBoxVisible) == 0) {
        box.set_Visible(false);
        continue;
      }
      box.Move(Field(f, kBoxLeft), Field(f, kBoxTop), Field(f, kBoxWidth), Field(f, kBoxHeight));
      box.set_Visible(true);
      // With numbered captions, box 3 shows "Groupbox3" instead of the text from its row.
      // UpdateLanguage writes the same captions, so whichever of the two runs last decides what is
      // shown.
      box.set_Caption(numberedCaptions ? "Groupbox" + std::to_string(n) : f[kBoxCaption]);
    }
    // Leaves before the built-in layout, which would otherwise overwrite the places just taken
    // from the skin.
    return;
  }

  // The built-in layout: two group boxes around the radio buttons, the keys on a grid.
  for (int n = 1; n <= kGroupBoxCount; ++n) GroupBox(n).set_Visible(n <= 2);
  for (auto [box, place] : {std::pair{&cAlphaGroupBox1, kBuiltinGroupBox1},
                            std::pair{&cAlphaGroupBox2, kBuiltinGroupBox2}}) {
    box->Move(place.Left, place.Top, place.Width, place.Height);
    // Removes a caption that an earlier skin or language update may have left on the box.
    box->set_Caption("");
  }
  for (const KeySpec& k : kKeys) {
    cAlphaButtonSB& key = this->*k.control;
    // ArcCos, in row 1 and column 1, lands at left 7 + 46 = 53 and top 8 + 21 = 29.
    key.Move(kGridLeft + kGridStepX * k.gridColumn, kGridTop + kGridStepY * k.gridRow, kKeyWidth,
             kKeyHeight);
    // Needed after a change of skin, because the previous layout may have hidden this key.
    key.set_Visible(true);
  }
  for (const RadioSpec& r : kRadios) {
    cAlphaRadioButton& radio = this->*r.control;
    if (r.builtinWidth == 0) {
      radio.set_Visible(false);
      continue;
    }
    radio.Move(r.builtinLeft, kRadioTop, r.builtinWidth, kRadioHeight);
    radio.set_Visible(true);
  }
}

// Captions of keys and radio buttons are not translated, only their hints, the window caption and
// the group boxes. Keys without a hintKey are passed over, and hidden boxes get their text as
// well, ready for a skin that shows them.
void frmScientific::UpdateLanguage() {
  ucAlphaSkinner1.set_WindowCaptionText(mLanguage::UiText(kLanguageSection, kCaptionKey));
  for (const KeySpec& k : kKeys)
    if (!k.hintKey.empty())
      (this->*k.control).set_HintText(mLanguage::UiText(kLanguageSection, k.hintKey));
  for (int n = 1; n <= kGroupBoxCount; ++n)
    GroupBox(n).set_Caption(mLanguage::UiText(kLanguageSection, "Groupbox" + std::to_string(n)));
}

// Hands the keyboard back after a click on the keypad, so that typing continues to reach the
// calculator; does nothing without a main window.
void frmScientific::FocusMainWindow() {
  if (frmMain* main = Main()) main->SetFocus();
}

void frmScientific::Form_MouseDown(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {
  FocusMainWindow();
}

void frmScientific::ucAlphaSkinner1_WindowFrameMouseDown() {
  FocusMainWindow();
}

void frmScientific::ucAlphaSkinner1_WindowIsStartToBeShowed() {
  // A docked keypad starts at its docked place, wherever it was saved (a first run has no
  // saved place at all).
  frmMain* main = Main();
  // Without a main window there is neither a docked place nor a start-up state to follow, so the
  // keypad is not faded in here.
  if (!main) return;
  // Docking comes before the fade, so the window becomes visible at its final place.
  if (main->MoveScientificWindowWithMain) main->SnapDockedSatellites();
  // The main window's start-up fades the shown satellites in once its splash window has
  // gone; when that came first (no splash), the keypad fades itself in now.
  if (main->bStartupComplete && !main->bShowScientificWindowHidden)
    ucAlphaSkinner1.ShowHideWindow(true);
}

void frmScientific::ucAlphaSkinner1_SystemButtonCloseClick() {
  // The window is not closable: its close button hides it. The fade has only begun when
  // the checks are set, so they follow the window as it will be.
  ucAlphaSkinner1.ShowHideWindow(false);
  if (frmMain* main = Main()) main->CheckScientificMenuItems(false);
}

// Switches between docked and free. The docking flag lives in the main window, so without one the
// double click has no effect.
void frmScientific::ucAlphaSkinner1_TitleBarDblClickLMB() {
  frmMain* main = Main();
  if (!main) return;
  // Flipped before anything moves, so the branch below and the main window's docking code both see
  // the new state.
  main->MoveScientificWindowWithMain = !main->MoveScientificWindowWithMain;
  if (main->MoveScientificWindowWithMain) {
    main->SnapDockedSatellites();
    // While docked, the window cannot be dragged away on its own; undocking lifts this again.
    ucAlphaSkinner1.set_WindowCanBeMoved(false);
    return;
  }
  win::WaitFor(kUndockPauseMs, false);
  // Top grows downwards, so adding the shift lowers the window while Left stays the same. Dragging
  // is allowed only after this move.
  Move(Left(), Top() + kUndockShiftTwips);
  ucAlphaSkinner1.set_WindowCanBeMoved(true);
}
