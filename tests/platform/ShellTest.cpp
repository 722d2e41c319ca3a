#include "platform/Shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ScopedEnv.h"
#include "TempFolder.h"
#include "platform/Locale.h"
#include "platform/Module.h"
#include "platform/Registry.h"
#include "platform/WindowQueue.h"

namespace win {
namespace {

using test::ScopedEnv;
using test::TempFolder;
namespace fs = std::filesystem;

// A stand-in opener that writes its argument count and arguments, NUL-separated, to a
// file beside itself.
class OpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("opener.sh",
               "#!/bin/sh\n"
               "out=\"$(dirname \"$0\")/argv.out\"\n"
               "printf '%s\\0' \"$#\" \"$@\" > \"$out.part\" && mv \"$out.part\" \"$out\"\n");
    chmod((dir_ / "opener.sh").c_str(), 0755);
    SetShellOpener((dir_ / "opener.sh").c_str());
  }
  void TearDown() override { SetShellOpener(nullptr); }

  // The arguments the opener received (without the count), waiting for it to finish.
  std::vector<std::string> Received() {
    std::string out = dir_ / "argv.out";
    for (int i = 0; i < 1000 && !fs::exists(out); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string bytes = dir_.read("argv.out");
    fs::remove(out);
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos < bytes.size()) {
      size_t end = bytes.find('\0', pos);
      if (end == std::string::npos) break;
      parts.push_back(bytes.substr(pos, end - pos));
      pos = end + 1;
    }
    if (parts.empty()) return parts;
    EXPECT_EQ(parts[0], std::to_string(parts.size() - 1));
    parts.erase(parts.begin());
    return parts;
  }

  // What ShellOpen returned for a target and what it told later: the failures its
  // `whenFailed` got while the queue was pumped, as the program's loop does, until the
  // opener had ended.
  struct Outcome {
    ShellOpenResult returned;
    std::vector<ShellOpenResult> toldLater;
  };
  static Outcome OpenToTheEnd(const std::string& file, const char* directory = nullptr) {
    Outcome outcome;
    const size_t watched = ShellOpenersWatched();
    outcome.returned = ShellOpen(file.c_str(), directory, [&outcome](const ShellOpenResult& r) {
      outcome.toldLater.push_back(r);
    });
    PumpUntilWatched(watched);
    return outcome;
  }
  // Pumps the queue until only `watched` openers are still watched (a generous bound for
  // a busy machine; a passing test never waits it out).
  static void PumpUntilWatched(size_t watched) {
    for (int i = 0; i < 3000 && ShellOpenersWatched() > watched; ++i) {
      DoEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(ShellOpenersWatched(), watched) << "an opener's end was never told";
  }

  TempFolder dir_;
};

TEST_F(OpenerTest, TargetArrivesAsOneUntouchedArgument) {
  std::string hostile = "x \"q\" 'a'; $(touch " + dir_.path() + "/pwned) `id` & | > *";
  dir_.write("docs/" + hostile + ".txt", "");
  dir_.write("App/help.chm", "");
  dir_.write("App/log.txt", "");
  struct Case {
    std::string file;
    std::string directory;  // empty: none
    std::string expected;
  } cases[] = {
      {"https://example.org/a b?q=\"x\";$(id)#`y`", "",
       "https://example.org/a b?q=\"x\";$(id)#`y`"},
      {"mailto:someone@example.org?subject=Hi; there", "",
       "mailto:someone@example.org?subject=Hi; there"},
      {dir_.path() + "/docs/" + hostile + ".txt", "", dir_ / ("docs/" + hostile + ".txt")},
      {dir_.path() + "\\app\\HELP.chm", "", dir_ / "App/help.chm"},
      {"log.txt", dir_ / "App", dir_ / "App/log.txt"},
  };
  for (const Case& c : cases) {
    const size_t watched = ShellOpenersWatched();
    EXPECT_GT(ShellExecute(0, "Open", c.file.c_str(), nullptr,
                           c.directory.empty() ? nullptr : c.directory.c_str(), 1),
              32u)
        << c.file;
    EXPECT_EQ(Received(), std::vector<std::string>{c.expected}) << c.file;
    PumpUntilWatched(watched);
  }
  EXPECT_FALSE(dir_.exists("pwned")) << "nothing was run through a shell";
}

// Each failure opens nothing and gives its reason to the caller, who tells it; nothing
// reaches standard error, neither from the program nor from the opener.
TEST_F(OpenerTest, Failures) {
  testing::internal::CaptureStderr();
  ShellOpenResult missing = ShellOpen((dir_ / "missing.chm").c_str(), nullptr);
  EXPECT_EQ(missing.code, SE_ERR_FNF);
  EXPECT_EQ(missing.reason, "there is no such file");
  EXPECT_EQ(ShellExecute(0, "open", (dir_ / "missing.chm").c_str(), nullptr, nullptr, 1),
            SE_ERR_FNF);
  EXPECT_EQ(ShellExecute(0, "print", "https://example.org", nullptr, nullptr, 1), SE_ERR_NOASSOC);
  EXPECT_EQ(ShellExecute(0, nullptr, nullptr, nullptr, nullptr, 1), SE_ERR_FNF);
  SetShellOpener((dir_ / "no-such-opener").c_str());
  ShellOpenResult unstarted = ShellOpen("https://example.org", nullptr);
  EXPECT_EQ(unstarted.code, SE_ERR_NOASSOC);
  EXPECT_EQ(unstarted.reason, (dir_ / "no-such-opener") + " cannot be started");
  EXPECT_FALSE(dir_.exists("argv.out"));
  // An opener that finds nothing to open with says so at length and fails (xdg-open's
  // status 3): one reason, none of its lines.
  dir_.write("noisy.sh",
             "#!/bin/sh\nfor i in 1 2 3; do echo \"line $i: no browser\" >&2; done\n"
             "echo out\nexit 3\n");
  chmod((dir_ / "noisy.sh").c_str(), 0755);
  SetShellOpener((dir_ / "noisy.sh").c_str());
  Outcome failed = OpenToTheEnd("https://example.org");
  EXPECT_GT(failed.returned.code, 32u) << "the opener started";
  ASSERT_EQ(failed.toldLater.size(), 1u);
  EXPECT_EQ(failed.toldLater[0].code, SE_ERR_NOASSOC);
  EXPECT_EQ(failed.toldLater[0].reason, (dir_ / "noisy.sh") + " ended with status 3");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The opener is never waited for: ShellOpen returns while it still runs, and the queue is
// pumped meanwhile. Its end is told however long it ran: a failing status as the reason,
// once, an ending without a failure (it started a browser, or was one) not at all.
TEST_F(OpenerTest, TheOpenersEndIsToldWhenItComesAndNeverWaitedFor) {
  // An opener that runs until the test lets it end (the file "gate"), then ends as asked.
  auto gated = [&](const std::string& name, const std::string& end) {
    dir_.write(name, "#!/bin/sh\ncd \"$(dirname \"$0\")\"\n: > " + name +
                         ".started\nwhile [ ! -e gate ]; do sleep 0.02; done\n" + end + "\n");
    chmod((dir_ / name).c_str(), 0755);
  };
  struct Case {
    const char* name;
    const char* end;     // the opener's last command
    std::string reason;  // the reason told; empty: nothing told
  } cases[] = {
      {"no-browser.sh", "exit 3", (dir_ / "no-browser.sh") + " ended with status 3"},
      {"browser.sh", "exit 0", ""},
      {"killed.sh", "kill -KILL $$", (dir_ / "killed.sh") + " ended with status 137"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ / "gate");
    gated(c.name, c.end);
    SetShellOpener((dir_ / c.name).c_str());
    const size_t watched = ShellOpenersWatched();
    std::vector<ShellOpenResult> told;
    const ShellOpenResult started =
        ShellOpen("https://example.org", nullptr,
                  [&told](const ShellOpenResult& failure) { told.push_back(failure); });
    EXPECT_GT(started.code, 32u);
    EXPECT_EQ(ShellOpenersWatched(), watched + 1);
    // The opener runs (it has started and waits at its gate) while the queue is pumped.
    for (int i = 0; i < 1000 && !dir_.exists(std::string(c.name) + ".started"); ++i) {
      DoEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(dir_.exists(std::string(c.name) + ".started"));
    for (int i = 0; i < 10; ++i) {
      DoEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(told.empty()) << "nothing is told while the opener runs";
    EXPECT_EQ(ShellOpenersWatched(), watched + 1);
    dir_.write("gate", "");
    PumpUntilWatched(watched);
    if (c.reason.empty()) {
      EXPECT_TRUE(told.empty());
    } else {
      ASSERT_EQ(told.size(), 1u);
      EXPECT_EQ(told[0].code, SE_ERR_NOASSOC);
      EXPECT_EQ(told[0].reason, c.reason);
    }
  }
}

// Without an opener set, the desktop's opener on $PATH: xdg-open, else "gio open"; a
// missing one or one that fails gives a failure value.
TEST_F(OpenerTest, TheDesktopsOpenerOnThePathAndItsFailures) {
  SetShellOpener(nullptr);
  ScopedEnv opener("ORVELCALC_OPENER", nullptr);
  dir_.write("doc.txt", "");
  const std::string target = dir_ / "doc.txt";
  // Stand-ins that record their arguments as opener.sh does, then end with a status.
  auto standIn = [&](const std::string& folder, const std::string& name, int status) {
    dir_.write(folder + "/" + name,
               "#!/bin/sh\nPATH=/usr/bin:/bin\n"
               "printf '%s\\0' \"$#\" \"$@\" > \"" +
                   dir_.path() + "/argv.out.part\" && mv \"" + dir_.path() + "/argv.out.part\" \"" +
                   dir_.path() +
                   "/argv.out\"\n"
                   "exit " +
                   std::to_string(status) + "\n");
    chmod((dir_ / (folder + "/" + name)).c_str(), 0755);
  };
  struct Case {
    const char* folder;
    std::vector<std::pair<std::string, int>> programs;  // name, exit status
    std::string failure;                                // the reason given; empty: it opened
    std::vector<std::string> received;  // the arguments of the program that ran
  } cases[] = {
      {"both", {{"xdg-open", 0}, {"gio", 0}}, "", {target}},
      {"gio-only", {{"gio", 0}}, "", {"open", target}},
      {"no-browser",
       {{"xdg-open", 3}},
       "xdg-open found no program on this desktop to open it (such as a web browser)",
       {target}},
      {"failing", {{"xdg-open", 4}}, "xdg-open could not open it", {target}},
      {"failing-gio", {{"gio", 2}}, "gio ended with status 2", {"open", target}},
      {"none", {}, "neither xdg-open nor gio is installed", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    fs::create_directories(dir_ / c.folder);
    for (auto& [name, status] : c.programs) standIn(c.folder, name, status);
    ScopedEnv path("PATH", (dir_ / c.folder).c_str());
    const Outcome outcome = OpenToTheEnd(target);
    // A failure is told once: at once when no opener is there, else at the opener's end.
    std::string told;
    if (outcome.returned.code <= 32) told = outcome.returned.reason;
    for (const ShellOpenResult& later : outcome.toldLater) {
      EXPECT_EQ(later.code, SE_ERR_NOASSOC);
      told += later.reason;
    }
    EXPECT_EQ(told, c.failure);
    EXPECT_EQ(outcome.returned.code > 32, !c.received.empty()) << "an opener was started";
    EXPECT_LE(outcome.toldLater.size(), 1u);
    if (!c.received.empty()) {
      EXPECT_EQ(Received(), c.received);
    }
    // ShellExecute runs the same opener and tells only whether it started.
    const size_t watched = ShellOpenersWatched();
    EXPECT_EQ(ShellExecute(0, "open", target.c_str(), nullptr, nullptr, 1) > 32,
              !c.received.empty());
    if (c.received.empty())
      EXPECT_FALSE(dir_.exists("argv.out"));
    else
      EXPECT_EQ(Received(), c.received) << "ShellExecute runs the same opener";
    PumpUntilWatched(watched);
  }
}

TEST(Shell, DocumentsFolder) {
  TempFolder dir;
  std::string home = dir / "home";
  fs::create_directories(home);
  ScopedEnv homeEnv("HOME", home.c_str());
  SetUserConfigHomeOverride((dir / "config").c_str());

  EXPECT_EQ(UserDocumentsFolder(), home) << "no Documents folder: the home folder";
  fs::create_directories(home + "/Documents");
  EXPECT_EQ(UserDocumentsFolder(), home + "/Documents");
  dir.write("config/user-dirs.dirs",
            "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Mes "
            "documents\"\n");
  EXPECT_EQ(UserDocumentsFolder(), home + "/Mes documents");
  dir.write("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n");
  EXPECT_EQ(UserDocumentsFolder(), "/srv/docs");
  dir.write("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=relative\n");
  EXPECT_EQ(UserDocumentsFolder(), home + "/Documents") << "a malformed line is ignored";

  char path[MAX_PATH];
  EXPECT_EQ(SHGetFolderPath(0, CSIDL_PERSONAL, 0, SHGFP_TYPE_CURRENT, path), S_OK);
  EXPECT_EQ(std::string(path), home + "/Documents");
  EXPECT_EQ(SHGetFolderPath(0, 0x1A, 0, SHGFP_TYPE_CURRENT, path), E_INVALIDARG);
  dir.write("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/" + std::string(300, 'd') + "\"\n");
  EXPECT_EQ(SHGetFolderPath(0, CSIDL_PERSONAL, 0, SHGFP_TYPE_CURRENT, path), E_FAIL);
  SetUserConfigHomeOverride(nullptr);
}

TEST(Module, FileNameFollowsTheHomeVariable) {
  std::string exe = fs::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(ExecutableFile(), exe);
  {
    TempFolder data;
    ScopedEnv xdg("XDG_DATA_HOME", data.path().c_str());
    ScopedEnv env("ORVELCALC_HOME", nullptr);
    EXPECT_EQ(ModuleFileName(), data / "orvelcalc/" + fs::path(exe).filename().string())
        << "the user's program folder, not the executable's";
  }
  ScopedEnv env("ORVELCALC_HOME", "/opt/orvel/");
  std::string expected = "/opt/orvel/" + fs::path(exe).filename().string();
  EXPECT_EQ(ModuleFileName(), expected);
  EXPECT_EQ(ModuleFolder(), "/opt/orvel");
  char buffer[8];
  EXPECT_EQ(GetModuleFileName(0, buffer, sizeof buffer), sizeof buffer) << "cut";
  EXPECT_EQ(std::string(buffer), expected.substr(0, 7));
  char big[512];
  EXPECT_EQ(GetModuleFileName(0, big, sizeof big), expected.size());
  EXPECT_EQ(std::string(big), expected);
}

TEST(Locale, InfoComesFromTheNumberFormat) {
  NumberFormat format;
  format.decimalSeparator = ",";
  format.groupSeparator = "\xC2\xA0";  // no-break space
  format.grouping = {3, 2};
  format.leadingZero = false;
  format.negativeNumberFormat = 2;
  SetNumberFormatOverride(&format);
  struct Case {
    LCTYPE type;
    std::string text;
  } cases[] = {
      {LOCALE_SDECIMAL, ","}, {LOCALE_STHOUSAND, "\xC2\xA0"}, {LOCALE_SGROUPING, "3;2;0"},
      {LOCALE_ILZERO, "0"},   {LOCALE_INEGNUMBER, "2"},       {LOCALE_SLIST, ";"},
  };
  for (const Case& c : cases) {
    char buffer[256];
    int n = GetLocaleInfo(LOCALE_USER_DEFAULT, c.type, buffer, sizeof buffer);
    EXPECT_EQ(n, static_cast<int>(c.text.size()) + 1) << c.type;
    EXPECT_EQ(std::string(buffer), c.text) << c.type;
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, c.type, nullptr, 0), n);
  }
  char tiny[1];
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, tiny, 1), 0) << "does not fit";
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, 0x7777, tiny, 1), 0) << "unknown item";
  SetNumberFormatOverride(nullptr);
  NumberFormat plain;
  SetNumberFormatOverride(&plain);
  EXPECT_EQ(GetLocaleInfoText(LOCALE_SGROUPING), "3;0");
  EXPECT_EQ(GetLocaleInfoText(LOCALE_SLIST), ",");
  SetNumberFormatOverride(nullptr);
}

// A named locale's format, whether or not the machine has that locale installed.
TEST(Locale, NamedLocalesGiveTheirFormatAndOddNamesNone) {
  struct Case {
    const char* name;
    std::optional<std::string> decimal, group;
  } cases[] = {
      {"C", ".", ","},
      {"POSIX", ".", ","},
      {"C.UTF-8", ".", ","},
      {"en_US.UTF-8", ".", ","},
      {"de_DE.UTF-8", ",", "."},
      {"de_DE", ",", "."},
      {"de_DE@euro", ",", "."},
      {"xx_YY.UTF-8", std::nullopt, std::nullopt},
      {"../de_DE", std::nullopt, std::nullopt},
      {"/usr/lib/locale/de_DE", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<NumberFormat> f = NumberFormatOfLocale(c.name);
    ASSERT_EQ(f.has_value(), c.decimal.has_value());
    if (!f) continue;
    EXPECT_EQ(f->decimalSeparator, *c.decimal);
    EXPECT_EQ(f->groupSeparator, *c.group);
    // Groups of three ("3;0" and "3;3;0" say the same).
    ASSERT_FALSE(f->grouping.empty());
    for (int size : f->grouping) EXPECT_EQ(size, 3);
  }
}

}  // namespace
}  // namespace win
