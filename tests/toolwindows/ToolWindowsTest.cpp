// The tool windows on the running program: opened from the main window at most once,
// placed from and saved to their settings sections, closed with the main window; the
// arithmetic mean's messages, selections, generation and its stopping by Esc and by the
// window's closing; the expression calculator's log, its failing tokens and its log file
// with the clipboard fallback.
//
// The program starts once for the whole suite (the real start-up, on a fresh program
// folder with the built-in skin); every test closes the tools it opened.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "calculator/frmMain.h"
#include "frame/frmMessageDialog.h"
#include "platform/Clipboard.h"
#include "platform/File.h"
#include "platform/Locale.h"
#include "platform/Messages.h"
#include "platform/Profile.h"
#include "platform/Sound.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"
#include "platform/WindowSystem.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "runtime/Form.h"
#include "runtime/FormClasses.h"
#include "runtime/NumberText.h"
#include "runtime/Screen.h"
#include "services/mINISettingsManage.h"
#include "services/mLanguage.h"
#include "shell/ProgramForms.h"
#include "shell/ProgramStart.h"
#include "toolwindows/ToolWindow.h"
#include "toolwindows/frmAboutConv.h"
#include "toolwindows/frmAboutExpr.h"
#include "toolwindows/frmArthMean.h"
#include "toolwindows/frmConverter.h"
#include "toolwindows/frmEquationSolver.h"
#include "toolwindows/frmExprCalc.h"
#include "toolwindows/frmRomanNumConv.h"

namespace {

namespace fs = std::filesystem;
namespace hl = win::headless;

constexpr int kTwips = vb::kTwipsPerPixel;
// Longer than the double-click time.
constexpr int kDoubleClickGapMs = 600;

// One message box the tools asked: the window it is modal to, its prompt, style and set of
// buttons.
struct Asked {
  std::string form, prompt;
  int32_t style = 0, buttons = 0;
};

// The Tools menu's items of the four tool windows.
int ToolsMenuItem(std::string_view formName) {
  constexpr std::string_view kItems[] = {"frmEquationSolver", "frmArthMean", "frmExprCalc",
                                         "frmRomanNumConv"};
  for (int i = 0; i < 4; ++i)
    if (kItems[i] == formName) return i;
  return -1;
}

class ToolWindows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "orvel-tools-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home_ = new std::string(pattern);
    setenv("ORVELCALC_HOME", home_->c_str(), 1);
    win::FlushProfileCache();
    UseFormat(win::NumberFormat{});
    ProgramForms::RegisterProgramForms();
    hl::Start();
    int code = 0;
    main_ = ProgramStart::Start(
        "", code, [](frmMain& m) { m.startupLinks.PrevInstance = [] { return false; }; });
    ASSERT_NE(main_, nullptr) << "start-up ended with " << code;
    for (int waited = 0; !main_->bStartupComplete && waited < 5000; waited += 10) hl::Advance(10);
    ASSERT_TRUE(main_->bStartupComplete);
    hl::Advance(500);
    boxWatch_ = win::SetTimer(0, 0, kBoxWatchMs, &WatchMessageBox);
  }
  static void TearDownTestSuite() {
    if (main_ && main_->IsLoaded())
      win::SendMessage(main_->hWnd(), win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
    hl::Pump();
    hl::Advance(500);
    win::KillTimer(0, boxWatch_);
    vb::Forms::ResetForTests();
    vb::FormClasses::ResetForTests();
    win::ResetWindowSystemForTests();
    win::SetNumberFormatOverride(nullptr);
    unsetenv("ORVELCALC_HOME");
    std::error_code ec;
    fs::remove_all(*home_, ec);
    delete home_;
    home_ = nullptr;
    main_ = nullptr;
  }

  void SetUp() override {
    asked.clear();
    answers.clear();
    current_ = this;
    win::ClearSoundRequests();
    win::ResetClipboard();
    main_->m_AlwaysOnTop = false;
    // Every test starts from the English number format.
    UseFormat(win::NumberFormat{});
  }
  void TearDown() override {
    for (const char* name :
         {"frmRomanNumConv", "frmEquationSolver", "frmArthMean", "frmExprCalc", "frmConverter"})
      if (vb::Form* f = vb::Forms::Find(name))
        if (vb::Control* s = f->Controls().Find(std::string(vb::Form::kSkinnerName)))
          s->UnloadProc(false);
    hl::Pump();
    current_ = nullptr;
  }

  // Answers the program's message box while its caller waits in it, as the user would:
  // once the box is shown, its prompt, style and buttons are noted and the button of the
  // next queued answer is pressed (the first button when none is queued).
  static void WatchMessageBox(win::HWND, win::UINT, win::UINT_PTR, win::DWORD) {
    auto* box = dynamic_cast<frmMessageDialog*>(vb::Forms::Find("frmMessageDialog"));
    if (!current_ || !box || !box->IsStillModal().value_or(false) ||
        !win::IsWindowVisible(box->hWnd()))
      return;
    ToolWindows& t = *current_;
    t.asked.push_back({box->Owner() ? box->Owner()->Name() : "", box->LblMsgBoxPrompt.Caption(),
                       box->Style(), box->ButtonSet()});
    int32_t answer = frmMessageDialog::ButtonResult(box->ButtonSet(), 1).value_or(0);
    if (!t.answers.empty()) {
      answer = t.answers.front();
      t.answers.pop_front();
    }
    for (int n = 1; n <= 3; ++n)
      if (frmMessageDialog::ButtonResult(box->ButtonSet(), n) == answer) {
        box->MsgButtonPressed(n);
        return;
      }
  }

  static void UseFormat(const win::NumberFormat& format) { win::SetNumberFormatOverride(&format); }

  static frmMain& Main() { return *main_; }
  static std::string Home(const std::string& name) { return *home_ + "/" + name; }

  // Opens a tool from the main window's Tools menu.
  template <class T>
  T& Open(const char* name) {
    Main().ucAlphaMenuBar1_MenuItemClick(frmMain::kMenuTools, ToolsMenuItem(name));
    hl::Advance(500);  // the fade-in, and what the window does once it is shown
    auto* form = dynamic_cast<T*>(vb::Forms::Find(name));
    EXPECT_NE(form, nullptr) << name;
    return *form;
  }
  // Opens the unit converter from the main window's Edit menu.
  static frmConverter* OpenConverter() {
    Main().ucAlphaMenuBar1_MenuItemClick(frmMain::kMenuEdit, kEditConvertItem);
    hl::Advance(500);
    return dynamic_cast<frmConverter*>(vb::Forms::Find("frmConverter"));
  }
  static void Close(vb::Form& form) {
    if (vb::Control* s = form.Controls().Find(std::string(vb::Form::kSkinnerName)))
      s->UnloadProc(true);
    hl::Advance(600);
  }

  // A click on the centre of a control, as the user makes it: apart from the click before,
  // so that two never make a double click.
  static void ClickOn(vb::Control& control) {
    hl::Advance(kDoubleClickGapMs);
    win::RECT r{};
    win::GetClientRect(control.hWnd(), &r);
    win::POINT centre{r.right / 2, r.bottom / 2};
    win::ClientToScreen(control.hWnd(), &centre);
    hl::Click(centre.x, centre.y, win::VK_LBUTTON);
    hl::Pump();
  }
  static void Type(const std::string& text) {
    hl::TypeText(text);
    hl::Pump();
  }
  static void Key(int vk) {
    hl::KeyPress(vk);
    hl::Pump();
  }

  static void WriteSettings(const std::string& text) {
    std::ofstream(Home("OrvelCalc.ini"), std::ios::binary | std::ios::trunc) << text;
    win::FlushProfileCache();
  }
  static std::string Setting(const char* section, const char* key) {
    win::FlushProfileCache();
    return mINISettingsManage::ReadSetting(section, key);
  }

  std::vector<Asked> asked;
  std::deque<int32_t> answers;
  // The watch looks for a message box this often.
  static constexpr win::UINT kBoxWatchMs = 50;
  // "Convert to..." in the Edit menu (the separator counts).
  static constexpr int kEditConvertItem = 3;
  static inline ToolWindows* current_ = nullptr;
  static inline win::UINT_PTR boxWatch_ = 0;
  static inline frmMain* main_ = nullptr;
  static inline std::string* home_ = nullptr;
};

// ---- Placement -------------------------------------------------------------------------------

TEST(ToolWindowPlacement, StoredPlacesAndSizesAreClampedToTheScreen) {
  constexpr int kScreen = 1280 * kTwips;
  struct Case {
    int stored, expected;
  };
  for (const Case& c : {Case{-300, 0}, Case{0, 0}, Case{4500, 4500}, Case{kScreen - 1, kScreen - 1},
                        Case{kScreen, kScreen - 1}, Case{kScreen * 3, kScreen - 1}})
    EXPECT_EQ(ToolWindow::ClampPosition(c.stored, kScreen), c.expected) << c.stored;
  // Sizes: the minimum (490 pixels) for anything up to it, at most the screen less 150.
  for (const Case& c :
       {Case{0, 490 * kTwips}, Case{490 * kTwips, 490 * kTwips}, Case{491 * kTwips, 491 * kTwips},
        Case{1130 * kTwips, 1130 * kTwips}, Case{100000, 1130 * kTwips}})
    EXPECT_EQ(ToolWindow::ClampSize(c.stored, 490, kScreen), c.expected) << c.stored;
}

TEST(ToolWindowText, CharactersCountCodePointsOfUtf8) {
  EXPECT_EQ(ToolWindow::CharactersIn("a\xC3\xA9"
                                     "b",
                                     3),
            2);  // a, e-acute
  EXPECT_EQ(ToolWindow::CharactersIn("\xE2\x82\xAC"
                                     "1;x",
                                     5),
            3);
  EXPECT_EQ(ToolWindow::CharactersIn("abc", 99), 3);
}

TEST_F(ToolWindows, OpensOnceOwnedByTheMainWindowAndKeepsItsPlace) {
  WriteSettings("[RomanConverter]\r\nLeft=-300\r\nTop=" + std::to_string(vb::Screen::Height()) +
                "\r\n");
  auto& roman = Open<frmRomanNumConv>("frmRomanNumConv");
  EXPECT_TRUE(Main().IsFormRomNumConvShowed);
  EXPECT_EQ(roman.Owner(), &Main());
  // The clamped place, on the pixel nearest to it; the frame's left border stays on the
  // screen.
  const int border = roman.ucAlphaSkinner1.GetWindowFrameBorderSize(0).value_or(0);
  ASSERT_GT(border, 0);
  EXPECT_EQ(roman.Left(), border * kTwips);
  EXPECT_EQ(roman.Top() / kTwips, (vb::Screen::Height() - 1 + kTwips / 2) / kTwips);
  EXPECT_EQ(roman.ScaleWidth(), frmRomanNumConv::kClientWidth);
  EXPECT_EQ(roman.ucAlphaSkinner1.WindowCaptionText(), "Roman Numerals Converter");

  // Asking again gives the open window the focus and makes no second one.
  Main().SetFocus();
  hl::Pump();
  Main().ucAlphaMenuBar1_MenuItemClick(frmMain::kMenuTools, ToolsMenuItem("frmRomanNumConv"));
  hl::Pump();
  EXPECT_EQ(win::GetActiveWindow(), roman.hWnd());
  int copies = 0;
  for (vb::Form* f : vb::Forms::All()) copies += f->Name() == "frmRomanNumConv";
  EXPECT_EQ(copies, 1);

  roman.Move(1500, 2400);
  Close(roman);
  EXPECT_FALSE(roman.IsLoaded());
  EXPECT_FALSE(Main().IsFormRomNumConvShowed);
  EXPECT_EQ(Setting("RomanConverter", "Left"), "1500");
  EXPECT_EQ(Setting("RomanConverter", "Top"), "2400");

  auto& again = Open<frmRomanNumConv>("frmRomanNumConv");
  EXPECT_EQ(again.Left(), 1500);
  EXPECT_EQ(again.Top(), 2400);
  EXPECT_EQ(again.ucTextBoxResult.Text(), "I");  // a fresh state
}

TEST_F(ToolWindows, TheRomanInputBoxShowsItsWholeBottomEdge) {
  // The output label's place reaches into the input box above it; the box stays in
  // front, so its bottom edge is one colour from end to end.
  auto& roman = Open<frmRomanNumConv>("frmRomanNumConv");
  hl::Advance(300);
  win::RECT box{};
  ASSERT_TRUE(win::GetWindowRect(roman.ucTextBoxInput.hWnd(), &box));
  const win::Surface& screen = hl::Screen();
  const int y = box.bottom - 1;
  const uint32_t edge = screen.pixel(box.right - 20, y);
  for (int x = box.left + 2; x < box.right - 2; x += 4)
    EXPECT_EQ(screen.pixel(x, y), edge) << x - box.left;
}

TEST_F(ToolWindows, ClosingWritesThePlaceInOneRewriteOfTheSettings) {
  WriteSettings("; the user's own line\r\n[ArithmeticMean]\r\nLeft=1\r\n");
  auto& mean = Open<frmArthMean>("frmArthMean");
  mean.Move(1500, 2400, 600 * kTwips, 200 * kTwips);
  const uint64_t writes = win::AtomicFileWriteCount();
  Close(mean);
  EXPECT_EQ(win::AtomicFileWriteCount() - writes, 1u);
  std::ifstream in(Home("OrvelCalc.ini"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "; the user's own line\r\n[ArithmeticMean]\r\nLeft=1500\r\nTop=2400\r\n"
            "Width=9000\r\nHeight=3000\r\n");
}

TEST_F(ToolWindows, TheMeanOpensAtItsMinimumSizeAndWithinTheScreen) {
  struct Case {
    const char* settings;
    int width, height;  // pixels
  };
  const int maxWidth = vb::Screen::Width() / kTwips - 150;
  for (const Case& c : {Case{"", 490, 130}, Case{"Width=0\r\nHeight=0\r\n", 490, 130},
                        Case{"Width=100000\r\nHeight=3000\r\n", maxWidth, 200}}) {
    WriteSettings(std::string("[ArithmeticMean]\r\n") + c.settings);
    auto& mean = Open<frmArthMean>("frmArthMean");
    EXPECT_EQ(mean.ScaleWidth(), c.width) << c.settings;
    EXPECT_EQ(mean.ScaleHeight(), c.height) << c.settings;
    // The layout follows the size.
    EXPECT_EQ(mean.cmd_ButtonClose.Left(), c.width - 190 + 73 + 9);
    EXPECT_EQ(mean.ucTextBoxExW2.Top(), c.height - 46);
    Close(mean);
    EXPECT_EQ(Setting("ArithmeticMean", "Width"), std::to_string(c.width * kTwips));
  }
}

TEST_F(ToolWindows, AlwaysOnTopFollowsTheMainWindow) {
  Main().m_AlwaysOnTop = true;
  auto& solver = Open<frmEquationSolver>("frmEquationSolver");
  EXPECT_NE(win::GetWindowLongPtr(solver.hWnd(), win::GWL_EXSTYLE) & win::WS_EX_TOPMOST, 0);
  Close(solver);
  Main().m_AlwaysOnTop = false;
  auto& plain = Open<frmEquationSolver>("frmEquationSolver");
  EXPECT_EQ(win::GetWindowLongPtr(plain.hWnd(), win::GWL_EXSTYLE) & win::WS_EX_TOPMOST, 0);
}

TEST_F(ToolWindows, ALanguageChangeRelabelsAnOpenWindow) {
  auto& roman = Open<frmRomanNumConv>("frmRomanNumConv");
  fs::create_directories(Home("Language"));
  std::ofstream(Home("Language/Test.lng"), std::ios::binary)
      << "[RomanNumeralsConverter]\r\nTitle=Roemische Zahlen\r\nBtnConvert=Umwandeln\r\n"
         "LblInput1_2=Eingabe:\r\n";
  ASSERT_TRUE(mLanguage::LoadLanguage("Test"));
  mLanguage::g_CurrentLanguage = "Test";
  win::PostMessage(0, win::WM_NULL, 0, 0);  // the program changes it while handling a message
  hl::Advance(50);
  EXPECT_EQ(roman.ucAlphaSkinner1.WindowCaptionText(), "Roemische Zahlen");
  EXPECT_EQ(roman.cmd_ButtonConvert.Caption(), "Umwandeln");
  EXPECT_EQ(roman.cAlphaLabelInput.Caption(), "Eingabe:");
  // A text the language does not give stays English.
  EXPECT_EQ(roman.cmd_ButtonClose.Caption(), "Close");
  EXPECT_EQ(roman.cAlphaGroupBoxConvType.Caption(), "Type of Conversion");

  std::ofstream(Home("Language/Empty.lng"), std::ios::binary) << "";
  ASSERT_TRUE(mLanguage::LoadLanguage("Empty"));
  mLanguage::g_CurrentLanguage = "Empty";
  win::PostMessage(0, win::WM_NULL, 0, 0);  // the program changes it while handling a message
  hl::Advance(50);
  EXPECT_EQ(roman.cmd_ButtonConvert.Caption(), "Convert");
}

TEST_F(ToolWindows, TheHelpButtonShowsTheAboutBoxModal) {
  auto& calc = Open<frmExprCalc>("frmExprCalc");
  calc.ucAlphaSkinner1.HelpButtonProc();
  hl::Advance(500);
  vb::Form* about = vb::Forms::Find("frmAboutExpr");
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->Owner(), &calc);
  EXPECT_FALSE(calc.Enabled());
  // The design width, or wider where the font draws the longest lines wider.
  const int width = about->ScaleWidth();
  EXPECT_GE(width, frmAboutExpr::kClientWidth);
  EXPECT_EQ(about->ScaleHeight(), frmAboutExpr::kClientHeight);
  // Centred on the screen.
  EXPECT_EQ(about->Left() / kTwips, (vb::Screen::Width() / kTwips - width) / 2);
  // Every syntax line shows whole: its label holds its text, stops where the next
  // column starts and stays inside the syntax box.
  auto& box = dynamic_cast<frmAboutExpr&>(*about);
  const vb::Control& syntax = box.cAlphaGroupBoxSyntax;
  for (const cAlphaLabel* line : box.Lbl_syntax) {
    SCOPED_TRACE(line->Caption());
    EXPECT_GE(line->Width(), line->PictureWidth() - cAlphaLabel::kAutoSizeShrink);
    EXPECT_LE(line->Left() + line->Width(), syntax.Left() + syntax.Width());
    for (const cAlphaLabel* other : box.Lbl_syntax) {
      if (other->Top() == line->Top() && other->Left() > line->Left()) {
        EXPECT_LE(line->Left() + line->Width(), other->Left()) << other->Caption();
      }
    }
  }
  EXPECT_LE(syntax.Left() + syntax.Width(), width);
  auto* ok = dynamic_cast<vb::Control*>(about->Controls().Find("cmd_ButtonOK"));
  ASSERT_NE(ok, nullptr);
  ClickOn(*ok);
  hl::Advance(600);
  EXPECT_FALSE(about->IsLoaded());
  EXPECT_TRUE(calc.Enabled());
}

// ---- The arithmetic mean -----------------------------------------------------------------------

TEST_F(ToolWindows, MeanResultsMessagesAndSelections) {
  struct Case {
    const char* input;
    const char* result;
    const char* message;  // empty: none
    int selStart, selLength;
  };
  const Case cases[] = {
      {"1;2;3;4", "2.5", "", -1, 0},
      {"5", "5", "", -1, 0},
      {"", "0", "", -1, 0},
      {"   ", "0", "", -1, 0},
      {"1;2;", "", "Please remove the semicolon at the end of the text!", -1, 0},
      {"1;;3", "",
       "An undefined number was found! Please define it to get correct arithmetic mean.", 2, 0},
      {"1; ;3", "",
       "An undefined number was found! Please define it to get correct arithmetic mean.", 2, 1},
      {"1;x;3", "", "Incorrect number!", 2, 1},
      {"1;2; X1 ;x1", "", "Incorrect number!", 4, 4},
      {"RandomNumbers(1,5)", "", "Incorrect number!", 0, 18},
      {"1e308;1e308", "0", "An error has occurred while calculating arithmetic mean!", -1, 0},
  };
  auto& mean = Open<frmArthMean>("frmArthMean");
  for (const Case& c : cases) {
    asked.clear();
    ClickOn(mean.ucTextBoxExW1);
    mean.ucTextBoxExW1.set_Text(c.input);
    ClickOn(mean.cmd_ButtonCalculate);
    EXPECT_EQ(mean.ucTextBoxExW2.Text(), c.result) << c.input;
    EXPECT_TRUE(mean.cmd_ButtonCalculate.Enabled()) << c.input;
    EXPECT_EQ(vb::Screen::MousePointer(), vb::vbDefault) << c.input;
    if (*c.message) {
      ASSERT_EQ(asked.size(), 1u) << c.input;
      EXPECT_EQ(asked[0].prompt, c.message);
    } else {
      EXPECT_TRUE(asked.empty()) << c.input;
    }
    if (c.selStart >= 0) {
      EXPECT_EQ(mean.ucTextBoxExW1.SelStart(), c.selStart) << c.input;
      EXPECT_EQ(mean.ucTextBoxExW1.SelLength(), c.selLength) << c.input;
    }
  }
  // The mean's hint: count, mean and time spent, one per line.
  mean.ucTextBoxExW1.set_Text("1;2;3;4");
  ClickOn(mean.cmd_ButtonCalculate);
  EXPECT_EQ(mean.ucTextBoxExW2.HintText(),
            "Numbers count: 4\r\nArithmetic mean: 2.5\r\nTime spent: 0 milliseconds");
  EXPECT_EQ(win::SoundRequests().back(), "MessageBeep MB_ICONASTERISK");
}

// The numbers of the input box, split at ";".
std::vector<double> NumbersIn(const std::string& text) {
  std::vector<double> out;
  size_t from = 0;
  for (;;) {
    const size_t end = text.find(';', from);
    out.push_back(std::stod(text.substr(from, end - from)));
    if (end == std::string::npos) return out;
    from = end + 1;
  }
}

TEST_F(ToolWindows, RandomNumbersFillTheBoxAndAreCounted) {
  struct Case {
    const char* command;
    size_t count;
  };
  auto& mean = Open<frmArthMean>("frmArthMean");
  for (const Case& c : {Case{"RANDOMNUMBERS(500)", 500}, Case{" RandomNumbers(-20) ", 20},
                        Case{"randomnumbers(1)", 1}}) {
    asked.clear();
    mean.ucTextBoxExW1.set_Text(c.command);
    ClickOn(mean.cmd_ButtonCalculate);
    const std::vector<double> numbers = NumbersIn(mean.ucTextBoxExW1.Text());
    EXPECT_EQ(numbers.size(), c.count) << c.command;
    for (double v : numbers) {
      EXPECT_GE(v, 0);
      EXPECT_LT(v, 1e9);
    }
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].prompt, std::to_string(c.count) +
                                   " number(s) generated.\r\nTo calculate their arithmetic mean, "
                                   "press Calculate.");
    EXPECT_EQ(asked[0].style, ToolWindow::kStyleInformation);
    EXPECT_TRUE(mean.cmd_ButtonCalculate.Enabled());
  }
  // No numbers at all is a failure of the calculation.
  asked.clear();
  mean.ucTextBoxExW1.set_Text("RandomNumbers(0)");
  ClickOn(mean.cmd_ButtonCalculate);
  EXPECT_EQ(mean.ucTextBoxExW2.Text(), "0");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].prompt, "An error has occurred while calculating arithmetic mean!");
  EXPECT_EQ(mean.ucTextBoxExW1.Text(), "Generating 0 random numbers...");
}

// Watches the texts the input box is given, and acts once when one contains `mark`.
struct ProgressWatch {
  static inline win::WNDPROC previous = nullptr;
  static inline std::string mark;
  static inline std::function<void()> act;
  static inline std::vector<std::string> seen;

  static win::LRESULT Proc(win::HWND h, win::UINT msg, win::WPARAM w, win::LPARAM l) {
    if (msg == win::WM_SETTEXT && l) {
      const std::string text = reinterpret_cast<const char*>(l);
      if (text.size() < 200) seen.push_back(text);
      if (act && text.find(mark) != std::string::npos) std::exchange(act, nullptr)();
    }
    return win::CallWindowProc(previous, h, msg, w, l);
  }
  static void Watch(inputs::ucTextBoxExW& box, std::string m, std::function<void()> a) {
    mark = std::move(m);
    act = std::move(a);
    seen.clear();
    previous = reinterpret_cast<win::WNDPROC>(win::SetWindowLongPtr(
        box.EditHWnd(), win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(&Proc)));
  }
};

TEST_F(ToolWindows, EscStopsAGenerationHalfwayAndTheNumbersSoFarArePasted) {
  auto& mean = Open<frmArthMean>("frmArthMean");
  mean.ucTextBoxExW1.set_Text("RandomNumbers(20000)");
  // The user presses Esc when the progress shows half the numbers made.
  ProgressWatch::Watch(mean.ucTextBoxExW1, "(50% completed)", [] {
    hl::KeyDown(win::VK_ESCAPE);
    hl::KeyUp(win::VK_ESCAPE);
  });
  ClickOn(mean.cmd_ButtonCalculate);
  // The progress first shows 50% at 9900 numbers (49.5 rounds to the even 50); Esc is
  // seen with the next number, which is the last one made.
  const size_t made = NumbersIn(mean.ucTextBoxExW1.Text()).size();
  EXPECT_EQ(made, 9901u);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].prompt.substr(0, 5), "9901 ");
  const auto& seen = ProgressWatch::seen;
  EXPECT_NE(std::find(seen.begin(), seen.end(),
                      "Generating 20000 random numbers... (50% completed)\r\nAborted by user."),
            seen.end());
  EXPECT_TRUE(mean.cmd_ButtonCalculate.Enabled());
  EXPECT_FALSE(mean.IsCalculating());
}

// A window of the test that closes a tool window without fade, as the main window does
// at shut-down, when it is sent WM_APP: the close arrives between two steps of a running
// calculation.
struct Closer {
  static inline vb::Form* form = nullptr;
  static win::LRESULT Proc(win::HWND h, win::UINT msg, win::WPARAM w, win::LPARAM l) {
    if (msg != win::WM_APP) return win::DefWindowProc(h, msg, w, l);
    if (vb::Form* f = std::exchange(form, nullptr))
      if (vb::Control* s = f->Controls().Find(std::string(vb::Form::kSkinnerName)))
        s->UnloadProc(false);
    return 0;
  }
  static void CloseSoon(vb::Form& f) {
    static const win::HWND window = [] {
      win::WNDCLASS wc;
      wc.lpfnWndProc = &Proc;
      wc.lpszClassName = "ToolWindowsTestCloser";
      win::RegisterClass(wc);
      return win::CreateWindowEx(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, 0);
    }();
    form = &f;
    win::PostMessage(window, win::WM_APP, 0, 0);
  }
};

TEST_F(ToolWindows, ClosingTheWindowEndsAGenerationWithoutAWord) {
  auto& mean = Open<frmArthMean>("frmArthMean");
  mean.ucTextBoxExW1.set_Text("RandomNumbers(20000)");
  ProgressWatch::Watch(mean.ucTextBoxExW1, "(10% completed)", [&mean] { Closer::CloseSoon(mean); });
  ClickOn(mean.cmd_ButtonCalculate);
  hl::Advance(600);
  EXPECT_FALSE(mean.IsLoaded());
  EXPECT_FALSE(mean.IsCalculating());
  EXPECT_FALSE(Main().IsFormArthMeanShowed);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(vb::Screen::MousePointer(), vb::vbDefault);
}

TEST_F(ToolWindows, EscHeldStopsTheMeanOfALongList) {
  auto& mean = Open<frmArthMean>("frmArthMean");
  std::string numbers = "1";
  for (int i = 0; i < 20000; ++i) numbers += ";2.5";
  mean.ucTextBoxExW1.set_Text(numbers);
  hl::KeyDown(win::VK_ESCAPE);
  ClickOn(mean.cmd_ButtonCalculate);
  hl::KeyUp(win::VK_ESCAPE);
  hl::Pump();
  EXPECT_EQ(mean.ucTextBoxExW2.Text(), "");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].prompt, "Aborted by user.");
  // Without Esc the same list gives its mean.
  ClickOn(mean.cmd_ButtonCalculate);
  EXPECT_EQ(mean.ucTextBoxExW2.Text(), vb::DoubleToText((1 + 20000 * 2.5) / 20001));
}

// ---- The expression calculator ------------------------------------------------------------------

TEST_F(ToolWindows, ExpressionsAreLoggedAndAFailingTokenIsSelected) {
  struct Case {
    const char* expression;
    const char* entry;
    int selStart, selLength;  // -1: nothing selected by the failure
  };
  const Case cases[] = {
      {"2+3*4", "14", -1, 0},
      {"Sin(30)", "0.5", -1, 0},
      {"1/0", "Division by zero!", -1, 0},
      {"sqrt(-1)", "Calculation error!", -1, 0},
      {"exp(1000)", "Overflow!", -1, 0},
      {"2+ABC", "Unexpected symbols!", 2, 3},
      {"abc*2+abc", "Unexpected symbols!", 6, 3},
      {"1000L10", "Unexpected symbols!", 0, 7},
  };
  auto& calc = Open<frmExprCalc>("frmExprCalc");
  std::string log = calc.TextLog.Text();
  for (const Case& c : cases) {
    win::ClearSoundRequests();
    ClickOn(calc.txtExpression);
    calc.txtExpression.set_Text(c.expression);
    calc.txtExpression.set_SelStart(0);
    Key(win::VK_RETURN);
    log += std::string("\r\n>> ") + c.entry;
    EXPECT_EQ(calc.TextLog.Text(), log) << c.expression;
    EXPECT_EQ(calc.txtExpression.Text(), c.expression);
    const bool failed = std::string(c.entry).back() == '!';
    EXPECT_EQ(win::SoundRequests().size(), failed ? 1u : 0u) << c.expression;
    if (c.selStart >= 0) {
      EXPECT_EQ(calc.txtExpression.SelStart(), c.selStart) << c.expression;
      EXPECT_EQ(calc.txtExpression.SelLength(), c.selLength) << c.expression;
    } else {
      EXPECT_EQ(calc.txtExpression.SelLength(), 0) << c.expression;
    }
  }
  // The keys' hints, with their line breaks.
  auto* mod = dynamic_cast<cAlphaButtonSB*>(calc.Controls().Find("cmd_ButtonMod"));
  ASSERT_NE(mod, nullptr);
  EXPECT_EQ(mod->HintText(),
            "Modulus operator (|)\r\nCalculates the remainder of the division between two "
            "numbers\r\nExample: 8 | 3 = 2");
  // An empty box logs nothing.
  calc.txtExpression.set_Text("");
  ClickOn(*calc.Keys.back());  // Fact inserts "Fact()"
  EXPECT_EQ(calc.txtExpression.Text(), "Fact()");
  EXPECT_EQ(calc.txtExpression.SelStart(), 5);
  calc.txtExpression.set_Text("");
  calc.EvaluateExpression();
  EXPECT_EQ(calc.TextLog.Text(), log);
}

TEST_F(ToolWindows, TheDecimalSeparatorIsTheLocalesWhateverIsTyped) {
  win::NumberFormat comma;
  comma.decimalSeparator = ",";
  comma.groupSeparator = ".";
  UseFormat(comma);
  auto& calc = Open<frmExprCalc>("frmExprCalc");
  ClickOn(calc.txtExpression);
  Type("1.5+2,5");
  auto* point = dynamic_cast<cAlphaButtonSB*>(calc.Controls().Find("cmd_ButtonDecimalSeparator"));
  ASSERT_NE(point, nullptr);
  ClickOn(*point);
  EXPECT_EQ(calc.txtExpression.Text(), "1,5+2,5,");
  Key(win::VK_BACK);
  Key(win::VK_RETURN);
  EXPECT_EQ(calc.TextLog.Text().substr(calc.TextLog.Text().size() - 4), ">> 4");
  // Esc selects the whole expression and leaves the window open.
  Key(win::VK_ESCAPE);
  EXPECT_EQ(calc.txtExpression.SelStart(), 0);
  EXPECT_EQ(calc.txtExpression.SelLength(), 7);
  EXPECT_TRUE(calc.IsLoaded());
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(ToolWindows, TheLogFileComesBackAtTheNextOpening) {
  const std::string file = Home("exp_log.txt");
  fs::remove(file);
  auto& calc = Open<frmExprCalc>("frmExprCalc");
  // A first opening makes the file, empty.
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(calc.TextLog.Text(), "");
  // Closing with an empty log leaves the file as it is.
  std::ofstream(file, std::ios::binary) << "\r\n>> 1";
  Close(calc);
  EXPECT_EQ(ReadFile(file), "\r\n>> 1");

  // A NUL in the file reads as a blank; an evaluation adds one entry.
  std::ofstream(file, std::ios::binary) << std::string("\r\n>> 1\0x", 8);
  auto& again = Open<frmExprCalc>("frmExprCalc");
  EXPECT_EQ(again.TextLog.Text(), "\r\n>> 1 x");
  again.txtExpression.set_Text("6*7");
  again.EvaluateExpression();
  Close(again);
  EXPECT_EQ(ReadFile(file), "\r\n>> 1 x\r\n>> 42");
  EXPECT_FALSE(Main().IsFormExprCalcShowed);
}

TEST_F(ToolWindows, ALogThatCannotBeSavedGoesToTheClipboard) {
  const std::string file = Home("exp_log.txt");
  fs::remove_all(file);
  auto& calc = Open<frmExprCalc>("frmExprCalc");
  calc.txtExpression.set_Text("2^10");
  calc.EvaluateExpression();
  // The file's name is taken by a folder: the save cannot replace it.
  fs::remove(file);
  fs::create_directories(file + "/kept");
  Close(calc);
  EXPECT_FALSE(calc.IsLoaded());  // the window closes in every case
  EXPECT_TRUE(fs::exists(file + "/kept"));
  EXPECT_EQ(win::GetClipboardText().value_or(""), "\r\n>> 1024");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].prompt.rfind(
                "An error has occurred when saving the expression calculator log!\r\nLog data "
                "has been copied to the clipboard.",
                0),
            0u);
  fs::remove_all(file);
}

TEST_F(ToolWindows, AnUnreadableLogIsOfferedAgain) {
  const std::string file = Home("exp_log.txt");
  fs::remove_all(file);
  // A log beyond the size the window reads counts as unreadable: Yes asks again, No
  // leaves the log box as it is.
  {
    std::ofstream out(file, std::ios::binary);
    out.seekp(static_cast<std::streamoff>(frmExprCalc::kMaxLogFileBytes));
    out << 'x';
  }
  answers = {ToolWindow::kResultYes, 7};
  auto& calc = Open<frmExprCalc>("frmExprCalc");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].buttons, ToolWindow::kButtonsYesNo);
  EXPECT_EQ(asked[0].prompt,
            "An error has occurred when loading the log file!\r\nClick ''Yes'' to try to load "
            "it again.");
  EXPECT_EQ(calc.TextLog.Text(), "");
  fs::remove(file);
}

// Root reads a file of mode 000 all the same. For as long as it lives, this takes from
// the calling thread (the program's only one) the power to pass over file permissions,
// so that the program meets a file it may not read as every other user does; the power
// comes back at the end.
class NoPermissionOverride {
 public:
  NoPermissionOverride() {
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    lowered_ = syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~NoPermissionOverride() {
    if (lowered_) syscall(SYS_capset, &header_, saved_);
  }
  NoPermissionOverride(const NoPermissionOverride&) = delete;
  NoPermissionOverride& operator=(const NoPermissionOverride&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool lowered_ = false;
};

// The files of the program folder whose names begin with `prefix`.
std::vector<std::string> HomeFilesStartingWith(const std::string& home, std::string_view prefix) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(home))
    if (e.path().filename().string().starts_with(prefix)) names.push_back(e.path().filename());
  return names;
}

TEST_F(ToolWindows, ALogFileThatWasNotReadIsKeptAsideBeforeTheSave) {
  const std::string file = Home("exp_log.txt");
  // The two ways a log cannot be read: beyond the size the window reads, and without the
  // permission to read it. Both are answered No, one expression is evaluated, and the
  // window closes.
  const size_t largeSize = frmExprCalc::kMaxLogFileBytes + 1;
  constexpr std::string_view kOldEntry = "\r\n>> old";
  struct Case {
    const char* what;
    bool noPermission;
    size_t size;
  };
  for (const Case& c :
       {Case{"larger than read", false, largeSize}, Case{"no read permission", true, 16}}) {
    SCOPED_TRACE(c.what);
    fs::remove_all(file);
    for (const std::string& kept : HomeFilesStartingWith(*home_, "exp_log unread "))
      fs::remove(Home(kept));
    {
      std::ofstream out(file, std::ios::binary);
      out << kOldEntry;
      out.seekp(static_cast<std::streamoff>(c.size - 1));
      out << 'x';
    }
    std::optional<NoPermissionOverride> asUser;
    if (c.noPermission) {
      fs::permissions(file, fs::perms::none);
      asUser.emplace();
      // Where that power cannot be given up, this system has no unreadable file to
      // test with (this case comes last, so the other one has run).
      const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd >= 0) {
        close(fd);
        asUser.reset();
        fs::remove(file);
        GTEST_SKIP() << "a file of mode 000 stays readable here";
      }
    }
    asked.clear();
    answers = {7};  // No: go on without the log
    auto& calc = Open<frmExprCalc>("frmExprCalc");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(calc.TextLog.Text(), "");
    calc.txtExpression.set_Text("6*7");
    calc.EvaluateExpression();
    Close(calc);
    asUser.reset();

    // The new log is written, and the file that was not read is kept whole beside it
    // under a dated name.
    EXPECT_EQ(ReadFile(file), "\r\n>> 42");
    EXPECT_NE(fs::status(file).permissions() & fs::perms::owner_read, fs::perms::none);
    const std::vector<std::string> kept = HomeFilesStartingWith(*home_, "exp_log unread ");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_THAT(kept[0], testing::MatchesRegex(
                             "exp_log unread [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{1,2}-[0-9]{2}-[0-9]{2}[.]txt"));
    fs::permissions(Home(kept[0]), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::file_size(Home(kept[0])), c.size);
    std::ifstream in(Home(kept[0]), std::ios::binary);
    std::string start(kOldEntry.size(), '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    EXPECT_EQ(start, kOldEntry);
    EXPECT_EQ(asked.size(), 1u);  // the save told of no failure
    fs::remove(Home(kept[0]));
  }
  fs::remove(file);
}

// ---- The unit converter ---------------------------------------------------------------------

// The position of a unit in the converter's From list; -1 when it is not there.
int32_t UnitRow(const inputs::ucListBox& list, const std::string& unit) {
  for (int32_t i = 0; i < list.Count(); ++i)
    if (list.List(i) == unit) return i;
  return -1;
}

// Selects the converter's tab of the category; false when it has none.
bool SelectCategory(frmConverter& conv, std::string_view category) {
  for (int i = 0; i < conv.cAlphaTabStrip1.TabCount(); ++i)
    if (conv.cAlphaTabStrip1.TabKeyByIndex(i) == category) {
      conv.cAlphaTabStrip1.set_SelectedTab(i);
      return true;
    }
  return false;
}

TEST_F(ToolWindows, TheConverterStartsFromTheDisplayedNumber) {
  struct Case {
    int base;
    const char* display;
    const char* input;
  };
  // A number the user's format cannot read (hexadecimal with letters) and 0 start from 1;
  // the digits of another base read as a decimal number.
  for (const Case& c : {Case{10, "0", "1"}, Case{10, "-2.5", "-2.5"}, Case{16, "FF", "1"},
                        Case{2, "101", "101"}, Case{10, "1.5E+20", "1.5E+20"}}) {
    Main().ChangeNumSys(c.base);
    Main().set_pDisplayText(c.display);
    win::ClearSoundRequests();
    frmConverter* conv = OpenConverter();
    ASSERT_NE(conv, nullptr) << c.display;
    EXPECT_TRUE(Main().IsFormConverterShowed);
    EXPECT_EQ(conv->Owner(), &Main());
    EXPECT_EQ(conv->ucTextBoxExW1.Text(), c.input) << c.display;
    // "Baud" to "Baud" gives the number back.
    EXPECT_EQ(conv->ucTextBoxExW2.Text(), c.input) << c.display;
    EXPECT_TRUE(win::SoundRequests().empty()) << c.display;
    EXPECT_EQ(conv->Category(), "Data Rate");
    EXPECT_EQ(conv->cAlphaTabStrip1.TabCount(), 24);
    EXPECT_EQ(conv->ucListBox1.CurrSelect(), 0);
    EXPECT_EQ(conv->ucListBox2.CurrSelect(), 0);
    EXPECT_EQ(conv->cAlphaLabelInputTip.Caption(), "Baud");
    EXPECT_EQ(conv->cAlphaLabelOutputTip.Caption(), "Baud");
    EXPECT_FALSE(conv->cAlphaCheckBoxRound.Value());
    EXPECT_EQ(conv->cAlphaComboBox1.SelectedItemText(), "15");
    EXPECT_EQ(conv->ucAlphaSkinner1.WindowCaptionText(), "Unit Converter");
    conv->Move(3000, 1500);
    Close(*conv);
    EXPECT_FALSE(Main().IsFormConverterShowed);
    EXPECT_EQ(Setting("Converter", "Left"), "3000");
    EXPECT_EQ(Setting("Converter", "Top"), "1500");
  }
  Main().ChangeNumSys(10);
  Main().cmd_ButtonC_Click(1);
}

TEST_F(ToolWindows, TheConverterIsRefusedOnAnErrorAndNotRefocusedWhenOpen) {
  for (const char* key : {"1", "/", "0", "="}) Main().CalcBtnProc(key);
  ASSERT_FALSE(Main().m_Error.empty());
  win::ClearSoundRequests();
  EXPECT_EQ(OpenConverter(), nullptr);
  EXPECT_FALSE(Main().IsFormConverterShowed);
  EXPECT_EQ(win::SoundRequests(), std::vector<std::string>{"MessageBeep MB_OK"});
  Main().cmd_ButtonC_Click(1);

  frmConverter* conv = OpenConverter();
  ASSERT_NE(conv, nullptr);
  conv->ucTextBoxExW1.set_Text("7");
  Main().SetFocus();
  hl::Pump();
  // Asked again, the open converter keeps its state and stays behind the main window.
  EXPECT_EQ(OpenConverter(), conv);
  EXPECT_EQ(win::GetActiveWindow(), Main().hWnd());
  EXPECT_EQ(conv->ucTextBoxExW1.Text(), "7");
  int copies = 0;
  for (vb::Form* f : vb::Forms::All()) copies += f->Name() == "frmConverter";
  EXPECT_EQ(copies, 1);
}

TEST_F(ToolWindows, TheConverterConvertsOnEveryChange) {
  struct Case {
    const char* category;
    const char* from;
    const char* to;
    const char* input;
    int roundDigits;  // 0: rounding off
    const char* output;
    bool warned;
  };
  const Case cases[] = {
      {"Distance", "Miles", "Kilometres", "1", 0, "1.609344", false},
      {"Distance", "Nautical Miles", "Metres", "1", 0, "1852", false},
      {"Distance", "Metres", "Feet", "1", 0, "3.28083989501312", false},
      {"Data Rate", "Kilobits per Second", "Bits per Second", "1", 0, "1024", false},
      {"Computer Storage", "Gigabytes", "Megabytes", "1", 0, "1024", false},
      {"Temperature", "Celsius", "Fahrenheit", "100", 0, "212", false},
      {"Temperature", "Kelvin", "Celsius", "0", 0, "-273.15", false},
      {"Temperature", "Rankine", "Celsius", "491.67", 0, "0", false},
      // Absolute zero and the readings beside it are exact.
      {"Temperature", "Celsius", "Rankine", "-273.15", 0, "0", false},
      {"Temperature", "Reaumur", "Rankine", "-218.52", 0, "0", false},
      {"Temperature", "Rankine", "Fahrenheit", "0", 0, "-459.67", false},
      {"Temperature", "Celsius", "Rankine", "-273.149999999999999999", 0, "1.8E-18", false},
      {"Temperature", "Reaumur", "Kelvin", "-218.519999999999999999", 0, "1.25E-18", false},
      {"Temperature", "Celsius", "Kelvin", "-0.00000000000000000001", 1, "273.1", false},
      {"Temperature", "Celsius", "Kelvin", "0", 1, "273.2", false},
      {"Temperature", "Kelvin", "Rankine", "1E+308", 0, "Overflow!", true},
      {"Distance", "Metres", "Metres", "0.125", 2, "0.12", false},
      {"Distance", "Metres", "Metres", "0.375", 2, "0.38", false},
      {"Distance", "Metres", "Feet", "1", 18, "3.28083989501312", false},
      {"Distance", "Metres", "Metres", " 1,000 ", 0, "1000", false},
      {"Distance", "Metres", "Metres", "", 0, "", false},
      {"Distance", "Metres", "Metres", "-", 0, "Invalid Input!", true},
      {"Distance", "Metres", "Metres", "1E+400", 0, "Overflow!", true},
      {"Area", "Townships", "Barns", "1e300", 0, "Overflow!", true},
  };
  frmConverter* conv = OpenConverter();
  ASSERT_NE(conv, nullptr);
  for (const Case& c : cases) {
    ASSERT_TRUE(SelectCategory(*conv, c.category)) << c.category;
    // A new category starts at the first unit on both sides.
    EXPECT_EQ(conv->ucListBox1.CurrSelect(), 0) << c.category;
    EXPECT_EQ(conv->ucListBox2.CurrSelect(), 0) << c.category;
    conv->ucListBox1.set_CurrSelect(UnitRow(conv->ucListBox1, c.from));
    conv->ucListBox2.set_CurrSelect(UnitRow(conv->ucListBox1, c.to));
    conv->ucListBox_SelChange();
    conv->cAlphaCheckBoxRound.set_Value(c.roundDigits > 0);
    if (c.roundDigits > 0)
      conv->cAlphaComboBox1.set_SelectedItemIndex(static_cast<int16_t>(c.roundDigits - 1));
    win::ClearSoundRequests();
    conv->ucTextBoxExW1.set_Text(c.input);
    EXPECT_EQ(conv->ucTextBoxExW2.Text(), c.output) << c.from << " " << c.input;
    EXPECT_EQ(conv->cAlphaLabelInputTip.Caption(), c.from);
    EXPECT_EQ(conv->cAlphaLabelOutputTip.Caption(), c.to);
    EXPECT_EQ(win::SoundRequests().size(), c.warned ? 1u : 0u) << c.from << " " << c.input;
  }
}

TEST_F(ToolWindows, SwapUnitsExchangesTheListsAndKeepsTheInput) {
  frmConverter* conv = OpenConverter();
  ASSERT_NE(conv, nullptr);
  ASSERT_TRUE(SelectCategory(*conv, "Distance"));
  const int32_t feet = UnitRow(conv->ucListBox1, "Feet");
  const int32_t metres = UnitRow(conv->ucListBox1, "Metres");
  conv->ucListBox1.set_CurrSelect(feet);
  conv->ucListBox2.set_CurrSelect(metres);
  conv->ucTextBoxExW1.set_Text("1");
  EXPECT_EQ(conv->ucTextBoxExW2.Text(), "0.3048");
  ClickOn(conv->cmd_ButtonSwapUnits);
  EXPECT_EQ(conv->ucListBox1.CurrSelect(), metres);
  EXPECT_EQ(conv->ucListBox2.CurrSelect(), feet);
  EXPECT_EQ(conv->cAlphaLabelInputTip.Caption(), "Metres");
  EXPECT_EQ(conv->cAlphaLabelOutputTip.Caption(), "Feet");
  EXPECT_EQ(conv->ucTextBoxExW1.Text(), "1");
  EXPECT_EQ(conv->ucTextBoxExW2.Text(), "3.28083989501312");
  // The To list spells one unit its own way.
  const int32_t hecto = UnitRow(conv->ucListBox1, "Hectometres");
  ASSERT_GE(hecto, 0);
  EXPECT_EQ(conv->ucListBox2.List(hecto), "Hectometers");
  // A name that is no category leaves both lists empty and converts to 0.
  conv->FillUnitLists("distance");
  EXPECT_EQ(conv->ucListBox1.Count(), 0);
  EXPECT_EQ(conv->ucListBox2.Count(), 0);
}

TEST_F(ToolWindows, TheConverterRelabelsAndKeepsItsLowerGroupTogether) {
  frmConverter* conv = OpenConverter();
  ASSERT_NE(conv, nullptr);
  fs::create_directories(Home("Language"));
  std::ofstream(Home("Language/Conv.lng"), std::ios::binary)
      << "[Converter]\r\nTitle=Einheiten\r\nBtnSwapUnits=Tauschen\r\nStr2=Stellen\r\n";
  ASSERT_TRUE(mLanguage::LoadLanguage("Conv"));
  mLanguage::g_CurrentLanguage = "Conv";
  win::PostMessage(0, win::WM_NULL, 0, 0);  // the program changes it while handling a message
  hl::Advance(50);
  EXPECT_EQ(conv->ucAlphaSkinner1.WindowCaptionText(), "Einheiten");
  EXPECT_EQ(conv->cmd_ButtonSwapUnits.Caption(), "Tauschen");
  EXPECT_EQ(conv->cAlphaLabelRoundTip.Caption(), "Stellen");
  EXPECT_EQ(conv->cmd_ButtonConvert.Caption(), "Convert");
  EXPECT_EQ(conv->cAlphaGroupBox1.Caption(), "From");
  std::ofstream(Home("Language/Empty.lng"), std::ios::binary) << "";
  ASSERT_TRUE(mLanguage::LoadLanguage("Empty"));
  mLanguage::g_CurrentLanguage = "Empty";
  win::PostMessage(0, win::WM_NULL, 0, 0);  // the program changes it while handling a message
  hl::Advance(50);
  EXPECT_EQ(conv->cmd_ButtonSwapUnits.Caption(), "Swap units");

  // The boxes, labels and rounding controls follow the lower group box.
  conv->cAlphaGroupBox3.set_Top(300);
  conv->Move(conv->Left(), conv->Top(), conv->Width(), conv->Height() + 15 * kTwips);
  hl::Pump();
  EXPECT_EQ(conv->cAlphaLabelInput.Top(), 312);
  EXPECT_EQ(conv->ucTextBoxExW1.Top(), 316);
  EXPECT_EQ(conv->cAlphaLabelOutputTip.Top(), 337);
  EXPECT_EQ(conv->ucTextBoxExW2.Top(), 340);
  EXPECT_EQ(conv->cAlphaComboBox1.Top(), 367);
  EXPECT_EQ(conv->cAlphaLabelRoundTip.Top(), 362);
}

TEST_F(ToolWindows, TheConvertersAboutBoxIsModalAndCentredOverIt) {
  frmConverter* conv = OpenConverter();
  ASSERT_NE(conv, nullptr);
  conv->ucAlphaSkinner1.HelpButtonProc();
  hl::Advance(500);
  auto* about = dynamic_cast<frmAboutConv*>(vb::Forms::Find("frmAboutConv"));
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->Owner(), conv);
  EXPECT_FALSE(conv->Enabled());
  EXPECT_EQ(about->ScaleWidth(), frmAboutConv::kClientWidth);
  EXPECT_EQ(about->ScaleHeight(), frmAboutConv::kClientHeight);
  EXPECT_NEAR(about->Left() + about->Width() / 2, conv->Left() + conv->Width() / 2, kTwips);
  EXPECT_NEAR(about->Top() + about->Height() / 2, conv->Top() + conv->Height() / 2, kTwips);
  // The contents stay on one line inside the box.
  EXPECT_LE(about->cAlphaLabelContents.Top() + about->cAlphaLabelContents.Height(),
            frmAboutConv::kClientHeight);
  Key(win::VK_ESCAPE);
  hl::Advance(600);
  EXPECT_EQ(vb::Forms::Find("frmAboutConv"), nullptr);
  EXPECT_TRUE(conv->Enabled());
}

}  // namespace
