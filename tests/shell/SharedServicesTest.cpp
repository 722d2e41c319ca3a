// The shared services: interface sounds from the Sounds folder with their fall-back
// beeps, the decimal separator, file truncation, the documents folder and CutAtNul.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Compositor.h"
#include "platform/Locale.h"
#include "platform/Messages.h"
#include "platform/Sound.h"
#include "platform/Window.h"
#include "platform/WindowSystem.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "services/mSkinModuleServices.h"

namespace {

// A fresh program folder for one test, removed afterwards.
class ProgramFolder {
 public:
  // At most one ProgramFolder may live at a time: ORVELCALC_HOME belongs to the whole process, and
  // the destructor unsets it instead of restoring an earlier value.
  ProgramFolder() {
    // Not const, because mkdtemp writes the unique name over the six X characters in this buffer.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "orvel-services-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    path_ = pattern;
    setenv("ORVELCALC_HOME", path_.c_str(), 1);
  }
  ~ProgramFolder() {
    unsetenv("ORVELCALC_HOME");
    // With an error_code, remove_all reports a failure instead of throwing, which would end the
    // process from inside a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

  // A playable wave file: 16-bit mono PCM at 8000 Hz with a few silent samples.
  void AddSound(const std::string& name) const {
    // Sounds comes into being only here, so a test that adds no sound runs without that folder.
    std::filesystem::create_directories(path_ + "/Sounds");
    const uint32_t samples = 8, dataBytes = samples * 2;
    std::string wav;
    // RIFF numbers are stored lowest byte first: 8000 is 0x1F40 and becomes 40 1F 00 00.
    auto u32 = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
      for (int i = 0; i < 2; ++i) wav.push_back(static_cast<char>(v >> (8 * i)));
    };
    wav += "RIFF";
    // Counts the bytes after this field: 4 for "WAVE", 24 for the format chunk, 8 for the data
    // chunk's header and 16 of samples, 52 in all.
    u32(36 + dataBytes);
    wav += "WAVEfmt ";
    u32(16);     // format chunk size
    u16(1);      // PCM
    u16(1);      // channels
    u32(8000);   // samples per second
    // Must agree with its neighbours: 8000 samples of 2 bytes each.
    u32(16000);  // bytes per second
    u16(2);      // block align
    u16(16);     // bits per sample
    wav += "data";
    u32(dataBytes);
    wav.append(dataBytes, '\0');
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // caller plays it.
    std::ofstream(path_ + "/Sounds/" + name, std::ios::binary) << wav;
  }

 private:
  std::string path_;
};

// Hands over the requests recorded since the last clear and empties the record, so that no request
// is counted twice.
std::vector<std::string> TakeSounds() {
  std::vector<std::string> sounds = win::SoundRequests();
  win::ClearSoundRequests();
  return sounds;
}

struct SoundCase {
  const char* name;
  const char* fileInFolder;  // nullptr: the Sounds folder is missing
  // The exact requests expected, in order; an empty list means neither a file nor a beep.
  std::vector<std::string> requests;
};

class InterfaceSound : public ::testing::TestWithParam<SoundCase> {};

TEST_P(InterfaceSound, PlaysItsFileOrBeeps) {
  const SoundCase& c = GetParam();
  ProgramFolder folder;
  if (c.fileInFolder) folder.AddSound(c.fileInFolder);
  // The record outlives a test, so requests left by earlier ones must go before the call under
  // test.
  win::ClearSoundRequests();
  mSkinModule::PlayInterfaceSound(c.name);
  EXPECT_EQ(TakeSounds(), c.requests);
}

// The rows show that letter case doesn't matter, that a folder lacking the sound's own file still
// leads to the beep, and that Menu without its file stays silent. "Beep" requests nothing even
// though Default.wav is there.
INSTANTIATE_TEST_SUITE_P(
    Services, InterfaceSound,
    ::testing::Values(SoundCase{"DING", "Default.wav", {"PlaySound <app>/Sounds/Default.wav"}},
                      SoundCase{"Ding", nullptr, {"MessageBeep MB_OK"}},
                      SoundCase{"Ding", "MsgExclamation.wav", {"MessageBeep MB_OK"}},
                      SoundCase{"Exclamation",
                                "MsgExclamation.wav",
                                {"PlaySound <app>/Sounds/MsgExclamation.wav"}},
                      SoundCase{"exclamation", nullptr, {"MessageBeep MB_ICONEXCLAMATION"}},
                      SoundCase{"Information",
                                "MsgInformation.wav",
                                {"PlaySound <app>/Sounds/MsgInformation.wav"}},
                      SoundCase{"Information", nullptr, {"MessageBeep MB_ICONASTERISK"}},
                      SoundCase{"Question", "Default.wav", {"MessageBeep MB_ICONQUESTION"}},
                      SoundCase{"Critical", nullptr, {"MessageBeep MB_ICONHAND"}},
                      SoundCase{"Menu", "MenuClick.wav", {"PlaySound <app>/Sounds/MenuClick.wav"}},
                      SoundCase{"Menu", nullptr, {}}, SoundCase{"Beep", "Default.wav", {}},
                      SoundCase{"", nullptr, {}}));

// The override is shared by the whole process and is lifted at the end, before later tests can
// read it and while both local formats still exist.
TEST(Services, DecimalSeparatorFollowsTheNumberFormat) {
  win::NumberFormat comma;
  comma.decimalSeparator = ",";
  win::SetNumberFormatOverride(&comma);
  EXPECT_EQ(mSkinModule::GetDecimalSeparator(), ",");
  win::NumberFormat point;
  win::SetNumberFormatOverride(&point);
  EXPECT_EQ(mSkinModule::GetDecimalSeparator(), ".");
  win::SetNumberFormatOverride(nullptr);
}

TEST(Services, TruncateFileEmptiesOnlyExistingFiles) {
  ProgramFolder folder;
  std::string file = folder.path() + "/exp_log.txt";
  std::ofstream(file) << "1+1=2\r\n2+2=4";
  EXPECT_TRUE(mSkinModule::TruncateFile(file));
  EXPECT_EQ(std::filesystem::file_size(file), 0u);
  // Windows-style paths with another letter case find the file too.
  std::ofstream(file) << "x";
  // The file holds one byte again, so the zero size below can only come from this second call.
  std::string windowsPath = folder.path() + "\\EXP_LOG.TXT";
  EXPECT_TRUE(mSkinModule::TruncateFile(windowsPath));
  EXPECT_EQ(std::filesystem::file_size(file), 0u);

  // A missing file must be reported as a failure and not be created on the way; a folder is
  // refused too.
  std::string missing = folder.path() + "/missing.txt";
  EXPECT_FALSE(mSkinModule::TruncateFile(missing));
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_FALSE(mSkinModule::TruncateFile(folder.path()));
}

// Without a Documents folder the home folder itself is the answer; once Documents exists, it takes
// over. Both variables point into the temporary folder, so the real user's folders don't affect
// the result.
TEST(Services, DocumentsFolder) {
  ProgramFolder home;
  // Copied into strings because setenv may invalidate what getenv returned; the check is needed
  // since a std::string can't be built from null.
  std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
  std::string oldConfig = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
  setenv("HOME", home.path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home.path() + "/.config").c_str(), 1);
  EXPECT_EQ(mSkinModule::GetDocumentsFolder(), home.path());
  std::filesystem::create_directories(home.path() + "/Documents");
  EXPECT_EQ(mSkinModule::GetDocumentsFolder(), home.path() + "/Documents");
  setenv("HOME", oldHome.c_str(), 1);
  if (oldConfig.empty())
    unsetenv("XDG_CONFIG_HOME");
  else
    setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
}

// A window system with one plain top-level window.
class WindowServices : public ::testing::Test {
 protected:
  // The class must be registered before a window of it can be created. WS_POPUP without WS_VISIBLE
  // leaves the window hidden, which the topmost test relies on.
  void SetUp() override {
    win::ResetWindowSystemForTests();
    win::headless::Start();
    win::WNDCLASS wc;
    wc.lpfnWndProc = win::DefWindowProc;
    wc.lpszClassName = "Plain";
    ASSERT_NE(win::RegisterClass(wc), 0);
    hwnd = win::CreateWindowEx(0, "Plain", "w", win::WS_POPUP, 10, 10, 50, 40, 0);
    ASSERT_NE(hwnd, 0u);
  }
  void TearDown() override { win::ResetWindowSystemForTests(); }

  bool Layered() const {
    return (win::GetWindowLong(hwnd, win::GWL_EXSTYLE) & win::WS_EX_LAYERED) != 0;
  }
  bool Topmost() const {
    return (win::GetWindowLong(hwnd, win::GWL_EXSTYLE) & win::WS_EX_TOPMOST) != 0;
  }

  win::HWND hwnd = 0;
};

// 254 is still layered, with only the constant alpha in use; 255 must take the layered style off
// again, not merely store full alpha.
TEST_F(WindowServices, WindowAlphaLeavesAnOpaqueWindowUnlayered) {
  mSkinModule::SetWindowAlpha(hwnd, 254);
  EXPECT_TRUE(Layered());
  win::BYTE alpha = 0;
  win::DWORD flags = 0;
  ASSERT_TRUE(win::GetLayeredWindowAttributes(hwnd, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 254);
  EXPECT_EQ(flags, win::LWA_ALPHA);
  mSkinModule::SetWindowAlpha(hwnd, 255);
  EXPECT_FALSE(Layered());
}

// The value 1 is not kTrue and changes nothing: the window stays hidden and not topmost. kTrue
// also shows the window, while kFalse is checked only for dropping the topmost style.
TEST_F(WindowServices, TopmostTakesOnlyTheTwoBooleanValues) {
  mSkinModule::SetWindowTopmost(hwnd, 1);
  EXPECT_FALSE(Topmost());
  EXPECT_FALSE(win::IsWindowVisible(hwnd));
  mSkinModule::SetWindowTopmost(hwnd, mSkinModule::kTrue);
  EXPECT_TRUE(Topmost());
  EXPECT_TRUE(win::IsWindowVisible(hwnd));
  mSkinModule::SetWindowTopmost(hwnd, mSkinModule::kFalse);
  EXPECT_FALSE(Topmost());
}

TEST(Services, CutAtNul) {
  using namespace std::string_literals;
  // The s suffix keeps all five characters, the NUL included; a plain literal would end at the NUL
  // during conversion and prove nothing.
  EXPECT_EQ(mSkinModule::CutAtNul("ab\0cd"s), "ab");
  EXPECT_EQ(mSkinModule::CutAtNul("\0ab"s), "");
  EXPECT_EQ(mSkinModule::CutAtNul("ab"), "ab");
  EXPECT_EQ(mSkinModule::CutAtNul(""), "");
}

}  // namespace
