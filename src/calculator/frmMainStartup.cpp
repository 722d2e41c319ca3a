// The main window's start-up and shut-down: the order in which the program comes up
// (services, splash, skin, settings, menus, calculator, tray icon), the built-in skin
// that serves when the chosen one cannot be loaded, the satellites shown once the main
// window is on the screen, and the close path that saves and ends.
//
// The three broadcast values (skin key, cursor, language name) are each set only after
// the state behind them is complete, because every window's skinner restyles or
// re-labels itself the moment it sees a new value.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "Product.h"
#include "calculator/frmMain.h"
#include "calculator/frmScientific.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/PrivateFolder.h"
#include "platform/Profile.h"
#include "platform/SessionEnd.h"
#include "platform/Window.h"
#include "runtime/App.h"
#include "runtime/Control.h"
#include "runtime/FormClasses.h"
#include "runtime/PictureBox.h"
#include "services/mINISettingsManage.h"
#include "services/mLanguage.h"
#include "services/mSkinModule.h"
#include "services/mSkinModuleServices.h"
#include "shell/CommandLineOptions.h"
#include "shell/PrivateSkinFolders.h"
#include "shell/RegistryMod.h"
#include "shell/frmLog.h"
#include "shell/frmSpalsh.h"
#include "shell/mBuiltinSkin.h"
#include "shell/mHotkey.h"
#include "shell/mLogFile.h"
#include "shell/mSkinModuleStartup.h"
#include "skin/BuiltinResources.h"
#include "skin/mSkinLoad.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"
#include "skin/mSkinUnpacker.h"
#include "toolwindows/ToolWindow.h"
#include "toolwindows/frmExprCalc.h"

namespace fs = std::filesystem;

namespace {

// The skin setting that asks for the built-in skin (compared in lower case).
constexpr std::string_view kDefaultSkinSetting = "<default>";
// The main window's skinner style.
constexpr int32_t kMainWindowStyle = SkinnedWindowStyle::MainWindow;
// The file whose lock orders the flushing processes of the runs of one program folder
// (File.h: UseSaveOrderLock), beside the one-copy lock.
constexpr std::string_view kSaveOrderFileName = "." ORVEL_PROGRAM_NAME ".saving";
// How often the start looks whether that process has finished.
constexpr unsigned kEarlierSaveLookMs = 50;
// The pause before the program ends on a damaged built-in archive.
constexpr win::DWORD kCrcFailurePauseMs = 1000;
// Exit status when the start-up could not load any skin, or another copy runs but does
// not answer.
constexpr int kStartupFailedExitCode = 1;
// How long a later copy waits for the running copy's answer; the running copy answers
// from its message queue, which it looks at least once a second when idle.
constexpr unsigned kRunningCopyAnswerMs = 5000;

// Splash progress texts.
constexpr std::string_view kProgressLoadingSkin = "Loading skin...";
constexpr std::string_view kProgressReadConfiguration = "Read skin configuration...";
constexpr std::string_view kProgressCreateGraphics = "Create skin graphics...";
constexpr std::string_view kProgressStartApplication = "Start application...";

constexpr std::string_view kStartupErrorText =
    "An error has occurred when loading skin!\r\nApplication will be terminated.";

// The name a settings file too large to read is kept under (then the date, ".txt").
const std::string kOversizedSettingsPrefix = std::string(Product::kSettingsFile) + " too large ";
// The name what is no file but has a kept file's name is kept under ("OrvelCalc.ini not a
// file ", then the date), and the name one that cannot be read is kept under.
std::string NonFilePrefix(std::string_view fileName) {
  return std::string(fileName) + " not a file ";
}
std::string UnreadablePrefix(std::string_view fileName) {
  return std::string(fileName) + " unreadable ";
}
// How much of a file the start reads to learn that it can be read: a disk that fails a
// file fails its first block as well.
constexpr size_t kReadProbeBytes = size_t{64} << 10;

// Why a regular file cannot be read (its opening or its first bytes fail), 0 when it can.
int ReadFailure(const std::string& path) {
  // Never held by a pipe that took the file's place since it was looked at.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return errno;
  std::vector<char> bytes(kReadProbeBytes);
  ssize_t n;
  while ((n = ::read(fd, bytes.data(), bytes.size())) < 0 && errno == EINTR) {
  }
  const int error = n < 0 ? errno : 0;
  ::close(fd);
  return error;
}

// Why a settings file cannot be read, as the start tells it.
std::string UnreadableBecause(int error) {
  return std::string("cannot be read (") + std::strerror(error) + ")";
}

// The file written into a new Temp folder to learn whether it takes files (a folder can
// often still be made on a full disk); removed at once.
constexpr const char* kTempWriteProbe = ".write-check";
// The private Temp folder of a program folder that cannot be written, in the user's
// runtime folder or the system's temporary folder (mkdtemp fills in the X's).
constexpr std::string_view kPrivateTempTemplate = ORVEL_PROGRAM_NAME "-skin-XXXXXX";
static_assert(kPrivateTempTemplate.starts_with(PrivateSkinFolders::kNamePrefix));

// Cursor types of the settings.
constexpr int32_t kCursorSystem = 1;
constexpr int32_t kCursorResource = 2;
constexpr int32_t kCursorSkinFile = 3;
constexpr std::string_view kResourceCursorPrefix = "ResourceCursor:";
// Resource cursors are numbered from this base plus 1..9.
constexpr int kResourceCursorBase = 100;

constexpr std::string_view kLogForm = frmLog::kFormName;
constexpr std::string_view kScientificForm = frmScientific::kFormName;
constexpr std::string_view kSplashForm = frmSpalsh::kFormName;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// ---- Members reached by name, timers ---------------------------------------------------

void frmMain::RegisterStartupMembers() {
  startupLinks.PrevInstance = [] { return vb::App::PrevInstance(); };
  startupLinks.AskRunningInstance = [] {
    return vb::App::AskRunningInstance(kRunningCopyAnswerMs);
  };
  startupLinks.BuiltinSkin = [] { return resources::FindResource("SKIN", "DEFAULT"); };
  startupLinks.BuiltinSkinCrc = [] { return resources::BuiltinSkinCrc32Text(); };
  startupLinks.LocalTime = [] { return mLogFile::LocalTimeNow(); };
  startupLinks.SystemMessageBox = [](std::string_view text, std::string_view caption,
                                     win::UINT type) {
    return win::MessageBox(0, text, caption, type);
  };

  TimerSetOnTop.OnTimer = [this] {
    TimerSetOnTop.set_Enabled(false);
    if (m_AlwaysOnTop)
      if (vb::Object* skinner = Skinner()) skinner->SetWindowOnTop(true);
  };
  TimerGoToTray.OnTimer = [this] {
    TimerGoToTray.set_Enabled(false);
    GotoTray();
  };
  if (ucAlphaSkinner1) {
    ucAlphaSkinner& skinner = *ucAlphaSkinner1;
    skinner.UpdatingWindowStyle = [this] { ucAlphaSkinner1_UpdatingWindowStyle(); };
    skinner.WindowIsStartToBeShowed = [this] { ucAlphaSkinner1_WindowIsStartToBeShowed(); };
    skinner.WindowAlreadyShowed = [this] { ucAlphaSkinner1_WindowAlreadyShowed(); };
    skinner.FormQueryUnload = [this](int32_t& Cancel) {
      int cancel = Cancel;
      ucAlphaSkinner1_FormQueryUnload(cancel);
      Cancel = cancel;
    };
    skinner.SystemButtonMinimizeToTrayClick = [this] {
      ucAlphaSkinner1_SystemButtonMinimizeToTrayClick();
    };
  }
  TimerShownEvents.OnTimer = [this] {
    TimerShownEvents.set_Enabled(false);
    ucAlphaSkinner1_WindowIsStartToBeShowed();
    ucAlphaSkinner1_WindowAlreadyShowed();
  };

  members_.field("bAllowTrayCommands", bAllowTrayCommands);
  members_.field("bStartupComplete", bStartupComplete);
  members_.field("bShowLogWindowHidden", bShowLogWindowHidden);
  members_.field("bShowScientificWindowHidden", bShowScientificWindowHidden);
  members_.field("m_AlwaysOnTop", m_AlwaysOnTop);
  members_.field("m_strHotKey", m_strHotKey);
  members_.field("m_LanguageName", m_LanguageName);
  // The broadcast values, as every window sees them.
  members_.add("g_CurrentSkinStyle", [] { return mSkinModule::g_CurrentSkinStyle; });
  members_.add("g_CurrentLanguage", [] { return mLanguage::g_CurrentLanguage; });
  members_.add("g_CurrentCursor", [] { return mSkinModule::g_CurrentCursor; });
}

// ---- Start-up ---------------------------------------------------------------------------

void frmMain::Form_Load() {
  if (m_StartupRan) return;
  m_StartupRan = true;

  // 1. Another copy runs: end before touching any file, folder or window of it.
  if (startupLinks.PrevInstance && startupLinks.PrevInstance() && LeaveToRunningCopy()) return;

  // An earlier run's save that a disk holds up lands before this run reads the files.
  WaitForEarlierSave();

  mSkinUnpacker::SetProgramFolder(vb::App::Path());
  // From here a session end may come before the windows are shown or the log is loaded:
  // the exit save then keeps to what the files hold.
  m_SettingsPending = true;
  m_SatellitesPending = true;
  m_LogLoadPending = true;
  SetAsideUnusableSettings();

  // 2.-3. Services, then the splash window (it shows itself with "Loading...").
  mSkinModule::InitializeSkinModule();
  if (vb::Form* splash = vb::FormClasses::New(kSplashForm)) splash->Load();
  // The log and the registry file are first read further on; what cannot serve is told
  // over the splash, as the log's other words at the start are.
  SetAsideUnusableLogAndRegistry();

  // 4.-6. The chosen skin; the Skins folder; an empty Temp folder.
  std::string skinName = mINISettingsManage::ReadFileNameSetting(Settings::kSkinName);
  std::string subStyleName = mINISettingsManage::ReadFileNameSetting(Settings::kSubStyleName);
  std::error_code ec;
  fs::create_directory(mSkinUnpacker::SkinsFolder(), ec);
  ClearTempFolder();
  ClearUnfinishedSaves();
  ChooseTempFolder();

  // 7.-8. The chosen skin is always tried first; "<Default>" or a failed unpack takes the
  // built-in one.
  SetSplashProgress(kProgressLoadingSkin);
  const bool unpacked = UnpackChosenSkin(skinName);
  bool builtin = Lower(skinName) == kDefaultSkinSetting || !unpacked;
  auto takeBuiltinSkin = [&] {
    if (!LoadBuiltinSkin()) return false;
    skinName = kBuiltinSkinName;
    subStyleName = kBuiltinSubStyleName;
    builtin = true;
    return true;
  };
  if (builtin && !takeBuiltinSkin()) return;

  // 9.-10. The skin's values, then its pictures.
  SetSplashProgress(kProgressReadConfiguration);
  ReadSkinValues(subStyleName);
  // A skin whose pictures would cost more than a skin may is refused before any is made,
  // and the built-in skin serves as for an archive that does not unpack.
  if (!builtin && !mSkinModule::MeasureSkinGraphics().Fits()) {
    TellSkinRefused(skinName, {mSkinUnpacker::Refusal::PicturesTooLarge, {}});
    if (!takeBuiltinSkin()) return;
    ReadSkinValues(subStyleName);
  }
  SetSplashProgress(kProgressCreateGraphics);
  mSkinModule::CreateSkinGraphics();

  // 11.-12. The cursor, then the skin key: the store is complete now.
  mSkinModule::g_CurrentCursor = ResolveCursorSetting(
      mINISettingsManage::ReadSetting(Settings::kCursorType),
      mINISettingsManage::ReadSetting(Settings::kCursorName), mSkinUnpacker::TempFolder());
  mSkinModule::g_CurrentSkinStyle = mSkinModule::SkinStyleKey(skinName, subStyleName);

  // 13.-14. The window's skinner: the coming fade-in leaves the window invisible, and
  // binding it lays the window out from the skin at once.
  SetSplashProgress(kProgressStartApplication);
  vb::Object* skinner = Skinner();
  set_Caption(WindowCaption());
  if (skinner) {
    skinner->set_WindowStyle(kMainWindowStyle);
    skinner->set_ShowWindowHidden(true);
    skinner->set_WindowCaptionText(WindowCaption());
    skinner->InitializeMode();
  } else {
    ucAlphaSkinner1_UpdatingWindowStyle();
  }

  // 15.-16. Settings (they place the window and register the hot key), then the menus.
  settingsLinks.GetWindowFrameBorderSize = [this](int eBorderName) {
    vb::Object* s = Skinner();
    return s ? s->GetWindowFrameBorderSize(eBorderName).value_or(0) : 0;
  };
  ReadSettings();
  BuildMenus();

  // 17.-18. The calculator; the satellites are not there yet.
  StartCalculator();
  bSatellitesReady = false;

  // 19.-20. The tray icon last, so that tray clicks find a complete program; none where
  // the session ends meanwhile (the program ends before it shows).
  if (!win::SessionEndRequested()) AddTrayIcon();
  bAllowTrayCommands = true;

  // The skinner raises the shown events on its first tick after the window appears;
  // without one the window does the same.
  if (!skinner) TimerShownEvents.set_Enabled(true);
}

void frmMain::TellAtStart(const std::string& what, const std::string& outcome) {
  std::fprintf(stderr, ORVEL_PRODUCT_NAME ": %s %s\n", what.c_str(), outcome.c_str());
  if (startupLinks.SystemMessageBox)
    startupLinks.SystemMessageBox(what + "\r\n" + outcome, vb::App::Title(),
                                  win::MB_OK | win::MB_ICONEXCLAMATION);
}

bool frmMain::UnpackChosenSkin(const std::string& skinName) {
  // A picture larger than any window shows, or pictures beyond what a skin may hold
  // together, refuse the skin as soon as they are unpacked.
  const auto fits = mSkinModule::SkinFilesFit();
  mSkinUnpacker::RefusalReason why;
  const bool unpacked = mSkinUnpacker::UnpackSkin(
      skinName, false, [&](std::span<const uint8_t> file) { return fits(file); }, &why);
  // The unpacker names every cause but its check's, which is the pictures' cost.
  if (!unpacked && why.kind == mSkinUnpacker::Refusal::None)
    why.kind = mSkinUnpacker::Refusal::PicturesTooLarge;
  if (!unpacked && Lower(skinName) != kDefaultSkinSetting) TellSkinRefused(skinName, why);
  return unpacked;
}

void frmMain::TellSkinRefused(const std::string& skinName,
                              const mSkinUnpacker::RefusalReason& why) {
  // A skin whose archive is not there was never a skin to refuse (a first run names none).
  std::error_code ec;
  if (skinName.empty() || !fs::is_regular_file(mSkinUnpacker::SkinArchivePath(skinName), ec))
    return;
  TellAtStart(mSkinUnpacker::RefusalText(skinName, why), "The built-in skin is used instead.");
}

void frmMain::ReadSkinValues(const std::string& subStyleName) {
  const bool readWhole = mSkinModule::ReadSkinConfiguration(
      mSkinModule::SkinConfigurationPath(mSkinUnpacker::TempFolder(), subStyleName));
  if (!readWhole) mSkinModule::PlayInterfaceSound("Exclamation");
}

void frmMain::SetSplashProgress(std::string_view text) {
  if (vb::Object* label = vb::FindObject(std::string(kSplashForm) + ".LblProgress"))
    label->Members().set("Caption", text);
  // The splash repaints; keys typed meanwhile wait for the main window, which takes them
  // once it is there (handled now they would go to the splash, the active window, and be
  // lost: "7+8=" typed at once became "0+8=8").
  vb::DoEventsExceptKeys();
}

bool frmMain::LoadBuiltinSkin() {
  auto install = [this] {
    return mBuiltinSkin::Install(startupLinks.BuiltinSkin(), startupLinks.BuiltinSkinCrc(),
                                 startupLinks.LocalTime(), false);
  };
  mBuiltinSkin::Outcome outcome = install();
  // Only the unpack of a whole archive (its checksum matched) failed: the Temp folder took
  // a write check but not the skin (a disk that filled meanwhile). Once more elsewhere.
  if (outcome == mBuiltinSkin::Outcome::UnpackFailed && !m_PrivateTempFolder &&
      UsePrivateTempFolder(""))
    outcome = install();
  switch (outcome) {
    case mBuiltinSkin::Outcome::Unpacked:
      return true;
    case mBuiltinSkin::Outcome::ChecksumDiffers:
      // A damaged program: no message, only the warning sound.
      mSkinModule::PlayInterfaceSound("Exclamation");
      win::WaitFor(kCrcFailurePauseMs, false);
      EndProgram(kStartupFailedExitCode, true);
      return false;
    case mBuiltinSkin::Outcome::Missing:
    case mBuiltinSkin::Outcome::UnpackFailed:
      break;
  }
  startupLinks.SystemMessageBox(kStartupErrorText, vb::App::Title(),
                                win::MB_OK | win::MB_ICONEXCLAMATION);
  EndProgram(kStartupFailedExitCode, true);
  return false;
}

bool frmMain::LeaveToRunningCopy() {
  vb::App::RunningInstanceReply reply;
  reply.answered = true;
  if (startupLinks.AskRunningInstance) reply = startupLinks.AskRunningInstance();
  if (reply.gone) return false;
  if (reply.answered) {
    // It runs on, as it was: this start ends in silence.
    EndProgram(0, false);
    return true;
  }
  // A copy that is stopped or hangs would leave every later start ending unseen: the
  // person who starts the program hears of it, and this start fails.
  const std::string text =
      reply.pid > 0 ? ORVEL_PRODUCT_NAME " is already running (process " +
                          std::to_string(reply.pid) + ") but does not answer."
                    : std::string(ORVEL_PRODUCT_NAME " is already running but does not answer.");
  std::fprintf(stderr, "%s\n", text.c_str());
  if (startupLinks.SystemMessageBox)
    startupLinks.SystemMessageBox(text, vb::App::Title(), win::MB_OK | win::MB_ICONEXCLAMATION);
  EndProgram(kStartupFailedExitCode, false);
  return true;
}

void frmMain::EndProgram(int exitCode, bool servicesStarted) {
  bProgramEnded = true;
  m_ExitCode = exitCode;
  if (servicesStarted) {
    // What the start-up set up so far goes away in order; another copy's files were
    // never touched, so this runs only for a start-up that got that far itself.
    if (vb::Form* splash = vb::Forms::Find(kSplashForm)) splash->Discard();
    mSkinModule::TerminateSkinModule();
    mSkinModule::FreeSkinGraphics();
    ClearTempFolder();
  }
  m_ShutdownDone = true;
  Discard();
}

void frmMain::StartCalculator() {
  m_MemoryValue = "0";
  set_pMemoryText("0");
  m_NumSys = 16;
  displayText_ = "0";
  ChangeNumSys(10);
  ChangeAngle("deg");
  view.viewMenuChecked[kViewDigitGrouping] = m_DigitGrouping;
  m_ScientificNotation = true;
  view.viewMenuChecked[kViewScientificNotation] = true;
  ShowViewState();
}

std::string frmMain::ResolveCursorSetting(std::string_view CursorType, std::string_view CursorName,
                                          std::string_view TempFolder) {
  const int64_t type = std::clamp<int64_t>(std::abs(int64_t{mSkinModule::StringToLong(CursorType)}),
                                           kCursorSystem, kCursorSkinFile);
  const std::string name = mINISettingsManage::TrimBlanks(CursorName);
  if (type == kCursorResource) {
    const std::string id = Lower(name);
    if (id.size() == 4 && id.starts_with("id:") &&
        std::isdigit(static_cast<unsigned char>(id[3]))) {
      const int n = std::clamp(id[3] - '0', 1, 9);
      return std::string(kResourceCursorPrefix) + std::to_string(kResourceCursorBase + n);
    }
    return "";
  }
  if (type == kCursorSkinFile) {
    // The name comes from the settings file: it may only name a file inside Temp.
    if (!mINISettingsManage::IsBareFileName(name) || name.empty()) return "";
    std::string path(TempFolder);
    if (path.empty() || path.back() != '/') path += '/';
    return path + name;
  }
  return "";
}

std::string frmMain::WindowCaption() {
  return std::string(Product::kName) + " v" + Product::kVersion;
}

std::string frmMain::BuiltinSkinFileName(int hour, int minute, int second) {
  return mBuiltinSkin::ArchiveFileName(hour, minute, second);
}

void frmMain::ClearTempFolder() {
  const std::string temp = mSkinUnpacker::TempFolder();
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(temp, ec))) return;
  if (m_PrivateTempFolder) {
    // A folder outside the program's own: removed through its place opened without a link,
    // with everything in it (its in-use mark too), so nothing another user swaps in its way
    // is reached.
    win::RemoveWithoutLinks(temp);
    PrivateSkinFolders::ForgetBaseWhenEmpty(fs::path(temp).parent_path());
    return;
  }
  mSkinUnpacker::ClearFolder(temp, true);
  // What the clearing leaves (empty subfolders) goes with the folder; links are removed as
  // links, never followed.
  fs::remove_all(temp, ec);
}

void frmMain::ChooseTempFolder() {
  const std::string temp = mSkinUnpacker::TempFolder();
  std::error_code ec;
  int failure = 0;
  fs::create_directory(temp, ec);
  if (ec) {
    failure = ec.value();
  } else {
    const std::string probe = temp + "/" + kTempWriteProbe;
    if (win::WriteNewFile(probe, std::string_view("0", 1), &failure)) unlink(probe.c_str());
    // A probe of an earlier run (ended at this step) shows the folder takes files.
    else if (failure == EEXIST)
      failure = 0;
  }
  if (failure != 0) UsePrivateTempFolder(std::strerror(failure));
}

namespace {

// Where a skin folder of a run is made when the program folder cannot take the skin, in
// the order tried: this user's private runtime folder (never another user's, nor a link,
// nor one open to others), else the temporary folder when nobody else can remove or
// replace what is made in it, else /tmp: mkdtemp makes a folder there nobody else can take
// or enter.
std::vector<std::string> PrivateSkinFolderBases() {
  std::vector<std::string> bases;
  if (std::string runtime = win::PrivateRuntimeFolder(); !runtime.empty()) bases.push_back(runtime);
  if (const char* tmp = std::getenv("TMPDIR"); tmp && tmp[0] == '/') {
    std::string folder(tmp);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (win::IsSafeFolderForPrivateFolders(folder)) bases.push_back(folder);
  }
  bases.push_back(win::SharedTempFolder());
  return bases;
}

}  // namespace

bool frmMain::UsePrivateTempFolder(const std::string& why) {
  if (m_PrivateTempFolder) return false;
  const std::string app = vb::App::Path();
  const std::string temp = mSkinUnpacker::TempFolder();
  std::string folder;
  std::string tried;
  for (const std::string& base : PrivateSkinFolderBases()) {
    std::string candidate = (fs::path(base) / kPrivateTempTemplate).string();
    // Noted first: a run killed as soon as its folder is made leaves it where every later
    // start looks.
    PrivateSkinFolders::NoteBase(base);
    if (mkdtemp(candidate.data())) {
      folder = candidate;
      break;
    }
    const int error = errno;
    PrivateSkinFolders::ForgetBaseWhenEmpty(base);
    tried += (tried.empty() ? "" : ", ") + base + " (" + std::strerror(error) + ")";
  }
  // A folder that takes files (a small one that took the write check) may still keep the
  // settings and the log: only the skin goes elsewhere then, and only that is said.
  const std::string whatFailed =
      why.empty() ? "the skin could not be unpacked into " + temp
                  : "the program folder " + app + " cannot be written (" + why + ")";
  if (folder.empty()) {
    std::fprintf(stderr, ORVEL_PRODUCT_NAME ": %s, nor a folder for the skin be made in %s.\n",
                 whatFailed.c_str(), tried.c_str());
    return false;
  }
  // Should this run be killed, a later start sees that the folder's run is gone.
  PrivateSkinFolders::HoldWhileRunning(folder);
  // What a failed unpack left in the program folder's Temp goes, with the folder.
  ClearTempFolder();
  mSkinUnpacker::SetTempFolder(folder);
  m_PrivateTempFolder = true;
  if (!why.empty()) m_SavesRefused = true;
  // The exit removes it with the Temp folder; a process that ends without unloading the
  // main window (a test's) removes it on its way out.
  static auto* made = new std::vector<std::string>;  // never destroyed: read at exit
  if (made->empty())
    std::atexit([] {
      for (const std::string& path : *made) {
        // Through its folder opened without a link: never what another user put in its way.
        win::RemoveWithoutLinks(path);
        PrivateSkinFolders::ForgetBaseWhenEmpty(fs::path(path).parent_path());
      }
    });
  made->push_back(folder);
  std::fprintf(
      stderr,
      ORVEL_PRODUCT_NAME ": %s%s. The skin is unpacked into %s, which is removed at exit.\n",
      whatFailed.c_str(),
      why.empty() ? "" : ": the settings and the calculation log cannot be saved in this run",
      folder.c_str());
  return true;
}

bool frmMain::SetAsideUnusableFile(const UnusableFile& file) {
  const std::string& path = file.path;
  const std::string name = win::LastComponent(path);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  // What the name leads to: a link to a file is that file (the saves keep the link).
  struct stat target {};
  if (::stat(path.c_str(), &target) != 0) {
    // A loop of links (or a link that cannot be followed) can neither be read nor written;
    // a link to a file that does not exist makes that file at the save, but only where its
    // folder is there.
    const int error = errno;
    std::string written;
    if (error != ENOENT) {
      SetAsideFileAsIs(file, UnreadableBecause(error), UnreadablePrefix(name));
      return true;
    }
    if (S_ISLNK(st.st_mode) && !win::ResolveWriteTarget(path, written)) {
      SetAsideFileAsIs(file,
                       "is a link into a folder that does not exist, where it cannot be saved",
                       NonFilePrefix(name));
      return true;
    }
    return false;
  }
  if (!S_ISREG(target.st_mode)) {
    SetAsideFileAsIs(file, S_ISDIR(target.st_mode) ? "is a folder, not a file" : "is not a file",
                     NonFilePrefix(name));
    return true;
  }
  // A file that cannot be read (no right to read it, an I/O error) would be taken for an
  // empty one, and no save could go through it: as good as no file.
  if (const int error = ReadFailure(path); error != 0 && error != ENOENT) {
    SetAsideFileAsIs(file, UnreadableBecause(error), UnreadablePrefix(name));
    return true;
  }
  return false;
}

void frmMain::SetAsideUnusableSettings() {
  const std::string path = win::ResolvePath(mINISettingsManage::SettingsFilePath());
  if (SetAsideUnusableFile({path, "The settings file", "the program starts with fresh settings.",
                            "the settings of this run cannot be saved."}))
    return;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return;
  // A file that would grow past the reader's limit at this run's save is as good as one
  // over it: its changes could never be written.
  constexpr uint64_t kLargestKept = win::kMaxProfileFileBytes - win::kProfileGrowthRoomBytes;
  if (!S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) <= kLargestKept) return;
  const bool unreadable = static_cast<uint64_t>(st.st_size) > win::kMaxProfileFileBytes;
  const std::string why = unreadable ? "is larger than " +
                                           std::to_string(win::kMaxProfileFileBytes >> 20) +
                                           " MiB and cannot be read"
                                     : "is so close to the largest settings file read (" +
                                           std::to_string(win::kMaxProfileFileBytes >> 20) +
                                           " MiB) that it could not be saved again";
  const std::string folder = win::ParentFolder(path);
  const std::tm now = startupLinks.LocalTime ? startupLinks.LocalTime() : mLogFile::LocalTimeNow();
  const std::string kept = mLogFile::DatedFileName(kOversizedSettingsPrefix, now);
  if (mLogFile::KeepFileAside(path, kOversizedSettingsPrefix, now)) {
    win::FlushProfileCache();
    TellAtStart("The settings file " + path + " " + why + ";",
                "it is kept as \"" + kept + "\" (or a numbered name like it) in " + folder +
                    ", and the program starts with fresh settings.");
  } else {
    const std::string error = std::strerror(errno);
    TellAtStart(
        "The settings file " + path + " " + why + ", nor can it be kept aside (" + error + "):",
        "the settings of this run cannot be saved.");
  }
}

void frmMain::SetAsideUnusableLogAndRegistry() {
  const std::string log = win::ResolvePath(mLogFile::LogFilePath(vb::App::Path()));
  SetAsideUnusableFile(
      {log, "The calculation log",
       "the log starts empty; this run's log is saved in a new " + win::LastComponent(log) + ".",
       "the lines of this run are not saved.", &m_LogSaveRefused});
  SetAsideUnusableFile(
      {win::RegistryStorePath(), "The registry file",
       "the program starts without the values it held (autostart is off until it is chosen "
       "again in the options).",
       "no value of it can be changed in this run."});
}

void frmMain::SetAsideFileAsIs(const UnusableFile& file, const std::string& why,
                               std::string_view prefix) {
  // Nothing could be read from it, and no save could replace it: the run's changes would
  // be lost without a word. What has the name is moved aside as it is (a folder with all
  // it holds, a link as the link, a file untouched), and the run saves in a new file.
  const std::string& path = file.path;
  const std::tm now = startupLinks.LocalTime ? startupLinks.LocalTime() : mLogFile::LocalTimeNow();
  std::string kept = mLogFile::DatedFileName(prefix, now);
  kept.resize(kept.size() - std::string_view(".txt").size());
  if (mLogFile::KeepNonFileAside(path, prefix, now)) {
    win::FlushProfileCache();
    TellAtStart(file.what + " " + path + " " + why + ";",
                "it is kept as \"" + kept + "\" (or a numbered name like it) in " +
                    win::ParentFolder(path) + ", and " + file.outcome);
  } else {
    const std::string error = std::strerror(errno);
    TellAtStart(file.what + " " + path + " " + why + ", nor can it be kept aside (" + error + "):",
                file.lost);
    if (file.notKept) *file.notKept = true;
  }
}

void frmMain::TellCutShortSaves() {
  // A run ended in the middle of a save (the program killed, or its flushing process)
  // leaves that save's new file in the program folder. The settings file and the
  // expression log were still whole beside theirs, so those go; the calculation log's may
  // hold a newer log than log.txt and is kept. Whatever was lost or kept is told, once.
  const std::string app = vb::App::Path();
  std::vector<std::string> told;
  for (const std::string& file :
       {win::ResolvePath(mINISettingsManage::SettingsFilePath()), frmExprCalc::LogFilePath()})
    if (win::RemoveAtomicWriteLeftovers(file) > 0)
      told.push_back("the changes it made to " + file +
                     " are lost (the file keeps what was saved "
                     "before).");
  for (const mLogFile::UnsavedTempLog& log : mLogFile::KeepUnsavedTempLogFiles(app)) {
    if (log.kept)
      told.push_back("the calculation log it was saving (" + log.found + ") is kept as \"" +
                     log.keptAs + "\" in " + app + ".");
    else
      told.push_back("the lines it added to the calculation log are lost (" +
                     std::string(mLogFile::kLogFileName) + " keeps the log saved before).");
  }
  if (told.empty()) return;
  std::string outcome;
  for (const std::string& line : told) outcome += (outcome.empty() ? "" : " ") + line;
  TellAtStart("The save of an earlier run did not finish:", outcome);
}

void frmMain::WaitForEarlierSave() {
  m_EarlierSaveProcess = 0;
  std::string lock = vb::App::Path();
  if (lock.empty() || lock.back() != '/') lock += '/';
  if (!win::UseSaveOrderLock(lock + std::string(kSaveOrderFileName))) return;
  long saver = win::EarlierSaveProcess();
  if (saver == 0) return;
  const std::string who = saver > 0 ? " (process " + std::to_string(saver) + ")" : "";
  std::fprintf(stderr,
               ORVEL_PRODUCT_NAME
               ": the save of an earlier run%s has not finished yet, as the "
               "disk does not answer: the start waits up to %u s for it.\n",
               who.c_str(), (startupLinks.EarlierSaveWaitMs + 999) / 1000);
  // The wall's time: the process may run on a virtual clock (the headless presenter).
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(startupLinks.EarlierSaveWaitMs);
  while (saver != 0 && std::chrono::steady_clock::now() < until && !win::SessionEndRequested()) {
    win::SleepUntilSessionEnd(kEarlierSaveLookMs);
    saver = win::EarlierSaveProcess();
  }
  m_EarlierSaveProcess = saver;
}

void frmMain::ClearUnfinishedSaves() {
  const std::string app = vb::App::Path();
  if (m_EarlierSaveProcess != 0) {
    // That process may still make, write or rename any of the files a killed run leaves:
    // they are left to it, and the next start sees to what it leaves.
    const std::string who =
        m_EarlierSaveProcess > 0 ? " (process " + std::to_string(m_EarlierSaveProcess) + ")" : "";
    TellAtStart("The save of an earlier run" + who +
                    " has not finished, as the disk does not "
                    "answer;",
                "its files in " + app +
                    " are left to it, and the saves of this run come after "
                    "it: the log of this run starts empty, and its lines are added to " +
                    std::string(mLogFile::kLogFileName) + " then.");
  } else {
    TellCutShortSaves();
  }
  // A run ended while it changed the autostart value may have left its log-on entry
  // apart from it: the entry follows the value again.
  RegistryMod::RepairAutostart();
  // The skin folders outside the program folder that killed runs left behind.
  // Those of starts from other environments are found where every start notes its place.
  PrivateSkinFolders::RemoveAbandonedEverywhere(PrivateSkinFolderBases());
}

// ---- The window on the screen -------------------------------------------------------------

void frmMain::ucAlphaSkinner1_UpdatingWindowStyle() {
  ApplySkinLayout();
}

void frmMain::StartSatellite(std::string_view formName) {
  vb::Form* form = vb::Forms::Find(formName);
  if (!form) {
    form = vb::FormClasses::New(formName);
    if (form && !form->Load()) form = nullptr;
  }
  if (!form) return;
  if (vb::Object* skinner = vb::Forms::SkinnerOf(formName)) {
    skinner->ShowWindow(0, this, true);
    skinner->set_WindowCanBeClosed(false);
  }
}

void frmMain::ucAlphaSkinner1_WindowIsStartToBeShowed() {
  m_SettingsPending = false;
  vb::Object* skinner = Skinner();
  if (skinner) skinner->set_DoNotSetActivate(true);

  StartSatellite(kLogForm);
  StartSatellite(kScientificForm);
  if (vb::Form* log = vb::Forms::Find(kLogForm))
    log->Move(m_LogPlace.Left, m_LogPlace.Top, m_LogPlace.Width, m_LogPlace.Height);
  if (vb::Form* sci = vb::Forms::Find(kScientificForm))
    sci->Move(m_ScientificPlace.Left, m_ScientificPlace.Top);

  if (vb::Form* log = vb::Forms::Find(kLogForm)) log->AllowLogging(m_AllowLogging);
  if (m_AllowLogging) CheckLogMenuAllowLogging(true);

  if (vb::Object* s = vb::Forms::SkinnerOf(kLogForm))
    s->set_WindowCanBeMoved(!MoveLogWindowWithMain);
  if (vb::Object* s = vb::Forms::SkinnerOf(kScientificForm))
    s->set_WindowCanBeMoved(!MoveScientificWindowWithMain);
  if (m_AlwaysOnTop) CheckTrayMenuAlwaysOnTop(true);

  if (IsLoaded() && Visible()) SetFocus();
  if (skinner) skinner->set_DoNotSetActivate(false);
  bSatellitesReady = true;

  // The texts first, then the name: every window re-labels itself when the name changes.
  mLanguage::LoadLanguage(m_LanguageName);
  mLanguage::g_CurrentLanguage = m_LanguageName;

  LoadLogFile();

  if (vb::Form* splash = vb::Forms::Find(kSplashForm))
    splash->FadeUnloadSplashWindow();
  else
    SplashUnloaded();
}

void frmMain::ucAlphaSkinner1_WindowAlreadyShowed() {
  TimerSetOnTop.set_Enabled(true);
}

void frmMain::SplashUnloaded() {
  // A close asked for during the start (the end of the session, the desktop's close of
  // the still hidden window) ends the program before any of its windows shows.
  if (win::SessionEndRequested()) return;
  vb::Object* skinner = Skinner();
  if (skinner && skinner->CloseAskedAtStart()) return;
  if (skinner) skinner->ShowHideWindow(true);
  if (!bShowLogWindowHidden)
    if (vb::Object* s = vb::Forms::SkinnerOf(kLogForm)) s->ShowHideWindow(true);
  if (!bShowScientificWindowHidden)
    if (vb::Object* s = vb::Forms::SkinnerOf(kScientificForm)) s->ShowHideWindow(true);
  if (m_CommandLine == CommandLineOptions::kTrayOption) TimerGoToTray.set_Enabled(true);
  bStartupComplete = true;
  m_SatellitesPending = false;
}

// ---- Shut-down -------------------------------------------------------------------------------

void frmMain::ucAlphaSkinner1_FormQueryUnload(int& Cancel) {
  // A window that may not close now (a plot is running in the grapher) keeps the program
  // whole: nothing of the shut-down runs.
  if (vb::Object* skinner = Skinner(); skinner && !skinner->WindowCanBeClosed().value_or(true)) {
    Cancel = 1;
    return;
  }
  if (!ExitSave(false)) Cancel = 1;
}

namespace {

// The unpacked skin of a run whose end is cut short: kept where the watchdog's thread
// reads it, set before the watchdog may act.
std::string g_stalledEndTempFolder;

void RemoveTempFolderOfStalledEnd() {
  std::error_code ec;
  fs::remove_all(g_stalledEndTempFolder, ec);
}

}  // namespace

bool frmMain::ExitSave(bool sessionEnds) {
  if (sessionEnds) {
    // Should the save stop making progress (a disk that does not answer) after a later
    // signal, the process ends with its unpacked skin removed all the same.
    if (g_stalledEndTempFolder.empty()) {
      g_stalledEndTempFolder = mSkinUnpacker::TempFolder();
      win::SetStalledSaveLastResort(RemoveTempFolderOfStalledEnd);
    }
    SaveAtSessionEnd();
  } else {
    // A log that cannot be saved keeps the program running as it was.
    if (!SaveLogOnExit()) return false;
    SaveSettingsOnExit();
  }
  for (std::string_view name : {kLogForm, kScientificForm}) {
    if (vb::Object* skinner = vb::Forms::SkinnerOf(name)) {
      skinner->set_WindowCanBeClosed(true);
      skinner->UnloadProc(false);
    } else if (vb::Form* form = vb::Forms::Find(name)) {
      form->Unload();
    }
  }
  return true;
}

void frmMain::SaveAtSessionEnd() {
  // Every file of the end (the settings, the expression log, the calculation log and its
  // backup) is kept in memory until the commit, which hands every write, flush and rename
  // of them to the flushing process: a disk that holds any of them up delays only the
  // moment the files land, and should the watchdog end the program meanwhile, that process
  // finishes them, each file whole or the old one (File.h: SaveGroup). At the end of the
  // session nobody could answer, so a log that cannot be saved stops nothing (its
  // temporary file stays in the program folder).
  m_SessionEnds = true;
  {
    win::SaveGroup group;
    SaveSettingsOnExit();
    SaveLogOnExit();
    win::SaveGroup::Commit();
  }
  // What the commit could not put in place is told now.
  if (!m_SavesRefused) TellUnsavedSettings(true);
  m_SessionEnds = false;
}

void frmMain::SaveSettingsOnExit() {
  UnregisterGlobalHotKey();
  {
    // The tools' places and the main window's settings reach the file in one rewrite, so
    // that an exit cut short leaves the settings of the last run or of this one whole.
    mINISettingsManage::SaveBatch batch;
    CloseToolWindows();
    bSatellitesReady = false;
    SaveSettings();
  }
  // A settings file that cannot be written is told of (unless the start told already that
  // nothing can be saved in this run); the exit goes on. In a save group that is known
  // only once the group is committed (SaveAtSessionEnd).
  if (!m_SavesRefused && !win::SaveGroup::Open()) TellUnsavedSettings(true);
}

void frmMain::CloseToolWindows() {
  for (const ToolWindow::Tool& tool : ToolWindow::Tools()) {
    if (!(this->*tool.openFlag)) continue;
    if (vb::Object* skinner = vb::Forms::SkinnerOf(tool.formName))
      skinner->UnloadProc(false);
    else if (vb::Form* form = vb::Forms::Find(tool.formName))
      form->Unload();
    this->*tool.openFlag = false;
  }
}

void frmMain::Form_QueryUnload(int& Cancel, int UnloadMode) {
  if (m_ShutdownDone) return;
  // The session ends: the same saves as on a close, without a question and without a way
  // back.
  if (UnloadMode == vb::vbAppWindows) {
    ExitSave(true);
    return;
  }
  // Another program closes the window: only the last steps run.
  if (UnloadMode == vb::vbAppTaskManager) return;
  // With a skinner, its close path has raised the query already.
  if (Skinner()) return;
  ucAlphaSkinner1_FormQueryUnload(Cancel);
}

void frmMain::Form_Unload(int& /*Cancel*/) {
  if (m_ShutdownDone) return;
  m_ShutdownDone = true;
  TimerSetOnTop.set_Enabled(false);
  TimerGoToTray.set_Enabled(false);
  TimerShownEvents.set_Enabled(false);
  bAllowTrayCommands = false;
  mSkinModule::TerminateSkinModule();
  mSkinModule::FreeSkinGraphics();
  ClearTempFolder();
  RemoveTrayIcon();
}

// ---- Steps of parts the program does not have yet ------------------------------------------

void frmMain::UnregisterGlobalHotKey() {
  mHotkey::UnregisterGlobalHotKey();
}
