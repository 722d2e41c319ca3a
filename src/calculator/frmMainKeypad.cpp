// The main window's keypad and keyboard: the 34 keys and eight group boxes laid out from
// the skin (or the built-in grid), the keys wired to the calculator, and the keys of the
// keyboard mapped to the key buttons and menu commands.
//
// A typed key takes the same road as a click: it presses its key button (ForceMouseDown),
// which shows the pressed state and raises the button's Click with button 1.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "calculator/frmMain.h"
#include "calculator/frmScientific.h"
#include "controls/buttons/ButtonKeyNames.h"
#include "controls/menus/SkinFields.h"
#include "platform/Messages.h"
#include "runtime/Form.h"
#include "runtime/FormClasses.h"
#include "runtime/Screen.h"
#include "services/mSkinModule.h"
#include "services/mSkinModuleServices.h"
#include "shell/frmLog.h"
#include "skin/mSkinStore.h"

namespace {

using KeyMember = cAlphaButtonSB frmMain::*;
using ScientificKeyMember = cAlphaButtonSB frmScientific::*;

// The digit keys, by their digit.
constexpr std::array<KeyMember, 10> kDigitKeys{{
    &frmMain::cmd_ButtonDigit0, &frmMain::cmd_ButtonDigit1, &frmMain::cmd_ButtonDigit2,
    &frmMain::cmd_ButtonDigit3, &frmMain::cmd_ButtonDigit4, &frmMain::cmd_ButtonDigit5,
    &frmMain::cmd_ButtonDigit6, &frmMain::cmd_ButtonDigit7, &frmMain::cmd_ButtonDigit8,
    &frmMain::cmd_ButtonDigit9,
}};
using ClickHandler = void (frmMain::*)(int);

// One key of the main keypad: its control, its caption (also its name in the skin's key
// table, whose rows come in this order), its handler and its place in the built-in grid.
struct KeypadKeySpec {
  KeyMember key;
  std::string_view caption;
  ClickHandler click;
  int left, top, width;
};

// The built-in grid: five rows of keys, all 25 pixels high.
constexpr int kRowPaste = 87, kRow7 = 119, kRow4 = 149, kRow1 = 179, kRow0 = 209;
constexpr int kBuiltinKeyHeight = 25;
constexpr int kKeyWidth = 37;

constexpr std::array<KeypadKeySpec, frmMain::kKeypadKeys> kKeys{{
    {&frmMain::cmd_ButtonPaste, "Paste", &frmMain::cmd_ButtonPaste_Click, 8, kRowPaste,
     kKeyWidth},
    {&frmMain::cmd_ButtonCopy, "Copy", &frmMain::cmd_ButtonCopy_Click, 52, kRowPaste, kKeyWidth},
    {&frmMain::cmd_ButtonCLR, "CLR", &frmMain::cmd_ButtonCLR_Click, 96, kRowPaste, 29},
    {&frmMain::cmd_ButtonBackspace, "Backspace", &frmMain::cmd_ButtonBackspace_Click, 134,
     kRowPaste, 65},
    {&frmMain::cmd_ButtonCE, "CE", &frmMain::cmd_ButtonCE_Click, 206, kRowPaste, 53},
    {&frmMain::cmd_ButtonC, "C", &frmMain::cmd_ButtonC_Click, 268, kRowPaste, 53},
    {&frmMain::cmd_ButtonMemoryAdd, "M+", &frmMain::cmd_ButtonMemoryAdd_Click, 8, kRow7,
     kKeyWidth},
    {&frmMain::cmd_ButtonMemorySubtract, "M-", &frmMain::cmd_ButtonMemorySubtract_Click, 8,
     kRow4, kKeyWidth},
    {&frmMain::cmd_ButtonMemoryLoad, "MR", &frmMain::cmd_ButtonMemoryLoad_Click, 8, kRow1,
     kKeyWidth},
    {&frmMain::cmd_ButtonMemoryClear, "MC", &frmMain::cmd_ButtonMemoryClear_Click, 8, kRow0,
     kKeyWidth},
    {&frmMain::cmd_ButtonDigit1, "1", &frmMain::cmd_ButtonDigit1_Click, 59, kRow1, kKeyWidth},
    {&frmMain::cmd_ButtonDigit2, "2", &frmMain::cmd_ButtonDigit2_Click, 102, kRow1, kKeyWidth},
    {&frmMain::cmd_ButtonDigit3, "3", &frmMain::cmd_ButtonDigit3_Click, 147, kRow1, kKeyWidth},
    {&frmMain::cmd_ButtonDigit4, "4", &frmMain::cmd_ButtonDigit4_Click, 59, kRow4, kKeyWidth},
    {&frmMain::cmd_ButtonDigit5, "5", &frmMain::cmd_ButtonDigit5_Click, 102, kRow4, kKeyWidth},
    {&frmMain::cmd_ButtonDigit6, "6", &frmMain::cmd_ButtonDigit6_Click, 147, kRow4, kKeyWidth},
    {&frmMain::cmd_ButtonDigit7, "7", &frmMain::cmd_ButtonDigit7_Click, 59, kRow7, kKeyWidth},
    {&frmMain::cmd_ButtonDigit8, "8", &frmMain::cmd_ButtonDigit8_Click, 102, kRow7, kKeyWidth},
    {&frmMain::cmd_ButtonDigit9, "9", &frmMain::cmd_ButtonDigit9_Click, 147, kRow7, kKeyWidth},
    {&frmMain::cmd_ButtonDigit0, "0", &frmMain::cmd_ButtonDigit0_Click, 59, kRow0, kKeyWidth},
    {&frmMain::cmd_ButtonSign, "+/-", &frmMain::cmd_ButtonSign_Click, 102, kRow0, kKeyWidth},
    {&frmMain::cmd_ButtonDecimalSeparator, ".", &frmMain::cmd_ButtonDecimalSeparator_Click, 147,
     kRow0, kKeyWidth},
    {&frmMain::cmd_ButtonDivide, "/", &frmMain::cmd_ButtonDivide_Click, 196, kRow7, kKeyWidth},
    {&frmMain::cmd_ButtonMultiply, "*", &frmMain::cmd_ButtonMultiply_Click, 196, kRow4,
     kKeyWidth},
    {&frmMain::cmd_ButtonSubtract, "-", &frmMain::cmd_ButtonSubtract_Click, 196, kRow1,
     kKeyWidth},
    {&frmMain::cmd_ButtonAdd, "+", &frmMain::cmd_ButtonAdd_Click, 196, kRow0, kKeyWidth},
    {&frmMain::cmd_ButtonSqrt, "Sqrt", &frmMain::cmd_ButtonSqrt_Click, 240, kRow7, kKeyWidth},
    {&frmMain::cmd_ButtonPercent, "%", &frmMain::cmd_ButtonPercent_Click, 240, kRow4, kKeyWidth},
    {&frmMain::cmd_Button1DivX, "1/x", &frmMain::cmd_Button1DivX_Click, 240, kRow1, kKeyWidth},
    {&frmMain::cmd_ButtonResult, "=", &frmMain::cmd_ButtonResult_Click, 240, kRow0, kKeyWidth},
    {&frmMain::cmd_ButtonCbrt, "Cbrt", &frmMain::cmd_ButtonCbrt_Click, 284, kRow7, kKeyWidth},
    {&frmMain::cmd_ButtonSquare, "x^2", &frmMain::cmd_ButtonSquare_Click, 284, kRow4, kKeyWidth},
    {&frmMain::cmd_ButtonCube, "x^3", &frmMain::cmd_ButtonCube_Click, 284, kRow1, kKeyWidth},
    {&frmMain::cmd_ButtonRaiseToThePower, "x^y", &frmMain::cmd_ButtonRaiseToThePower_Click, 284,
     kRow0, kKeyWidth},
}};

// Rows of the skin's key layout value: four fields of the key's own face, then left,
// top, width, height and visible.
constexpr size_t kKeyLayoutFields = 9;
constexpr size_t kKeyFieldLeft = 4, kKeyFieldTop = 5, kKeyFieldWidth = 6, kKeyFieldHeight = 7,
                 kKeyFieldVisible = 8;
// A group box's layout value: left, top, width, height, visible, caption.
constexpr size_t kGroupBoxLayoutFields = 6;

// Rows of the display's tables.
constexpr int kMainWindowSizeX = 0, kMainWindowSizeY = 1;
constexpr int kDisplayTextOffsetX = 0, kDisplayTextOffsetY = 1, kDisplayOffsetX = 2,
              kDisplayOffsetY = 3;
// Rows of the keypad options.
constexpr int kCustomKeys = 0, kSameHeight = 1, kKeysHeight = 2;
constexpr int kCalculatorHeaderTextOption = 0;

// The separator line the Insert key writes to the log.
constexpr size_t kSeparatorLength = 47;

// What a key of the keyboard table does.
enum class KeyAction {
  PressKey,            // presses a key button of the main keypad
  PressScientificKey,  // presses a key button of the scientific keypad, when it is loaded
  MenuCommand,         // chooses a menu item
  InsertSeparator,     // writes the separator line to the log
  ClipboardViewer,     // the clipboard viewer's key
  SaveLog,             // the log window's "Save log as..."
  HexDigit,            // the hexadecimal digit the key names
};

// One key of the main window's keyboard: the virtual key and shift state it answers (0, or
// the vb::vbShiftMask and vb::vbCtrlMask bits of the event's Shift), and what it does.
// Digits and operators come as characters (Form_KeyPress).
struct KeyboardKey {
  int code;
  int shift;
  KeyAction action;
  KeyMember key = nullptr;              // PressKey
  ScientificKeyMember scientificKey = nullptr;  // PressScientificKey
  int16_t menu = 0, item = 0;           // MenuCommand
};

constexpr KeyboardKey Press(int code, int shift, KeyMember key) {
  return {code, shift, KeyAction::PressKey, key};
}
constexpr KeyboardKey PressScientific(int code, int shift, ScientificKeyMember key) {
  return {code, shift, KeyAction::PressScientificKey, nullptr, key};
}
constexpr KeyboardKey Menu(int code, int shift, int16_t menu, int16_t item) {
  return {code, shift, KeyAction::MenuCommand, nullptr, nullptr, menu, item};
}
constexpr KeyboardKey Do(int code, int shift, KeyAction action) {
  return {code, shift, action};
}

constexpr KeyboardKey kKeyboard[] = {
    Press('2', vb::vbCtrlMask, &frmMain::cmd_ButtonSquare),
    Press('3', vb::vbCtrlMask, &frmMain::cmd_ButtonCube),
    Press('R', vb::vbCtrlMask, &frmMain::cmd_ButtonMemoryLoad),
    Press('L', vb::vbCtrlMask, &frmMain::cmd_ButtonMemoryClear),
    PressScientific('N', 0, &frmScientific::cmd_ButtonLn),
    PressScientific('L', 0, &frmScientific::cmd_ButtonLog),
    Press(win::VK_F9, 0, &frmMain::cmd_ButtonSign),
    Press('R', 0, &frmMain::cmd_Button1DivX),
    Press('Y', 0, &frmMain::cmd_ButtonRaiseToThePower),
    Press(win::VK_BACK, 0, &frmMain::cmd_ButtonBackspace),
    Press(win::VK_ESCAPE, 0, &frmMain::cmd_ButtonC),
    Press(win::VK_DELETE, 0, &frmMain::cmd_ButtonCE),
    Do(win::VK_INSERT, 0, KeyAction::InsertSeparator),
    Press(win::VK_INSERT, vb::vbShiftMask, &frmMain::cmd_ButtonPaste),
    Press(win::VK_INSERT, vb::vbCtrlMask, &frmMain::cmd_ButtonCopy),
    Press('A', vb::vbCtrlMask, &frmMain::cmd_ButtonMemoryAdd),
    Press(win::VK_OEM_MINUS, vb::vbCtrlMask, &frmMain::cmd_ButtonMemorySubtract),
    Do('V', 0, KeyAction::ClipboardViewer),
    Do('S', vb::vbCtrlMask, KeyAction::SaveLog),
    Do('A', 0, KeyAction::HexDigit),
    Do('B', 0, KeyAction::HexDigit),
    Do('C', 0, KeyAction::HexDigit),
    Do('D', 0, KeyAction::HexDigit),
    Do('E', 0, KeyAction::HexDigit),
    Do('F', 0, KeyAction::HexDigit),
    Press('C', vb::vbCtrlMask, &frmMain::cmd_ButtonCopy),
    Press('V', vb::vbCtrlMask, &frmMain::cmd_ButtonPaste),
    Menu('E', vb::vbCtrlMask, frmMain::kMenuView, frmMain::kViewScientific),
    Menu('H', vb::vbCtrlMask, frmMain::kMenuView, frmMain::kViewLog),
    Menu(win::VK_F5, 0, frmMain::kMenuView, frmMain::kViewHex),
    Menu(win::VK_F6, 0, frmMain::kMenuView, frmMain::kViewDec),
    Menu(win::VK_F7, 0, frmMain::kMenuView, frmMain::kViewOct),
    Menu(win::VK_F8, 0, frmMain::kMenuView, frmMain::kViewBin),
    Menu(win::VK_F2, 0, frmMain::kMenuView, frmMain::kViewDeg),
    Menu(win::VK_F3, 0, frmMain::kMenuView, frmMain::kViewRad),
    Menu(win::VK_F4, 0, frmMain::kMenuView, frmMain::kViewGrad),
    Menu('Q', vb::vbCtrlMask, frmMain::kMenuTools, frmMain::kToolsSolver),
    Menu('A', vb::vbShiftMask, frmMain::kMenuTools, frmMain::kToolsMean),
    Menu('W', vb::vbCtrlMask, frmMain::kMenuTools, frmMain::kToolsExpr),
    Menu('R', vb::vbShiftMask, frmMain::kMenuTools, frmMain::kToolsRoman),
    Menu('G', vb::vbCtrlMask, frmMain::kMenuTools, frmMain::kToolsGrapher),
    Menu('O', vb::vbCtrlMask, frmMain::kMenuTools, frmMain::kToolsOptions),
    Menu(win::VK_F1, 0, frmMain::kMenuHelp, frmMain::kHelpHelp),
};

// Each key and shift state does one thing.
constexpr bool EachKeyOnce() {
  for (size_t i = 0; i < std::size(kKeyboard); ++i)
    for (size_t j = i + 1; j < std::size(kKeyboard); ++j)
      if (kKeyboard[i].code == kKeyboard[j].code && kKeyboard[i].shift == kKeyboard[j].shift)
        return false;
  return true;
}
static_assert(EachKeyOnce(), "a key of the keyboard table is listed twice");

int32_t Long(const std::string& text) {
  return mSkinModule::StringToLong(text);
}

}  // namespace

cAlphaGroupBox& frmMain::KeypadGroupBox(int number) {
  static constexpr std::array<cAlphaGroupBox frmMain::*, kKeypadGroupBoxes> boxes{
      &frmMain::cAlphaGroupBox1, &frmMain::cAlphaGroupBox2, &frmMain::cAlphaGroupBox3,
      &frmMain::cAlphaGroupBox4, &frmMain::cAlphaGroupBox5, &frmMain::cAlphaGroupBox6,
      &frmMain::cAlphaGroupBox7, &frmMain::cAlphaGroupBox8};
  return this->*boxes[static_cast<size_t>(number - 1)];
}

void frmMain::WireKeypad() {
  set_KeyPreview(true);
  for (const KeypadKeySpec& spec : kKeys) {
    cAlphaButtonSB& key = this->*spec.key;
    key.set_Caption(spec.caption);
    key.set_ButtonName(spec.caption);
    key.Move(spec.left, spec.top, spec.width, kBuiltinKeyHeight);
    const ClickHandler click = spec.click;
    key.Click = [this, click](int16_t Button) { (this->*click)(Button); };
  }
  for (int n = 1; n <= kKeypadGroupBoxes; ++n) KeypadGroupBox(n).set_Visible(false);
}

// ---- Layout from the skin ----------------------------------------------------------------

void frmMain::ApplySkinLayout() {
  using namespace mSkinModule;
  // 1. The window's size (pixels of the skin, twips of the form).
  set_Width(g_SkinStore.GlobalInfoParams.Long(kMainWindowSizeX) * vb::Screen::TwipsPerPixelX());
  set_Height(g_SkinStore.GlobalInfoParams.Long(kMainWindowSizeY) * vb::Screen::TwipsPerPixelY());

  // 2. The display and its glyphs.
  cAlphaDisplay1.Move(g_SkinStore.DisplayOffsetParams.Long(kDisplayOffsetX),
                      g_SkinStore.DisplayOffsetParams.Long(kDisplayOffsetY), cAlphaDisplay1.Width(),
                      cAlphaDisplay1.Height());
  cAlphaDisplay1.set_DisplayTextOffsetX(g_SkinStore.DisplayOffsetParams.Long(kDisplayTextOffsetX));
  cAlphaDisplay1.set_DisplayTextOffsetY(g_SkinStore.DisplayOffsetParams.Long(kDisplayTextOffsetY));
  cAlphaDisplay1.set_NumSysGlyphsOffsetX(g_SkinStore.DisplayGlyphParams.Long(0));
  cAlphaDisplay1.set_NumSysGlyphsOffsetY(g_SkinStore.DisplayGlyphParams.Long(1));
  cAlphaDisplay1.set_NumSysGlypsSpacing(g_SkinStore.DisplayGlyphParams.Long(2));
  cAlphaDisplay1.set_MemCellGlyphOffsetX(g_SkinStore.DisplayGlyphParams.Long(3));
  cAlphaDisplay1.set_MemCellGlyphOffsetY(g_SkinStore.DisplayGlyphParams.Long(4));
  cAlphaDisplay1.set_MemCellGlyphSpacing(g_SkinStore.DisplayGlyphParams.Long(5));
  cAlphaDisplay1.set_MemCellTextOffsetY(g_SkinStore.DisplayGlyphParams.Long(6));
  cAlphaDisplay1.set_DegRadGradOffsetX(g_SkinStore.DisplayGlyphParams.Long(7));
  cAlphaDisplay1.set_DegRadGradOffsetY(g_SkinStore.DisplayGlyphParams.Long(8));
  cAlphaDisplay1.set_DegRadGradSpacing(g_SkinStore.DisplayGlyphParams.Long(9));

  if (g_SkinStore.CalculatorButtonsOptions.Value(kCustomKeys) != "0") {
    // 3. The skin's own layout: rows of another shape leave their key as it was.
    const bool sameHeight =
        g_SkinStore.CalculatorButtonsOptions.Value(kSameHeight) != "0" &&
        !g_SkinStore.SkinValues("CustomButtons", "CustomCalculatorButtonsImage").empty();
    for (int row = 0; row < g_SkinStore.CalculatorButtonsTable.RowCount(); ++row) {
      const std::vector<std::string> f =
          SplitSkinFields(g_SkinStore.CalculatorButtonsTable.Value(row));
      if (f.size() != kKeyLayoutFields) continue;
      const std::string& name = g_SkinStore.CalculatorButtonsTable.Name(row);
      for (const KeypadKeySpec& spec : kKeys) {
        if (spec.caption != name) continue;
        cAlphaButtonSB& key = this->*spec.key;
        if (Long(f[kKeyFieldVisible]) != 0) {
          const int height = sameHeight ? g_SkinStore.CalculatorButtonsOptions.Long(kKeysHeight)
                                        : Long(f[kKeyFieldHeight]);
          key.Move(Long(f[kKeyFieldLeft]), Long(f[kKeyFieldTop]), Long(f[kKeyFieldWidth]),
                   height);
          key.set_Visible(true);
        } else {
          key.set_Visible(false);
        }
      }
    }
    const bool rowNames =
        g_SkinStore.GroupboxesHeaderTextOptions.Long(kCalculatorHeaderTextOption) != 0;
    for (int n = 1; n <= kKeypadGroupBoxes; ++n) {
      const std::vector<std::string> f =
          SplitSkinFields(g_SkinStore.CalculatorGroupboxesTable.Value(n - 1));
      if (f.size() != kGroupBoxLayoutFields) continue;
      cAlphaGroupBox& box = KeypadGroupBox(n);
      if (Long(f[4]) != 0) {
        box.Move(Long(f[0]), Long(f[1]), Long(f[2]), Long(f[3]));
        box.set_Visible(true);
        box.set_Caption(rowNames ? g_SkinStore.CalculatorGroupboxesTable.Name(n - 1) : f[5]);
      } else {
        box.set_Visible(false);
      }
    }
  } else {
    // 4. The built-in grid.
    for (int n = 1; n <= kKeypadGroupBoxes; ++n) KeypadGroupBox(n).set_Visible(false);
    for (const KeypadKeySpec& spec : kKeys) {
      cAlphaButtonSB& key = this->*spec.key;
      key.Move(spec.left, spec.top, spec.width, kBuiltinKeyHeight);
      key.set_Visible(true);
    }
  }
}

// ---- What the keys and menus show ------------------------------------------------------------

void frmMain::ShowViewState() {
  for (int d = 0; d <= 9; ++d) {
    cAlphaButtonSB& key = this->*kDigitKeys[static_cast<size_t>(d)];
    const bool enabled = view.digitKeyEnabled[static_cast<size_t>(d)];
    if (key.Enabled() != enabled) key.set_Enabled(enabled);
  }
  for (int16_t item : {kViewHex, kViewDec, kViewOct, kViewBin, kViewDeg, kViewRad, kViewGrad,
                       kViewScientificNotation, kViewDigitGrouping})
    ucAlphaMenuBar1.CheckMenuItem(kMenuView, item, view.viewMenuChecked[static_cast<size_t>(item)]);
}

// ---- Keyboard -------------------------------------------------------------------------------

void frmMain::PressScientificKey(cAlphaButtonSB frmScientific::*key) {
  if (auto* sci = dynamic_cast<frmScientific*>(vb::Forms::Find(frmScientific::kFormName)))
    (sci->*key).ForceMouseDown();
}

void frmMain::Form_KeyDown(int& KeyCode, int Shift) {
  if (!Enabled() || WindowState() != vb::vbNormal) return;
  const int code = KeyCode;

  // Up and Down scroll the log through the window's message forwarding. The skinner sees
  // only the keys that reach the window itself; while one of its keys has the focus,
  // they are passed on from here.
  if (code == win::VK_UP || code == win::VK_DOWN) {
    const win::HWND focus = win::GetFocus();
    if (focus && focus != hWnd() && win::IsChild(hWnd(), focus)) {
      int32_t message = static_cast<int32_t>(win::WM_KEYDOWN), wParam = code;
      ucAlphaSkinner1_WindowMessage(message, wParam);
    }
  }

  for (const KeyboardKey& k : kKeyboard) {
    if (k.code != code || k.shift != Shift) continue;
    switch (k.action) {
      case KeyAction::PressKey:
        PressKey(this->*k.key);
        break;
      case KeyAction::PressScientificKey:
        PressScientificKey(k.scientificKey);
        break;
      case KeyAction::MenuCommand:
        ucAlphaMenuBar1_MenuItemClick(k.menu, k.item);
        break;
      case KeyAction::InsertSeparator:
        LogTextAppend(std::string(kSeparatorLength, '-'));
        break;
      case KeyAction::ClipboardViewer:
        ViewerKeyDown();
        break;
      case KeyAction::SaveLog:
        if (auto* log = dynamic_cast<frmLog*>(vb::Forms::Find(frmLog::kFormName)))
          log->SaveLogProc();
        break;
      case KeyAction::HexDigit:
        CalcBtnProc(std::string(1, static_cast<char>(code)));
        break;
    }
    return;
  }
}

void frmMain::Form_KeyPress(int& KeyAscii) {
  if (!Enabled()) return;
  const int c = KeyAscii;
  if (c >= '0' && c <= '9') {
    PressKey(this->*kDigitKeys[static_cast<size_t>(c - '0')]);
    return;
  }
  switch (c) {
    case '+':
      return PressKey(cmd_ButtonAdd);
    case '-':
      return PressKey(cmd_ButtonSubtract);
    case '*':
      return PressKey(cmd_ButtonMultiply);
    case '/':
      return PressKey(cmd_ButtonDivide);
    case '@':
      return PressKey(cmd_ButtonSqrt);
    case '#':
      return PressKey(cmd_ButtonCbrt);
    case '%':
      return PressKey(cmd_ButtonPercent);
    case '!':
      // The factorial key lives on the scientific keypad; typed, it acts without showing
      // a press.
      if (auto* sci = dynamic_cast<frmScientific*>(vb::Forms::Find(frmScientific::kFormName)))
        sci->cmd_ButtonFactorial_Click(1);
      else
        ScientificBtnProc("n!");
      return;
    case '.':
      return PressKey(cmd_ButtonDecimalSeparator);
    case ',':
      // Where the number format writes a decimal comma, the comma is what a person types
      // for the separator (the keypad's separator key types it there too); elsewhere it
      // is no key of the calculator's.
      if (mSkinModule::GetDecimalSeparator() == ",") PressKey(cmd_ButtonDecimalSeparator);
      return;
    case '=':
    case '\r':
      return PressKey(cmd_ButtonResult);
    default:
      return;
  }
}

void frmMain::Form_KeyUp(int& KeyCode, int /*Shift*/) {
  if (!bSatellitesReady || KeyCode != win::VK_APPS) return;
  // The log window's context menu at its top-left corner, also while it is hidden.
  int left = m_LogPlace.Left, top = m_LogPlace.Top;
  if (vb::Form* log = vb::Forms::Find(frmLog::kFormName)) {
    left = log->Left();
    top = log->Top();
  }
  const int x = static_cast<int>(std::lround(static_cast<double>(left) / vb::Screen::TwipsPerPixelX()));
  const int y = static_cast<int>(std::lround(static_cast<double>(top) / vb::Screen::TwipsPerPixelY()));
  ucAlphaMenuBar1.ShowMenu(kMenuLog, x, y);
}
