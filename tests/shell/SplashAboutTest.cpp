// The splash window through a real start-up (its progress line, its glow, the fade of 17
// steps 16 ms apart, the unload 100 ms after it that shows the main window) and the About
// window (its place beside the main window, modality, the links underlined exactly
// while the cursor is over them and opened through the shell, Esc).
#include <sys/stat.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "ProgramWindowsFixture.h"
#include "controls/buttons/frmGlowing.h"
#include "platform/Clock.h"
#include "platform/Compositor.h"
#include "platform/Shell.h"
#include "platform/WindowQueue.h"
#include "shell/CommandLineOptions.h"
#include "shell/frmAbout.h"
#include "shell/frmOptions.h"
#include "shell/frmSpalsh.h"
#include "skin/mSkinStore.h"

namespace program_test {
namespace {

namespace fs = std::filesystem;

int SplashAlpha(win::HWND hwnd) {
  win::BYTE alpha = 255;
  win::DWORD flags = 0;
  win::COLORREF key = 0;
  if (!win::GetLayeredWindowAttributes(hwnd, &key, &alpha, &flags) || !(flags & win::LWA_ALPHA))
    return 255;
  return alpha;
}

// One render of a glow window: which one, when, with which constant alpha, where (twips),
// and the splash window's own alpha and the main window's start-up state at that moment.
struct GlowRender {
  const vb::Form* window;
  win::DWORD tick;
  int alpha;
  int left, top;
  int splashAlpha;
  bool startupComplete;
};

std::vector<GlowRender>& Renders() {
  static std::vector<GlowRender> renders;
  return renders;
}

class RecordingGlow : public frmGlowing {
 public:
  void RenderButtonGlow(vb::HDC lhDC, int32_t w, int32_t h, int32_t left, int32_t top,
                        uint8_t alpha) override {
    frmGlowing::RenderButtonGlow(lhDC, w, h, left, top, alpha);
    vb::Form* splash = vb::Forms::Find("frmSpalsh");
    // Only the splash's own glow counts; the keys and menus have glow windows too.
    auto* splashForm = dynamic_cast<frmSpalsh*>(splash);
    if (!splashForm || splashForm->GlowWindow() != this) return;
    auto* main = dynamic_cast<frmMain*>(vb::Forms::Find("frmMain"));
    Renders().push_back({this, win::GetTickCount(), alpha, left, top,
                         splash ? SplashAlpha(splash->hWnd()) : -1,
                         main && main->bStartupComplete});
  }
};

// The renders of one glow window.
std::vector<GlowRender> RendersOf(const vb::Form* window) {
  std::vector<GlowRender> of;
  for (const GlowRender& r : Renders())
    if (r.window == window) of.push_back(r);
  return of;
}

// The splash window, recording the texts its progress line shows.
class RecordingSplash : public frmSpalsh {
 public:
  RecordingSplash() {
    auto copy = LblProgress.Change;
    LblProgress.Change = [this, copy] {
      if (copy) copy();
      Texts().push_back(LblProgress.Caption());
    };
  }
  static std::vector<std::string>& Texts() {
    static std::vector<std::string> texts;
    return texts;
  }
  // What the window showed as its load ended, before the start let any message through:
  // the picture a presenter puts on the screen first (empty when it showed nothing).
  static win::Surface& FirstPicture() {
    static win::Surface first;
    return first;
  }

 protected:
  void Form_Load() override {
    Texts().push_back("load: " + LblProgress.Caption());
    frmSpalsh::Form_Load();
    FirstPicture() = win::Surface();
    win::WindowPicture picture;
    if (win::GetWindowPicture(hWnd(), picture) && picture.pixels) FirstPicture() = *picture.pixels;
  }
};

class SplashTest : public ProgramWindows {
 protected:
  void SetUp() override {
    ProgramWindows::SetUp();
    Renders().clear();
    RecordingSplash::Texts().clear();
    RecordingSplash::FirstPicture() = win::Surface();
    vb::FormClasses::Register<RecordingSplash>("frmSpalsh");
    vb::FormClasses::Register<RecordingGlow>("frmGlowing");
  }
};

TEST_F(SplashTest, ShowsTheStartUpAndFadesOutBeforeTheMainWindowComesUp) {
  frmMain& main = vb::NewForm<frmMain>(false);
  main.startupLinks.PrevInstance = [] { return false; };
  main.Show();

  // The start-up has run; the shown steps come on the window's first tick.
  auto* splash = dynamic_cast<frmSpalsh*>(vb::Forms::Find("frmSpalsh"));
  ASSERT_NE(splash, nullptr);
  const std::vector<std::string> texts = {"load: Loading...", "Loading skin...",
                                          "Read skin configuration...", "Create skin graphics...",
                                          "Start application..."};
  EXPECT_EQ(RecordingSplash::Texts(), texts);
  EXPECT_EQ(splash->LblProgress2.Caption(), "Start application...");
  EXPECT_TRUE(splash->Visible());
  EXPECT_TRUE(win::GetWindowLongPtr(splash->hWnd(), win::GWL_EXSTYLE) & win::WS_EX_TOPMOST);
  // 315 x 87 pixels, centred on the 1280 x 800 screen.
  win::RECT r{};
  win::GetWindowRect(splash->hWnd(), &r);
  EXPECT_EQ(r.right - r.left, 315);
  EXPECT_EQ(r.bottom - r.top, 87);
  EXPECT_EQ(r.left, (1280 - 315) / 2);
  EXPECT_EQ(r.top, (800 - 87) / 2);
  // The glow stands 10 pixels out at full strength.
  vb::Form* glow = splash->GlowWindow();
  ASSERT_NE(glow, nullptr);
  EXPECT_TRUE(glow->Visible());
  ASSERT_EQ(RendersOf(glow).size(), 1u);
  EXPECT_EQ(RendersOf(glow)[0].alpha, 255);
  EXPECT_EQ(RendersOf(glow)[0].left, splash->Left() - 10 * vb::kTwipsPerPixel);
  EXPECT_EQ(RendersOf(glow)[0].top, splash->Top() - 10 * vb::kTwipsPerPixel);
  // The glow window stands over the splash (its owner) and shows around it, never over
  // its face: wholly transparent where the splash lies, seen in the ring around it.
  win::WindowPicture picture;
  ASSERT_TRUE(win::GetWindowPicture(glow->hWnd(), picture));
  ASSERT_NE(picture.pixels, nullptr);
  ASSERT_EQ(picture.pixels->width, 335);
  ASSERT_EQ(picture.pixels->height, 107);
  int overFace = 0, around = 0;
  for (int y = 0; y < picture.pixels->height; ++y)
    for (int x = 0; x < picture.pixels->width; ++x) {
      const bool face = x >= 10 && x < 325 && y >= 10 && y < 97;
      if (picture.pixels->row(y)[size_t(x) * 4 + 3] == 0) continue;
      (face ? overFace : around) += 1;
    }
  EXPECT_EQ(overFace, 0);
  EXPECT_GT(around, 2 * (335 + 107));

  for (int waited = 0; vb::Forms::Find("frmSpalsh") && waited < 2000; waited += 10) hl::Advance(10);
  EXPECT_EQ(vb::Forms::Find("frmSpalsh"), nullptr);
  EXPECT_FALSE(glow->IsLoaded());
  EXPECT_TRUE(main.bStartupComplete);

  // 17 steps of 15, 16 ms apart, splash and glow together, all before the main window
  // comes up.
  const std::vector<GlowRender> renders = RendersOf(glow);
  const std::vector<GlowRender> fade(renders.begin() + 1, renders.end());
  ASSERT_EQ(fade.size(), 17u);
  for (size_t i = 0; i < fade.size(); ++i) {
    const int level = 255 - 15 * static_cast<int>(i + 1);
    EXPECT_EQ(fade[i].alpha, level) << i;
    EXPECT_EQ(fade[i].splashAlpha, level) << i;
    EXPECT_FALSE(fade[i].startupComplete) << i;
    if (i > 0) {
      EXPECT_EQ(fade[i].tick - fade[i - 1].tick, 16u) << i;
    }
  }
}

// The splash's first picture on the screen is whole: its picture and the notice line
// "Freeware. All rights reserved." are drawn before the window first shows, as they stand
// once the start has let the window paint (only the progress line, which changes, may
// differ). Drawn late, the notice showed as a black band in the first frames.
TEST_F(SplashTest, TheFirstPictureOnTheScreenHoldsThePictureAndTheNotice) {
  frmMain& main = vb::NewForm<frmMain>(false);
  main.startupLinks.PrevInstance = [] { return false; };
  main.Show();
  auto* splash = dynamic_cast<frmSpalsh*>(vb::Forms::Find("frmSpalsh"));
  ASSERT_NE(splash, nullptr);
  const win::Surface& first = RecordingSplash::FirstPicture();
  ASSERT_EQ(first.width, 315) << "the splash showed nothing as its load ended";
  ASSERT_EQ(first.height, 87);
  // The whole window drawn afresh, as it stands once the start is over.
  win::Surface painted;
  ASSERT_TRUE(win::PrintWindow(splash->hWnd(), painted));
  // The progress line's band: 14 pixels in, 70 down, to where the notice begins.
  auto inProgressLine = [](int x, int y) { return x < 128 && y >= 70; };
  int differ = 0, firstDiffer = -1;
  for (int y = 0; y < first.height; ++y)
    for (int x = 0; x < first.width; ++x)
      if (!inProgressLine(x, y) && first.pixel(x, y) != painted.pixel(x, y)) {
        if (differ++ == 0) firstDiffer = y * first.width + x;
      }
  EXPECT_EQ(differ, 0) << "first differing pixel at " << firstDiffer % first.width << ","
                       << firstDiffer / first.width;
  // The notice is there: dark text pixels in its line.
  int dark = 0;
  for (int y = 70; y < first.height; ++y)
    for (int x = 128; x < first.width; ++x) dark += (first.pixel(x, y) & 0xFFFFFF) < 0x404040;
  EXPECT_GT(dark, 20);
}

// The desktop's close of the main window while the splash shows (the main window hidden
// until the splash has gone) is taken when the splash has gone, and the program ends
// without the main window coming up first.
TEST_F(SplashTest, ACloseDuringTheSplashEndsTheProgramBeforeTheMainWindowShows) {
  frmMain& main = vb::NewForm<frmMain>(true);
  main.startupLinks.PrevInstance = [] { return false; };
  main.Show();
  ASSERT_NE(vb::Forms::Find("frmSpalsh"), nullptr);
  win::PostMessage(main.hWnd(), win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
  hl::Advance(10);

  EXPECT_TRUE(main.IsLoaded());
  EXPECT_NE(vb::Forms::Find("frmSpalsh"), nullptr) << "the close came while the splash showed";
  for (int waited = 0; main.IsLoaded() && waited < 5000; waited += 10) hl::Advance(10);
  EXPECT_FALSE(main.IsLoaded());
  EXPECT_FALSE(main.bStartupComplete) << "the main window came up before the close";
}

// ---- About ----------------------------------------------------------------------------------

// A stand-in for the desktop's opener: writes the arguments it got, NUL-separated.
class RecordingOpener {
 public:
  explicit RecordingOpener(const std::string& folder) : folder_(folder) {
    const std::string script = folder_ + "/opener.sh";
    std::ofstream(script) << "#!/bin/sh\n"
                             "out=\"$(dirname \"$0\")/argv.out\"\n"
                             "printf '%s\\0' \"$@\" > \"$out.part\" && mv \"$out.part\" \"$out\"\n";
    chmod(script.c_str(), 0755);
    win::SetShellOpener(script.c_str());
  }
  ~RecordingOpener() { win::SetShellOpener(nullptr); }

  // The arguments of the next run, waiting for the opener to finish.
  std::vector<std::string> Received() {
    const std::string out = folder_ + "/argv.out";
    for (int i = 0; i < 1000 && !fs::exists(out); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(out);
    std::vector<std::string> parts;
    for (size_t pos = 0, end; (end = bytes.find('\0', pos)) != std::string::npos; pos = end + 1)
      parts.push_back(bytes.substr(pos, end - pos));
    return parts;
  }

 private:
  std::string folder_;
};

class AboutTest : public ProgramWindows {
 protected:
  frmAbout& OpenAbout(frmMain& main) {
    frmAbout::ShowModal(main);
    Settle();
    auto* about = dynamic_cast<frmAbout*>(vb::Forms::Find("frmAbout"));
    EXPECT_NE(about, nullptr);
    return *about;
  }
};

TEST_F(AboutTest, OpensModalBesideTheMainWindowAndClosesWithEsc) {
  app.Write("Language/Deutsch.lng", "[About]\r\nTitle=Ueber den Rechner\r\n");
  app.Write("OrvelCalc.ini", "[General]\r\nLanguage=Deutsch\r\n");
  frmMain& main = StartProgram();
  main.Move(3000, 2400);
  frmAbout& about = OpenAbout(main);

  EXPECT_EQ(about.Left(), 3000 + 53 * vb::kTwipsPerPixel);
  EXPECT_EQ(about.Top(), 2400 + 66 * vb::kTwipsPerPixel);
  EXPECT_EQ(about.Width(), frmAbout::kWidthTwips);
  EXPECT_TRUE(about.Visible());
  EXPECT_FALSE(win::IsWindowEnabled(main.hWnd())) << "the About window is modal";
  EXPECT_EQ(about.ucAlphaSkinner1.WindowCaptionText(), "Ueber den Rechner");
  // The version --version reports is the one About and the main window's caption show.
  const std::string answer = CommandLineOptions::Read({"--version"}).out;
  ASSERT_EQ(answer.rfind("Orvel Calculator ", 0), 0u) << answer;
  const std::string version = answer.substr(17, answer.size() - 18);
  EXPECT_EQ(about.LabelVersion.Caption(), "Version " + version + " (August-21-2011)");
  EXPECT_EQ(main.Caption(), "Orvel Calculator v" + version);
  // The warning wraps within the group box's width and then takes the size of its text.
  EXPECT_FALSE(about.cAlphaLabel1.Caption().empty());
  EXPECT_LE(about.cAlphaLabel1.Width(), about.cAlphaGroupBox1.Width());
  EXPECT_GT(about.cAlphaLabel1.Height(), 2 * about.LabelVersion.Height()) << "several lines";
  // The tips lie exactly over their links.
  EXPECT_EQ(about.cAlphaLabelTip1.Left(), about.LblHyperLinkSite.Left());
  EXPECT_EQ(about.cAlphaLabelTip1.Width(), about.LblHyperLinkSite.Width());
  EXPECT_EQ(about.cAlphaLabelTip2.Top(), about.LblHyperLinkMail.Top());
  EXPECT_EQ(about.cAlphaLabelTip2.Height(), about.LblHyperLinkMail.Height());
  EXPECT_GT(about.LblHyperLinkMail.Width(), 0);
  // The skin's label colour (field 6 of Label/TextNormal) colours the three text labels.
  const std::string& style =
      mSkinModule::g_SkinStore.TextStyles(mSkinModule::TextStyleGroup::Label, 0);
  size_t at = 0;
  for (int field = 0; field < 6; ++field) at = style.find(';', at) + 1;
  const auto colour = static_cast<vb::COLORREF>(std::stol(style.substr(at)));
  EXPECT_EQ(about.LabelVersion.ForeColor(), colour);
  EXPECT_EQ(about.LblHyperLinkSite.ForeColor(), 0x00FF8000u);

  // A second request while it is open opens no second window.
  frmAbout::ShowModal(main);
  EXPECT_EQ(vb::Forms::Find("frmAbout"), &about);

  hl::KeyPress(win::VK_ESCAPE);
  Settle();
  EXPECT_FALSE(about.IsLoaded());
  EXPECT_TRUE(win::IsWindowEnabled(main.hWnd()));
}

TEST_F(AboutTest, LinksAreUnderlinedUnderTheCursorAndOpenedThroughTheShell) {
  frmMain& main = StartProgram();
  frmAbout& about = OpenAbout(main);
  RecordingOpener opener(app.path());

  struct Case {
    vb::Label* link;
    cAlphaLabel* tip;
    std::string target;
  };
  const Case cases[] = {
      {&about.LblHyperLinkSite, &about.cAlphaLabelTip1, std::string(frmAbout::kSiteAddress)},
      {&about.LblHyperLinkMail, &about.cAlphaLabelTip2,
       "mailto:" + std::string(frmAbout::kMailAddress)},
  };
  for (const Case& c : cases) {
    const win::POINT p = ScreenPoint(*c.link);
    // Onto the right and bottom edge pixel, which still counts, and one beyond.
    hl::MouseMove(p.x + c.link->Width(), p.y + c.link->Height());
    hl::Advance(20);
    EXPECT_TRUE(c.link->FontUnderline()) << c.target;
    hl::MouseMove(p.x + c.link->Width() + 1, p.y + c.link->Height());
    hl::Advance(20);
    EXPECT_FALSE(c.link->FontUnderline()) << c.target;

    // The click lands on the link and goes through it to the tip beneath.
    ClickOn(*c.link);
    EXPECT_EQ(opener.Received(), std::vector<std::string>{c.target});
    hl::Advance(20);
    EXPECT_TRUE(c.link->FontUnderline()) << "the cursor is over the link";
  }
}

// Help > Home page and the tray's "Visit web site" open the site that About links to, and
// the options window's skins page lies on that site.
TEST_F(AboutTest, EveryWayToTheWebSiteOpensTheSameSite) {
  frmMain& main = StartProgram();
  RecordingOpener opener(app.path());
  const std::string site(frmAbout::kSiteAddress);

  struct Case {
    int32_t section, item;
    const char* what;
  };
  for (const Case& c : {Case{frmMain::kMenuHelp, 1, "Help > Home page"},
                        Case{frmMain::kMenuTray, 3, "tray > Visit web site"}}) {
    main.ucAlphaMenuBar1_MenuItemClick(c.section, c.item);
    EXPECT_EQ(opener.Received(), std::vector<std::string>{site}) << c.what;
  }
  EXPECT_TRUE(frmOptions::kSkinsPageAddress.starts_with(site)) << frmOptions::kSkinsPageAddress;
  const std::string mail(frmAbout::kMailAddress);
  EXPECT_EQ("https://" + mail.substr(mail.find('@') + 1) + "/", site) << mail;
}

// On a desktop where nothing opens web addresses, Help > Home page and the tray's "Visit
// web site" each say so in one box, naming the address and the reason, when the opener
// gives up, however long it looks first (xdg-open takes seconds); the calculator answers
// keys meanwhile, and the opener's own lines reach no terminal.
TEST_F(AboutTest, ASiteThatDoesNotOpenIsToldInABox) {
  frmMain& main = StartProgram();
  // It looks for browsers until the test lets it give up (the file "gate").
  const std::string script = app.path() + "/no-browser.sh";
  std::ofstream(script)
      << "#!/bin/sh\n"
         "cd \"$(dirname \"$0\")\"\n"
         "for b in www-browser links lynx w3m; do echo \"$b: not found\" >&2; done\n"
         "echo >> looking\n"
         "while [ ! -e gate ]; do sleep 0.02; done\n"
         "exit 3\n";
  chmod(script.c_str(), 0755);
  win::SetShellOpener(script.c_str());
  std::vector<MessageBoxRequest> boxes;
  main.ShowMessageBox = [&boxes](const MessageBoxRequest& request) {
    boxes.push_back(request);
    return 1;
  };
  // Pumps as the program's loop does, with the real time the openers need, until DONE.
  auto advanceUntil = [](const std::function<bool()>& done) {
    for (int i = 0; i < 3000 && !done(); ++i) {
      hl::Advance(kStepMs);
      std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    }
    return done();
  };
  testing::internal::CaptureStderr();
  const size_t watched = win::ShellOpenersWatched();
  main.ucAlphaMenuBar1_MenuItemClick(frmMain::kMenuHelp, frmMain::kHelpHomePage);
  main.ucAlphaMenuBar1_MenuItemClick(frmMain::kMenuTray, frmMain::kTrayWebSite);
  EXPECT_TRUE(advanceUntil([&] { return app.Read("looking") == "\n\n"; }))
      << "both openers look for browsers";
  // Both still look: the calculator takes keys (12, squared).
  main.SetFocus();
  hl::KeyPress('1');
  hl::KeyPress('2');
  hl::KeyDown(win::VK_CONTROL);
  hl::KeyPress('2');
  hl::KeyUp(win::VK_CONTROL);
  Settle(100);
  EXPECT_EQ(main.pDisplayText(), "144");
  EXPECT_TRUE(boxes.empty()) << "nothing is told while the openers look";
  EXPECT_EQ(win::ShellOpenersWatched(), watched + 2);

  app.Write("gate", "");
  EXPECT_TRUE(advanceUntil([&] { return boxes.size() >= 2; }));
  EXPECT_TRUE(advanceUntil([&] { return win::ShellOpenersWatched() == watched; }));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  win::SetShellOpener(nullptr);
  ASSERT_EQ(boxes.size(), 2u);
  for (const MessageBoxRequest& box : boxes) {
    EXPECT_EQ(box.prompt, "Orvel Calculator cannot open\r\n" + std::string(frmAbout::kSiteAddress) +
                              "\r\n\r\n" + script + " ended with status 3.");
    EXPECT_EQ(box.style, 48) << "an exclamation box";
  }
}

// A link of the About window that does not open is told when the opener gives up: in the
// main window's box when the About window has closed by then.
TEST_F(AboutTest, ALinkThatFailsAfterItsWindowClosedIsToldByTheMainWindow) {
  frmMain& main = StartProgram();
  frmAbout& about = OpenAbout(main);
  const std::string script = app.path() + "/no-mail.sh";
  std::ofstream(script) << "#!/bin/sh\n"
                           "cd \"$(dirname \"$0\")\"\n"
                           ": > looking\n"
                           "while [ ! -e gate ]; do sleep 0.02; done\n"
                           "exit 4\n";
  chmod(script.c_str(), 0755);
  win::SetShellOpener(script.c_str());
  std::vector<MessageBoxRequest> boxes;
  main.ShowMessageBox = [&boxes](const MessageBoxRequest& request) {
    boxes.push_back(request);
    return 1;
  };
  const size_t watched = win::ShellOpenersWatched();
  ClickOn(about.LblHyperLinkMail);
  for (int i = 0; i < 3000 && !app.Exists("looking"); ++i) {
    hl::Advance(kStepMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
  }
  ASSERT_TRUE(app.Exists("looking"));
  hl::KeyPress(win::VK_ESCAPE);
  Settle();
  ASSERT_EQ(vb::Forms::Find("frmAbout"), nullptr) << "the About window closed";
  app.Write("gate", "");
  for (int i = 0; i < 3000 && win::ShellOpenersWatched() > watched; ++i) {
    hl::Advance(kStepMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
  }
  win::SetShellOpener(nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].prompt, "Orvel Calculator cannot open\r\nmailto:" +
                                 std::string(frmAbout::kMailAddress) + "\r\n\r\n" + script +
                                 " ended with status 4.");
  EXPECT_EQ(boxes[0].style, 48);
}

// Help > "Help..." and F1 show a box that says where the help is (the manual page).
TEST_F(AboutTest, HelpAndF1SayWhereTheHelpIs) {
  frmMain& main = StartProgram();
  std::vector<std::string> prompts;
  main.ShowMessageBox = [&prompts](const MessageBoxRequest& request) {
    prompts.push_back(request.prompt);
    EXPECT_EQ(request.style, 64) << "an information box";
    return 1;
  };
  main.ucAlphaMenuBar1_MenuItemClick(frmMain::kMenuHelp, 0);
  main.SetFocus();
  hl::KeyPress(win::VK_F1);
  hl::Pump();
  ASSERT_EQ(prompts.size(), 2u) << "Help > Help... and F1 each show the box";
  for (const std::string& prompt : prompts) {
    EXPECT_EQ(prompt, frmMain::HelpText());
    // The same words as --help.
    const std::string page = CommandLineOptions::ManualPageCommand();
    EXPECT_NE(prompt.find("\r\n" + page + "\r\n"), std::string::npos) << prompt;
    EXPECT_NE(CommandLineOptions::Usage().find(": " + page + "\n"), std::string::npos);
    EXPECT_NE(prompt.find("man "), std::string::npos) << prompt;
    EXPECT_EQ(prompt.find(".chm"), std::string::npos) << prompt;
  }
}

}  // namespace
}  // namespace program_test
