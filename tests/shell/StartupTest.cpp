// The main window's start-up and shut-down on a temporary program folder: the order of
// the steps as the splash window and the form skinner see them, the built-in skin and
// its failures, the single instance, the broadcast values and the once-only close.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../platform/ScopedEnv.h"
#include "../platform/TempFolder.h"
#include "RefusedSkinArchives.h"
#include "calculator/frmMain.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "platform/SessionEnd.h"
#include "platform/Sound.h"
#include "platform/Surface.h"
#include "platform/SystemClasses.h"
#include "platform/Tray.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"
#include "platform/WindowSystem.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "runtime/App.h"
#include "runtime/Form.h"
#include "runtime/FormClasses.h"
#include "runtime/UserControl.h"
#include "services/mINISettingsManage.h"
#include "services/mLanguage.h"
#include "shell/PrivateSkinFolders.h"
#include "shell/SettingsProgramFolder.h"
#include "shell/mSkinModuleStartup.h"
#include "skin/BuiltinResources.h"
#include "skin/Crc32.h"
#include "skin/SkinPacker.h"
#include "skin/clsCRC.h"
#include "skin/mSkinLoad.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinUnpacker.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
namespace hl = win::headless;
using Journal = std::vector<std::string>;
using program_test::RefusedSkinArchive;
using program_test::RefusedSkinArchives;

constexpr std::string_view kBuiltinKey = "Aqua (internal):Skin";
constexpr std::string_view kStartupError =
    "An error has occurred when loading skin!\r\nApplication will be terminated.";

bool PicturesBuilt() {
  for (int i = 0; i < mSkinModule::g_SkinPictures.Count(); ++i)
    if (mSkinModule::g_SkinPictures.At(i).Column[0].DC) return true;
  return false;
}

// The splash window's progress label: records each text with what is published then.
class FakeProgress : public vb::UserControl {
 public:
  FakeProgress(vb::Form& form, std::string name, Journal& journal)
      : UserControl(form, std::move(name)) {
    members_.add(
        "Caption", [] { return std::string(); },
        [&journal](std::string_view text) {
          journal.push_back("progress " + std::string(text) +
                            " key=" + mSkinModule::g_CurrentSkinStyle +
                            " pictures=" + (PicturesBuilt() ? "yes" : "no"));
          return true;
        });
  }
};

// The splash window: fades out at once and hands back to the main window.
class FakeSplash : public vb::Form {
 public:
  explicit FakeSplash(Journal& journal) : vb::Form("frmSpalsh"), journal_(journal) {}
  void FadeUnloadSplashWindow() override {
    journal_.push_back("splash.FadeUnload language=" + mLanguage::g_CurrentLanguage +
                       " text=" + mLanguage::UiText("Calculator", "Str1"));
    Unload();
    if (auto* main = dynamic_cast<frmMain*>(vb::Forms::Find("frmMain"))) main->SplashUnloaded();
  }

 protected:
  void Form_Load() override { journal_.push_back("splash.Load"); }

 private:
  Journal& journal_;
  FakeProgress LblProgress{*this, "LblProgress", journal_};
};

// The main window's form skinner: records what the window asks of it.
class FakeSkinner : public vb::UserControl {
 public:
  FakeSkinner(vb::Form& form, std::string name, Journal& journal, std::string prefix = "skinner")
      : UserControl(form, std::move(name)), journal_(journal), prefix_(std::move(prefix)) {}
  void set_WindowStyle(int32_t style) override { Note("WindowStyle", std::to_string(style)); }
  void set_ShowWindowHidden(bool v) override { Note("ShowWindowHidden", v ? "1" : "0"); }
  void set_WindowCaptionText(std::string_view t) override {
    Note("WindowCaptionText", std::string(t));
  }
  void InitializeMode() override { Note("InitializeMode", ""); }
  void set_DoNotSetActivate(bool v) override {
    Note("DoNotSetActivate",
         std::string(v ? "1" : "0") + " language=" + mLanguage::g_CurrentLanguage);
  }
  void ShowHideWindow(bool show) override { Note("ShowHideWindow", show ? "1" : "0"); }
  void SetWindowOnTop(bool on) override { Note("SetWindowOnTop", on ? "1" : "0"); }
  void ShowWindow(int32_t modal, vb::Form* owner, bool hidden) override {
    Note("ShowWindow", std::to_string(modal) + " " + (owner ? owner->Name() : "none") +
                           " hidden=" + (hidden ? "1" : "0"));
  }
  void set_WindowCanBeClosed(bool v) override { Note("WindowCanBeClosed", v ? "1" : "0"); }
  void set_WindowCanBeMoved(bool v) override { Note("WindowCanBeMoved", v ? "1" : "0"); }
  void UnloadProc(bool fadeOut) override { Note("UnloadProc", fadeOut ? "1" : "0"); }
  // Answers as `closeAsked` says, once; a close it carries out is noted.
  bool CloseAskedAtStart() override {
    if (closeAsked) Note("CloseAskedAtStart", "");
    return std::exchange(closeAsked, false);
  }
  bool closeAsked = false;
  std::optional<int32_t> GetWindowFrameBorderSize(int32_t which) override {
    Note("GetWindowFrameBorderSize", std::to_string(which));
    return which == 0 ? 4 : 22;
  }

 private:
  void Note(const std::string& what, const std::string& value) {
    journal_.push_back(prefix_ + "." + what + (value.empty() ? "" : " " + value));
  }
  Journal& journal_;
  std::string prefix_;
};

// A satellite or tool window with its skinner; the log window also takes AllowLogging.
class FakeWindow : public vb::Form {
 public:
  FakeWindow(std::string name, Journal& journal)
      : vb::Form(name),
        journal_(journal),
        ucAlphaSkinner1(*this, std::string(vb::Form::kSkinnerName), journal, name) {}
  void AllowLogging(bool allow) override {
    journal_.push_back(Name() + ".AllowLogging " + (allow ? "1" : "0"));
  }

 private:
  Journal& journal_;
  FakeSkinner ucAlphaSkinner1;
};

struct MessageBoxCall {
  std::string text, caption;
  win::UINT type;
};

class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    win::ResetWindowSystemForTests();
    hl::Start();
    win::RegisterSystemClasses();
    win::ResetTray();
    vb::Forms::ResetForTests();
    vb::FormClasses::ResetForTests();
    // Earlier tests of the program may leave a skin's pictures built.
    mSkinModule::FreeSkinGraphics();
    mSkinModule::g_CurrentSkinStyle.clear();
    mSkinModule::g_CurrentCursor.clear();
    mLanguage::g_CurrentLanguage.clear();
    win::ClearSoundRequests();
  }
  void TearDown() override {
    // Back to the English texts for the tests that follow.
    app.Write("Language/Empty.lng", "");
    mLanguage::LoadLanguage("Empty");
    mSkinModule::FreeSkinGraphics();
    mSkinModule::KeyboardFilter() = {};
    vb::Forms::ResetForTests();
    vb::FormClasses::ResetForTests();
    win::ResetTray();
    win::ResetWindowSystemForTests();
  }

  frmMain& NewMain() {
    frmMain& main = vb::NewForm<frmMain>(false);
    main.startupLinks.PrevInstance = [] { return false; };
    main.startupLinks.AskRunningInstance = [] {
      vb::App::RunningInstanceReply reply;
      reply.answered = true;
      return reply;
    };
    main.startupLinks.LocalTime = [] {
      std::tm t{};
      t.tm_hour = 9;
      t.tm_min = 5;
      t.tm_sec = 7;
      return t;
    };
    main.startupLinks.SystemMessageBox = [this](std::string_view text, std::string_view caption,
                                                win::UINT type) {
      boxes.push_back({std::string(text), std::string(caption), type});
      return 1;
    };
    return main;
  }

  // Every file left in the Skins folder.
  std::vector<std::string> SkinsFiles() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(app / "Skins", ec))
      names.push_back(e.path().filename().string());
    return names;
  }

  settings_test::ProgramFolder app;
  Journal journal;
  std::vector<MessageBoxCall> boxes;
};

TEST_F(Startup, StepsRunInOrderAndEachBroadcastFollowsItsCompleteState) {
  app.Write("OrvelCalc.ini",
            "[General]\r\nLanguage=Test\r\nAlwaysOnTop=1\r\nCursorType=-2\r\nCursorName= ID:7\r\n");
  app.Write("Language/Test.lng", "[Calculator]\r\nStr1=Ueberlauf\r\n");
  vb::FormClasses::Register("frmSpalsh", [this] { return std::make_unique<FakeSplash>(journal); });
  frmMain& main = NewMain();
  main.AddControl<FakeSkinner>(std::string(vb::Form::kSkinnerName), journal);

  main.Show();

  const std::string key(kBuiltinKey);
  const Journal loaded = {
      "splash.Load",
      "progress Loading skin... key= pictures=no",
      "progress Read skin configuration... key= pictures=no",
      "progress Create skin graphics... key= pictures=no",
      "progress Start application... key=" + key + " pictures=yes",
      "skinner.WindowStyle 1",
      "skinner.ShowWindowHidden 1",
      "skinner.WindowCaptionText Orvel Calculator v2.0",
      "skinner.InitializeMode",
      "skinner.GetWindowFrameBorderSize 0",
      "skinner.GetWindowFrameBorderSize 1",
  };
  EXPECT_EQ(journal, loaded);
  EXPECT_EQ(main.Caption(), "Orvel Calculator v2.0");
  EXPECT_EQ(mSkinModule::g_CurrentCursor, "ResourceCursor:107");
  // The settings placed the window inside the skinner's frame border and caption.
  EXPECT_EQ(main.Left(), 4 * vb::kTwipsPerPixel);
  EXPECT_EQ(main.Top(), 22 * vb::kTwipsPerPixel);
  // The calculator starts in base 10, degrees, Double arithmetic.
  EXPECT_EQ(main.m_NumSys, 10);
  EXPECT_EQ(main.m_Angle, "deg");
  EXPECT_TRUE(main.m_ScientificNotation);
  EXPECT_EQ(main.pDisplayText(), "0");
  // The tray icon comes last; the satellites are not there yet.
  ASSERT_EQ(win::TrayIcons().size(), 1u);
  EXPECT_EQ(win::TrayIcons()[0].tip, "Orvel Calculator");
  EXPECT_EQ(win::TrayIcons()[0].callbackMessage, 513u);
  EXPECT_NE(win::GetIconSurface(win::TrayIcons()[0].icon), nullptr);
  EXPECT_NE(win::TrayIcons()[0].hwnd, main.hWnd());  // the hidden picture box hears it
  EXPECT_TRUE(main.bAllowTrayCommands);
  EXPECT_FALSE(main.bSatellitesReady);
  EXPECT_TRUE(mLanguage::g_CurrentLanguage.empty());
  // The built-in archive was written for a moment only.
  EXPECT_TRUE(SkinsFiles().empty());

  // The skinner's fade-in starts: the language is published after its texts, and only
  // after the satellites are ready.
  journal.clear();
  main.ucAlphaSkinner1_WindowIsStartToBeShowed();
  main.ucAlphaSkinner1_WindowAlreadyShowed();
  hl::Advance(20);
  const Journal shown = {
      "skinner.DoNotSetActivate 1 language=",
      "skinner.DoNotSetActivate 0 language=",
      "splash.FadeUnload language=Test text=Ueberlauf",
      "skinner.ShowHideWindow 1",
      "skinner.SetWindowOnTop 1",
  };
  EXPECT_EQ(journal, shown);
  EXPECT_TRUE(main.bSatellitesReady);
  EXPECT_TRUE(main.bStartupComplete);
  EXPECT_FALSE(vb::Forms::Find("frmSpalsh"));
}

// A close asked for while the program starts (the end of the session, or the desktop's
// close of the main window while it is still hidden) ends the program before anything of
// it shows: no tray icon, and the splash's end shows no window.
struct CloseAtStart {
  const char* what;
  bool sessionEnds;
  bool closeAsked;
  std::vector<std::string> afterSplash;  // what the main window's skinner is asked then
};
class StartupClose : public Startup, public testing::WithParamInterface<CloseAtStart> {};

TEST_P(StartupClose, ACloseAskedDuringTheStartShowsNothingFirst) {
  const CloseAtStart& c = GetParam();
  vb::FormClasses::Register("frmSpalsh", [this] { return std::make_unique<FakeSplash>(journal); });
  frmMain& main = NewMain();
  FakeSkinner* skinner = main.AddControl<FakeSkinner>(std::string(vb::Form::kSkinnerName), journal);
  ASSERT_NE(skinner, nullptr);
  // The request ends with the test, whatever its outcome.
  struct SessionEndReset {
    ~SessionEndReset() { win::ResetSessionEndForTests(); }
  } reset;
  if (c.sessionEnds) win::RequestSessionEnd();
  main.Show();
  EXPECT_EQ(win::TrayIcons().size(), c.sessionEnds ? 0u : 1u);
  skinner->closeAsked = c.closeAsked;
  journal.clear();
  main.ucAlphaSkinner1_WindowIsStartToBeShowed();
  const auto fade = std::find_if(journal.begin(), journal.end(), [](const std::string& line) {
    return line.starts_with("splash.FadeUnload");
  });
  ASSERT_NE(fade, journal.end());
  EXPECT_EQ(Journal(fade + 1, journal.end()), c.afterSplash);
  EXPECT_EQ(main.bStartupComplete, !c.sessionEnds && !c.closeAsked);
}

INSTANTIATE_TEST_SUITE_P(
    Closes, StartupClose,
    testing::Values(CloseAtStart{"SessionEnd", true, false, {}},
                    CloseAtStart{"DesktopClose", false, true, {"skinner.CloseAskedAtStart"}},
                    CloseAtStart{"NoClose", false, false, {"skinner.ShowHideWindow 1"}}),
    [](const testing::TestParamInfo<CloseAtStart>& info) { return std::string(info.param.what); });

TEST_F(Startup, SatellitesStartHiddenAndTheCloseEndsToolsThenSatellitesInOrder) {
  app.Write("OrvelCalc.ini", "[Log]\r\nEnabled=1\r\nMoveable=1\r\n[Scientific]\r\nMoveable=0\r\n");
  for (const char* name : {"frmLog", "frmScientific", "frmArthMean", "frmGraph"})
    vb::FormClasses::Register(name,
                              [this, name] { return std::make_unique<FakeWindow>(name, journal); });
  frmMain& main = NewMain();
  main.AddControl<FakeSkinner>(std::string(vb::Form::kSkinnerName), journal);
  main.Show();

  journal.clear();
  main.ucAlphaSkinner1_WindowIsStartToBeShowed();
  const Journal shown = {
      "skinner.DoNotSetActivate 1 language=",
      "frmLog.ShowWindow 0 frmMain hidden=1",
      "frmLog.WindowCanBeClosed 0",
      "frmScientific.ShowWindow 0 frmMain hidden=1",
      "frmScientific.WindowCanBeClosed 0",
      "frmLog.AllowLogging 1",
      "frmLog.WindowCanBeMoved 1",
      "frmScientific.WindowCanBeMoved 0",
      "skinner.DoNotSetActivate 0 language=",
      "skinner.ShowHideWindow 1",  // no splash: its unload step runs at once
  };
  EXPECT_EQ(journal, shown);
  EXPECT_TRUE(main.bSatellitesReady);

  // Two tools are open; the close ends them in its fixed order, then the satellites.
  for (const char* name : {"frmGraph", "frmArthMean"}) vb::FormClasses::New(name)->Load();
  main.IsFormGraphShowed = true;
  main.IsFormArthMeanShowed = true;
  journal.clear();
  int cancel = 0;
  main.ucAlphaSkinner1_FormQueryUnload(cancel);
  const Journal closed = {
      "frmArthMean.UnloadProc 0",          "frmGraph.UnloadProc 0",
      "frmLog.WindowCanBeClosed 1",        "frmLog.UnloadProc 0",
      "frmScientific.WindowCanBeClosed 1", "frmScientific.UnloadProc 0",
  };
  EXPECT_EQ(journal, closed);
  EXPECT_EQ(cancel, 0);
  EXPECT_FALSE(main.IsFormGraphShowed);
  EXPECT_FALSE(main.IsFormArthMeanShowed);
  EXPECT_FALSE(main.bSatellitesReady);
  EXPECT_NE(app.Read("OrvelCalc.ini").find("Moveable=1"), std::string::npos);
}

TEST_F(Startup, WithoutASkinnerTheWindowRunsItsShownStepsAndClosesOnce) {
  app.Write("OrvelCalc.ini", "[General]\r\nLanguage=Missing\r\n");
  frmMain& main = NewMain();
  main.Show();
  EXPECT_FALSE(main.bStartupComplete);  // the shown steps follow once the window is up
  hl::Advance(20);
  EXPECT_TRUE(main.bStartupComplete);
  // A missing language file is published all the same; the English texts stay.
  EXPECT_EQ(mLanguage::g_CurrentLanguage, "Missing");
  EXPECT_EQ(mLanguage::UiText("Calculator", "Str1"), "Overflow.");
  EXPECT_EQ(mSkinModule::g_CurrentSkinStyle, kBuiltinKey);
  EXPECT_EQ(mSkinModule::g_CurrentCursor, "");
  EXPECT_TRUE(app.Exists("Temp/Skin.ini"));

  main.m_DigitGrouping = true;
  win::SendMessage(main.hWnd(), win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
  hl::Pump();
  EXPECT_FALSE(main.IsLoaded());
  EXPECT_NE(app.Read("OrvelCalc.ini").find("DigitGrouping=1"), std::string::npos);
  EXPECT_FALSE(app.Exists("Temp"));
  EXPECT_TRUE(win::TrayIcons().empty());
  EXPECT_FALSE(PicturesBuilt());

  // Showing and closing the same window again repeats neither the start nor the close.
  app.Write("OrvelCalc.ini", "[General]\r\nDigitGrouping=0\r\n");
  main.Show();
  EXPECT_TRUE(win::TrayIcons().empty());
  EXPECT_FALSE(app.Exists("Temp"));
  EXPECT_FALSE(PicturesBuilt());
  win::SendMessage(main.hWnd(), win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
  hl::Pump();
  EXPECT_FALSE(main.IsLoaded());
  EXPECT_EQ(app.Read("OrvelCalc.ini"), "[General]\r\nDigitGrouping=0\r\n");
}

TEST_F(Startup, EndOfTheSessionSavesAsACloseDoes) {
  frmMain& main = NewMain();
  main.Show();
  hl::Advance(20);
  main.m_DigitGrouping = true;
  EXPECT_TRUE(main.Unload(vb::vbAppWindows));
  EXPECT_NE(app.Read("OrvelCalc.ini").find("DigitGrouping=1"), std::string::npos);
  EXPECT_FALSE(app.Exists("Temp"));
  EXPECT_TRUE(win::TrayIcons().empty());
}

TEST_F(Startup, AChosenSkinIsUsedOrTheBuiltInOneServesInItsPlace) {
  const std::span<const uint8_t> builtin = resources::FindResource("SKIN", "DEFAULT");
  ASSERT_FALSE(builtin.empty());
  const std::string archive(builtin.begin(), builtin.end());
  struct Case {
    const char* settings;
    const char* key;
    // The system's message box that tells of a chosen archive refused (empty: none).
    const char* told;
  };
  constexpr const char* kDamaged =
      "The skin \"Broken\" could not be loaded: its archive is damaged.\r\nThe built-in skin "
      "is used instead.";
  constexpr const char* kTooLarge =
      "could not be loaded: its pictures are too large to be drawn.\r\nThe built-in skin is "
      "used instead.";
  const Case cases[] = {
      {"", "Aqua (internal):Skin", ""},  // a first run: no settings file
      {"[General]\r\nSkinName=NoSuch\r\n", "Aqua (internal):Skin", ""},
      {"[General]\r\nSkinName=Broken\r\n", "Aqua (internal):Skin", kDamaged},
      {"[General]\r\nSkinName=../Mine\r\n", "Aqua (internal):Skin", ""},
      {"[General]\r\nSkinName= Mine \r\nSubStyleName=Night\r\n", "Mine:Night", ""},
      {"[General]\r\nSkinName=<DEFAULT>\r\n", "Aqua (internal):Skin", ""},
      // Pictures larger than any window shows (refused as the archive is read), and
      // pictures that each fit but together are more than a skin may hold (refused once
      // Skin.ini is read): the built-in skin serves as for an archive that does not unpack,
      // and the person is told why.
      {"[General]\r\nSkinName=Huge\r\n", "Aqua (internal):Skin", kTooLarge},
      {"[General]\r\nSkinName=Heavy\r\n", "Aqua (internal):Skin", kTooLarge},
  };
  // Less than one picture of Heavy.ovskin would take (4096 x 4096 at 32 bits).
  constexpr uint64_t kFarBelowAHeavyPicture = uint64_t{32} << 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    vb::Forms::ResetForTests();
    app.Write("OrvelCalc.ini", c.settings);
    app.Write("Skins/Mine.ovskin", archive);
    app.Write("Skins/Broken.ovskin", "OVzf!\x01\x02\x03\x04\x05 damaged");
    app.Write("Skins/<DEFAULT>.ovskin", archive);
    for (const char* sample : {"Huge", "Heavy"}) {
      std::ifstream in(std::string(ORVEL_SAMPLE_SKINS) + "/" + sample + ".ovskin",
                       std::ios::binary);
      ASSERT_TRUE(in) << sample;
      app.Write(std::string("Skins/") + sample + ".ovskin",
                std::string(std::istreambuf_iterator<char>(in), {}));
    }
    mSkinModule::g_CurrentSkinStyle.clear();
    const win::PixelMemoryStats before = win::GetPixelMemoryStats();
    frmMain& main = NewMain();
    main.Show();
    EXPECT_TRUE(main.IsLoaded());
    EXPECT_EQ(mSkinModule::g_CurrentSkinStyle, c.key);
    EXPECT_TRUE(app.Exists("Temp/Skin.ini"));
    EXPECT_TRUE(PicturesBuilt());
    EXPECT_LT(win::GetPixelMemoryStats().bytesAllocated - before.bytesAllocated,
              kFarBelowAHeavyPicture);
    // A damaged chosen skin stays where it is; a refused one is told of, once.
    EXPECT_TRUE(app.Exists("Skins/Broken.ovskin"));
    if (*c.told) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].text.find(c.told), std::string::npos) << boxes[0].text;
      EXPECT_EQ(boxes[0].type, win::MB_OK | win::MB_ICONEXCLAMATION);
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    boxes.clear();
    EXPECT_EQ(SkinsFiles().size(), 5u);
  }
}

// A chosen skin refused for its size is told with the limit it passed, in the words the
// options window uses (OptionsTest), and only a broken archive is called damaged; the
// built-in skin serves.
TEST_F(Startup, AChosenSkinRefusedIsToldItsCause) {
  const std::vector<RefusedSkinArchive> archives = RefusedSkinArchives();
  ASSERT_EQ(archives.size(), 5u);
  for (const RefusedSkinArchive& a : archives) {
    SCOPED_TRACE(a.name);
    vb::Forms::ResetForTests();
    boxes.clear();
    app.Write("OrvelCalc.ini", "[General]\r\nSkinName=" + a.name + "\r\n");
    app.Write("Skins/" + a.name + ".ovskin", std::string(a.archive.begin(), a.archive.end()));
    mSkinModule::g_CurrentSkinStyle.clear();
    frmMain& main = NewMain();
    main.Show();
    EXPECT_TRUE(main.IsLoaded());
    EXPECT_EQ(mSkinModule::g_CurrentSkinStyle, "Aqua (internal):Skin");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "The skin \"" + a.name + "\" could not be loaded: " +
                  (a.limit.empty() ? std::string("its archive is damaged.")
                                   : "it is larger than a skin may be (" + a.limit + ").") +
                  "\r\nThe built-in skin is used instead.");
    EXPECT_TRUE(app.Exists("Skins/" + a.name + ".ovskin")) << "a refused skin stays";
  }
}

// A settings file the program could not read, or could not save again, is set aside at
// the start, and the person is told so and why in the system's message box.
TEST_F(Startup, ASettingsFileSetAsideIsToldWithItsReason) {
  struct Case {
    size_t size;
    const char* why;
  } cases[] = {
      {(size_t{8} << 20) + 1, "is larger than 8 MiB and cannot be read;\r\nit is kept as"},
      {size_t{8} << 20,
       "is so close to the largest settings file read (8 MiB) that it could not be saved "
       "again;\r\nit is kept as"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    vb::Forms::ResetForTests();
    boxes.clear();
    std::string settings = "[General]\r\nNote=";
    settings.resize(c.size - 2, 'x');
    app.Write("OrvelCalc.ini", settings + "\r\n");
    frmMain& main = NewMain();
    main.Show();
    EXPECT_TRUE(main.IsLoaded());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(c.why), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("and the program starts with fresh settings."), std::string::npos)
        << boxes[0].text;
    EXPECT_EQ(boxes[0].type, win::MB_OK | win::MB_ICONEXCLAMATION);
  }
}

// Something that is no file in the place of a file the program keeps in its folder (the
// settings file, the calculation log, the registry file): a folder, a pipe, a link to a
// folder, a link into a folder that does not exist; or a name that cannot be read (a loop of
// links; a file without the right to read it, where the test does not run as root, who may
// read any file). It holds nothing that can be read, and no save could replace it: it is
// moved aside as it is, the person is told so once, at the start, in the system's message
// box and on standard error, and the run saves in a new regular file of the name.
TEST_F(Startup, AProgramFileThatIsNoFileIsToldAndSetAside) {
  struct File {
    const char* name;
    const char* what;     // how the words name it
    const char* outcome;  // what the run does instead
    // Makes the run save the file; true when it said it did.
    std::function<bool(frmMain& main)> save;
    // Whether the new file holds what the run saved.
    std::function<bool(const std::string& saved)> holds;
  };
  const File files[] = {
      {"OrvelCalc.ini", "The settings file", "and the program starts with fresh settings.",
       [](frmMain&) { return mINISettingsManage::WriteSetting("General", "Note", "saved"); },
       [](const std::string& saved) { return saved.find("Note=saved") != std::string::npos; }},
      {"log.txt", "The calculation log",
       "and the log starts empty; this run's log is saved in a new log.txt.",
       [](frmMain& main) {
         main.LogTextAppend("7+8=15");
         return main.SaveLogOnExit();
       },
       [](const std::string& saved) { return saved == "7+8=15"; }},
      {"registry.ini", "The registry file", "and the program starts without the values it held",
       [](frmMain&) {
         win::HKEY key = 0;
         const std::string data = "saved";
         return win::RegCreateKey(win::HKEY_CURRENT_USER, "Software\\Orvel\\Test", &key) ==
                    win::ERROR_SUCCESS &&
                win::RegSetValueEx(
                    key, "Note", 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(data.c_str()),
                    static_cast<win::DWORD>(data.size() + 1)) == win::ERROR_SUCCESS &&
                win::RegCloseKey(key) == win::ERROR_SUCCESS;
       },
       [](const std::string& saved) { return saved.find("Note=1:saved") != std::string::npos; }},
  };
  struct Case {
    const char* what;
    std::function<void(const std::string& name)> make;
    const char* why;
    const char* kept;  // the kept name after the file's name
    // Whether what is kept is what had the name, as it was.
    std::function<bool(const fs::path& kept)> whole;
  };
  auto holdsTheFolder = [this](const fs::path& kept) {
    return app.Read(kept.filename().string() + "/inside.txt") == "the folder's own";
  };
  std::vector<Case> cases = {
      {"a folder",
       [this](const std::string& name) { app.Write(name + "/inside.txt", "the folder's own"); },
       "is a folder, not a file;", " not a file ",
       [&](const fs::path& kept) {
         return fs::is_directory(fs::symlink_status(kept)) && holdsTheFolder(kept);
       }},
      {"a pipe",
       [this](const std::string& name) { ASSERT_EQ(::mkfifo((app / name).c_str(), 0600), 0); },
       "is not a file;", " not a file ",
       [](const fs::path& kept) { return fs::is_fifo(fs::symlink_status(kept)); }},
      {"a link to a folder",
       [this](const std::string& name) {
         app.Write("Elsewhere/inside.txt", "the folder's own");
         fs::create_directory_symlink(app / "Elsewhere", app / name);
       },
       "is a folder, not a file;", " not a file ",
       [&](const fs::path& kept) {
         return fs::is_symlink(fs::symlink_status(kept)) && holdsTheFolder(kept);
       }},
      {"a link into a folder that does not exist",
       [this](const std::string& name) { fs::create_symlink("Missing/file", app / name); },
       "is a link into a folder that does not exist, where it cannot be saved;", " not a file ",
       [](const fs::path& kept) {
         return fs::is_symlink(fs::symlink_status(kept)) &&
                fs::read_symlink(kept) == "Missing/file";
       }},
      {"a loop of links",
       [this](const std::string& name) {
         fs::create_symlink("Loop", app / name);
         fs::create_symlink(name, app / "Loop");
       },
       "cannot be read (Too many levels of symbolic links);", " unreadable ",
       [](const fs::path& kept) {
         return fs::is_symlink(fs::symlink_status(kept)) && fs::read_symlink(kept) == "Loop";
       }},
  };
  if (::geteuid() != 0)
    cases.push_back({"a file without the right to read it",
                     [this](const std::string& name) {
                       app.Write(name, "the file's own");
                       ::chmod((app / name).c_str(), 0);
                     },
                     "cannot be read (Permission denied);", " unreadable ",
                     [this](const fs::path& kept) {
                       ::chmod(kept.c_str(), 0600);
                       return app.Read(kept.filename().string()) == "the file's own";
                     }});
  for (const File& f : files) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(f.name) + ": " + c.what);
      vb::Forms::ResetForTests();
      boxes.clear();
      // Logging on, where the settings file is not the case's.
      if (std::string_view(f.name) != "OrvelCalc.ini")
        app.Write("OrvelCalc.ini", "[Log]\r\nEnabled=1\r\n");
      const std::string path = app / f.name;
      c.make(f.name);
      frmMain& main = NewMain();
      testing::internal::CaptureStderr();
      main.Show();
      main.ucAlphaSkinner1_WindowIsStartToBeShowed();
      const std::string said = testing::internal::GetCapturedStderr();
      EXPECT_TRUE(main.IsLoaded());
      // Told once, with its true reason.
      ASSERT_EQ(boxes.size(), 1u) << said;
      const std::string told = std::string(f.what) + " " + path + " " + c.why;
      EXPECT_NE(boxes[0].text.find(told), std::string::npos) << boxes[0].text;
      EXPECT_NE(boxes[0].text.find("\r\nit is kept as \"" + std::string(f.name) + c.kept),
                std::string::npos)
          << boxes[0].text;
      EXPECT_NE(boxes[0].text.find(f.outcome), std::string::npos) << boxes[0].text;
      EXPECT_EQ(boxes[0].type, win::MB_OK | win::MB_ICONEXCLAMATION);
      EXPECT_NE(said.find("Orvel Calculator: " + told), std::string::npos) << said;
      EXPECT_EQ(said.find("could not be"), std::string::npos) << said;
      // What had the name is kept whole under the new one, a link as the link.
      std::vector<fs::path> kept;
      for (const auto& e : fs::directory_iterator(app.path()))
        if (e.path().filename().string().starts_with(std::string(f.name) + c.kept))
          kept.push_back(e.path());
      ASSERT_EQ(kept.size(), 1u);
      EXPECT_TRUE(c.whole(kept[0]));
      // The run's changes reach a regular file of the name.
      EXPECT_TRUE(f.save(main));
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
      EXPECT_TRUE(f.holds(app.Read(f.name))) << app.Read(f.name);
      EXPECT_EQ(mINISettingsManage::UnsavedSettingsText(), "");
      vb::Forms::ResetForTests();
      fs::remove_all(kept[0]);
      fs::remove_all(app / "Elsewhere");
      fs::remove(app / "Loop");
      // The next case starts from a program folder without any of the three files.
      for (const File& other : files) fs::remove(app / other.name);
      win::FlushProfileCache();
    }
  }
}

// A log.txt that is no file and cannot be kept aside either (every name it could be kept
// under is taken) is told once, at the start: this run's lines are not saved. The exit is
// not refused for it and says nothing more, and what had the name stays as it was.
TEST_F(Startup, ALogThatCanNeitherBeUsedNorKeptAsideIsToldOnceAndHoldsNoExit) {
  app.Write("OrvelCalc.ini", "[Log]\r\nEnabled=1\r\n");
  app.Write("log.txt/inside.txt", "the folder's own");
  const std::string kept = "log.txt not a file 1900-01-00 9-05-07";
  app.Write(kept, "taken");
  for (int n = 2; n <= 100; ++n) app.Write(kept + " (" + std::to_string(n) + ")", "taken");
  frmMain& main = NewMain();
  std::vector<std::string> asked;
  main.ShowMessageBox = [&asked](const MessageBoxRequest& request) {
    asked.push_back(request.prompt);
    return 1;
  };
  testing::internal::CaptureStderr();
  main.Show();
  main.ucAlphaSkinner1_WindowIsStartToBeShowed();
  main.LogTextAppend("7+8=15");
  EXPECT_TRUE(main.SaveLogOnExit());
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_EQ(boxes.size(), 1u) << said;
  EXPECT_NE(boxes[0].text.find("The calculation log " + (app / "log.txt") +
                               " is a folder, not a file, nor can it be kept aside (File exists)"),
            std::string::npos)
      << boxes[0].text;
  EXPECT_NE(boxes[0].text.find("the lines of this run are not saved."), std::string::npos)
      << boxes[0].text;
  EXPECT_TRUE(asked.empty()) << asked.front();
  EXPECT_EQ(said.find("could not be"), std::string::npos) << said;
  EXPECT_EQ(app.Read("log.txt/inside.txt"), "the folder's own");
  vb::Forms::ResetForTests();
}

// A skin archive of a few megabytes holding a whole skin and thousands of tiny entries
// that no INI file names: the skin starts with only its own files in Temp; with more
// entries than any skin holds the archive is refused as a whole and the built-in skin
// serves. Either way Temp holds the files of one skin, not the archive's entries.
TEST_F(Startup, ASkinArchiveOfManyTinyEntriesFillsTempWithItsSkinOnly) {
  std::vector<SkinPacker::RawEntry> skin;
  ASSERT_TRUE(
      mSkinUnpacker::ReadArchive(resources::FindResource("SKIN", "DEFAULT"), false,
                                 [&](const std::string& name, const std::vector<uint8_t>& data) {
                                   skin.push_back({name, SkinPacker::DeflateRaw(data),
                                                   uint32_t(data.size()), skincrc::Crc32(data)});
                                   return true;
                                 }));
  const auto filled = [&](size_t tinyEntries) {
    std::vector<SkinPacker::RawEntry> entries = skin;
    const std::vector<uint8_t> one = {'0'};
    SkinPacker::RawEntry tiny{"", SkinPacker::DeflateRaw(one), 1, skincrc::Crc32(one)};
    for (size_t i = 0; i < tinyEntries; ++i) {
      tiny.name = "tiny" + std::to_string(i) + ".bmp";
      entries.push_back(tiny);
    }
    const std::vector<uint8_t> archive = SkinPacker::BuildArchive(entries);
    return std::string(archive.begin(), archive.end());
  };
  const struct {
    size_t tinyEntries;
    const char* key;
  } cases[] = {{3000, "Filled:Skin"}, {100000, "Aqua (internal):Skin"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tinyEntries);
    vb::Forms::ResetForTests();
    app.Write("OrvelCalc.ini", "[General]\r\nSkinName=Filled\r\nSubStyleName=Skin\r\n");
    app.Write("Skins/Filled.ovskin", filled(c.tinyEntries));
    mSkinModule::g_CurrentSkinStyle.clear();
    frmMain& main = NewMain();
    main.Show();
    EXPECT_TRUE(main.IsLoaded());
    EXPECT_EQ(mSkinModule::g_CurrentSkinStyle, c.key);
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(app / "Temp")) files += e.is_regular_file();
    EXPECT_EQ(files, skin.size());
    EXPECT_FALSE(app.Exists("Temp/tiny0.bmp"));
  }
}

TEST_F(Startup, ADamagedBuiltInSkinEndsTheProgramInOrder) {
  const std::string garbage = "OVzf!\x01\x02\x03\x04\x05 not an archive";
  const int32_t garbageCrc =
      clsCRC().CalculateBytes({reinterpret_cast<const uint8_t*>(garbage.data()), garbage.size()});
  struct Case {
    const char* what;
    std::string bytes;
    std::string storedCrc;  // empty: the real one
    bool messageBox;
  };
  const Case cases[] = {
      // The stored checksum does not match: the warning sound, no message.
      {"checksum differs", "", "12345", false},
      {"checksum not a number", "", "abc", false},
      // The resource is empty, or unpacks to nothing: the start-up error.
      {"empty resource", "X", "", true},
      {"archive does not unpack", garbage, std::to_string(garbageCrc), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vb::Forms::ResetForTests();
    boxes.clear();
    win::ClearSoundRequests();
    mSkinModule::g_CurrentSkinStyle.clear();
    bool filterRemoved = false;
    mSkinModule::KeyboardFilter().Remove = [&] { filterRemoved = true; };
    frmMain& main = NewMain();
    if (!c.bytes.empty()) {
      const std::string bytes = c.bytes;
      main.startupLinks.BuiltinSkin = [bytes] {
        static std::string kept;
        kept = bytes;
        return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(kept.data()), kept.size());
      };
    }
    if (!c.storedCrc.empty()) main.startupLinks.BuiltinSkinCrc = [c] { return c.storedCrc; };
    const win::DWORD before = win::GetTickCount();

    main.Show();

    EXPECT_TRUE(main.bProgramEnded);
    EXPECT_EQ(main.m_ExitCode, 1);
    EXPECT_FALSE(main.IsLoaded());
    EXPECT_TRUE(filterRemoved);
    EXPECT_TRUE(mSkinModule::g_CurrentSkinStyle.empty());
    EXPECT_TRUE(win::TrayIcons().empty());
    EXPECT_TRUE(SkinsFiles().empty());
    EXPECT_FALSE(app.Exists("Temp"));
    if (c.messageBox) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, kStartupError);
      EXPECT_EQ(boxes[0].caption, vb::App::Title());
      EXPECT_EQ(boxes[0].type, win::MB_OK | win::MB_ICONEXCLAMATION);
    } else {
      EXPECT_TRUE(boxes.empty());
      const auto sounds = win::SoundRequests();
      EXPECT_NE(std::find(sounds.begin(), sounds.end(), "MessageBeep MB_ICONEXCLAMATION"),
                sounds.end());
      EXPECT_GE(win::GetTickCount() - before, 1000u);
    }
  }
}

TEST_F(Startup, ASecondInstanceEndsWithoutTouchingTheFirst) {
  vb::InstanceLock first(app.path());
  ASSERT_TRUE(first.Holds());
  app.Write("Temp/Skin.ini", "the running copy's skin");
  // The running copy may be saving right now: its new files are its own.
  app.Write(".OrvelCalc.ini.Ab12Cd", "being written");
  app.Write("TempLog_42.txt", "being written");
  bool filterInstalled = false;
  mSkinModule::KeyboardFilter().Install = [&] { filterInstalled = true; };
  frmMain& main = NewMain();
  main.startupLinks.PrevInstance = [this] { return vb::InstanceLock(app.path()).PrevInstance(); };

  main.Show();

  EXPECT_TRUE(main.bProgramEnded);
  EXPECT_EQ(main.m_ExitCode, 0);
  EXPECT_FALSE(main.IsLoaded());
  EXPECT_FALSE(filterInstalled);
  EXPECT_EQ(app.Read("Temp/Skin.ini"), "the running copy's skin");
  EXPECT_EQ(app.Read(".OrvelCalc.ini.Ab12Cd"), "being written");
  EXPECT_EQ(app.Read("TempLog_42.txt"), "being written");
  EXPECT_FALSE(app.Exists("Skins"));
  EXPECT_TRUE(win::TrayIcons().empty());
  EXPECT_TRUE(mSkinModule::g_CurrentSkinStyle.empty());
}

TEST_F(Startup, ARunningCopyThatDoesNotAnswerIsToldOfAndTheStartFails) {
  vb::InstanceLock first(app.path());
  ASSERT_TRUE(first.Holds());
  app.Write("Temp/Skin.ini", "the running copy's skin");
  frmMain& main = NewMain();
  main.startupLinks.PrevInstance = [] { return true; };
  main.startupLinks.AskRunningInstance = [] {
    vb::App::RunningInstanceReply reply;
    reply.pid = 4242;
    return reply;
  };
  testing::internal::CaptureStderr();

  main.Show();

  const std::string said = testing::internal::GetCapturedStderr();
  const std::string text =
      "Orvel Calculator is already running (process 4242) but does not answer.";
  EXPECT_TRUE(main.bProgramEnded);
  EXPECT_EQ(main.m_ExitCode, 1);
  EXPECT_FALSE(main.IsLoaded());
  EXPECT_NE(said.find(text), std::string::npos) << said;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, text);
  EXPECT_EQ(boxes[0].caption, "Orvel Calculator");
  EXPECT_EQ(boxes[0].type, win::MB_OK | win::MB_ICONEXCLAMATION);
  // Nothing of the running copy was touched.
  EXPECT_EQ(app.Read("Temp/Skin.ini"), "the running copy's skin");
  EXPECT_FALSE(app.Exists("Skins"));
  EXPECT_TRUE(mSkinModule::g_CurrentSkinStyle.empty());
}

TEST_F(Startup, ARunningCopyThatEndedWhileAskedLeavesItsPlaceToTheNewOne) {
  frmMain& main = NewMain();
  main.startupLinks.PrevInstance = [] { return true; };
  main.startupLinks.AskRunningInstance = [] {
    vb::App::RunningInstanceReply reply;
    reply.gone = true;
    return reply;
  };

  main.Show();

  EXPECT_FALSE(main.bProgramEnded);
  EXPECT_TRUE(main.IsLoaded());
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(mSkinModule::g_CurrentSkinStyle, "Aqua (internal):Skin");
}

// Gives a file the last-write time of a local date and time.
void SetWriteTime(const std::string& path, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = 2011 - 1900;
  local.tm_mon = 8 - 1;
  local.tm_mday = 21;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  const timespec when{std::mktime(&local), 0};
  const timespec times[2] = {when, when};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST_F(Startup, WhatSavesOfAnEndedRunLeftIsClearedOrKeptAtTheStart) {
  // The new files of saves a killed run did not finish: the settings' (in any case of
  // the name) and the expression log's go; the exit save's temporary logs are kept
  // under their last-write time, an empty one goes.
  app.Write("log.txt", "the saved log");
  app.Write(".OrvelCalc.ini.Ab12Cd", "[General]\r\nSkinN");
  app.Write(".orvelcalc.INI.000000", "");
  app.Write(".exp_log.txt.x9Y8z7", "\r\n>> 4");
  app.Write("TempLog_123456789.txt", "7*6=42");
  SetWriteTime(app / "TempLog_123456789.txt", 9, 5, 7);
  app.Write("TempLog_5.txt", "1+1=2");
  SetWriteTime(app / "TempLog_5.txt", 10, 0, 0);
  app.Write("log unsaved 2011-08-21 10-00-00.txt", "kept at an earlier start");
  app.Write("TempLog_0.txt", "");
  // Temporary logs the run was still writing: one that holds only what log.txt begins with
  // goes, as does an empty one; one that holds more is kept as incomplete.
  app.Write("TempLog_11.part", "the saved");
  app.Write("TempLog_12.part", "");
  app.Write("TempLog_13.part", "the saved log\r\n2+2=");
  SetWriteTime(app / "TempLog_13.part", 9, 5, 7);
  // What is not the program's own stays: other names, folders, and links (whose targets
  // are never touched).
  const std::vector<std::string> others = {".OrvelCalc.ini.bak",     ".OrvelCalc.ini.Ab12Cd7",
                                           "OrvelCalc.ini.Ab12Cd",   ".exp_log.txt.ab_12c",
                                           ".log.txt.Ab12Cd",        "TempLog_12x.txt",
                                           "TempLog_1234567890.txt", "TempLog_1.part.txt"};
  for (const std::string& name : others) app.Write(name, "someone else's");
  fs::create_directory(app / ".exp_log.txt.Folder");
  fs::create_directory(app / "TempLog_7.txt");
  app.Write("outside/settings.ini", "linked");
  app.Write("outside/log.txt", "linked log");
  fs::create_symlink(app / "outside/settings.ini", app / ".OrvelCalc.ini.LinkIt");
  fs::create_symlink(app / "outside/log.txt", app / "TempLog_8.txt");

  // The skin folder a killed run made in the temporary folder (its lock free), and one of
  // a run that still lives.
  win::test::TempFolder temp;
  win::test::ScopedEnv tmpdir("TMPDIR", temp.path().c_str());
  for (const char* name : {"orvelcalc-skin-gone", "orvelcalc-skin-lives"})
    ASSERT_EQ(::mkdir((temp / name).c_str(), 0700), 0);
  ASSERT_TRUE(PrivateSkinFolders::HoldWhileRunning(temp / "orvelcalc-skin-lives"));
  temp.write("orvelcalc-skin-gone/.in-use", "");

  frmMain& main = NewMain();
  testing::internal::CaptureStderr();
  main.Show();
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(main.IsLoaded());
  // What was lost and what was kept where is told once, in a box and on standard error.
  ASSERT_EQ(boxes.size(), 1u);
  for (const std::string& told :
       {"The save of an earlier run did not finish:\r\n"s,
        "the changes it made to " + app / "OrvelCalc.ini" + " are lost",
        "the changes it made to " + app / "exp_log.txt" + " are lost",
        "the calculation log it was saving (TempLog_123456789.txt) is kept as \"log unsaved "
        "2011-08-21 9-05-07.txt\" in " +
            app.path(),
        "(TempLog_5.txt) is kept as \"log unsaved 2011-08-21 10-00-00 (2).txt\""s,
        "(TempLog_13.part) is kept as \"log incomplete 2011-08-21 9-05-07.txt\""s,
        "the lines it added to the calculation log are lost (log.txt keeps the log saved "
        "before)."s}) {
    EXPECT_NE(boxes[0].text.find(told), std::string::npos) << told << "\n" << boxes[0].text;
    std::string line = told;
    if (const size_t end = line.find("\r\n"); end != std::string::npos) line.erase(end);
    EXPECT_NE(said.find(line), std::string::npos) << told << "\n" << said;
  }
  EXPECT_FALSE(fs::exists(temp / "orvelcalc-skin-gone"));
  EXPECT_TRUE(fs::exists(temp / "orvelcalc-skin-lives"));

  for (const char* gone : {".OrvelCalc.ini.Ab12Cd", ".orvelcalc.INI.000000", ".exp_log.txt.x9Y8z7",
                           "TempLog_123456789.txt", "TempLog_5.txt", "TempLog_0.txt",
                           "TempLog_11.part", "TempLog_12.part", "TempLog_13.part"})
    EXPECT_FALSE(app.Exists(gone)) << gone;
  EXPECT_EQ(app.Read("log incomplete 2011-08-21 9-05-07.txt"), "the saved log\r\n2+2=");
  EXPECT_EQ(app.Read("log unsaved 2011-08-21 9-05-07.txt"), "7*6=42");
  EXPECT_EQ(app.Read("log unsaved 2011-08-21 10-00-00.txt"), "kept at an earlier start");
  EXPECT_EQ(app.Read("log unsaved 2011-08-21 10-00-00 (2).txt"), "1+1=2");
  EXPECT_EQ(app.Read("log.txt"), "the saved log");
  for (const std::string& name : others) EXPECT_EQ(app.Read(name), "someone else's") << name;
  EXPECT_TRUE(fs::is_directory(app / ".exp_log.txt.Folder"));
  EXPECT_TRUE(fs::is_directory(app / "TempLog_7.txt"));
  EXPECT_TRUE(fs::is_symlink(app / ".OrvelCalc.ini.LinkIt"));
  EXPECT_TRUE(fs::is_symlink(app / "TempLog_8.txt"));
  EXPECT_EQ(app.Read("outside/settings.ini"), "linked");
  EXPECT_EQ(app.Read("outside/log.txt"), "linked log");
}

// An earlier run's flushing process that still works as the next run starts (a disk that
// holds its save up), in a process of its own: it holds the save-order lock, and puts the
// log it saves in place when it lets go: `holdMs` after the start has opened the lock's file
// (the start looks at the lock at once then), or when the file `gate` is there.
pid_t StartEarlierSaver(const std::string& app, int holdMs, const std::string& gate) {
  const std::string lock = app + "/.orvelcalc.saving", locked = app + "/locked";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, lock.c_str(), IN_OPEN) < 0) ::_exit(3);
    ::close(::open(locked.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    // A bound far beyond any start, so that a failing test ends.
    pollfd opened{watch, POLLIN, 0};
    if (::poll(&opened, 1, 60000) != 1) ::_exit(4);
    for (int waited = 0; waited < holdMs && ::access(gate.c_str(), F_OK) != 0; waited += 10)
      ::usleep(10000);
    const std::string part = app + "/TempLog_77.part", log = app + "/log.txt";
    ::_exit(::rename(part.c_str(), log.c_str()) == 0 ? 0 : 2);
  }
  while (pid > 0 && ::access(locked.c_str(), F_OK) != 0) ::usleep(1000);
  return pid;
}

// A start while an earlier run's save still works waits for it a bounded time. One that
// lands meanwhile is there for the start to read (the new log loaded; nothing to tell). One
// that still works after the wait keeps its files: none is removed or kept aside, the start
// tells once that they are left to that process (named), and the run's log starts empty, to
// be added to log.txt after that save.
TEST_F(Startup, AnEarlierRunsSaveThatStillWorksIsWaitedForAndLeftItsFiles) {
  struct Case {
    const char* name;
    int holdMs;       // how long the earlier save works
    unsigned waitMs;  // how long the start waits
    bool landsFirst;  // the earlier save lands before the start reads log.txt
  };
  const Case cases[] = {{"lands within the wait", 2000, 60000, true},
                        {"works on after the wait", 60000, 200, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vb::Forms::ResetForTests();
    boxes.clear();
    for (const char* name : {"locked", "gate", "log unsaved 2011-08-21 9-05-07.txt"})
      fs::remove(app / name);
    app.Write("log.txt", "the saved log");
    app.Write("TempLog_77.part", "the saved log\r\n7+8=15");
    app.Write(".OrvelCalc.ini.Ab12Cd", "[General]\r\nSkinN");
    const pid_t saver = StartEarlierSaver(app.path(), c.holdMs, app / "gate");
    ASSERT_GT(saver, 0);
    testing::internal::CaptureStderr();
    frmMain& main = NewMain();
    main.startupLinks.EarlierSaveWaitMs = c.waitMs;
    main.Show();
    ASSERT_TRUE(main.IsLoaded());
    main.ucAlphaSkinner1_WindowIsStartToBeShowed();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("the save of an earlier run (process " + std::to_string(saver) +
                        ") has not finished yet"),
              std::string::npos)
        << said;
    if (c.landsFirst) {
      EXPECT_EQ(main.LogText(), "the saved log\r\n7+8=15");
      EXPECT_FALSE(app.Exists(".OrvelCalc.ini.Ab12Cd")) << "left by a save that no longer works";
      EXPECT_EQ(main.m_EarlierSaveProcess, 0);
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].text.find("The save of an earlier run did not finish:"), std::string::npos)
          << boxes[0].text;
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].text.find("The save of an earlier run (process " + std::to_string(saver) +
                                   ") has not finished"),
                std::string::npos)
          << boxes[0].text;
      EXPECT_NE(boxes[0].text.find("its files in " + app.path() + " are left to it"),
                std::string::npos)
          << boxes[0].text;
      EXPECT_EQ(app.Read("TempLog_77.part"), "the saved log\r\n7+8=15");
      EXPECT_EQ(app.Read(".OrvelCalc.ini.Ab12Cd"), "[General]\r\nSkinN");
      EXPECT_EQ(app.Read("log.txt"), "the saved log");
      EXPECT_EQ(main.LogText(), "") << "log.txt is not loaded while it may still be replaced";
      EXPECT_TRUE(main.m_LogAddsToFile);
      app.Write("gate", "");
    }
    int status = -1;
    ASSERT_EQ(::waitpid(saver, &status, 0), saver);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(app.Read("log.txt"), "the saved log\r\n7+8=15");
  }
}

TEST_F(Startup, TheTrayCommandLineIsMatchedExactly) {
  struct Case {
    const char* commandLine;
    bool toTray;
  };
  const Case cases[] = {{"-tray", true}, {"-TRAY", false}, {"-tray ", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    vb::Forms::ResetForTests();
    frmMain& main = NewMain();
    main.m_CommandLine = c.commandLine;
    main.Show();
    hl::Advance(20);
    EXPECT_TRUE(main.bStartupComplete);
    EXPECT_EQ(main.TimerGoToTray.Enabled(), c.toTray);
  }
}

TEST(StartupCursor, TheCursorSettingResolvesToTheBroadcastValue) {
  struct Case {
    const char* type;
    const char* name;
    const char* cursor;
  };
  const Case cases[] = {
      {"", "id:3", ""},  // a missing type is the system's cursor
      {"1", "id:3", ""},
      {"2", "id:3", "ResourceCursor:103"},
      {"-2", " ID:7 ", "ResourceCursor:107"},
      {"2", "id:0", "ResourceCursor:101"},
      {"2", "id:12", ""},
      {"2", "id:x", ""},
      {"2", "<Default>", ""},
      {"3", " Hand.cur ", "/app/Temp/Hand.cur"},
      {"5", "Hand.cur", "/app/Temp/Hand.cur"},  // above 3 counts as 3
      {"3", "../../etc/passwd", ""},            // never outside the Temp folder
      {"3", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(frmMain::ResolveCursorSetting(c.type, c.name, "/app/Temp"), c.cursor)
        << c.type << " " << c.name;
}

TEST(StartupBuiltinSkin, TheArchiveIsWrittenUnderTheTimeOfDay) {
  EXPECT_EQ(frmMain::BuiltinSkinFileName(9, 5, 7), "Default-9-05-07.ovskin");
  EXPECT_EQ(frmMain::BuiltinSkinFileName(23, 59, 0), "Default-23-59-00.ovskin");
  EXPECT_EQ(frmMain::BuiltinSkinFileName(0, 0, 0), "Default-0-00-00.ovskin");
}

}  // namespace
