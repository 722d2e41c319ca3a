// The grapher and its options window on the running program: the drawing area's scale,
// grid and axes and the plotted curve at fixed pixels, on screen and in the area's
// picture; Ratio 1:1; the coordinates and mouse lines following the mouse; Stop, Esc and
// a resize ending a long plot; the closes refused meanwhile; the picture on the
// clipboard; the inputs' keys; and the options taking effect at once and kept in the
// settings from one opening to the next.
//
// The program starts once for the whole suite (the real start-up, on a fresh program
// folder with the built-in skin); every test closes the grapher.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "calculator/frmMain.h"
#include "frame/frmMessageDialog.h"
#include "platform/Clipboard.h"
#include "platform/CommonDialog.h"
#include "platform/File.h"
#include "platform/Gdi.h"
#include "platform/Input.h"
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
#include "runtime/Screen.h"
#include "services/mINISettingsManage.h"
#include "shell/ProgramForms.h"
#include "shell/ProgramStart.h"
#include "toolwindows/GraphPlot.h"
#include "toolwindows/GrapherReference.h"
#include "toolwindows/frmGraph.h"
#include "toolwindows/frmGraphOpt.h"

namespace {

namespace fs = std::filesystem;
namespace hl = win::headless;

constexpr int kTwips = vb::kTwipsPerPixel;
constexpr int kDoubleClickGapMs = 600;
constexpr win::COLORREF kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;
constexpr win::COLORREF kWhite = 0xFFFFFF, kGrey = 0x808080, kBlack = 0;
// The Grapher row of the main window's Tools menu.
constexpr int kToolsGrapher = 4;

// The program's real start-up on a program folder, and its shut-down as the user closes
// the main window, with everything reset after it so that it can start again.
frmMain* StartProgram() {
  ProgramForms::RegisterProgramForms();
  hl::Start();
  int code = 0;
  frmMain* main = ProgramStart::Start(
      "", code, [](frmMain& m) { m.startupLinks.PrevInstance = [] { return false; }; });
  EXPECT_NE(main, nullptr) << "start-up ended with " << code;
  if (!main) return nullptr;
  for (int waited = 0; !main->bStartupComplete && waited < 5000; waited += 10) hl::Advance(10);
  EXPECT_TRUE(main->bStartupComplete);
  hl::Advance(500);
  return main;
}

void StopProgram(frmMain* main) {
  if (main && main->IsLoaded())
    win::SendMessage(main->hWnd(), win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
  hl::Pump();
  hl::Advance(500);
  vb::Forms::ResetForTests();
  vb::FormClasses::ResetForTests();
  win::ResetWindowSystemForTests();
}

std::string NewHome() {
  std::string pattern = (fs::temp_directory_path() / "orvel-grapher-XXXXXX").string();
  EXPECT_NE(mkdtemp(pattern.data()), nullptr);
  setenv("ORVELCALC_HOME", pattern.c_str(), 1);
  win::FlushProfileCache();
  return pattern;
}

void RemoveHome(const std::string& home) {
  unsetenv("ORVELCALC_HOME");
  std::error_code ec;
  fs::remove_all(home, ec);
}

class GrapherWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = new std::string(NewHome());
    win::SetNumberFormatOverride(&format_);
    main_ = StartProgram();
    ASSERT_NE(main_, nullptr);
    boxWatch_ = win::SetTimer(0, 0, kBoxWatchMs, &WatchMessageBox);
  }
  static void TearDownTestSuite() {
    win::KillTimer(0, boxWatch_);
    StopProgram(main_);
    win::SetNumberFormatOverride(nullptr);
    RemoveHome(*home_);
    delete home_;
    home_ = nullptr;
    main_ = nullptr;
  }

  void SetUp() override {
    asked.clear();
    current_ = this;
    win::ClearSoundRequests();
    win::ClearDialogAnswers();
    win::ResetClipboard();
  }
  void TearDown() override {
    if (vb::Form* g = vb::Forms::Find("frmGraph"))
      if (vb::Control* s = g->Controls().Find(std::string(vb::Form::kSkinnerName)))
        s->UnloadProc(false);
    hl::Pump();
    hl::Advance(100);
    current_ = nullptr;
  }

  // Answers the program's message box while its caller waits in it, as the user would:
  // once the box is shown, its owner, prompt, style and title are noted and its first
  // button is pressed.
  static void WatchMessageBox(win::HWND, win::UINT, win::UINT_PTR, win::DWORD) {
    auto* box = dynamic_cast<frmMessageDialog*>(vb::Forms::Find("frmMessageDialog"));
    if (!current_ || !box || !box->IsStillModal().value_or(false) ||
        !win::IsWindowVisible(box->hWnd()))
      return;
    current_->asked.push_back({box->Owner() ? box->Owner()->Name() : "",
                               box->LblMsgBoxPrompt.Caption(), box->Style(), box->Title()});
    box->MsgButtonPressed(1);
  }

  static frmMain& Main() { return *main_; }

  // Writes the grapher's settings sections; every other line of the file goes.
  static void WriteSettings(const std::string& text) {
    std::ofstream(*home_ + "/OrvelCalc.ini", std::ios::binary | std::ios::trunc) << text;
    win::FlushProfileCache();
  }
  static std::string Setting(const char* section, const char* key) {
    win::FlushProfileCache();
    return mINISettingsManage::ReadSetting(section, key);
  }

  // Opens the grapher from the main window's Tools menu and lets it fade in.
  frmGraph& Open() {
    Main().ucAlphaMenuBar1_MenuItemClick(frmMain::kMenuTools, kToolsGrapher);
    hl::Advance(600);
    auto* form = dynamic_cast<frmGraph*>(vb::Forms::Find("frmGraph"));
    EXPECT_NE(form, nullptr);
    return *form;
  }
  static void Close(frmGraph& g) {
    g.ucAlphaSkinner1.UnloadProc(true);
    hl::Advance(600);
  }
  static frmGraphOpt* Options() {
    return dynamic_cast<frmGraphOpt*>(vb::Forms::Find("frmGraphOpt"));
  }

  // A click on the centre of a control, apart from the click before.
  static void ClickOn(vb::Control& control) {
    hl::Advance(kDoubleClickGapMs);
    const win::POINT p = ScreenPoint(control, control.Width() / 2, control.Height() / 2);
    hl::Click(p.x, p.y, win::VK_LBUTTON);
    hl::Pump();
  }
  static win::POINT ScreenPoint(const vb::Control& control, int x, int y) {
    win::POINT p{x, y};
    win::ClientToScreen(control.hWnd(), &p);
    return p;
  }
  // A click on the centre of a control at once, with no wait before it.
  static void ClickNow(vb::Control& control) {
    const win::POINT p = ScreenPoint(control, control.Width() / 2, control.Height() / 2);
    hl::Click(p.x, p.y, win::VK_LBUTTON);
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

  // Whether a curve in red passes a point, to within a pixel row: the curve joins its
  // points' pixels, each rounded on its own.
  static bool OnCurve(const frmGraph& g, double x, double y) {
    const win::POINT p = *g.Area().ToPixel(x, y);
    for (int row = p.y - 1; row <= p.y + 1; ++row)
      if (AreaPixel(g, p.x, row) == kRed) return true;
    return false;
  }
  // The colour of a pixel of the area's picture, and of the screen where the area shows
  // that pixel.
  static win::COLORREF AreaPixel(const frmGraph& g, int x, int y) {
    return win::GetPixel(g.Area().PictureDC(), x, y);
  }
  // The colour of the area's picture at a point of its coordinates.
  static win::COLORREF AreaPoint(const frmGraph& g, double x, double y) {
    const win::POINT p = *g.Area().ToPixel(x, y);
    return AreaPixel(g, p.x, p.y);
  }
  // (What is left to paint is painted first, as the program does once it is idle.)
  static win::COLORREF ScreenPixel(const frmGraph& g, int x, int y) {
    hl::Pump();
    const win::POINT p = ScreenPoint(g.Picture1, x, y);
    const uint32_t argb = hl::Screen().pixel(p.x, p.y);
    return win::RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
  }

  // The options set directly, as the options window sets them.
  static void SetScale(frmGraph& g, int scale) {
    g.ucSpinEditScale.set_Text(std::to_string(scale));
  }

  struct Asked {
    std::string form, prompt;
    int32_t style = 0;
    std::string title;
  };
  std::vector<Asked> asked;
  // How often the message-box watch looks.
  static constexpr int kBoxWatchMs = 50;
  static inline GrapherWindow* current_ = nullptr;
  static inline win::UINT_PTR boxWatch_ = 0;

  static inline std::string* home_ = nullptr;
  static inline frmMain* main_ = nullptr;
  static inline win::NumberFormat format_{};
};

// Acts once when the drawing area has painted a given number of times: a plot paints it
// each time it processes messages, every hundred points.
struct PaintWatch {
  static inline win::WNDPROC previous = nullptr;
  static inline win::HWND watched = 0;
  static inline int left = 0;
  static inline std::function<void()> act;

  static win::LRESULT Proc(win::HWND h, win::UINT msg, win::WPARAM w, win::LPARAM l) {
    const win::WNDPROC next = previous;
    if (msg == win::WM_PAINT && act && --left == 0) {
      win::SetWindowLongPtr(watched, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(previous));
      std::exchange(act, nullptr)();
    }
    return win::CallWindowProc(next, h, msg, w, l);
  }
  static void After(vb::Control& area, int paints, std::function<void()> a) {
    watched = area.hWnd();
    left = paints;
    act = std::move(a);
    previous = reinterpret_cast<win::WNDPROC>(
        win::SetWindowLongPtr(watched, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(&Proc)));
  }
};

TEST_F(GrapherWindow, OpensWithAnEmptySectionsDefaultsAndSavesAtClose) {
  WriteSettings("");
  frmGraph& g = Open();
  EXPECT_TRUE(Main().IsFormGraphShowed);
  EXPECT_EQ(g.ScaleWidth(), frmGraph::kMinWidth);
  EXPECT_EQ(g.ScaleHeight(), frmGraph::kMinHeight);
  // At the screen's top-left corner with its whole frame: the caption it is dragged by
  // lies on the screen.
  const int border = g.ucAlphaSkinner1.GetWindowFrameBorderSize(0).value_or(0);
  const int caption = g.ucAlphaSkinner1.GetWindowFrameBorderSize(1).value_or(0);
  ASSERT_GT(caption, 0);
  EXPECT_EQ(g.Left(), border * vb::kTwipsPerPixel);
  EXPECT_EQ(g.Top(), caption * vb::kTwipsPerPixel);
  EXPECT_EQ(g.Picture1.Left(), 95);
  EXPECT_EQ(g.Picture1.Top(), 0);
  EXPECT_EQ(g.Picture1.Width(), 428);
  EXPECT_EQ(g.Picture1.Height(), 428);
  EXPECT_EQ(g.LblScale.Caption(), "Size: 428 x 428 pixels");
  EXPECT_EQ(g.LblScale.Top(), 430);
  EXPECT_EQ(g.LblCoordinates.Caption(), "( 0 : 0 )");
  EXPECT_EQ(g.LblCoordinates.Left(), 290);
  EXPECT_EQ(g.ucSpinEditDrawWidth.Text(), "1");
  EXPECT_EQ(g.ucSpinEditScale.Text(), "1");
  EXPECT_EQ(g.ucTextBoxAccuracy.Text(), "0.1");
  EXPECT_EQ(g.ucTextBoxFormula.Text(), "");
  EXPECT_EQ(g.BackgroundColor(), kBlack);
  EXPECT_FALSE(g.show_grid_val || g.cross_lines_val || g.draw_axises_val);
  EXPECT_EQ(g.grid_draw_style, "Solid");
  EXPECT_EQ(ScreenPixel(g, 214, 214), kBlack);
  EXPECT_EQ(g.ucAlphaSkinner1.WindowCaptionText(), "Grapher");
  EXPECT_EQ(g.cmd_ButtonRatio.HintText(),
            "Set aspect ratio 1:1\r\n(works only when the window is not maximized)");
  // The options window is there, hidden and unable to close on its own.
  frmGraphOpt* o = Options();
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(o->IsLoaded());
  EXPECT_EQ(o->ucAlphaSkinner1.IsWindowHidden(), std::optional<bool>(true));
  EXPECT_EQ(o->ucAlphaSkinner1.WindowCanBeClosed(), std::optional<bool>(false));
  o->ucAlphaSkinner1.UnloadProc(true);
  win::SendMessage(o->hWnd(), win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
  hl::Advance(600);
  EXPECT_TRUE(o->IsLoaded());

  g.Move(3000, 1500, 600 * kTwips, 500 * kTwips);
  const uint64_t writes = win::AtomicFileWriteCount();
  Close(g);
  EXPECT_EQ(win::AtomicFileWriteCount() - writes, 1u) << "the place and the options at once";
  EXPECT_FALSE(g.IsLoaded());
  EXPECT_FALSE(o->IsLoaded()) << "closed with the grapher";
  EXPECT_FALSE(Main().IsFormGraphShowed);
  EXPECT_EQ(Setting("Grapher", "Left"), "3000");
  EXPECT_EQ(Setting("Grapher", "Top"), "1500");
  EXPECT_EQ(Setting("Grapher", "Width"), "9000");
  EXPECT_EQ(Setting("Grapher", "Height"), "7500");
  EXPECT_EQ(Setting("Grapher", "Maximized"), "0");
  const std::pair<const char*, const char*> written[] = {
      {"DrawWidth", "1"},        {"Scale", "1"},
      {"Accuracy", "0.1"},       {"Formula", ""},
      {"GridDrawStyle", "0"},    {"AxesDrawStyle", "0"},
      {"PlotDrawStyle", "0"},    {"GridColor", "16777215"},
      {"AxesColor", "16777215"}, {"PlotColor", "16777215"},
      {"BackgroundColor", "0"},  {"DrawGrid", "0"},
      {"CrossCoordinates", "0"}, {"DrawAxes", "0"}};
  for (const auto& [key, value] : written) EXPECT_EQ(Setting("GrapherOptions", key), value) << key;
}

TEST_F(GrapherWindow, GridAndAxesAtFixedPixels) {
  WriteSettings(
      "[GrapherOptions]\nScale=2\nDrawGrid=1\nDrawAxes=1\nGridColor=8421504\n"
      "AxesColor=16777215\nBackgroundColor=16711680\n");
  frmGraph& g = Open();
  // S = 2 on 428 pixels: 107 pixels a unit, the axes crossing at the centre.
  struct Case {
    int x, y;
    win::COLORREF colour;
    const char* what;
  } solid[] = {
      {214, 214, kWhite, "the axes cross at the centre"},
      {214, 5, kWhite, "the y axis"},
      {420, 214, kWhite, "the x axis"},
      {321, 50, kGrey, "the grid line x = 1"},
      {107, 380, kGrey, "the grid line x = -1"},
      {50, 107, kGrey, "the grid line y = 1"},
      {400, 321, kGrey, "the grid line y = -1"},
      {50, 50, kBlue, "the background"},
      {320, 50, kBlue, "beside a grid line"},
  };
  for (const Case& c : solid) {
    EXPECT_EQ(AreaPixel(g, c.x, c.y), c.colour) << c.what;
    EXPECT_EQ(ScreenPixel(g, c.x, c.y), c.colour) << c.what << " on the screen";
  }
  // A dotted grid: three pixels on, three off from each line's start. The line x = 1
  // starts at y = 2 (row 428, below the area) and goes up.
  g.grid_draw_style = "Dot";
  g.DrawScale();
  hl::Pump();
  EXPECT_EQ(ScreenPixel(g, 321, 50), kGrey);
  EXPECT_EQ(ScreenPixel(g, 321, 47), kBlue);
  EXPECT_EQ(ScreenPixel(g, 214, 47), kWhite) << "the axes stay solid";
  // Without grid and axes only the background stays.
  g.show_grid_val = false;
  g.draw_axises_val = false;
  g.DrawScale();
  hl::Pump();
  EXPECT_EQ(ScreenPixel(g, 214, 214), kBlue);
  EXPECT_EQ(ScreenPixel(g, 321, 50), kBlue);
}

TEST_F(GrapherWindow, SinPassesItsKnownPointsInThePlotsColourAndWidth) {
  WriteSettings("[GrapherOptions]\nScale=4\nPlotColor=255\nFormula=sin(x)\n");
  frmGraph& g = Open();
  ClickOn(g.cmd_ButtonDraw);
  EXPECT_FALSE(g.IsPlotting());
  // S = 4: 53.5 pixels a unit. (0, 0), (pi/2, 1), (-pi/2, -1) and (pi, 0); the top and
  // the bottom lie half a pixel off the middle of rows 161 and 267 and take the row the
  // curve's values near them round to.
  const std::pair<int, int> onCurve[] = {{214, 214}, {298, 161}, {130, 267}, {382, 214}};
  for (const auto& [x, y] : onCurve) {
    EXPECT_EQ(AreaPixel(g, x, y), kRed) << x << ", " << y;
    EXPECT_EQ(ScreenPixel(g, x, y), kRed) << x << ", " << y << " on the screen";
  }
  // One pixel wide at the flat top; nothing far from the curve.
  EXPECT_EQ(AreaPixel(g, 298, 160), kBlack);
  EXPECT_EQ(AreaPixel(g, 298, 162), kBlack);
  EXPECT_EQ(AreaPixel(g, 298, 100), kBlack);
  // Every abscissa of the plot is on the curve (but the last, where the pen stops).
  const GraphArea& area = g.Area();
  std::vector<double> xs;
  graph::ForEachPlotAbscissa(4, 0.1f, [&xs](double x) {
    xs.push_back(x);
    return true;
  });
  xs.pop_back();
  for (double x : xs) {
    const std::optional<win::POINT> p = area.ToPixel(x, std::sin(x));
    ASSERT_TRUE(p);
    if (p->x < 428) {
      EXPECT_EQ(AreaPixel(g, p->x, p->y), kRed) << x;
    }
  }

  // Width 3: the neighbours of the curve's pixels are drawn too; the option's colour
  // changes with the next plot.
  g.ucSpinEditDrawWidth.set_Text("3");
  EXPECT_EQ(g.Line3.BorderWidth(), 3);
  g.plot_color = kGreen;
  ClickOn(g.cmd_ButtonDraw);
  EXPECT_EQ(AreaPixel(g, 298, 161), kGreen);
  EXPECT_EQ(AreaPixel(g, 298, 160), kGreen);
  EXPECT_EQ(AreaPixel(g, 298, 162), kGreen);
  EXPECT_EQ(AreaPixel(g, 298, 159), kBlack);
  EXPECT_EQ(ScreenPixel(g, 298, 160), kGreen);
}

TEST_F(GrapherWindow, FormulasAlongTheAxisAndTheFailingPoints) {
  WriteSettings("[GrapherOptions]\nScale=10\nPlotColor=255\n");
  frmGraph& g = Open();
  struct Case {
    const char* formula;
    std::vector<std::pair<double, double>> points;  // on the curve
    std::vector<std::pair<double, double>> off;     // not drawn
  } cases[] = {
      // Lower left to upper right through the centre.
      {"x", {{-9.9, -9.9}, {0, 0}, {9.5, 9.5}}, {{5, -5}}},
      // The parabola through the grid point (2, 4).
      {"x*x", {{2, 4}, {-2, 4}, {0, 0}}, {{2, 0}}},
      // "2x" reads as 2 whatever x is: the line y = 2.
      {"2x", {{-8, 2}, {3, 2}}, {{0, 0}, {3, 6}}},
      // ln fails for x <= 0, which gives 0: along the x axis there.
      {"ln(x)", {{-5, 0}, {-0.5, 0}, {std::exp(1.0), 1}, {9, std::log(9.0)}}, {{5, 0}}},
      // "exp" keeps its x.
      {"exp(x)", {{0, 1}, {1, std::exp(1.0)}}, {{5, 0}}},
  };
  for (const Case& c : cases) {
    g.ucTextBoxFormula.set_Text(c.formula);
    g.Plot();
    for (const auto& [x, y] : c.points)
      EXPECT_EQ(AreaPoint(g, x, y), kRed) << c.formula << " at " << x;
    for (const auto& [x, y] : c.off)
      EXPECT_EQ(AreaPoint(g, x, y), kBlack) << c.formula << " off at " << x;
  }
  // Points too large to draw are left out; the curve goes on.
  g.ucTextBoxFormula.set_Text("1/x/x/x/x/x/x/x/x/x/x");
  g.Plot();
  EXPECT_FALSE(g.IsPlotting());
  EXPECT_TRUE(asked.empty()) << "no message";
}

TEST_F(GrapherWindow, RatioMakesTheAreaSquareUnlessMaximised) {
  WriteSettings("");
  frmGraph& g = Open();
  g.Move(g.Left(), g.Top(), 700 * kTwips, 450 * kTwips);
  hl::Pump();
  EXPECT_EQ(g.Picture1.Width(), 600);
  EXPECT_EQ(g.LblScale.Caption(), "Size: 428 x 600 pixels") << "the height first";
  ClickOn(g.cmd_ButtonRatio);
  EXPECT_EQ(g.ScaleWidth(), 528);
  EXPECT_EQ(g.ScaleHeight(), 450);
  EXPECT_EQ(g.Picture1.Width(), 428);
  EXPECT_EQ(g.Picture1.Height(), 428);
  EXPECT_EQ(g.LblScale.Caption(), "Size: 428 x 428 pixels");
  // A tall window gives its height up.
  g.Move(g.Left(), g.Top(), 600 * kTwips, 700 * kTwips);
  hl::Pump();
  ClickOn(g.cmd_ButtonRatio);
  EXPECT_EQ(g.ScaleWidth(), 600);
  EXPECT_EQ(g.ScaleHeight(), 522);
  EXPECT_EQ(g.Picture1.Width(), g.Picture1.Height());

  g.ucAlphaSkinner1.set_IsWindowMaximized(true);
  hl::Pump();
  ASSERT_TRUE(g.ucAlphaSkinner1.IsWindowMaximized());
  const int w = g.ScaleWidth(), h = g.ScaleHeight();
  win::ClearSoundRequests();
  ClickOn(g.cmd_ButtonRatio);
  EXPECT_EQ(g.ScaleWidth(), w);
  EXPECT_EQ(g.ScaleHeight(), h);
  EXPECT_EQ(win::SoundRequests(), std::vector<std::string>{"MessageBeep MB_ICONASTERISK"});
  // Maximised: the place is not written, the state is; the next opening maximises, and
  // the window comes back from it at the place it opened at.
  Close(g);
  EXPECT_EQ(Setting("Grapher", "Maximized"), "1");
  EXPECT_EQ(Setting("Grapher", "Width"), "");
  frmGraph& again = Open();
  EXPECT_TRUE(again.ucAlphaSkinner1.IsWindowMaximized());
  again.ucAlphaSkinner1.set_IsWindowMaximized(false);
  hl::Pump();
  EXPECT_EQ(again.ScaleWidth(), 528);
}

TEST_F(GrapherWindow, CoordinatesAndMouseLinesFollowTheMouse) {
  WriteSettings("[GrapherOptions]\nScale=2\nCrossCoordinates=1\n");
  frmGraph& g = Open();
  const win::POINT centre = ScreenPoint(g.Picture1, 214, 214);
  hl::MouseMove(centre.x, centre.y);
  hl::Pump();
  EXPECT_EQ(g.LblCoordinates.Caption(), "( 0 : 0 )");
  EXPECT_TRUE(g.Area().MouseLinesVisible());
  const win::POINT p = ScreenPoint(g.Picture1, 321, 107);
  hl::MouseMove(p.x, p.y);
  hl::Pump();
  EXPECT_EQ(g.LblCoordinates.Caption(), "( 1 : 1 )");
  // Dotted lines from the axes to the pointer, inverting the black beneath: three pixels
  // on, three off from the axis.
  EXPECT_EQ(ScreenPixel(g, 321, 214), kWhite) << "the vertical line starts at the x axis";
  EXPECT_EQ(ScreenPixel(g, 321, 212), kWhite);
  EXPECT_EQ(ScreenPixel(g, 321, 211), kBlack) << "a gap";
  EXPECT_EQ(ScreenPixel(g, 214, 107), kWhite) << "the horizontal line starts at the y axis";
  EXPECT_EQ(ScreenPixel(g, 217, 107), kBlack) << "a gap";
  EXPECT_EQ(ScreenPixel(g, 321, 60), kBlack) << "nothing above the pointer";
  EXPECT_EQ(AreaPixel(g, 321, 107), kBlack) << "the lines are not part of the picture";
  // Short marks across the axes instead.
  g.cross_lines_val = false;
  const win::POINT q = ScreenPoint(g.Picture1, 107, 321);
  hl::MouseMove(q.x, q.y);
  hl::Pump();
  EXPECT_EQ(g.LblCoordinates.Caption(), "( -1 : -1 )");
  EXPECT_EQ(ScreenPixel(g, 107, 214), kWhite) << "the mark on the x axis";
  EXPECT_EQ(ScreenPixel(g, 214, 321), kWhite) << "the mark on the y axis";
  EXPECT_EQ(ScreenPixel(g, 107, 321), kBlack) << "not at the pointer";
  // The pointer leaves the area: the lines go, the coordinates stay.
  hl::MouseMove(700, 600);
  hl::Pump();
  hl::Advance(50);
  EXPECT_FALSE(g.Area().MouseLinesVisible());
  EXPECT_FALSE(g.TimerGetCursorPos.Running());
  EXPECT_EQ(ScreenPixel(g, 107, 214), kBlack);
  EXPECT_EQ(g.LblCoordinates.Caption(), "( -1 : -1 )");
}

TEST_F(GrapherWindow, StopEscAndAResizeEndALongPlot) {
  WriteSettings("[GrapherOptions]\nScale=128\nAccuracy=0.01\nPlotColor=255\nFormula=x\n");
  frmGraph& g = Open();
  struct Case {
    const char* how;
    std::function<void()> stop;
    bool cleared;
  } cases[] = {
      {"Stop",
       [&g] {
         const win::POINT p = ScreenPoint(g.cmd_ButtonStop, 36, 12);
         hl::Click(p.x, p.y, win::VK_LBUTTON);
       },
       false},
      {"Esc", [] { hl::KeyPress(win::VK_ESCAPE); }, false},
      {"resize", [&g] { g.Move(g.Left(), g.Top(), 600 * kTwips, 450 * kTwips); }, true},
  };
  for (const Case& c : cases) {
    // The step gives 128,000 points; the stop comes at the 5th processing of messages,
    // 400 points in, where x is near -127.2.
    hl::Advance(kDoubleClickGapMs);
    PaintWatch::After(g.Picture1, 5, c.stop);
    ClickNow(g.cmd_ButtonDraw);
    EXPECT_FALSE(g.IsPlotting()) << c.how;
    EXPECT_FALSE(g.StopPlotting) << c.how;
    EXPECT_EQ(AreaPoint(g, -127.5, -127.5), c.cleared ? kBlack : kRed) << c.how;
    EXPECT_EQ(AreaPoint(g, -126, -126), kBlack) << c.how << ": no further";
    EXPECT_EQ(AreaPixel(g, g.Area().Width() / 2, 214), kBlack) << c.how << ": the rest not drawn";
    EXPECT_TRUE(g.cmd_ButtonDraw.Enabled()) << c.how;
    EXPECT_TRUE(g.ucTextBoxFormula.Enabled()) << c.how;
    EXPECT_TRUE(g.ucSpinEditScale.Enabled()) << c.how;
    EXPECT_EQ(vb::Screen::MousePointer(), vb::vbDefault) << c.how;
    EXPECT_EQ(Main().ucAlphaSkinner1->WindowCanBeClosed(), std::optional<bool>(true)) << c.how;
  }
  // Esc when no plot runs does nothing; the next Draw plots the whole range.
  g.Move(g.Left(), g.Top(), 528 * kTwips, 450 * kTwips);
  g.ucTextBoxAccuracy.set_Text("1");
  g.Picture1.SetFocus();
  Key(win::VK_ESCAPE);
  EXPECT_FALSE(g.StopPlotting);
  Key(win::VK_RETURN);
  EXPECT_EQ(AreaPixel(g, 214, 214), kRed);
  EXPECT_EQ(AreaPoint(g, 120, 120), kRed);
}

// The curves of a table of formulas and scales against the points of the plot's loop
// computed apart from the program (GrapherReference.h): every point of the step, a point
// too large for the drawing coordinates left out on its own (the first ones of x^9 at 10,
// hsin at 17 to 20 and exp(-x) at 30), the poles' strokes of tan, 1/x and ln at 128.
TEST_F(GrapherWindow, CurvesLieOnThePointsOfThePlotsLoop) {
  namespace ref = grapher_reference;
  WriteSettings("[GrapherOptions]\nPlotColor=255\n");
  frmGraph& g = Open();
  struct Case {
    const char* formula;
    int scale;
    const char* accuracy;
    int windowWidth;  // pixels
  } cases[] = {
      {"sin(x)*5", 10, "0.1", 528}, {"x^9", 10, "0.1", 528},      {"hsin(x)", 20, "0.1", 528},
      {"hsin(x)", 17, "0.1", 700},  {"hsin(x)", 128, "0.1", 528}, {"exp(-x)", 30, "0.1", 528},
      {"tan(x)", 128, "0.1", 528},  {"1/x", 128, "0.1", 528},     {"ln(x)", 128, "0.05", 528},
      {"fact(x)", 128, "0.1", 528}, {"tan(x)", 128, "0.01", 528}, {"x*x", 3, "0.01", 600},
  };
  for (const Case& c : cases) {
    g.Move(g.Left(), g.Top(), c.windowWidth * kTwips, 450 * kTwips);
    g.ucTextBoxFormula.set_Text(c.formula);
    SetScale(g, c.scale);
    g.ucTextBoxAccuracy.set_Text(c.accuracy);
    g.Plot();
    const std::string what = std::string(c.formula) + " at " + std::to_string(c.scale) + ", " +
                             c.accuracy + ", " + std::to_string(c.windowWidth) + " wide";
    const ref::Formula* formula = ref::FindFormula(c.formula);
    ASSERT_NE(formula, nullptr) << what;
    const std::vector<ref::Point> points =
        ref::PlotPoints(*formula, c.scale, graph::AccuracyStep(c.accuracy));
    EXPECT_EQ(g.LastPlotPoints(), static_cast<int>(points.size())) << what;
    const ref::Area area{g.Area().Width(), g.Area().Height(), c.scale};
    ref::Mask drawn(area.width, area.height);
    for (int y = 0; y < area.height; ++y)
      for (int x = 0; x < area.width; ++x)
        if (AreaPixel(g, x, y) == kRed) drawn.set(x, y);
    const ref::Difference d = ref::Compare(drawn, ref::ReferenceCurve(area, points));
    EXPECT_TRUE(d.same()) << what << ": " << d.text();
    EXPECT_GT(d.drawn, area.width / 2) << what << ": a curve across the area";
  }
}

TEST_F(GrapherWindow, APlotEvaluatesEveryPointOfItsStep) {
  WriteSettings("[GrapherOptions]\nPlotColor=255\nFormula=x\n");
  frmGraph& g = Open();
  // The first point and those the step gives, whatever the area shows.
  auto stepPoints = [](int scale, float step) {
    int points = 1;
    graph::ForEachPlotAbscissa(scale, step, [&](double) {
      ++points;
      return true;
    });
    return points;
  };
  struct Case {
    int scale;
    const char* accuracy;
    int points;
  } cases[] = {{10, "0.1", 1001}, {1, "0.01", 1001}, {4, "0.05", 801}, {128, "0.01", 128001}};
  for (const Case& c : cases) {
    SetScale(g, c.scale);
    g.ucTextBoxAccuracy.set_Text(c.accuracy);
    g.Plot();
    EXPECT_EQ(g.LastPlotPoints(), stepPoints(c.scale, graph::AccuracyStep(c.accuracy)))
        << c.accuracy << " at " << c.scale;
    EXPECT_NEAR(g.LastPlotPoints(), c.points, 1) << c.accuracy << " at " << c.scale;
    EXPECT_EQ(g.ucTextBoxAccuracy.Text(), c.accuracy);
    for (double x : {-0.98, 0.0, 0.98})
      EXPECT_TRUE(OnCurve(g, x * c.scale, x * c.scale)) << c.accuracy << " at " << x;
  }

  // A formula of 100,001 characters (y = x and 50,000 terms + 0) gets every point of its
  // step too.
  std::string formula = "x";
  while (formula.size() < 100001) formula += "+0";
  g.ucTextBoxFormula.set_Text(formula);
  g.ucTextBoxAccuracy.set_Text("1");
  SetScale(g, graph::kMaxScale);
  g.Plot();
  EXPECT_EQ(g.LastPlotPoints(), 1 + 1281);
  for (double x : {-120, 0, 120}) EXPECT_TRUE(OnCurve(g, x, x)) << x;
  EXPECT_FALSE(g.IsPlotting());
}

TEST_F(GrapherWindow, NeitherWindowClosesWhileAPlotRuns) {
  WriteSettings("[GrapherOptions]\nScale=128\nAccuracy=0.01\nFormula=x\n");
  frmGraph& g = Open();
  bool grapherStayed = false, mainStayed = false, disabled = false;
  hl::Advance(kDoubleClickGapMs);
  PaintWatch::After(g.Picture1, 10, [&] {
    disabled = !g.cmd_ButtonDraw.Enabled() && !g.ucTextBoxFormula.Enabled() &&
               !g.ucTextBoxAccuracy.Enabled() && !g.ucSpinEditDrawWidth.Enabled() &&
               !g.ucSpinEditScale.Enabled() && !g.LblFormulaY.Enabled();
    g.cmd_ButtonClose_Click(1);
    win::SendMessage(g.hWnd(), win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
    win::SendMessage(Main().hWnd(), win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
    hl::Advance(100);
    grapherStayed = g.IsLoaded() && Main().IsFormGraphShowed;
    mainStayed = Main().IsLoaded();
    hl::KeyPress(win::VK_ESCAPE);
  });
  ClickNow(g.cmd_ButtonDraw);
  EXPECT_TRUE(disabled);
  EXPECT_TRUE(grapherStayed);
  EXPECT_TRUE(mainStayed);
  EXPECT_FALSE(g.IsPlotting());
  // After the plot the grapher closes as ever.
  ClickOn(g.cmd_ButtonClose);
  hl::Advance(600);
  EXPECT_FALSE(g.IsLoaded());
  EXPECT_FALSE(Main().IsFormGraphShowed);
}

TEST_F(GrapherWindow, CopyPutsThePictureOnTheClipboard) {
  WriteSettings("[GrapherOptions]\nScale=3\nDrawAxes=1\nAxesColor=255\nBackgroundColor=16777215\n");
  frmGraph& g = Open();
  g.Move(g.Left(), g.Top(), 640 * kTwips, 480 * kTwips);
  hl::Pump();
  ClickOn(g.cmd_ButtonCopy);
  ASSERT_TRUE(win::IsClipboardFormatAvailable(win::CF_BITMAP));
  ASSERT_TRUE(win::OpenClipboard(0));
  const auto bitmap = static_cast<win::HBITMAP>(win::GetClipboardData(win::CF_BITMAP));
  win::BITMAP bm{};
  ASSERT_TRUE(win::GetObject(bitmap, sizeof bm, &bm));
  EXPECT_EQ(bm.bmWidth, 540);
  EXPECT_EQ(bm.bmHeight, 458);
  const auto* dib =
      static_cast<const uint8_t*>(win::GlobalLock(win::GetClipboardData(win::CF_DIB)));
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(dib[4] | dib[5] << 8, 540);
  EXPECT_EQ(dib[8] | dib[9] << 8, 458);
  win::CloseClipboard();
  // The picture as the area holds it, without the mouse lines.
  win::HDC dc = win::CreateCompatibleDC(0);
  win::HGDIOBJ old = win::SelectObject(dc, bitmap);
  EXPECT_EQ(win::GetPixel(dc, 270, 229), kRed) << "the axes cross at the centre";
  EXPECT_EQ(win::GetPixel(dc, 100, 100), kWhite);
  win::SelectObject(dc, old);
  win::DeleteDC(dc);
}

TEST_F(GrapherWindow, InputKeysAndTheAccuracyBox) {
  WriteSettings("[GrapherOptions]\nScale=5\nPlotColor=65280\n");
  frmGraph& g = Open();
  // The box's "," types the user's decimal separator; Enter plots.
  ClickOn(g.ucTextBoxFormula);
  Type("x*0,5");
  EXPECT_EQ(g.ucTextBoxFormula.Text(), "x*0.5");
  EXPECT_EQ(g.ucTextBoxFormula.HintText(), "x*0.5");
  Key(win::VK_RETURN);
  EXPECT_EQ(g.ucTextBoxFormula.Text(), "x*0.5") << "Enter types nothing";
  EXPECT_EQ(AreaPoint(g, 4, 2), kGreen);
  // An accuracy of 0 plots with 0.1 and shows it; an unreadable one likewise.
  // S = 5: the step 0.1 gives 501 points, the box's "1" after it loses the focus 51.
  constexpr int kTenthPoints = 501;
  for (const char* text : {"0", "abc"}) {
    g.ucTextBoxAccuracy.set_Text(text);
    ClickOn(g.cmd_ButtonDraw);
    EXPECT_EQ(g.ucTextBoxAccuracy.Text(), "0.1") << text;
    EXPECT_EQ(g.LastPlotPoints(), kTenthPoints) << text;
  }
  // "abc" and Enter in the accuracy box itself, or in the formula box: the plot reads the
  // text before the box loses the focus to the drawing area.
  ClickOn(g.ucTextBoxAccuracy);
  hl::KeyDown(win::VK_CONTROL);
  hl::KeyPress('A');
  hl::KeyUp(win::VK_CONTROL);
  Type("abc");
  Key(win::VK_RETURN);
  EXPECT_EQ(g.ucTextBoxAccuracy.Text(), "0.1") << "Enter in the accuracy box";
  EXPECT_EQ(g.LastPlotPoints(), kTenthPoints) << "Enter in the accuracy box";
  ClickOn(g.ucTextBoxFormula);
  g.ucTextBoxAccuracy.set_Text("abc");
  Key(win::VK_RETURN);
  EXPECT_EQ(g.ucTextBoxAccuracy.Text(), "0.1") << "Enter in the formula box";
  EXPECT_EQ(g.LastPlotPoints(), kTenthPoints) << "Enter in the formula box";
  // The box when it loses the focus to another control of the window.
  struct Case {
    const char* typed;
    const char* shown;
  } cases[] = {{"", "1"}, {"abc", "1"}, {"0.050", "0.05"}, {".5", "0.5"}};
  for (const Case& c : cases) {
    ClickOn(g.ucTextBoxAccuracy);
    hl::KeyDown(win::VK_CONTROL);
    hl::KeyPress('A');
    hl::KeyUp(win::VK_CONTROL);
    hl::KeyPress(win::VK_DELETE);
    Type(c.typed);
    ClickOn(g.ucTextBoxFormula);
    EXPECT_EQ(g.ucTextBoxAccuracy.Text(), c.shown) << c.typed;
  }
  // Enter in the spin edits plots too; Esc does nothing there.
  g.ucTextBoxFormula.set_Text("-x");
  ClickOn(g.ucSpinEditScale);
  Key(win::VK_ESCAPE);
  Key(win::VK_RETURN);
  EXPECT_EQ(AreaPoint(g, -4, 4), kGreen);
  // "?" lists the functions in the information style.
  ClickOn(g.cmd_ButtonHelp);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].form, "frmGraph");
  EXPECT_EQ(asked[0].style, 64);
  EXPECT_EQ(asked[0].title, "Syntax");
  EXPECT_EQ(asked[0].prompt.substr(0, 30), "Sin() - sine\r\nCos() - cosine\r\n");
  EXPECT_NE(asked[0].prompt.find("HArcCsc() - inverse hyperbolic cosecant\r\n\r\nExp() - raising"),
            std::string::npos);
  EXPECT_EQ(asked[0].prompt.substr(asked[0].prompt.size() - 28), "e - const e ~ 2.718281828459");
}

TEST_F(GrapherWindow, OptionsTakeEffectAtOnceAndAreKept) {
  WriteSettings(
      "[GrapherOptions]\nScale=2\nDrawGrid=1\nGridColor=16777215\nFormula=x\n"
      "PlotColor=255\n");
  frmGraph& g = Open();
  ClickOn(g.cmd_ButtonOptions);
  hl::Advance(600);
  frmGraphOpt& o = *Options();
  EXPECT_EQ(o.ucAlphaSkinner1.IsWindowHidden(), std::optional<bool>(false));
  EXPECT_EQ(o.cAlphaComboBoxGridDrawStyle.SelectedItemText(), "Solid");
  EXPECT_EQ(o.cAlphaComboBoxGridDrawStyle.ListCount(), 6);
  EXPECT_TRUE(o.cAlphaCheckBoxDrawGrid.Value());
  EXPECT_EQ(o.LblGridColorSelect.BackColor(), kWhite);
  EXPECT_EQ(o.Shape1.Left(), o.LblGridColor.Left() + o.LblGridColor.Width());
  EXPECT_EQ(o.LblGridColorSelect.Left(), o.Shape1.Left() + 1);

  // "Dot" for the grid, chosen with the keys: the grid is redrawn dotted at once.
  ClickOn(o.cAlphaComboBoxGridDrawStyle);
  Key(win::VK_DOWN);
  Key(win::VK_DOWN);
  Key(win::VK_RETURN);
  hl::Advance(100);
  EXPECT_EQ(g.grid_draw_style, "Dot");
  EXPECT_EQ(ScreenPixel(g, 321, 50), kWhite);
  EXPECT_EQ(ScreenPixel(g, 321, 47), kBlack);
  // A colour: the swatch and the drawing at once; a cancelled dialog changes nothing.
  win::QueueDialogAnswer(win::DialogKind::Colour, "#00FF00");
  ClickOn(o.LblGridColorSelect);
  EXPECT_EQ(g.grid_color, kGreen);
  EXPECT_EQ(o.LblGridColorSelect.BackColor(), kGreen);
  EXPECT_EQ(ScreenPixel(g, 321, 50), kGreen);
  win::QueueDialogAnswer(win::DialogKind::Colour, "cancel");
  ClickOn(o.LblBackgroundColorSelect);
  EXPECT_EQ(g.BackgroundColor(), kBlack);
  EXPECT_EQ(o.LblBackgroundColorSelect.BackColor(), kBlack);
  // The plot's style and colour wait for the next plot.
  win::QueueDialogAnswer(win::DialogKind::Colour, "#0000FF");
  ClickOn(o.LblPlotColorSelect);
  EXPECT_EQ(g.plot_color, kBlue);
  EXPECT_EQ(AreaPixel(g, 214, 214), kBlack) << "no redraw";
  // Unchecking the grid leaves it until the next drawing of the scale.
  ClickOn(o.cAlphaCheckBoxDrawGrid);
  EXPECT_FALSE(g.show_grid_val);
  EXPECT_EQ(ScreenPixel(g, 321, 50), kGreen);
  ClickOn(o.cAlphaCheckBoxDrawAxes);
  EXPECT_TRUE(g.draw_axises_val);
  ClickOn(g.cmd_ButtonDraw);
  EXPECT_EQ(AreaPixel(g, 321, 50), kBlack) << "the grid is gone";
  EXPECT_EQ(AreaPixel(g, 214, 50), kWhite) << "the axes stand out from the black area";
  EXPECT_EQ(AreaPixel(g, 321, 107), kBlue) << "the curve in its new colour";

  // Esc on a check box hides the window; its choices stay.
  ClickOn(o.cAlphaCheckBoxCrossCoordinates);
  EXPECT_TRUE(g.cross_lines_val);
  Key(win::VK_ESCAPE);
  hl::Advance(600);
  EXPECT_EQ(o.ucAlphaSkinner1.IsWindowHidden(), std::optional<bool>(true));
  EXPECT_TRUE(o.IsLoaded());
  EXPECT_TRUE(g.cross_lines_val);

  // Kept from one opening to the next.
  Close(g);
  EXPECT_EQ(Setting("GrapherOptions", "GridDrawStyle"), "2");
  EXPECT_EQ(Setting("GrapherOptions", "GridColor"), std::to_string(kGreen));
  EXPECT_EQ(Setting("GrapherOptions", "PlotColor"), std::to_string(kBlue));
  frmGraph& again = Open();
  EXPECT_EQ(again.grid_draw_style, "Dot");
  EXPECT_EQ(again.grid_color, kGreen);
  EXPECT_EQ(again.plot_color, kBlue);
  EXPECT_FALSE(again.show_grid_val);
  EXPECT_TRUE(again.draw_axises_val);
  EXPECT_TRUE(again.cross_lines_val);
  EXPECT_EQ(again.ucTextBoxFormula.Text(), "x");
  frmGraphOpt& reopened = *Options();
  EXPECT_EQ(reopened.cAlphaComboBoxGridDrawStyle.SelectedItemText(), "Dot");
  EXPECT_EQ(reopened.LblPlotColorSelect.BackColor(), kBlue);
  EXPECT_TRUE(reopened.cAlphaCheckBoxCrossCoordinates.Value());
}

}  // namespace

namespace {

// The options chosen in one run of the program are the grapher's options in the next:
// the main window's close closes the grapher, which writes them.
TEST(GrapherRestart, OptionsChosenInOneRunAreThereInTheNext) {
  const std::string home = NewHome();
  win::NumberFormat format;
  win::SetNumberFormatOverride(&format);
  auto openGrapher = [] {
    // The main window's shortcut, as the user opens the grapher.
    hl::KeyDown(win::VK_CONTROL);
    hl::KeyPress('G');
    hl::KeyUp(win::VK_CONTROL);
    hl::Pump();
    hl::Advance(800);
    return dynamic_cast<frmGraph*>(vb::Forms::Find("frmGraph"));
  };

  frmMain* first = StartProgram();
  ASSERT_NE(first, nullptr);
  frmGraph* g = openGrapher();
  ASSERT_NE(g, nullptr);
  g->ucSpinEditScale.set_Text("7");
  g->ucTextBoxFormula.set_Text("sqrt(x)*1.5");
  frmGraphOpt* o = dynamic_cast<frmGraphOpt*>(vb::Forms::Find("frmGraphOpt"));
  ASSERT_NE(o, nullptr);
  win::QueueDialogAnswer(win::DialogKind::Colour, "#112233");
  o->LblBackgroundColorSelect_Click();
  o->cAlphaComboBoxAxesDrawStyle.set_SelectedItemIndex(4);
  o->cAlphaComboBoxAxesDrawStyle_Click();
  o->cAlphaCheckBoxDrawAxes.set_Value(true);
  o->cAlphaCheckBoxDrawAxes_Click(1);
  StopProgram(first);

  frmMain* second = StartProgram();
  ASSERT_NE(second, nullptr);
  g = openGrapher();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->ucSpinEditScale.Text(), "7");
  EXPECT_EQ(g->ucTextBoxFormula.Text(), "sqrt(x)*1.5");
  EXPECT_EQ(g->BackgroundColor(), win::RGB(0x11, 0x22, 0x33));
  EXPECT_EQ(g->axises_draw_style, "Dash-Dot-Dot");
  EXPECT_TRUE(g->draw_axises_val);
  o = dynamic_cast<frmGraphOpt*>(vb::Forms::Find("frmGraphOpt"));
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->cAlphaComboBoxAxesDrawStyle.SelectedItemText(), "Dash-Dot-Dot");
  EXPECT_EQ(o->LblBackgroundColorSelect.BackColor(), win::RGB(0x11, 0x22, 0x33));
  EXPECT_TRUE(o->cAlphaCheckBoxDrawAxes.Value());
  EXPECT_EQ(g->Area().BackColor(), win::RGB(0x11, 0x22, 0x33));
  StopProgram(second);
  win::SetNumberFormatOverride(nullptr);
  RemoveHome(home);
}

}  // namespace
