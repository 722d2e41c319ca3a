// The main window's menus: the six sections of its menu bar (Edit, View, Tools and Help
// on the bar; the log window's context menu and the tray icon's menu as popups), the one
// dispatcher behind every item, shortcut and tray command, and the re-labelling of the
// window when the language changes.
//
// Items are addressed by section and position, separators counted. The shortcut texts
// are only shown: the keys themselves reach the dispatcher through the window's key
// handler.
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "Product.h"
#include "calculator/frmClipboardViewer.h"
#include "calculator/frmMain.h"
#include "calculator/frmScientific.h"
#include "platform/File.h"
#include "platform/Messages.h"
#include "platform/Module.h"
#include "platform/Path.h"
#include "platform/Window.h"
#include "runtime/App.h"
#include "runtime/FormClasses.h"
#include "services/mINISettingsManage.h"
#include "services/mLanguage.h"
#include "services/mSkinModuleServices.h"
#include "shell/CommandLineOptions.h"
#include "shell/DesktopOpener.h"
#include "shell/frmAbout.h"
#include "shell/frmLog.h"
#include "shell/frmOptions.h"
#include "toolwindows/ToolWindow.h"
#include "toolwindows/frmConverter.h"

namespace {

// One item of a section: its English text (empty for a separator), its shortcut text and
// the language key that replaces the text.
struct MenuItemSpec {
  std::string_view text;
  std::string_view shortcut;
  std::string_view key;
};
constexpr MenuItemSpec kSeparator{};

struct MenuSectionSpec {
  std::string_view caption;     // English caption; empty for the popup sections
  std::string_view captionKey;  // MenuBar/<key>
  std::string_view language;    // the language section of the items
  std::span<const MenuItemSpec> items;
};

constexpr MenuItemSpec kEditItems[] = {
    {"Copy", "Ctrl+C", "Copy"},
    {"Paste", "Ctrl+V", "Paste"},
    kSeparator,
    {"Convert to...", "", "ConvertTo"},
};
constexpr MenuItemSpec kViewItems[] = {
    {"Scientific", "Ctrl+E", "Scientific"},
    {"Log window", "Ctrl+H", "LogWindow"},
    kSeparator,
    {"Hexadecimal", "F5", "Hexadecimal"},
    {"Decimal", "F6", "Decimal"},
    {"Octal", "F7", "Octuple"},
    {"Binary", "F8", "Binary"},
    kSeparator,
    {"Degrees", "F2", "Degrees"},
    {"Radians", "F3", "Radians"},
    {"Grads", "F4", "Grads"},
    kSeparator,
    {"Scientific notation", "", "ScientificNotation"},
    {"Digit grouping", "", "DigitGrouping"},
};
constexpr MenuItemSpec kToolsItems[] = {
    {"Equation solver", "Ctrl+Q", "EquationSolver"},
    {"Arithmetic mean", "Shift+A", "ArithmeticMean"},
    {"Expression calculator", "Ctrl+W", "ExpressionCalculator"},
    {"Roman numerals converter", "Shift+R", "RomanNumeralsConverter"},
    {"Grapher", "Ctrl+G", "Grapher"},
    kSeparator,
    {"Options", "Ctrl+O", "Options"},
};
constexpr MenuItemSpec kHelpItems[] = {
    {"Help...", "F1", "Help"},
    {"Home page", "", "HomePage"},
    kSeparator,
    {"About...", "", "About"},
};
constexpr MenuItemSpec kLogItems[] = {
    {"Hide log window", "Ctrl+H", "HideLogWindow"},
    kSeparator,
    {"Allow logging", "", "AllowLogging"},
    {"Save log as...", "Ctrl+S", "SaveLogAs"},
    kSeparator,
    {"Change font...", "", "ChangeFont"},
    {"Insert separator", "Ins", "InsertSeparator"},
    {"Clear log", "", "ClearLog"},
    kSeparator,
    {"Open in text editor", "", "OpenInNotepad"},
};
constexpr MenuItemSpec kTrayItems[] = {
    {"Show/Hide Calculator", "", "ShowHideCalc"},
    kSeparator,
    {"About...", "", "About"},
    {"Visit web site", "", "VisitWebSite"},
    kSeparator,
    {"Always on Top", "", "AlwaysOnTop"},
    {"Log", "", "Log"},
    {"Scientific", "", "Scientific"},
    {"Options", "", "Options"},
    kSeparator,
    {"Exit", "", "Exit"},
};

const std::array<MenuSectionSpec, 6> kSections{{
    {"Edit", "Edit", "MenuEdit", kEditItems},
    {"View", "View", "MenuView", kViewItems},
    {"Tools", "Tools", "MenuTools", kToolsItems},
    {"Help", "Help", "MenuHelp", kHelpItems},
    {"", "", "MenuLog", kLogItems},
    {"", "", "MenuTray", kTrayItems},
}};

// Every item number frmMain names is the position of its item here: a row added or moved
// without its number fails the build.
static_assert(kEditItems[frmMain::kEditCopy].key == "Copy");
static_assert(kEditItems[frmMain::kEditPaste].key == "Paste");
static_assert(kEditItems[frmMain::kEditConvert].key == "ConvertTo");
static_assert(kViewItems[frmMain::kViewScientific].key == "Scientific");
static_assert(kViewItems[frmMain::kViewLog].key == "LogWindow");
static_assert(kViewItems[frmMain::kViewHex].key == "Hexadecimal");
static_assert(kViewItems[frmMain::kViewDec].key == "Decimal");
static_assert(kViewItems[frmMain::kViewOct].key == "Octuple");
static_assert(kViewItems[frmMain::kViewBin].key == "Binary");
static_assert(kViewItems[frmMain::kViewDeg].key == "Degrees");
static_assert(kViewItems[frmMain::kViewRad].key == "Radians");
static_assert(kViewItems[frmMain::kViewGrad].key == "Grads");
static_assert(kViewItems[frmMain::kViewScientificNotation].key == "ScientificNotation");
static_assert(kViewItems[frmMain::kViewDigitGrouping].key == "DigitGrouping");
static_assert(kToolsItems[frmMain::kToolsSolver].key == "EquationSolver");
static_assert(kToolsItems[frmMain::kToolsMean].key == "ArithmeticMean");
static_assert(kToolsItems[frmMain::kToolsExpr].key == "ExpressionCalculator");
static_assert(kToolsItems[frmMain::kToolsRoman].key == "RomanNumeralsConverter");
static_assert(kToolsItems[frmMain::kToolsGrapher].key == "Grapher");
static_assert(kToolsItems[frmMain::kToolsOptions].key == "Options");
static_assert(kHelpItems[frmMain::kHelpHelp].key == "Help");
static_assert(kHelpItems[frmMain::kHelpHomePage].key == "HomePage");
static_assert(kHelpItems[frmMain::kHelpAbout].key == "About");
static_assert(kLogItems[frmMain::kLogHide].key == "HideLogWindow");
static_assert(kLogItems[frmMain::kLogAllow].key == "AllowLogging");
static_assert(kLogItems[frmMain::kLogSaveAs].key == "SaveLogAs");
static_assert(kLogItems[frmMain::kLogFont].key == "ChangeFont");
static_assert(kLogItems[frmMain::kLogSeparator].key == "InsertSeparator");
static_assert(kLogItems[frmMain::kLogClear].key == "ClearLog");
static_assert(kLogItems[frmMain::kLogTextEditor].key == "OpenInNotepad");
static_assert(kTrayItems[frmMain::kTrayShowHide].key == "ShowHideCalc");
static_assert(kTrayItems[frmMain::kTrayAbout].key == "About");
static_assert(kTrayItems[frmMain::kTrayWebSite].key == "VisitWebSite");
static_assert(kTrayItems[frmMain::kTrayOnTop].key == "AlwaysOnTop");
static_assert(kTrayItems[frmMain::kTrayLog].key == "Log");
static_assert(kTrayItems[frmMain::kTrayScientific].key == "Scientific");
static_assert(kTrayItems[frmMain::kTrayOptions].key == "Options");
static_assert(kTrayItems[frmMain::kTrayExit].key == "Exit");

constexpr std::string_view kLogForm = frmLog::kFormName;
constexpr std::string_view kScientificForm = frmScientific::kFormName;

// The key hints of the main keypad: the key and its text in the Calculator section.
struct KeyHint {
  cAlphaButtonSB frmMain::*key;
  std::string_view languageKey;
};
constexpr KeyHint kKeyHints[] = {
    {&frmMain::cmd_ButtonPaste, "BtnPasteTip"},
    {&frmMain::cmd_ButtonCopy, "BtnCopyTip"},
    {&frmMain::cmd_ButtonCLR, "BtnCLRTip"},
    {&frmMain::cmd_ButtonBackspace, "BtnBkspTip"},
    {&frmMain::cmd_ButtonCE, "BtnCETip"},
    {&frmMain::cmd_ButtonC, "BtnCTip"},
    {&frmMain::cmd_ButtonMemoryAdd, "BtnMemAddTip"},
    {&frmMain::cmd_ButtonMemorySubtract, "BtnMemSubTip"},
    {&frmMain::cmd_ButtonMemoryLoad, "BtnMRTip"},
    {&frmMain::cmd_ButtonMemoryClear, "BtnMCTip"},
    {&frmMain::cmd_ButtonSign, "BtnSignTip"},
    {&frmMain::cmd_ButtonDecimalSeparator, "BtnPointTip"},
    {&frmMain::cmd_ButtonDivide, "BtnDivTip"},
    {&frmMain::cmd_ButtonMultiply, "BtnMulTip"},
    {&frmMain::cmd_ButtonSubtract, "BtnSubTip"},
    {&frmMain::cmd_ButtonAdd, "BtnAddTip"},
    {&frmMain::cmd_ButtonSqrt, "BtnSqrtTip"},
    {&frmMain::cmd_ButtonCbrt, "BtnCbrtTip"},
    {&frmMain::cmd_ButtonPercent, "BtnPercTip"},
    {&frmMain::cmd_Button1DivX, "Btn1DivXTip"},
    {&frmMain::cmd_ButtonSquare, "BtnSquareTip"},
    {&frmMain::cmd_ButtonCube, "BtnCubeTip"},
    {&frmMain::cmd_ButtonRaiseToThePower, "BtnPowerTip"},
};

}  // namespace

void frmMain::SetAlwaysOnTop(bool onTop) {
  m_AlwaysOnTop = onTop;
  CheckTrayMenuAlwaysOnTop(onTop);
  if (vb::Object* skinner = vb::Forms::SkinnerOf(kFormName)) skinner->SetWindowOnTop(onTop);
}

// ---- Building ------------------------------------------------------------------------------

void frmMain::WireMenus() {
  ucAlphaMenuBar1.MenuItemClick = [this](int32_t SectionIndex, int32_t ItemIndex) {
    ucAlphaMenuBar1_MenuItemClick(SectionIndex, ItemIndex);
  };
  if (ucAlphaSkinner1)
    ucAlphaSkinner1->UpdatingLanguage = [this] { ucAlphaSkinner1_UpdatingLanguage(); };
  trayLinks.UpdateTrayShowHideText = [this] { UpdateTrayShowHideText(); };
  ShowClipboardViewer = [this] { frmClipboardViewer::ShowModal(*this); };
  members_.method(this, "ucAlphaMenuBar1_MenuItemClick", &frmMain::ucAlphaMenuBar1_MenuItemClick);
  members_.method(this, "UpdateTrayShowHideText", &frmMain::UpdateTrayShowHideText);
  members_.field("IsFormConverterShowed", IsFormConverterShowed);
  members_.field("IsFormEqSolverShowed", IsFormEqSolverShowed);
  members_.field("IsFormArthMeanShowed", IsFormArthMeanShowed);
  members_.field("IsFormExprCalcShowed", IsFormExprCalcShowed);
  members_.field("IsFormRomNumConvShowed", IsFormRomNumConvShowed);
  members_.field("IsFormGraphShowed", IsFormGraphShowed);
}

void frmMain::BuildMenus() {
  ucAlphaMenuBar1.InitializeMode();
  for (const MenuSectionSpec& section : kSections) ucAlphaMenuBar1.AddMenu(section.caption);
  for (size_t s = 0; s < kSections.size(); ++s) {
    for (const MenuItemSpec& item : kSections[s].items) {
      if (item.text.empty())
        ucAlphaMenuBar1.AddSeparator(static_cast<int32_t>(s));
      else
        ucAlphaMenuBar1.AddMenuItem(static_cast<int32_t>(s), item.text, item.shortcut);
    }
  }
  ucAlphaMenuBar1.ApplyChanges();
  ucAlphaMenuBar1.CheckMenuItem(kMenuView, kViewScientific, !bShowScientificWindowHidden);
  ucAlphaMenuBar1.CheckMenuItem(kMenuTray, kTrayScientific, !bShowScientificWindowHidden);
  ucAlphaMenuBar1.CheckMenuItem(kMenuView, kViewLog, !bShowLogWindowHidden);
  ucAlphaMenuBar1.CheckMenuItem(kMenuTray, kTrayLog, !bShowLogWindowHidden);
}

// ---- Language -------------------------------------------------------------------------------

void frmMain::ucAlphaSkinner1_UpdatingLanguage() {
  // 1. Section captions, with their English wording when the language has none.
  for (size_t s = 0; s < kSections.size(); ++s) {
    if (kSections[s].caption.empty()) continue;
    ucAlphaMenuBar1.SetMenuSectionText(static_cast<int32_t>(s),
                                       TextOr("MenuBar", kSections[s].captionKey,
                                              kSections[s].caption));
  }
  ucAlphaMenuBar1.ApplyChanges();

  // 2. Every item's text; the shortcut texts stay.
  for (size_t s = 0; s < kSections.size(); ++s) {
    int32_t position = 0;
    for (const MenuItemSpec& item : kSections[s].items) {
      if (!item.text.empty())
        ucAlphaMenuBar1.SetMenuItemText(static_cast<int32_t>(s), position,
                                        TextOr(kSections[s].language, item.key, item.text),
                                        item.shortcut);
      ++position;
    }
  }
  UpdateTrayShowHideText();

  // 3.-4. Key hints and group-box captions, as the language has them (empty included).
  auto asIs = [this](std::string_view key) {
    return LanguageText ? LanguageText("Calculator", key)
                        : mLanguage::g_LanguageTexts.Text("Calculator", key);
  };
  for (const KeyHint& hint : kKeyHints) (this->*hint.key).set_HintText(asIs(hint.languageKey));
  for (int n = 1; n <= kKeypadGroupBoxes; ++n)
    KeypadGroupBox(n).set_Caption(asIs("Groupbox" + std::to_string(n)));

  // 5. The display in the new language (an error text, for one).
  set_pDisplayText(pDisplayText());
}

void frmMain::UpdateTrayShowHideText() {
  std::string text = TextOr("MenuTray", "ShowHideCalc", "");
  std::string show = "Show Calculator", hide = "Hide Calculator";
  const size_t slash = text.find('/');
  if (slash != std::string::npos && text.find('/', slash + 1) == std::string::npos) {
    show = text.substr(0, slash);
    hide = text.substr(slash + 1);
  }
  const bool onScreen = WindowState() != vb::vbMinimized && IsOnTaskbar();
  ucAlphaMenuBar1.SetMenuItemText(kMenuTray, kTrayShowHide, onScreen ? hide : show);
  ucAlphaMenuBar1.ApplyMenuItemsTextChanges();
}

// ---- The dispatcher ---------------------------------------------------------------------------

void frmMain::ucAlphaMenuBar1_MenuItemClick(int32_t SectionIndex, int32_t ItemIndex) {
  switch (SectionIndex) {
    case kMenuEdit:
      return EditCommand(ItemIndex);
    case kMenuView:
      return ViewCommand(ItemIndex);
    case kMenuTools:
      return ToolsCommand(ItemIndex);
    case kMenuHelp:
      return HelpCommand(ItemIndex);
    case kMenuLog:
      return LogMenuCommand(ItemIndex);
    case kMenuTray:
      return TrayCommand(ItemIndex);
    default:
      return;
  }
}

void frmMain::EditCommand(int32_t item) {
  if (item == kEditCopy) return cmd_ButtonCopy_Click(1);
  if (item == kEditPaste) return cmd_ButtonPaste_Click(1);
  if (item != kEditConvert) return;
  if (!m_Error.empty()) return mSkinModule::PlayInterfaceSound("Ding");
  // The open converter is neither focused nor opened again.
  if (IsFormConverterShowed) return;
  OpenToolWindow(frmConverter::kFormName, &frmMain::IsFormConverterShowed);
}

void frmMain::ToggleSatellite(std::string_view formName, int16_t viewItem, int16_t trayItem) {
  if (!bSatellitesReady) return;
  vb::Object* skinner = vb::Forms::SkinnerOf(formName);
  if (!skinner) return;
  const bool hidden = skinner->IsWindowHidden().value_or(true);
  ucAlphaMenuBar1.CheckMenuItem(kMenuView, viewItem, hidden);
  ucAlphaMenuBar1.CheckMenuItem(kMenuTray, trayItem, hidden);
  skinner->ShowHideWindow(hidden);
}

void frmMain::ViewCommand(int32_t item) {
  switch (item) {
    case kViewScientific:
      return ToggleSatellite(kScientificForm, kViewScientific, kTrayScientific);
    case kViewLog:
      return ToggleSatellite(kLogForm, kViewLog, kTrayLog);
    case kViewHex:
      return ChangeNumSys(16);
    case kViewDec:
      return ChangeNumSys(10);
    case kViewOct:
      return ChangeNumSys(8);
    case kViewBin:
      return ChangeNumSys(2);
    case kViewDeg:
      return ChangeAngle("deg");
    case kViewRad:
      return ChangeAngle("rad");
    case kViewGrad:
      return ChangeAngle("grad");
    case kViewScientificNotation:
      if (!m_Error.empty()) return mSkinModule::PlayInterfaceSound("Ding");
      m_ScientificNotation = !m_ScientificNotation;
      view.viewMenuChecked[kViewScientificNotation] = m_ScientificNotation;
      ucAlphaMenuBar1.CheckMenuItem(kMenuView, kViewScientificNotation, m_ScientificNotation);
      return cmd_ButtonC_Click(1);
    case kViewDigitGrouping:
      if (!m_Error.empty()) return mSkinModule::PlayInterfaceSound("Ding");
      m_DigitGrouping = !m_DigitGrouping;
      view.viewMenuChecked[kViewDigitGrouping] = m_DigitGrouping;
      ucAlphaMenuBar1.CheckMenuItem(kMenuView, kViewDigitGrouping, m_DigitGrouping);
      return set_pDisplayText(pDisplayText());
    default:
      return;
  }
}

void frmMain::ToolsCommand(int32_t item) {
  if (item == kToolsOptions) return ShowModalWindow(frmOptions::kFormName);
  if (item < kToolsSolver || item > kToolsGrapher) return;
  const ToolWindow::Tool& tool = ToolWindow::Tools()[item];
  OpenToolWindow(tool.formName, tool.openFlag);
}

bool frmMain::OpenToolWindow(std::string_view formName, bool frmMain::*showedFlag) {
  if (this->*showedFlag) {
    if (vb::Form* open = vb::Forms::Find(formName)) open->SetFocus();
    return true;
  }
  vb::Form* tool = vb::Forms::Find(formName);
  if (!tool) {
    tool = vb::FormClasses::New(formName);
    if (!tool || !tool->Load()) return false;
  }
  this->*showedFlag = true;
  if (vb::Object* skinner = vb::Forms::SkinnerOf(formName))
    skinner->ShowWindow(vb::vbModeless, this, false);
  else
    tool->Show(vb::vbModeless, this);
  return true;
}

void frmMain::ShowModalWindow(std::string_view formName) {
  vb::Form* form = vb::Forms::Find(formName);
  if (!form) {
    form = vb::FormClasses::New(formName);
    if (!form || !form->Load()) return;
  }
  if (vb::Object* skinner = vb::Forms::SkinnerOf(formName))
    skinner->ShowWindow(vb::vbModal, this, false);
  else
    form->Show(vb::vbModal, this);
}

void frmMain::OpenHomePage() {
  DesktopOpener::Open(std::string(kHomePage), DesktopOpener::SayInMainWindow);
}

std::string frmMain::HelpText() {
  // The same words as the usage of --help.
  return "Help for " ORVEL_PRODUCT_NAME " is its manual page. In a terminal, type:\r\n\r\n" +
         CommandLineOptions::ManualPageCommand() + "\r\n\r\nThe menus show the shortcut keys.";
}

void frmMain::HelpCommand(int32_t item) {
  if (item == kHelpHelp) {
    // No help window of its own: the box says where the help is.
    constexpr int kInformation = 64;
    if (ShowMessageBox) ShowMessageBox(MessageBoxRequest{HelpText(), kInformation});
  } else if (item == kHelpHomePage) {
    OpenHomePage();
  } else if (item == kHelpAbout) {
    ShowModalWindow(frmAbout::kFormName);
  }
}

void frmMain::LogMenuCommand(int32_t item) {
  vb::Form* log = vb::Forms::Find(kLogForm);
  auto callLog = [log](std::string_view member) {
    if (log) log->Members().call(member, {});
  };
  switch (item) {
    case kLogHide:
      return ViewCommand(kViewLog);
    case kLogAllow:
      m_AllowLogging = !m_AllowLogging;
      if (log) log->AllowLogging(m_AllowLogging);
      return CheckLogMenuAllowLogging(m_AllowLogging);
    case kLogSaveAs:
      return callLog("SaveLogProc");
    case kLogFont:
      return callLog("ChangeLogFont");
    case kLogSeparator: {
      int key = win::VK_INSERT;
      return Form_KeyDown(key, 0);
    }
    case kLogClear:
      return callLog("ClearLogProc");
    case kLogTextEditor:
      return callLog("OpenInNotepad");
    default:
      return;
  }
}

bool frmMain::IsNormalState() const {
  return WindowState() == vb::vbNormal;
}

void frmMain::TrayCommand(int32_t item) {
  switch (item) {
    case kTrayShowHide:
      return ucAlphaSkinner1_SystemButtonMinimizeToTrayClick();
    case kTrayAbout:
      if (IsNormalState()) ShowModalWindow(frmAbout::kFormName);
      return;
    case kTrayWebSite:
      return OpenHomePage();
    case kTrayOnTop: {
      SetAlwaysOnTop(!m_AlwaysOnTop);
      mINISettingsManage::WriteSetting(Settings::kAlwaysOnTop, m_AlwaysOnTop ? "1" : "0");
      return;
    }
    case kTrayLog:
      if (IsNormalState()) ViewCommand(kViewLog);
      return;
    case kTrayScientific:
      if (IsNormalState()) ViewCommand(kViewScientific);
      return;
    case kTrayOptions:
      if (IsNormalState()) ToolsCommand(kToolsOptions);
      return;
    case kTrayExit:
      if (vb::Object* skinner = vb::Forms::SkinnerOf(kFormName))
        skinner->UnloadProc(true);
      else
        Unload();
      return;
    default:
      return;
  }
}
