/*
 * Drives the registry emulation and the autostart entries derived from it, checking both the
 * return codes and what lands on disk. The fixture points the store at one subfolder and the
 * configuration at another of a temporary folder, so a test can write a value through the API and
 * then read the resulting ini or desktop file directly. Several tests also go the other way: they
 * plant files first and check what the API makes of them. The two tests at the end need no store
 * and call the helpers that build and split command lines.
 */
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "TempFolder.h"
#include "platform/Autostart.h"

namespace win {
namespace {

using test::TempFolder;

class RegistryTest : public ::testing::Test {
 protected:
  // The store lives in the program folder (ORVELCALC_HOME); the autostart entries and the
  // file an earlier version kept live in the configuration folder.
  void SetUp() override {
    // Both places must be redirected before a test makes its first registry call, or it would work
    // on the real folders of whoever runs it.
    SetUserConfigHomeOverride((dir_ / "config").c_str());
    setenv("ORVELCALC_HOME", (dir_ / "home").c_str(), 1);
  }
  void TearDown() override {
    // The environment belongs to the whole process, so what SetUp changed is undone here before
    // the next test runs.
    unsetenv("ORVELCALC_HOME");
    SetUserConfigHomeOverride(nullptr);
  }

  // Sets a string value with its terminating NUL, as the program stores its values.
  LONG SetString(HKEY root, const char* subKey, const char* name, const std::string& text) {
    HKEY key = 0;
    // Creating also opens a key that is already there, so callers need not know whether it exists.
    LONG r = RegCreateKey(root, subKey, &key);
    if (r != ERROR_SUCCESS) return r;
    // The length comes from the string, not from a search for NUL, so embedded NULs are passed on.
    // The extra byte is the terminator c_str() guarantees: "x" is stored as 2 bytes.
    r = RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                      static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
    return r;
  }

  // Reads a value through a 255-byte buffer; the bytes returned, or nullopt on failure.
  std::optional<std::string> Get(HKEY root, const char* subKey, const char* name) {
    HKEY key = 0;
    // Opens and never creates, so looking for a value in a missing key gives nullopt and leaves no
    // key behind that would change a later check.
    if (RegOpenKeyEx(root, subKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return std::nullopt;
    BYTE buffer[255];
    // Goes in as the buffer's capacity and comes back as the number of bytes stored. A value above
    // 255 bytes fails the query and looks like a missing one here.
    DWORD size = sizeof buffer, type = 0;
    LONG r = RegQueryValueEx(key, name, nullptr, &type, buffer, &size);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS) return std::nullopt;
    EXPECT_EQ(type, REG_SZ);
    // Built from the returned size, so the terminating NUL is part of the result; expected values
    // therefore end in an explicit '\0'.
    return std::string(reinterpret_cast<char*>(buffer), size);
  }

  // googletest builds a new fixture object for each test, so no test sees the files of another.
  TempFolder dir_;
};

TEST_F(RegistryTest, ValuesRoundTripExactly) {
  // Texts with characters that could be mistaken for ini syntax or for an escape: "%41" must not
  // come back as "A". The last one needs its length of 17, since a plain C string would end at the
  // embedded NUL after 9 bytes.
  const std::string texts[] = {
      "plain",
      "",
      "  blanks kept  ",
      "\"quoted\"",
      "C:\\Program Files\\x -tray",
      "line\r\nbreak; [x] a=b %41 @",
      std::string("\xE9\xFF bytes \0 inside", 17),
  };
  // nullptr addresses the key's default value. The others try separators, outer blanks and a
  // non-ASCII byte in the name, which has to survive the store just as the text does.
  const char* names[] = {"Orvel Calculator", nullptr, " Odd=Name;[x] ", "@", "caf\xE9"};
  for (const char* name : names)
    for (const std::string& text : texts) {
      // Each text overwrites the one before under the same name. Reading through a differently
      // cased path shows that key names ignore case.
      ASSERT_EQ(SetString(HKEY_CURRENT_USER, "Software\\Orvel\\Test", name, text), ERROR_SUCCESS);
      EXPECT_EQ(Get(HKEY_CURRENT_USER, "software\\ORVEL\\test", name), text + '\0')
          << (name ? name : "(default)");
    }
  // The two default-value spellings are one value; "@" is an ordinary name.
  ASSERT_EQ(SetString(HKEY_CURRENT_USER, "Software\\Orvel\\Test", "", "d"), ERROR_SUCCESS);
  EXPECT_EQ(Get(HKEY_CURRENT_USER, "Software\\Orvel\\Test", nullptr), std::string("d\0", 2));
  // "@" still holds the last text of the loop, so it would equal "d" only if it were treated as
  // another spelling of the default value.
  EXPECT_NE(Get(HKEY_CURRENT_USER, "Software\\Orvel\\Test", "@"), std::string("d\0", 2));
  // Values persist in the store and do not leak between roots.
  EXPECT_TRUE(std::filesystem::exists(RegistryStorePath()));
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, "Software\\Orvel\\Test", "Orvel Calculator"), std::nullopt);
}

TEST_F(RegistryTest, KeysHandlesAndErrors) {
  HKEY key = 0;
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Missing", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, 0u);
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\A\\B", 0, nullptr, 0, KEY_ALL_ACCESS,
                           nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  RegCloseKey(key);
  // Same key in other case: the call must report it as existing. From here on `key` is this second
  // handle, which the value checks below use.
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "software\\a\\b", 0, nullptr, 0, KEY_ALL_ACCESS,
                           nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

  HKEY parent = 0;
  // Only Software\A\B was created, in one call; its parent has to be openable all the same.
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\A", 0, KEY_READ, &parent), ERROR_SUCCESS)
      << "a key above a created key exists";
  RegCloseKey(parent);
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\AB", 0, KEY_READ, &parent),
            ERROR_FILE_NOT_FOUND)
      << "a name prefix is not a parent key";

  const char text[] = "0123456789";
  ASSERT_EQ(RegSetValueEx(key, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
            ERROR_SUCCESS);
  DWORD size = 0, type = 0;
  // Without a buffer the query only reports the size, here 11: ten digits and the NUL. The value
  // was set as "v" and is asked for as "V", so value names ignore case too.
  EXPECT_EQ(RegQueryValueEx(key, "V", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, sizeof text);
  BYTE small[4];
  size = sizeof small;
  // Four bytes cannot hold eleven. The call fails but still reports the full size, which lets a
  // caller allocate and ask again.
  EXPECT_EQ(RegQueryValueEx(key, "v", nullptr, &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof text);

  EXPECT_EQ(RegDeleteValue(key, "v"), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueEx(key, "v", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValue(key, "v"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegSetValueEx(key, "n", 0, 3 /* binary */, small, 4), ERROR_INVALID_PARAMETER);

  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // RegCloseKey takes the handle by value, so `key` keeps its old number; using that number again
  // must be refused, for closing as well as for writing.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegSetValueEx(key, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
            ERROR_INVALID_HANDLE)
      << "a closed key";
}

TEST_F(RegistryTest, AutostartValueWritesAndRemovesTheDesktopEntry) {
  // The program lives in a folder with a blank, and the stored path spells it the way
  // the program builds it: backslashes, other case, ".exe".
  dir_.write("my apps/orvelcalc", "#!/bin/sh\n");
  // Has to be matched to my apps/orvelcalc: backslashes become slashes, case is ignored and ".exe"
  // is dropped.
  std::string stored = dir_.path() + "\\My Apps\\OrvelCalc.exe -tray";
  const char* run = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  std::string entry = dir_ / "config/autostart/orvelcalc-orvel-calculator.desktop";

  ASSERT_EQ(SetString(HKEY_LOCAL_MACHINE, run, "Orvel Calculator", stored), ERROR_SUCCESS);
  // Only the desktop entry gets the resolved path; the registry hands back the text exactly as it
  // was set.
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, run, "Orvel Calculator"), stored + '\0');
  ASSERT_TRUE(std::filesystem::exists(entry));
  std::string text = dir_.read("config/autostart/orvelcalc-orvel-calculator.desktop");
  EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
  EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
  EXPECT_NE(text.find("\nName=Orvel Calculator\n"), std::string::npos);
  // The newlines on both sides make this match the whole line. The blank in the path stays inside
  // one quoted argument, and the option is quoted separately.
  EXPECT_NE(text.find("\nExec=\"" + dir_.path() + "/my apps/orvelcalc\" \"-tray\"\n"),
            std::string::npos)
      << text;

  // Another key of the same name does not touch the entry; deleting the value does.
  ASSERT_EQ(SetString(HKEY_LOCAL_MACHINE, "Software\\Other", "Orvel Calculator", "x"),
            ERROR_SUCCESS);
  HKEY key = 0;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Other", 0, KEY_ALL_ACCESS, &key),
            ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(key, "Orvel Calculator"), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_TRUE(std::filesystem::exists(entry));
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, run, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  // Deleted under another case than it was set, and the entry must still be found and removed.
  EXPECT_EQ(RegDeleteValue(key, "orvel calculator"), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_FALSE(std::filesystem::exists(entry));

  // The current user's list works the same way.
  ASSERT_EQ(SetString(HKEY_CURRENT_USER, run, "../../Evil Name!", stored), ERROR_SUCCESS);
  // From "../../Evil Name!" the dots, slashes and exclamation mark vanish, the letters are lowered
  // and the blank becomes a hyphen.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "config/autostart/orvelcalc-evil-name.desktop"))
      << "the value name cannot leave the autostart folder";
}

// The files under the temporary folder, as relative paths.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  // The error code keeps a missing folder from throwing: the loop does not run and the list is
  // empty. Folders are not listed, so empty ones do not count as something written.
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file()) files.push_back(std::filesystem::relative(it->path(), folder));
  return files;
}

TEST_F(RegistryTest, TheStoreIsWrittenOnlyForAValueInTheProgramFolder) {
  const char* run = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  // What the options window does with autostart off: create the key, delete a value that
  // is not there. Nothing is written anywhere.
  HKEY key = 0;
  ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, run, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(key, "Orvel Calculator"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
  EXPECT_EQ(FilesIn(dir_.path()), std::vector<std::string>{});
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Microsoft", 0, KEY_READ, &key),
            ERROR_SUCCESS)
      << "a key created in this run exists for the run";
  RegCloseKey(key);

  // A value goes into the program folder, in a section named for what it holds.
  dir_.write("my apps/orvelcalc", "#!/bin/sh\n");
  ASSERT_EQ(SetString(HKEY_LOCAL_MACHINE, run, "Orvel Calculator", dir_.path() + "/my apps/orvelcalc -tray"),
            ERROR_SUCCESS);
  ASSERT_EQ(SetString(HKEY_CURRENT_USER, "Software\\Orvel", "v", "x"), ERROR_SUCCESS);
  EXPECT_EQ(RegistryStorePath(), dir_ / "home/registry.ini");
  const std::string text = dir_.read("home/registry.ini");
  EXPECT_NE(text.find("[Autostart]\r\nOrvel Calculator=1:"), std::string::npos) << text;
  // The terminating NUL is written as %00, so "x" appears as x%00.
  EXPECT_NE(text.find("[User\\Software\\Orvel]\r\nv=1:x%00"), std::string::npos) << text;
  for (const char* foreign : {"HKLM", "HKCU", "Microsoft", "Windows", "CurrentVersion"})
    EXPECT_EQ(text.find(foreign), std::string::npos) << foreign << " in " << text;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "config/orvelcalc"));

  // The last value deleted, the file goes.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Orvel", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  // The autostart value is still in the store at this point; the file may go only after the second
  // deletion below.
  EXPECT_EQ(RegDeleteValue(key, "v"), ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, run, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(key, "Orvel Calculator"), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "home/registry.ini"));
}

TEST_F(RegistryTest, AStoreAnEarlierVersionWroteIsReadAndLeftAsItWas) {
  const std::string old =
      "[HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n"
      "Orvel Calculator=1:/opt/orvelcalc -tray%00\r\n"
      "[HKCU\\Software\\Orvel]\r\nv=1:kept%00\r\nw=1:gone%00\r\n";
  dir_.write("config/orvelcalc/registry.ini", old);
  const char* run = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  // 21 is the 20 characters of the command plus its NUL.
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, run, "Orvel Calculator"), std::string("/opt/orvelcalc -tray\0", 21));
  EXPECT_EQ(Get(HKEY_CURRENT_USER, "Software\\Orvel", "v"), std::string("kept\0", 5));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "home/registry.ini")) << "reading writes nothing";

  // A change writes every value into the program folder under the current names.
  HKEY key = 0;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Orvel", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(key, "w"), ERROR_SUCCESS);
  RegCloseKey(key);
  const std::string text = dir_.read("home/registry.ini");
  // Compared as a whole: both old section names are translated, the untouched values are carried
  // over and "w" is missing.
  EXPECT_EQ(text,
            "[Autostart]\r\nOrvel Calculator=1:/opt/orvelcalc -tray%00\r\n"
            "[User\\Software\\Orvel]\r\nv=1:kept%00\r\n");
  EXPECT_EQ(dir_.read("config/orvelcalc/registry.ini"), old);
  // The old file still lists "w", so this shows that it is no longer consulted once the program
  // folder has a store.
  EXPECT_EQ(Get(HKEY_CURRENT_USER, "Software\\Orvel", "w"), std::nullopt);
  EXPECT_EQ(Get(HKEY_CURRENT_USER, "Software\\Orvel", "v"), std::string("kept\0", 5));
}

TEST_F(RegistryTest, AnEntryLeftApartFromItsValueFollowsTheValue) {
  // What a run killed between the two writes (or during one) leaves behind.
  dir_.write("bin/orvelcalc", "#!/bin/sh\n");
  const std::string command = dir_ / "bin/orvelcalc -tray";
  const char* run = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  const std::string entryName = "config/autostart/orvelcalc-orvel-calculator.desktop";
  // Half-written temporary files, named after their target with a leading dot and a random-looking
  // ending. The repair has to clear them away in each case.
  const std::string leftovers[] = {"home/.registry.ini.Ab12Cd",
                                   "config/autostart/.orvelcalc-orvel-calculator.desktop.Xy34Zw"};
  struct Case {
    const char* what;
    bool value;         // the store holds the value
    // An empty string is a third choice: the entry exactly as the program wrote it.
    const char* entry;  // the entry's text before; nullptr: none
    bool entryAfter;    // the entry is there after
  };
  const Case cases[] = {
      {"the value without its entry", true, nullptr, true},
      {"the entry without its value", false, "[Desktop Entry]\nExec=x\n", false},
      {"an entry of another command", true, "[Desktop Entry]\nExec=\"/other\"\n", true},
      {"both together", true, "", true},
      {"neither", false, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Setting the value also writes the entry, whose text is kept as the reference for a correct
    // repair.
    ASSERT_EQ(SetString(HKEY_LOCAL_MACHINE, run, "Orvel Calculator", command), ERROR_SUCCESS);
    const std::string written = dir_.read(entryName);
    if (!c.value) {
      HKEY key = 0;
      ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, run, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
      ASSERT_EQ(RegDeleteValue(key, "Orvel Calculator"), ERROR_SUCCESS);
      RegCloseKey(key);
    }
    // Removed behind the registry's back, so the value stays. Where deleting the value already
    // took the entry along, remove() just returns false.
    std::filesystem::remove(dir_ / entryName);
    if (c.entry) dir_.write(entryName, *c.entry ? c.entry : written);
    for (const std::string& file : leftovers) dir_.write(file, "half");

    // True even where value and entry already agree: the result tells that this key is one whose
    // entries are looked after, not that something was changed.
    EXPECT_TRUE(RepairAutostartEntry(HKEY_LOCAL_MACHINE, run, "Orvel Calculator"));
    EXPECT_EQ(dir_.exists(entryName), c.entryAfter);
    if (c.entryAfter) {
      EXPECT_EQ(dir_.read(entryName), written);
    }
    // The repair works in one direction only: the entry is adapted and the value stays as it was,
    // present or absent.
    EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, run, "Orvel Calculator"),
              c.value ? std::optional(command + '\0') : std::nullopt);
    for (const std::string& file : leftovers) EXPECT_FALSE(dir_.exists(file)) << file;
  }
  // Another list is none of the entries' business.
  EXPECT_FALSE(RepairAutostartEntry(HKEY_LOCAL_MACHINE, "Software\\Other", "Orvel Calculator"));
}

// Escaping happens in two layers. A quote, dollar, backtick or backslash gets a backslash, then
// each backslash is doubled: one backslash ends up as four, a quote as two backslashes and the
// quote. A percent sign is doubled, and an argument with a line break gives an empty line.
TEST(Autostart, ExecLineQuoting) {
  struct Case {
    std::vector<std::string> argv;
    std::string exec;
  } cases[] = {
      {{"/opt/orvel calc/orvelcalc", "-tray"}, R"("/opt/orvel calc/orvelcalc" "-tray")"},
      {{"/a/b\"c"}, R"("/a/b\\"c")"},
      {{"/x/$(rm -rf ~)`id`"}, R"("/x/\\$(rm -rf ~)\\`id\\`")"},
      {{"/x\\y"}, R"("/x\\\\y")"},
      {{"/x", "100%"}, R"("/x" "100%%")"},
      {{"/x", "a\nb"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DesktopExecLine(c.argv), c.exec) << c.argv[0];
}

TEST(Autostart, CommandSplitting) {
  TempFolder dir;
  // The file must exist: an unquoted path with a blank can only be told from its arguments by
  // looking at the disk. /not/there has no such file and is cut at the first blank, while a quoted
  // path is taken as it stands.
  dir.write("Program Files/calc", "");
  std::string base = dir.path();
  struct Case {
    std::string command;
    std::vector<std::string> argv;
  } cases[] = {
      {base + "/Program Files/calc -tray", {base + "/Program Files/calc", "-tray"}},
      {base + "\\program files\\CALC.exe  -tray  x", {base + "/Program Files/calc", "-tray", "x"}},
      {"\"/quoted path/p\" -a", {"/quoted path/p", "-a"}},
      {"/not/there -tray", {"/not/there", "-tray"}},
      {"   ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitAutostartCommand(c.command), c.argv) << c.command;
}

}  // namespace
}  // namespace win
