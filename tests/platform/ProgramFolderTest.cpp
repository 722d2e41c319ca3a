// The user's program folder: which folder is chosen, what the first start installs,
// which copies a newer shipped file replaces, and the copy of an old program folder.
#include "platform/ProgramFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "TempFolder.h"
#include "platform/Autostart.h"
#include "platform/Module.h"
#include "platform/Path.h"
#include "platform/Registry.h"

namespace win {
namespace {

using test::ScopedEnv;
using test::TempFolder;
namespace fs = std::filesystem;

bool Has(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(ProgramFolder, ChosenFromTheDataFolder) {
  struct Case {
    const char* xdg;  // nullptr: unset
    const char* expected;
  };
  const Case cases[] = {
      {"/srv/data", "/srv/data/orvelcalc"},
      {"/srv/data/", "/srv/data/orvelcalc"},
      {nullptr, "/home/ada/.local/share/orvelcalc"},
      {"", "/home/ada/.local/share/orvelcalc"},
      {"relative/data", "/home/ada/.local/share/orvelcalc"},
  };
  ScopedEnv home("HOME", "/home/ada");
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(UserProgramFolder(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST(ProgramFolder, ModuleFolderIsTheUsersFolderUnlessTheHomeVariableNamesOne) {
  TempFolder data;
  ScopedEnv xdg("XDG_DATA_HOME", (data / "share").c_str());
  {
    ScopedEnv env("ORVELCALC_HOME", data.path().c_str());
    EXPECT_EQ(ModuleFolder(), data.path()) << "ORVELCALC_HOME overrides";
    EXPECT_FALSE(data.exists("share")) << "and nothing is made in the data folder";
  }
  ScopedEnv env("ORVELCALC_HOME", nullptr);
  EXPECT_EQ(ModuleFolder(), data / "share/orvelcalc");
  EXPECT_TRUE(fs::is_directory(data / "share/orvelcalc")) << "made, with its parents";
}

TEST(ProgramFolder, AFolderThatCannotBeMadeFallsBackToTheExecutablesFolder) {
  TempFolder data;
  // A file where a parent folder should be: mkdir fails whoever runs the test.
  data.write("blocked", "not a folder");
  ScopedEnv xdg("XDG_DATA_HOME", (data / "blocked").c_str());
  ScopedEnv env("ORVELCALC_HOME", nullptr);
  ProgramFolderSetup setup = PrepareProgramFolder(UserProgramFolder(), "", "");
  EXPECT_FALSE(setup.usable);
  EXPECT_FALSE(setup.error.empty());

  testing::internal::CaptureStderr();
  std::string folder = ModuleFolder();
  std::string message = testing::internal::GetCapturedStderr();
  EXPECT_EQ(folder, ParentFolder(ExecutableFile()));
  EXPECT_NE(message.find(data / "blocked/orvelcalc"), std::string::npos) << message;
  EXPECT_NE(message.find("kept in " + folder), std::string::npos) << message;
}

// A shipped folder and a user's program folder.
class ShippedFilesTest : public ::testing::Test {
 protected:
  std::string shipped() const { return dir_ / "shipped"; }
  std::string user() const { return dir_ / "user"; }
  ProgramFolderSetup Prepare() { return PrepareProgramFolder(user(), shipped(), ""); }
  // Writes a shipped file dated `age` in the past (negative: in the future).
  void Ship(const std::string& rel, const std::string& bytes, std::chrono::hours age) {
    dir_.write("shipped/" + rel, bytes);
    fs::last_write_time(dir_ / "shipped/" + rel, fs::file_time_type::clock::now() - age);
  }
  std::string User(const std::string& rel) const { return dir_.read("user/" + rel); }

  TempFolder dir_;
};

TEST_F(ShippedFilesTest, FirstStartInstallsAndANewerFileReplacesOnlyUnchangedCopies) {
  const std::chrono::hours old{48};
  Ship("Language/English.lng", "english 1", old);
  Ship("Language/German.lng", "german 1", old);
  Ship("Skins/Glass.ovskin", "glass 1", old);
  Ship("Sounds/ding.wav", "ding 1", old);
  // Files the user had before the first start, one of them under a shipped name.
  dir_.write("user/Language/Mine.lng", "my language");
  dir_.write("user/Skins/Glass.ovskin", "my own glass");

  ProgramFolderSetup first = Prepare();
  ASSERT_TRUE(first.usable);
  EXPECT_EQ(User("Language/English.lng"), "english 1");
  EXPECT_EQ(User("Sounds/ding.wav"), "ding 1");
  EXPECT_EQ(User("Skins/Glass.ovskin"), "my own glass") << "a user's file is never replaced";
  EXPECT_FALSE(Has(first.installed, "Skins/Glass.ovskin"));
  EXPECT_EQ(first.installed.size(), 3u);
  EXPECT_TRUE(dir_.exists(std::string("user/") + kInstalledManifestName));

  // The user edits one language, removes the sound; newer files are shipped.
  dir_.write("user/Language/German.lng", "german edited");
  fs::remove(dir_ / "user/Sounds/ding.wav");
  const std::chrono::hours newer{-1};
  for (const char* rel :
       {"Language/English.lng", "Language/German.lng", "Skins/Glass.ovskin", "Sounds/ding.wav"})
    Ship(rel, std::string(rel) + " 2", newer);
  Ship("Language/French.lng", "french 2", newer);

  ProgramFolderSetup second = Prepare();
  EXPECT_EQ(User("Language/English.lng"), "Language/English.lng 2") << "unchanged copy updated";
  EXPECT_EQ(second.updated, std::vector<std::string>{"Language/English.lng"});
  EXPECT_EQ(User("Language/German.lng"), "german edited") << "the user's change is kept";
  EXPECT_EQ(User("Skins/Glass.ovskin"), "my own glass");
  EXPECT_EQ(User("Language/Mine.lng"), "my language");
  EXPECT_FALSE(dir_.exists("user/Sounds/ding.wav")) << "a removed shipped file stays removed";
  EXPECT_EQ(second.installed, std::vector<std::string>{"Language/French.lng"});

  // Nothing newer: a third start changes nothing.
  ProgramFolderSetup third = Prepare();
  EXPECT_TRUE(third.installed.empty());
  EXPECT_TRUE(third.updated.empty());
}

TEST_F(ShippedFilesTest, AnOlderShippedFileDoesNotReplaceTheCopy) {
  Ship("Language/English.lng", "english 2", std::chrono::hours{1});
  ASSERT_TRUE(Prepare().usable);
  // The build went back to an older file: the user's copy is the newer one.
  Ship("Language/English.lng", "english 1", std::chrono::hours{72});
  EXPECT_TRUE(Prepare().updated.empty());
  EXPECT_EQ(User("Language/English.lng"), "english 2");
}

TEST(ShippedFilesFolder, BesideTheExecutableOrInTheInstallationsShareFolder) {
  TempFolder dir;
  dir.write("build/src/Language/English.lng", "x");
  dir.write("prefix/share/orvelcalc/Language/English.lng", "x");
  fs::create_directories(dir / "prefix/bin");
  fs::create_directories(dir / "bare");
  EXPECT_EQ(ShippedFilesFolder(dir / "build/src"), dir / "build/src");
  EXPECT_EQ(ShippedFilesFolder(dir / "prefix/bin"), dir / "prefix/share/orvelcalc");
  EXPECT_EQ(ShippedFilesFolder(dir / "bare"), dir / "bare");
}

TEST(ProgramFolder, TheOldFoldersSettingsAndLogAreCopiedOnce) {
  TempFolder dir;
  dir.write("old/OrvelCalc.ini", "[Main]\r\nSkinName=Glass\r\n");
  dir.write("old/log.txt", "1+1=2\r\n");
  dir.write("old/unrelated.txt", "stays");

  ProgramFolderSetup setup = PrepareProgramFolder(dir / "new", "", dir / "old");
  ASSERT_TRUE(setup.usable);
  EXPECT_EQ(dir.read("new/OrvelCalc.ini"), "[Main]\r\nSkinName=Glass\r\n");
  EXPECT_EQ(dir.read("new/log.txt"), "1+1=2\r\n");
  EXPECT_FALSE(dir.exists("new/unrelated.txt"));
  EXPECT_EQ(setup.moved.size(), 2u);
  EXPECT_TRUE(dir.exists("old/OrvelCalc.ini") && dir.exists("old/log.txt")) << "never deleted";

  // Once the new folder has its settings, the old folder is not read again.
  dir.write("new/log.txt", "3*3=9\r\n");
  dir.write("old/OrvelCalc.ini", "[Main]\r\nSkinName=Old\r\n");
  EXPECT_TRUE(PrepareProgramFolder(dir / "new", "", dir / "old").moved.empty());
  EXPECT_EQ(dir.read("new/OrvelCalc.ini"), "[Main]\r\nSkinName=Glass\r\n");
  EXPECT_EQ(dir.read("new/log.txt"), "3*3=9\r\n");

  // An old folder without a settings file has nothing to move.
  dir.write("old2/log.txt", "x");
  EXPECT_TRUE(PrepareProgramFolder(dir / "new2", "", dir / "old2").moved.empty());
  EXPECT_FALSE(dir.exists("new2/log.txt"));
}

TEST(ProgramFolder, TheAutostartEntryStartsTheExecutableNotItsNameInTheProgramFolder) {
  TempFolder dir;
  ScopedEnv xdg("XDG_DATA_HOME", (dir / "data").c_str());
  ScopedEnv env("ORVELCALC_HOME", nullptr);
  SetUserConfigHomeOverride((dir / "config").c_str());
  // The command as the program builds it from its folder and file name.
  std::string named = ModuleFileName();
  ASSERT_EQ(ParentFolder(named), dir / "data/orvelcalc");
  ASSERT_TRUE(WriteAutostartEntry("Orvel Calculator", "\"" + named + "\" -tray"));
  std::string entry = dir.read("config/autostart/orvelcalc-orvel-calculator.desktop");
  EXPECT_NE(entry.find("\nExec=\"" + ExecutableFile() + "\" \"-tray\"\n"), std::string::npos)
      << entry;
  SetUserConfigHomeOverride(nullptr);
}

}  // namespace
}  // namespace win
