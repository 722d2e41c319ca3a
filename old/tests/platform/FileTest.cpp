/*
 * Checks the file layer against real files in a temporary folder: wildcard search, attributes,
 * delete, move, clear, file times and path resolution. Fixtures are made with the folder helper or
 * std::filesystem, then handled through the Windows-style calls, often with backslashes or
 * different case, so the name lookup is exercised along with each operation. Steps within a test
 * build on each other, since later expectations rely on what earlier calls removed, moved or
 * marked.
 */
#include "platform/File.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/Path.h"

namespace win {
namespace {

using test::TempFolder;
namespace fs = std::filesystem;

// Returns the matches in the order the search yields them, as bare names without the folder. A
// search that cannot start gives an empty list, so "no match" and "no such folder" look the same
// to callers.
std::vector<std::string> FindAll(const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATA data;
  HANDLE h = FindFirstFile(pattern, &data);
  if (h == INVALID_HANDLE_VALUE) return names;
  // FindFirstFile has already filled in the first match, so it must be stored before FindNextFile
  // overwrites the data.
  do names.push_back(data.cFileName);
  while (FindNextFile(h, &data));
  EXPECT_TRUE(FindClose(h));
  EXPECT_FALSE(FindClose(h)) << "a closed search is gone";
  return names;
}

// The lists are compared in order, so the order of results is tested too: "noext" comes before
// "Sub.d", where plain byte order would put the capital S ahead of "b.ani". "*.*" also has to
// match "noext", which has no dot.
TEST(FileSearch, PatternsMatchWithoutRegardToCase) {
  TempFolder dir;
  dir.write("A.CUR", "12345");
  dir.write("b.ani", "");
  dir.write("c.bmp", "");
  dir.write("noext", "");
  fs::create_directory(dir / "Sub.d");
  struct Case {
    std::string pattern;
    std::vector<std::string> names;
  } cases[] = {
      {"*.cur", {"A.CUR"}},
      {"*.*", {".", "..", "A.CUR", "b.ani", "c.bmp", "noext", "Sub.d"}},
      {"*", {".", "..", "A.CUR", "b.ani", "c.bmp", "noext", "Sub.d"}},
      {"?.an?", {"b.ani"}},
      {"C*P", {"c.bmp"}},
      {"*.D", {"Sub.d"}},
      {"*.ini", {}},
      {"noext", {"noext"}},
  };
  for (const Case& c : cases) EXPECT_EQ(FindAll(dir / c.pattern), c.names) << c.pattern;

  // Windows-style separators and another case in the folder part.
  std::string upper = dir.path() + "\\SUB.D\\..\\a.cur";
  // The result carries the spelling on disk, A.CUR, and not the one asked for.
  EXPECT_EQ(FindAll(upper), (std::vector<std::string>{"A.CUR"}));
  EXPECT_EQ(FindAll(dir / "missing/*.*"), std::vector<std::string>{});

  WIN32_FIND_DATA data;
  HANDLE h = FindFirstFile(dir / "a.cur", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The five bytes of "12345" written above.
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  FindClose(h);
  h = FindFirstFile(dir / "sub.d", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_NE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  FindClose(h);
}

TEST(FileSearch, LinksAreNeverFollowed) {
  TempFolder dir;
  dir.write("outside/precious.txt", "keep");
  dir.write("Temp/skin.ini", "x");
  dir.write("Temp/Deep/inner.bmp", "x");
  fs::create_symlink(dir / "outside", dir / "Temp/linkdir");
  fs::create_symlink(dir / "outside/precious.txt", dir / "Temp/linkfile");
  fs::create_symlink(dir / "outside", dir / "Temp/Deep/linkdir2");

  WIN32_FIND_DATA data;
  HANDLE h = FindFirstFile(dir / "Temp/linkdir", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The link points to a folder, yet it must be reported without the directory bit. Code that
  // recurses on that bit would otherwise walk into "outside".
  EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u)
      << "a walk must not descend into a link";
  EXPECT_NE(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
  FindClose(h);
  // The refusal has to leave the link in place, because the DeleteFile after it is expected to
  // succeed on the same path.
  EXPECT_FALSE(RemoveDirectory(dir / "Temp/linkdir"));
  EXPECT_TRUE(DeleteFile(dir / "Temp/linkdir")) << "the link itself goes";
  EXPECT_EQ(dir.read("outside/precious.txt"), "keep");

  // A link given as the folder to clear is refused.
  fs::create_symlink(dir / "outside", dir / "alias");
  EXPECT_FALSE(ClearFolder(dir / "alias", true));

  // Files only: subfolders and their contents stay.
  EXPECT_TRUE(ClearFolder(dir / "Temp", false));
  // The link to a file counts as a file and goes in this pass, while Deep keeps its contents,
  // linkdir2 included, for the full clear below.
  EXPECT_FALSE(dir.exists("Temp/skin.ini"));
  EXPECT_FALSE(dir.exists("Temp/linkfile"));
  EXPECT_TRUE(dir.exists("Temp/Deep/inner.bmp"));
  // Everything, links deleted as links.
  EXPECT_TRUE(ClearFolder(dir / "Temp", true));
  // The folder itself survives being cleared: is_empty would throw if it were gone.
  EXPECT_TRUE(fs::is_empty(dir / "Temp"));
  EXPECT_EQ(dir.read("outside/precious.txt"), "keep");
  EXPECT_TRUE(dir.exists("alias"));
  EXPECT_FALSE(ClearFolder(dir / "missing", true));
}

TEST(FileOps, AttributesAreRememberedAndForgotten) {
  TempFolder dir;
  std::string temp = dir.path() + "\\Temp";
  EXPECT_EQ(GetFileAttributes(temp), INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(CreateDirectory(temp));
  EXPECT_FALSE(CreateDirectory(temp)) << "already there";
  EXPECT_EQ(GetFileAttributes(temp), FILE_ATTRIBUTE_DIRECTORY);
  ASSERT_TRUE(SetFileAttributes(temp, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  // Attributes set through one spelling are read back through another. The directory bit was not
  // passed to SetFileAttributes but is still reported.
  EXPECT_EQ(GetFileAttributes(dir / "TEMP"),
            FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  EXPECT_TRUE(PathFileExists(temp)) << "hidden hides nothing";
  ASSERT_TRUE(RemoveDirectory(temp));
  ASSERT_TRUE(CreateDirectory(temp));
  // Removing the folder must also drop its hidden and system marks, or a new folder of the same
  // name would inherit them.
  EXPECT_EQ(GetFileAttributes(temp), FILE_ATTRIBUTE_DIRECTORY) << "a new folder starts plain";

  dir.write("f.txt", "x");
  // FILE_ATTRIBUTE_NORMAL stands for "no other attribute"; setting it further down clears the
  // read-only and hidden marks.
  EXPECT_EQ(GetFileAttributes(dir / "f.txt"), FILE_ATTRIBUTE_NORMAL);
  ASSERT_TRUE(SetFileAttributes(dir / "f.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(GetFileAttributes(dir / "f.txt"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  ASSERT_TRUE(MoveFile(dir / "f.txt", dir / "g.txt"));
  EXPECT_EQ(GetFileAttributes(dir / "g.txt"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN)
      << "attributes move with the file";
  ASSERT_TRUE(SetFileAttributes(dir / "g.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributes(dir / "g.txt"), FILE_ATTRIBUTE_NORMAL);
}

TEST(FileOps, DeleteMoveAndRemove) {
  TempFolder dir;
  dir.write("log.txt", "old");
  dir.write("TempLog_123.txt", "new");
  fs::create_directory(dir / "Folder");
  dir.write("Folder/inside", "");

  EXPECT_FALSE(MoveFile(dir / "TempLog_123.txt", dir / "log.txt")) << "target exists";
  EXPECT_TRUE(MoveFileEx(dir / "templog_123.TXT", dir / "LOG.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(dir.read("log.txt"), "new") << "the existing name's spelling is found";
  EXPECT_FALSE(dir.exists("TempLog_123.txt"));
  // The replace flag covers files only; a folder in the way still makes the move fail.
  EXPECT_FALSE(MoveFileEx(dir / "log.txt", dir / "Folder", MOVEFILE_REPLACE_EXISTING));

  EXPECT_FALSE(DeleteFile(dir / "Folder")) << "not a file";
  EXPECT_FALSE(RemoveDirectory(dir / "Folder")) << "not empty";
  // Emptying the folder is what lets the second RemoveDirectory succeed.
  EXPECT_TRUE(DeleteFile(dir.path() + "\\folder\\INSIDE"));
  EXPECT_TRUE(RemoveDirectory(dir / "Folder"));
  EXPECT_FALSE(DeleteFile(dir / "missing"));
  EXPECT_EQ(GetFileSizeOf(dir / "log.txt"), 3);
  // -1 keeps a missing file distinct from an empty one, whose size is 0.
  EXPECT_EQ(GetFileSizeOf(dir / "missing"), -1);
}

TEST(FileOps, TimesRoundTrip) {
  TempFolder dir;
  dir.write("t.txt", "x");
  // 2011-08-21 09:05:07 UTC as a file time.
  FILETIME when;
  // File times count 100 ns ticks from 1601, so the Unix seconds are shifted by the 11644473600
  // seconds between 1601 and 1970, then multiplied by ten million: 12958391107 s becomes
  // 129583911070000000 ticks. That needs 64 bits, hence the split into two halves.
  uint64_t ticks = (1313917507ULL + 11644473600ULL) * 10000000ULL;
  when.dwLowDateTime = static_cast<DWORD>(ticks);
  when.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  ASSERT_TRUE(SetFileTimes(dir / "t.txt", nullptr, nullptr, &when));
  FILETIME write;
  ASSERT_TRUE(GetFileTimes(dir / "T.TXT", nullptr, nullptr, &write));
  EXPECT_EQ(write, when);
  WIN32_FIND_DATA data;
  HANDLE h = FindFirstFile(dir / "t.txt", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The search data must agree with GetFileTimes to the tick.
  EXPECT_EQ(data.ftLastWriteTime, when);
  FindClose(h);
  EXPECT_FALSE(GetFileTimes(dir / "missing", nullptr, nullptr, &write));
}

TEST(Paths, ResolveFindsExistingComponentsWithoutRegardToCase) {
  TempFolder dir;
  dir.write("Skins/Blue.ovskin", "");
  struct Case {
    std::string given, expected;
  } cases[] = {
      {dir.path() + "\\skins\\BLUE.OVSKIN", dir / "Skins/Blue.ovskin"},
      {dir / "SKINS/new.ini", dir / "Skins/new.ini"},          // a new file in a found folder
      {dir / "nothere/Sub/x", dir / "nothere/Sub/x"},          // the rest kept as given
      {dir / "Skins/Blue.ovskin", dir / "Skins/Blue.ovskin"},  // exact names untouched
  };
  // A path comes back even when nothing exists there; from the first component not found, the
  // remainder is left as typed.
  for (const Case& c : cases) EXPECT_EQ(ResolvePath(c.given), c.expected) << c.given;
}

}  // namespace
}  // namespace win
